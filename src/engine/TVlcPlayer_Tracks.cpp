// TVlcPlayer: audio tracks, subtitles, titles, chapters, equalizer, audio
// outputs and teletext.

#include "engine/TVlcPlayer.h"

#include "engine/TVlc.h"
#include "engine/VlcLoader.h"
#include "engine/VlcOwners.h"

#include <optional>

namespace {

// Audio tracks, subtitles and titles are each described by a list that the
// engine makes for every request; it is released as soon as it has been read.
using TDescribe = libvlc_track_description_t* (*)(libvlc_media_player_t*);

// The returned owner releases the engine's list when it goes out of scope, so a caller has to keep
// it alive while reading entries or their text. The player is passed on unchecked: callers test it
// for null first.
TVlcTrackDescriptionList Describe(TDescribe describe, libvlc_media_player_t* player)
{
    return TVlcTrackDescriptionList(describe(player));
}

// The tag of each item is the engine's id, not a position. Entries without a name are left out, so
// an index into this list can differ from the positions that PositionOfId, IdAt and NameAt count:
// with ids 5, 6, 7 and no name on 6, id 7 is item 1 here but position 2 there.
TVlcTextTagList NamedEntries(TDescribe describe, libvlc_media_player_t* player)
{
    TVlcTextTagList list;
    if (!player)
        return list;
    const TVlcTrackDescriptionList descriptions = Describe(describe, player);
    for (const libvlc_track_description_t* entry = descriptions.get(); entry; entry = entry->p_next) {
        if (entry->psz_name)
            list.append({LibVlcText(entry->psz_name), entry->i_id});
    }
    return list;
}

// Position of the entry with id, or -1.
int PositionOfId(TDescribe describe, libvlc_media_player_t* player, int id)
{
    const TVlcTrackDescriptionList descriptions = Describe(describe, player);
    int no = 0;
    // Every entry counts, named or not, which keeps the result usable as the position for IdAt and
    // NameAt. If an id occurs twice, the first position wins.
    for (const libvlc_track_description_t* entry = descriptions.get(); entry; entry = entry->p_next, ++no) {
        if (entry->i_id == id)
            return no;
    }
    return -1;
}

// The result points into the list that descriptions owns and must not outlive it. Null means that
// no is negative or past the end: for no = 2 in a list of two entries, the walk takes two steps
// and stops on the null after the last one.
const libvlc_track_description_t* EntryAt(const TVlcTrackDescriptionList& descriptions, int no)
{
    if (no < 0)
        return nullptr;
    const libvlc_track_description_t* entry = descriptions.get();
    for (; entry && no > 0; --no)
        entry = entry->p_next;
    return entry;
}

// An optional is used because -1 can be a real id: libvlc lists a "Disable" entry with that id for
// audio tracks and subtitles. The id is copied out before the list is released. The player must
// not be null.
std::optional<int> IdAt(TDescribe describe, libvlc_media_player_t* player, int no)
{
    if (no < 0)
        return std::nullopt;
    const TVlcTrackDescriptionList descriptions = Describe(describe, player);
    if (const libvlc_track_description_t* entry = EntryAt(descriptions, no))
        return entry->i_id;
    return std::nullopt;
}

// An empty string stands for no player, a negative position and a position past the end alike. The
// text is converted while the list is still alive.
QString NameAt(TDescribe describe, libvlc_media_player_t* player, int no)
{
    if (!player || no < 0)
        return {};
    const TVlcTrackDescriptionList descriptions = Describe(describe, player);
    const libvlc_track_description_t* entry = EntryAt(descriptions, no);
    return entry ? LibVlcText(entry->psz_name) : QString();
}

// Negative ids are turned away before the engine is asked, so the name of an entry with id -1 can
// be had by position through NameAt, but not here.
QString NameOfId(TDescribe describe, libvlc_media_player_t* player, int id)
{
    if (!player || id < 0)
        return {};
    const TVlcTrackDescriptionList descriptions = Describe(describe, player);
    for (const libvlc_track_description_t* entry = descriptions.get(); entry; entry = entry->p_next) {
        if (entry->i_id == id)
            return LibVlcText(entry->psz_name);
    }
    return {};
}

// Takes the list over by value, so it is released on return and the callers have nothing to free.
// A null list gives an empty result, and devices without an id are skipped.
QStringList DeviceIds(TVlcAudioOutputDeviceList devices)
{
    QStringList ids;
    for (const libvlc_audio_output_device_t* device = devices.get(); device; device = device->p_next) {
        if (device->psz_device)
            ids.append(LibVlcText(device->psz_device));
    }
    return ids;
}

} // namespace

// ---- Audio tracks ----------------------------------------------------------

