/*
 * Puts libvlc's equalizer functions behind calls that fall back to zero, null or empty text when
 * the library cannot be loaded. Band and preset queries need only the library, while the amp calls
 * go through GetHandle and work on the one equalizer kept in FEqualizer. SetPreset drops that
 * equalizer, and the next amp call builds its successor.
 */
#include "engine/TVlcEqualizer.h"

#include "engine/TVlc.h"
#include "engine/VlcLoader.h"
#include "engine/VlcOwners.h"

TVlcEqualizer::TVlcEqualizer(TVlc* AVLC, quint16 APreset) : FVLC(AVLC), FPreset(APreset) {}

bool TVlcEqualizer::Loaded()
{
    return FVLC && FVLC->LoadLibrary();
}

libvlc_equalizer_t* TVlcEqualizer::GetHandle()
{
    if (!Loaded())
        return nullptr;
    if (FEqualizer)
        return FEqualizer.get();
    if (FPreset != NoPreset)
        FEqualizer.reset(LibVlcEntries.libvlc_audio_equalizer_new_from_preset(FPreset));
    // Reached with NoPreset, and also when libvlc made nothing from the preset; both end with a
    // flat equalizer.
    if (!FEqualizer)
        FEqualizer.reset(LibVlcEntries.libvlc_audio_equalizer_new());
    return FEqualizer.get();
}

float TVlcEqualizer::GetPreAmp()
{
    // Even a read creates the equalizer, so the value returned is the preset's own until SetPreAmp
    // changes it.
    libvlc_equalizer_t* equalizer = GetHandle();
    return equalizer ? LibVlcEntries.libvlc_audio_equalizer_get_preamp(equalizer) : 0.0f;
}

void TVlcEqualizer::SetPreAmp(float AValue)
{
    if (libvlc_equalizer_t* equalizer = GetHandle())
        LibVlcEntries.libvlc_audio_equalizer_set_preamp(equalizer, AValue);
}

float TVlcEqualizer::GetAmp(unsigned AIndex)
{
    libvlc_equalizer_t* equalizer = GetHandle();
    return equalizer ? LibVlcEntries.libvlc_audio_equalizer_get_amp_at_index(equalizer, AIndex) : 0.0f;
}

void TVlcEqualizer::SetAmp(unsigned AIndex, float AValue)
{
    if (libvlc_equalizer_t* equalizer = GetHandle())
        LibVlcEntries.libvlc_audio_equalizer_set_amp_at_index(equalizer, AValue, AIndex);
}

unsigned TVlcEqualizer::GetBandCount()
{
    return Loaded() ? LibVlcEntries.libvlc_audio_equalizer_get_band_count() : 0;
}

float TVlcEqualizer::GetBandFrequency(unsigned AIndex)
{
    return Loaded() ? LibVlcEntries.libvlc_audio_equalizer_get_band_frequency(AIndex) : 0.0f;
}

unsigned TVlcEqualizer::GetPresetCount()
{
    return Loaded() ? LibVlcEntries.libvlc_audio_equalizer_get_preset_count() : 0;
}

QString TVlcEqualizer::GetPresetName(unsigned AIndex)
{
    return Loaded() ? LibVlcText(LibVlcEntries.libvlc_audio_equalizer_get_preset_name(AIndex)) : QString();
}

QString TVlcEqualizer::GetPresetName()
{
    return GetPresetName(FPreset);
}

void TVlcEqualizer::SetPreset(quint16 APreset)
{
    // Amps set by hand go with the old equalizer, even if APreset equals the current preset, and
    // pointers from an earlier GetHandle become invalid.
    FPreset = APreset;
    FEqualizer.reset();
}