TVlcTextTagList TVlcPlayer::GetAudioTrackList()
{
    // No check of p_mi is needed here, since NamedEntries answers a null player with an empty
    // list.
    return NamedEntries(LibVlcEntries.libvlc_audio_get_track_description, p_mi.get());
}

int TVlcPlayer::GetAudioTrackCount()
{
    return p_mi ? LibVlcEntries.libvlc_audio_get_track_count(p_mi.get()) : -1;
}

int TVlcPlayer::GetAudioTrackId()
{
    return p_mi ? LibVlcEntries.libvlc_audio_get_track(p_mi.get()) : -1;
}

// Negative ids are ignored, so -1 does not switch the audio off here. SetAudioTrackByNo has no
// such filter and passes on whatever id the chosen entry holds.
void TVlcPlayer::SetAudioTrackById(int track_id)
{
    if (p_mi && track_id >= 0)
        LibVlcEntries.libvlc_audio_set_track(p_mi.get(), track_id);
}

// Asks the engine twice, for the current id and for the list to find it in. The result is -1 if
// the list lacks that id, but 0 without a player, which is also the first position.
int TVlcPlayer::GetAudioTrackNo()
{
    if (!p_mi)
        return 0;
    return PositionOfId(LibVlcEntries.libvlc_audio_get_track_description, p_mi.get(),
                        LibVlcEntries.libvlc_audio_get_track(p_mi.get()));
}

void TVlcPlayer::SetAudioTrackByNo(int track_no)
{
    if (!p_mi)
        return;
    // A position outside the list yields no id, and the current track stays as it is.
    if (const auto id = IdAt(LibVlcEntries.libvlc_audio_get_track_description, p_mi.get(), track_no))
        LibVlcEntries.libvlc_audio_set_track(p_mi.get(), *id);
}

QString TVlcPlayer::GetAudioTrackDescriptionById(int track_id)
{
    return NameOfId(LibVlcEntries.libvlc_audio_get_track_description, p_mi.get(), track_id);
}

QString TVlcPlayer::GetAudioTrackDescriptionByNo(int track_no)
{
    return NameAt(LibVlcEntries.libvlc_audio_get_track_description, p_mi.get(), track_no);
}

// ---- Subtitles ---------------------------------------------------------------

TVlcTextTagList TVlcPlayer::GetVideoSubtitleList()
{
    return NamedEntries(LibVlcEntries.libvlc_video_get_spu_description, p_mi.get());
}

int TVlcPlayer::GetVideoSubtitleCount()
{
    return p_mi ? LibVlcEntries.libvlc_video_get_spu_count(p_mi.get()) : -1;
}

int TVlcPlayer::GetVideoSubtitleId()
{
    return p_mi ? LibVlcEntries.libvlc_video_get_spu(p_mi.get()) : -1;
}

// Unlike SetAudioTrackById this lets negative ids through; -1 turns subtitles off in libvlc.
void TVlcPlayer::SetVideoSubtitleById(int subtitle_id)
{
    if (p_mi)
        LibVlcEntries.libvlc_video_set_spu(p_mi.get(), subtitle_id);
}

int TVlcPlayer::GetVideoSubtitleNo()
{
    if (!p_mi)
        return 0;
    return PositionOfId(LibVlcEntries.libvlc_video_get_spu_description, p_mi.get(),
                        LibVlcEntries.libvlc_video_get_spu(p_mi.get()));
}

void TVlcPlayer::SetVideoSubtitleByNo(int subtitle_no)
{
    if (!p_mi)
        return;
    if (const auto id = IdAt(LibVlcEntries.libvlc_video_get_spu_description, p_mi.get(), subtitle_no))
        LibVlcEntries.libvlc_video_set_spu(p_mi.get(), *id);
}

QString TVlcPlayer::GetVideoSubtitleDescriptionById(int subtitle_id)
{
    return NameOfId(LibVlcEntries.libvlc_video_get_spu_description, p_mi.get(), subtitle_id);
}

QString TVlcPlayer::GetVideoSubtitleDescriptionByNo(int subtitle_no)
{
    return NameAt(LibVlcEntries.libvlc_video_get_spu_description, p_mi.get(), subtitle_no);
}

void TVlcPlayer::SetVideoSubtitleFile(const QString& subtitle_file)
{
    // The temporary UTF-8 buffer lives until the end of this statement, so the pointer is valid
    // for the whole call. The engine's result is dropped: a caller does not learn whether the file
    // was accepted.
    if (p_mi)
        LibVlcEntries.libvlc_video_set_subtitle_file(p_mi.get(), subtitle_file.toUtf8().constData());
}

// ---- Titles and chapters -----------------------------------------------------

TVlcTextTagList TVlcPlayer::GetVideoTitleList()
{
    return NamedEntries(LibVlcEntries.libvlc_video_get_title_description, p_mi.get());
}

int TVlcPlayer::GetVideoTitleCount()
{
    return p_mi ? LibVlcEntries.libvlc_media_player_get_title_count(p_mi.get()) : -1;
}

int TVlcPlayer::GetVideoTitleId()
{
    return p_mi ? LibVlcEntries.libvlc_media_player_get_title(p_mi.get()) : -1;
}

void TVlcPlayer::SetVideoTitleById(int title_id)
{
    if (p_mi)
        LibVlcEntries.libvlc_media_player_set_title(p_mi.get(), title_id);
}

// Follows the same rules as GetAudioTrackNo: 0 without a player, -1 if the current title is not in
// the list.
int TVlcPlayer::GetVideoTitleNo()
{
    if (!p_mi)
        return 0;
    return PositionOfId(LibVlcEntries.libvlc_video_get_title_description, p_mi.get(),
                        LibVlcEntries.libvlc_media_player_get_title(p_mi.get()));
}

void TVlcPlayer::SetVideoTitleByNo(int title_no)
{
    if (!p_mi)
        return;
    if (const auto id = IdAt(LibVlcEntries.libvlc_video_get_title_description, p_mi.get(), title_no))
        LibVlcEntries.libvlc_media_player_set_title(p_mi.get(), *id);
}

QString TVlcPlayer::GetVideoTitleDescriptionById(int track_id)
{
    return NameOfId(LibVlcEntries.libvlc_video_get_title_description, p_mi.get(), track_id);
}

QString TVlcPlayer::GetVideoTitleDescriptionByNo(int title_no)
{
    return NameAt(LibVlcEntries.libvlc_video_get_title_description, p_mi.get(), title_no);
}

int TVlcPlayer::GetVideoChapter()
{
    return p_mi ? LibVlcEntries.libvlc_media_player_get_chapter(p_mi.get()) : -1;
}

int TVlcPlayer::GetVideoChapterCount()
{
    return p_mi ? LibVlcEntries.libvlc_media_player_get_chapter_count(p_mi.get()) : -1;
}

// Only queries the given title; the current title is not changed.
int TVlcPlayer::GetVideoChapterCountByTitleId(int title_id)
{
    return p_mi ? LibVlcEntries.libvlc_media_player_get_chapter_count_for_title(p_mi.get(), title_id) : -1;
}

void TVlcPlayer::SetVideoChapter(int newChapter)
{
    if (p_mi)
        LibVlcEntries.libvlc_media_player_set_chapter(p_mi.get(), newChapter);
}

// ---- Equalizer -----------------------------------------------------------------

TVlcTextTagList TVlcPlayer::EqualizerGetPresetList()
{
    // Presets belong to the library, not to a player, so loading the library is enough. The tag is
    // the preset's index, the number EqualizerSetPreset takes; because unnamed presets are skipped
    // it can differ from the position in the list. Below libvlc 2.2.0 the stub reports 0 presets
    // and the list is empty.
    TVlcTextTagList list;
    if (!GetVLC()->LoadLibrary())
        return list;
    const quint16 count = LibVlcEntries.libvlc_audio_equalizer_get_preset_count();
    for (quint16 index = 0; index < count; ++index) {
        const QString name = LibVlcText(LibVlcEntries.libvlc_audio_equalizer_get_preset_name(index));
        if (!name.isEmpty())
            list.append({name, index});
    }
    return list;
}

// 0 means that the library could not be loaded or is older than 2.2.0, where the stub answers.
quint16 TVlcPlayer::EqualizerGetBandCount()
{
    return GetVLC()->LoadLibrary() ? LibVlcEntries.libvlc_audio_equalizer_get_band_count() : 0;
}

float TVlcPlayer::EqualizerGetBandFrequency(unsigned bandIndex)
{
    return GetVLC()->LoadLibrary() ? LibVlcEntries.libvlc_audio_equalizer_get_band_frequency(bandIndex) : 0.0f;
}

std::unique_ptr<TVlcEqualizer> TVlcPlayer::EqualizerCreate(quint16 APreset)
{
    // Needs only the library: the instance, with its start options, is
    // created by the first engine player, whenever that comes.
    return std::make_unique<TVlcEqualizer>(GetVLC(), APreset);
}

// The caller keeps ownership of AEqualizer. Null switches the equalizer off.
void TVlcPlayer::EqualizerApply(TVlcEqualizer* AEqualizer)
{
    libvlc_media_player_t* player = GetPlayerHandle();
    if (player)
        LibVlcEntries.libvlc_media_player_set_equalizer(player, AEqualizer ? AEqualizer->GetHandle() : nullptr);
}

void TVlcPlayer::EqualizerSetPreset(quint16 APreset)
{
    libvlc_media_player_t* player = GetPlayerHandle();
    if (!player)
        return;
    // NoPreset is a marker, not an index, so it is handled before a TVlcEqualizer is built from
    // the number.
    if (APreset == TVlcEqualizer::NoPreset) {
        LibVlcEntries.libvlc_media_player_set_equalizer(player, nullptr);
        return;
    }
    // The engine player keeps its own copy of the settings.
    TVlcEqualizer equalizer(GetVLC(), APreset);
    LibVlcEntries.libvlc_media_player_set_equalizer(player, equalizer.GetHandle());
}

// ---- Audio outputs ---------------------------------------------------------------

QStringList TVlcPlayer::GetAudioOutputList()
{
    QStringList names;
    // Outputs are listed per engine instance, so this works without a player but not without an
    // instance.
    libvlc_instance_t* instance = GetVLC()->GetHandle();
    if (!instance)
        return names;
    const TVlcAudioOutputList outputs(LibVlcEntries.libvlc_audio_output_list_get(instance));
    for (const libvlc_audio_output_t* output = outputs.get(); output; output = output->p_next)
        names.append(LibVlcText(output->psz_name));
    return names;
}

QStringList TVlcPlayer::GetAudioOutputDeviceList(const QString& aOut)
{
    libvlc_instance_t* instance = GetVLC()->GetHandle();
    if (!instance)
        return {};
    return DeviceIds(TVlcAudioOutputDeviceList(
        LibVlcEntries.libvlc_audio_output_device_list_get(instance, aOut.toUtf8().constData())));
}

// Asks the player for its devices, where GetAudioOutputDeviceList asks the instance about a named
// output. The entry point dates from libvlc 2.2.0; with an older library the stub's null list
// comes back as an empty result.
QStringList TVlcPlayer::GetAudioOutputDeviceEnum()
{
    libvlc_media_player_t* player = GetPlayerHandle();
    if (!player)
        return {};
    return DeviceIds(TVlcAudioOutputDeviceList(LibVlcEntries.libvlc_audio_output_device_enum(player)));
}

// True only if there is a player and the engine reports 0, its code for success.
bool TVlcPlayer::SetAudioOutput(const QString& aOut)
{
    libvlc_media_player_t* player = GetPlayerHandle();
    return player && LibVlcEntries.libvlc_audio_output_set(player, aOut.toUtf8().constData()) == 0;
}

void TVlcPlayer::SetAudioOutputDevice(const QString& aOut, const QString& device_id)
{
    libvlc_media_player_t* player = GetPlayerHandle();
    if (!player)
        return;
    const QByteArray module = aOut.toUtf8();
    // An empty output name is sent as a null module, which libvlc takes as the output in use,
    // rather than as an empty name.
    LibVlcEntries.libvlc_audio_output_device_set(player, aOut.isEmpty() ? nullptr : module.constData(),
                                                 device_id.toUtf8().constData());
}

void TVlcPlayer::SetAudioOutputDevice(const QString& device_id)
{
    SetAudioOutputDevice(QString(), device_id);
}

// ---- Teletext ----------------------------------------------------------------------

void TVlcPlayer::SetTeleText(int page)
{
    if (p_mi)
        LibVlcEntries.libvlc_video_set_teletext(p_mi.get(), page);
}

int TVlcPlayer::GetTeleText()
{
    return p_mi ? LibVlcEntries.libvlc_video_get_teletext(p_mi.get()) : -1;
}

// The engine can only toggle teletext, so FViewTeleText records which way the last toggle went. It
// changes only together with a toggle that was sent, and a second call in a row sends none. The
// result is the state afterwards: false means that nothing was playing and teletext stays off.
bool TVlcPlayer::ShowTeleText()
{
    if (!FViewTeleText && p_mi && LibVlcEntries.libvlc_media_player_is_playing(p_mi.get())) {
        LibVlcEntries.libvlc_toggle_teletext(p_mi.get());
        FViewTeleText = true;
    }
    return FViewTeleText;
}

// Returns the state afterwards, not success: true means teletext is still marked as shown because
// nothing was playing.
bool TVlcPlayer::HideTeleText()
{
    if (FViewTeleText && p_mi && LibVlcEntries.libvlc_media_player_is_playing(p_mi.get())) {
        LibVlcEntries.libvlc_toggle_teletext(p_mi.get());
        FViewTeleText = false;
    }
    return FViewTeleText;
}

// A request made while nothing is playing is not remembered; FViewTeleText keeps its old value and
// the caller has to ask again.
void TVlcPlayer::SetViewTeletext(bool AValue)
{
    if (AValue == FViewTeleText)
        return;
    if (AValue)
        ShowTeleText();
    else
        HideTeleText();
}
