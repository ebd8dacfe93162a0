#include "engine/frames/TFrameReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include "engine/frames/TFrameConverter.h"

#include "services/OrvPath.h"

#include <QScopeGuard>

#include <png.h>

#include <csetjmp>

namespace {

struct TFormatClose
{
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct TCodecFree
{
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct TFrameFree
{
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct TPacketFree
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using TFormatRef = std::unique_ptr<AVFormatContext, TFormatClose>;
using TCodecRef = std::unique_ptr<AVCodecContext, TCodecFree>;
using TAvFrameRef = std::unique_ptr<AVFrame, TFrameFree>;
using TPacketRef = std::unique_ptr<AVPacket, TPacketFree>;

// zlib's Z_BEST_SPEED.
constexpr int FastestPngLevel = 1;

// libpng reports an error by jumping back to the setjmp in WritePng.
[[noreturn]] void OnPngError(png_structp APng, png_const_charp)
{
    png_longjmp(APng, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void AppendPngData(png_structp AWriter, png_bytep AData, size_t ALength)
{
    static_cast<QByteArray*>(png_get_io_ptr(AWriter))->append(reinterpret_cast<const char*>(AData), qsizetype(ALength));
}

// ARgb, an RGB32 picture, as a PNG file appended to AFile, with ATexts as
// its text chunks, which png_write_info puts ahead of the picture data;
// false on failure.
// zlib's fastest level, and every row predicted from the pixel to its left:
// libpng's own choice of filter for each row, which mpv also makes, took a
// third longer on a grainy HD frame and nearly three times as long on a
// clean one, for files 5 to 14 % smaller. libpng jumps back to the setjmp
// on an error, past every frame in between: nothing from here on may own
// anything that needs releasing.
bool WritePng(png_structp AWriter, png_infop AInfo, const QImage& ARgb, const std::vector<png_text>& ATexts,
              QByteArray& AFile)
{
    if (setjmp(png_jmpbuf(AWriter)))
        return false;
    png_set_write_fn(AWriter, &AFile, AppendPngData, nullptr);
    png_set_IHDR(AWriter, AInfo, png_uint_32(ARgb.width()), png_uint_32(ARgb.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(AWriter, FastestPngLevel);
    png_set_filter(AWriter, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    if (!ATexts.empty())
        png_set_text(AWriter, AInfo, ATexts.data(), int(ATexts.size()));
    png_write_info(AWriter, AInfo);
    // An RGB32 pixel is 0xffRRGGBB in memory's byte order: libpng is told
    // where the unused byte and red lie.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(AWriter);
    png_set_filler(AWriter, 0, PNG_FILLER_AFTER);
#else
    png_set_filler(AWriter, 0, PNG_FILLER_BEFORE);
#endif
    for (int y = 0; y < ARgb.height(); ++y)
        png_write_row(AWriter, ARgb.constScanLine(y));
    png_write_end(AWriter, AInfo);
    return true;
}

// A text chunk of AKeyword and AText, which point into ABytes: tEXt, which
// holds Latin-1, when the text is ASCII, else iTXt, which holds UTF-8.
png_text TextChunk(const std::pair<QString, QString>& AText, std::vector<QByteArray>& ABytes)
{
    png_text chunk {};
    ABytes.push_back(AText.first.toLatin1());
    chunk.key = ABytes.back().data();
    const bool ascii = std::all_of(AText.second.cbegin(), AText.second.cend(),
                                   [](QChar c) { return c.unicode() < 0x80; });
    ABytes.push_back(AText.second.toUtf8());
    chunk.text = ABytes.back().data();
    if (ascii) {
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        chunk.text_length = size_t(ABytes.back().size());
    } else {
        chunk.compression = PNG_ITXT_COMPRESSION_NONE;
        chunk.itxt_length = size_t(ABytes.back().size());
    }
    return chunk;
}

} // namespace

struct TFrameReader::TState
{
    TFormatRef Format;
    TCodecRef Codec;
    TPacketRef Packet {av_packet_alloc()};
    TFrameConverter Converter;
    AVStream* Stream = nullptr;
    // The decoder has been given the end of the stream.
    bool Draining = false;
    // The file stamps its packets in decoding order (AVI).
    bool DecodingOrderStamps = false;
    // The index lists every packet: the file's own, or one read to the end.
    bool IndexComplete = false;
    // The frame last looked for, and the one after it (null at the end).
    TAvFrameRef Current;
    TAvFrameRef Next;
    // The frames decoded just before Current, in order, the latest last: a
    // step back by a frame or a few needs no seek and no decoding.
    std::deque<TAvFrameRef> Passed;
    // What Passed may hold, in bytes of pictures.
    static constexpr qint64 PassedBytes = 64 * 1024 * 1024;
    // The stream's time of its first frame: media time 0.
    qint64 OriginTs = 0;
    // The earliest time the stream can be sought to, in the index's terms.
    qint64 StartTs = 0;
    // Ends reading for good when requested.
    std::stop_token Stop;
    // The picture of the frame at ImageTs, converted once.
    qint64 ImageTs = AV_NOPTS_VALUE;
    QImage Image;
    // Why the file gives no frames, and the size of its pictures on screen.
    TFault Fault = TFault::Unreadable;
    QSize FrameSize;

    // The time of the frame last decoded, and one frame's length, in the
    // stream's time base.
    qint64 LastTs = AV_NOPTS_VALUE;
    qint64 FrameTs = 1;

    static qint64 TimestampOf(const AVFrame* AFrame) { return AFrame->best_effort_timestamp; }

    // The place among the stream's frames of the frame stamped ATs, -1 when
    // unknown. AVI stamps each frame with a packet's place in decoding
    // order, in ticks of one frame that count the frames a variable rate
    // leaves out too: the index, which lists the packets present, gives the
    // frame's place without them.
    qint64 IndexOf(qint64 ATs) const
    {
        if (!DecodingOrderStamps)
            return -1;
        const qint64 packet = PacketPlace(ATs);
        const qint64 origin = PacketPlace(OriginTs);
        return packet < 0 || origin < 0 ? -1 : packet - origin;
    }

    // The frames IndexOf counts, once the index lists every packet: one
    // frame each, those held back by reordering given out after the last.
    qint64 FrameCount() const
    {
        return DecodingOrderStamps && IndexComplete ? avformat_index_get_entries_count(Stream) : -1;
    }

    // The place in the index of the packet stamped ATs. The frames the
    // decoder gives out after the last packet follow it a frame each.
    qint64 PacketPlace(qint64 ATs) const
    {
        const int place = av_index_search_timestamp(Stream, ATs, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        const AVIndexEntry* entry = place >= 0 ? avformat_index_get_entry(Stream, place) : nullptr;
        if (!entry)
            return -1;
        if (entry->timestamp == ATs)
            return place;
        const qint64 after = ATs - entry->timestamp;
        if (place == avformat_index_get_entries_count(Stream) - 1 && after % FrameTs == 0)
            return place + after / FrameTs;
        return -1;
    }

    // The last stream time at or before the millisecond AMs.
    qint64 TsAtMs(qint64 AMs) const
    {
        const AVRational tb = Stream->time_base;
        return OriginTs + av_rescale_rnd(AMs, tb.den, qint64(tb.num) * 1000, AV_ROUND_DOWN);
    }

    // The first whole millisecond at or after the stream time ATs.
    qint64 MsAtTs(qint64 ATs) const
    {
        const AVRational tb = Stream->time_base;
        return av_rescale_rnd(ATs - OriginTs, qint64(tb.num) * 1000, tb.den, AV_ROUND_UP);
    }

    // The next frame in display order, or null at the end of the stream.
    TAvFrameRef Decode()
    {
        TAvFrameRef frame(av_frame_alloc());
        for (;;) {
            if (Stop.stop_requested())
                return nullptr;
            const int received = avcodec_receive_frame(Codec.get(), frame.get());
            if (received == 0) {
                // AVI stamps each packet with its place in decoding order,
                // and a decoder that reorders frames gives each out as the
                // packet as many places later comes in: that packet's stamp
                // is the frame's, late by the reordering delay. FFmpeg's own
                // guess takes the first frame after a start or a seek from
                // the picture time that its MPEG-1 parser gives the packet,
                // a frame early. The frames the decoder gives out once the
                // stream has ended come without a time: each follows the one
                // before.
                const qint64 following = LastTs != AV_NOPTS_VALUE ? LastTs + FrameTs : OriginTs;
                if (DecodingOrderStamps)
                    frame->best_effort_timestamp = frame->pkt_dts != AV_NOPTS_VALUE ? frame->pkt_dts : following;
                else if (frame->best_effort_timestamp == AV_NOPTS_VALUE)
                    frame->best_effort_timestamp = frame->pts != AV_NOPTS_VALUE ? frame->pts : following;
                LastTs = frame->best_effort_timestamp;
                return frame;
            }
            if (received != AVERROR(EAGAIN) || Draining)
                return nullptr;
            const int read = av_read_frame(Format.get(), Packet.get());
            if (read < 0) {
                Draining = true;
                avcodec_send_packet(Codec.get(), nullptr);
                continue;
            }
            if (Packet->stream_index == Stream->index) {
                NoteIndexed(Packet.get());
                avcodec_send_packet(Codec.get(), Packet.get());
            }
            av_packet_unref(Packet.get());
        }
    }

    // Positions the decoder at the key frame the index gives for ATs. The
    // frames up to the next key frame are not whole pictures (the index of
    // a file without one lists every frame) and are passed over; a key frame
    // later than ATarget is of no use. Current is null when none was found.
    void SeekTo(qint64 ATs, qint64 ATarget)
    {
        if (av_seek_frame(Format.get(), Stream->index, ATs, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(Format.get(), Stream->index, StartTs, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        avcodec_flush_buffers(Codec.get());
        Draining = false;
        LastTs = AV_NOPTS_VALUE;
        Next.reset();
        Passed.clear();
        for (Current = Decode(); Current && !Current->key_frame; Current = Decode()) {
            if (TimestampOf(Current.get()) > ATarget) {
                Current.reset();
                return;
            }
        }
        if (Current)
            Next = Decode();
    }

    // Decoding on from the frames held passes no key frame on its way to
    // ATs: seeking there would cost no less.
    bool ReachableByDecoding(qint64 ATs) const
    {
        if (!Current || ATs < TimestampOf(Current.get()))
            return false;
        if (!Next)
            return true;
        const int key = av_index_search_timestamp(Stream, ATs, AVSEEK_FLAG_BACKWARD);
        const AVIndexEntry* entry = key >= 0 ? avformat_index_get_entry(Stream, key) : nullptr;
        return !entry || entry->timestamp <= TimestampOf(Next.get());
    }

    // A file without an index (a recording cut off) gets one from FFmpeg as
    // its packets are read, so a time far past the last packet read would be
    // reached by decoding every frame on the way: 2.9 s for 5 min of a
    // 640x360 video. Reading the packets alone, on from the last one
    // indexed, takes a small part of that and leaves the index to seek by.
    // The decoder must be sought afterwards. False when nothing was read.
    bool ReadIndexTo(qint64 ATs)
    {
        if (IndexComplete)
            return false;
        const int entries = avformat_index_get_entries_count(Stream);
        const AVIndexEntry* last = entries > 0 ? avformat_index_get_entry(Stream, entries - 1) : nullptr;
        if (!last || last->timestamp + ReadAheadTs() >= ATs
            || av_seek_frame(Format.get(), Stream->index, last->timestamp, AVSEEK_FLAG_ANY) < 0)
            return false;
        for (;;) {
            if (Stop.stop_requested())
                return true;
            if (av_read_frame(Format.get(), Packet.get()) < 0) {
                IndexComplete = true;
                return true;
            }
            NoteIndexed(Packet.get());
            const bool reached = Packet->stream_index == Stream->index && Packet->dts != AV_NOPTS_VALUE
                                 && Packet->dts >= ATs;
            av_packet_unref(Packet.get());
            if (reached)
                return true;
        }
    }

    // Without an index of its own, FFmpeg lists every packet it reads as a
    // key frame; each one read is put right, so that a seek by the index
    // lands on a key frame rather than decoding back from ever further.
    void NoteIndexed(const AVPacket* APacket)
    {
        if (IndexComplete || APacket->stream_index != Stream->index || (APacket->flags & AV_PKT_FLAG_KEY)
            || APacket->pos < 0 || APacket->dts == AV_NOPTS_VALUE)
            return;
        av_add_index_entry(Stream, APacket->pos, APacket->dts, APacket->size, 0, 0);
    }

    // How far past the index's end decoding on is quicker than reading the
    // packets there and seeking: two seconds of frames.
    qint64 ReadAheadTs() const { return av_rescale_q(2, AVRational {1, 1}, Stream->time_base); }

    // AFrame's picture as the screen shows it, pixels made square; null
    // when it is larger than the reader takes.
    QImage ToImage(const AVFrame* AFrame)
    {
        const QSize shown = TFrameConverter::DisplaySize(QSize(AFrame->width, AFrame->height), SampleAspectOf(AFrame));
        if (!FitsInMemory(shown))
            return {};
        return Converter.Convert(AFrame, shown);
    }

    // The shape of AFrame's pixels, their width to their height.
    double SampleAspectOf(const AVFrame* AFrame) const { return SampleAspectOf(Stream, AFrame); }
    double SampleAspectOf(AVStream* AStream, const AVFrame* AFrame = nullptr) const
    {
        const AVRational sar = av_guess_sample_aspect_ratio(Format.get(), AStream, const_cast<AVFrame*>(AFrame));
        return sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
    }

    // The frame of the stream's first packet, decoded on its own, or null
    // when that packet is no key frame; APacket is that packet. Decoded in
    // order, a stream with reordered frames gives out its first frame only
    // after those that follow it in decoding order.
    TFrame FirstFrameAlone(const AVCodec* ADecoder, AVPacket* APacket)
    {
        for (;;) {
            if (av_read_frame(Format.get(), APacket) < 0)
                return {};
            if (APacket->stream_index == Stream->index)
                break;
            av_packet_unref(APacket);
        }
        TCodecRef codec(avcodec_alloc_context3(ADecoder));
        if (!(APacket->flags & AV_PKT_FLAG_KEY) || !codec
            || avcodec_parameters_to_context(codec.get(), Stream->codecpar) < 0)
            return {};
        codec->pkt_timebase = Stream->time_base;
        codec->thread_count = 1;
        TAvFrameRef frame(av_frame_alloc());
        if (!frame || avcodec_open2(codec.get(), ADecoder, nullptr) < 0 || avcodec_send_packet(codec.get(), APacket) < 0
            || avcodec_send_packet(codec.get(), nullptr) < 0 || avcodec_receive_frame(codec.get(), frame.get()) < 0
            || !frame->key_frame)
            return {};
        TFrame result;
        result.Image = ToImage(frame.get());
        result.DisplayAspect = AspectOf(result.Image);
        result.StartMs = 0;
        result.EndMs = std::max<qint64>(1, MsAtTs(OriginTs + FrameTs));
        result.Index = DecodingOrderStamps ? 0 : -1;
        result.Count = FrameCount();
        return result;
    }

    static double AspectOf(const QImage& AImage)
    {
        return AImage.isNull() ? 1.0 : double(AImage.width()) / AImage.height();
    }

    // Current becomes the frame passed on the way; it is kept as long as
    // room is left for it.
    void Advance()
    {
        const qint64 bytes = av_image_get_buffer_size(AVPixelFormat(Current->format), Current->width,
                                                      Current->height, 1);
        Passed.push_back(std::move(Current));
        while (!Passed.empty() && qint64(Passed.size()) * std::max<qint64>(bytes, 1) > PassedBytes)
            Passed.pop_front();
        Current = std::move(Next);
        Next = Decode();
    }

    // The frame of Passed whose interval holds ATs, and the time its
    // interval ends; null when Passed does not reach back to ATs.
    std::pair<const AVFrame*, qint64> PassedAt(qint64 ATs) const
    {
        qint64 endTs = TimestampOf(Current.get());
        for (auto frame = Passed.rbegin(); frame != Passed.rend(); ++frame) {
            const qint64 ts = TimestampOf(frame->get());
            if (ts <= ATs)
                return {frame->get(), endTs};
            endTs = ts;
        }
        return {nullptr, 0};
    }

    TFrame Taken(const AVFrame* AFrame, qint64 AEndTs)
    {
        TFrame result;
        const qint64 ts = TimestampOf(AFrame);
        if (ts != ImageTs || Image.isNull()) {
            Image = ToImage(AFrame);
            ImageTs = ts;
        }
        result.Image = Image;
        result.DisplayAspect = AspectOf(Image);
        result.StartMs = MsAtTs(ts);
        result.EndMs = std::max(MsAtTs(AEndTs), result.StartMs + 1);
        result.Index = IndexOf(ts);
        result.Count = FrameCount();
        return result;
    }
};

TFrameReader::TFrameReader(const QString& sPath, std::stop_token AStop,
                           const TFirstFrameHandler& AFirstFrame)
    : F(std::make_unique<TState>())
{
    F->Stop = std::move(AStop);
    // What FFmpeg finds amiss in a file is the program's business, not its
    // user's: what matters shows as no frame.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    // A pipe or a device is no video file, and reading one may never end.
    if (!PathIsFile(sPath))
        return;
    // The file protocol takes the rest of its URL as the file's own bytes.
    const std::string url = "file:" + PathNative(sPath).string();
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return;
    // A stop also ends a read that waits for a slow disk.
    format->interrupt_callback.callback = [](void* AState) {
        return static_cast<TState*>(AState)->Stop.stop_requested() ? 1 : 0;
    };
    format->interrupt_callback.opaque = F.get();
    // On failure the context is freed by the call.
    if (avformat_open_input(&format, url.c_str(), nullptr, nullptr) < 0)
        return;
    F->Format.reset(format);
    // An AVI file's header holds what decoding needs. FFmpeg's stream
    // analysis would decode frames first (of an H.264 stream up to seven, to
    // guess the reordering delay that the reader measures below), and the
    // first picture of every newly chosen file would wait for them.
    F->DecodingOrderStamps = std::strcmp(format->iformat->name, "avi") == 0;
    if (!F->DecodingOrderStamps && avformat_find_stream_info(format, nullptr) < 0)
        return;
    // The first video stream, as the engine picks it; FFmpeg's best one may
    // be another camera of the same file.
    AVStream* stream = nullptr;
    for (unsigned i = 0; i < format->nb_streams && !stream; ++i) {
        AVStream* candidate = format->streams[i];
        if (candidate->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
            && !(candidate->disposition & AV_DISPOSITION_ATTACHED_PIC))
            stream = candidate;
    }
    if (!stream) {
        F->Fault = TFault::NoVideo;
        return;
    }
    const int index = stream->index;
    // An AVI file's own index is read as the file opens, before any packet.
    F->IndexComplete = avformat_index_get_entries_count(stream) > 0;
    F->FrameSize = TFrameConverter::DisplaySize(QSize(stream->codecpar->width, stream->codecpar->height),
                                                F->SampleAspectOf(stream));
    if (!FitsInMemory(F->FrameSize)) {
        F->Fault = TFault::TooLarge;
        return;
    }
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return;
    TCodecRef codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0)
        return;
    codec->pkt_timebase = stream->time_base;
    codec->thread_count = 0;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return;
    // Only the video is read.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    F->Codec = std::move(codec);
    F->Stream = stream;
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0)
        F->FrameTs = std::max<qint64>(1, av_rescale_q(1, av_inv_q(rate), stream->time_base));
    QImage firstImage;
    if (AFirstFrame) {
        TPacketRef first(av_packet_alloc());
        if (!first)
            return;
        if (const TFrame frame = F->FirstFrameAlone(decoder, first.get()); !frame.IsNull()) {
            AFirstFrame(frame, LengthMs());
            firstImage = frame.Image;
        }
        // The packet read is the decoder's first all the same.
        if (first->size > 0)
            avcodec_send_packet(F->Codec.get(), first.get());
    }
    // Media time 0 is the first frame's, as players count it. AVI stamps
    // frames by their decoding order, so with reordered frames the first
    // one shown comes as late as the reordering delay.
    do
        F->Current = F->Decode();
    while (F->Current && !F->Current->key_frame);
    if (!F->Current) {
        F->Stream = nullptr;
        return;
    }
    F->OriginTs = F->TimestampOf(F->Current.get());
    F->Fault = TFault::None;
    // The first frame's picture, given already, is the one decoded in order.
    if (!firstImage.isNull()) {
        F->Image = firstImage;
        F->ImageTs = F->OriginTs;
    }
    const AVIndexEntry* first = avformat_index_get_entry(stream, 0);
    F->StartTs = std::min<qint64>(F->OriginTs, first ? first->timestamp : 0);
    F->Next = F->Decode();
}

TFrameReader::~TFrameReader() = default;

QByteArray TFrameReader::TFrame::Png(const TTexts& ATexts) const
{
    if (Image.isNull())
        return {};
    // The chunks point into textBytes, whose arrays stay where they are as it grows.
    std::vector<QByteArray> textBytes;
    std::vector<png_text> texts;
    for (const std::pair<QString, QString>& text : ATexts)
        texts.push_back(TextChunk(text, textBytes));
    // The image itself when it is RGB32 already, as every frame's is.
    const QImage rgb = Image.convertToFormat(QImage::Format_RGB32);
    QByteArray png;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!writer)
        return {};
    png_infop info = png_create_info_struct(writer);
    const auto release = qScopeGuard([&] { png_destroy_write_struct(&writer, &info); });
    if (!info || !WritePng(writer, info, rgb, texts, png))
        return {};
    return png;
}

bool TFrameReader::IsOpen() const
{
    return F->Stream != nullptr;
}

TFrameReader::TFault TFrameReader::Fault() const
{
    return F->Fault;
}

QSize TFrameReader::FrameSize() const
{
    return F->FrameSize;
}

bool TFrameReader::FitsInMemory(QSize AFrameSize)
{
    return AFrameSize.width() <= MaxFrameSide && AFrameSize.height() <= MaxFrameSide
           && qint64(AFrameSize.width()) * AFrameSize.height() <= MaxFramePixels;
}

qint64 TFrameReader::ReorderDelayMs() const
{
    if (!F->Stream)
        return 0;
    const AVRational tb = F->Stream->time_base;
    return std::max<qint64>(0, av_rescale_rnd(F->OriginTs, qint64(tb.num) * 1000, tb.den, AV_ROUND_NEAR_INF));
}

qint64 TFrameReader::LengthMs() const
{
    if (!F->Stream)
        return 0;
    if (F->Stream->duration > 0)
        return av_rescale_q(F->Stream->duration, F->Stream->time_base, AVRational {1, 1000});
    const qint64 length = F->Format->duration;
    return length > 0 ? av_rescale(length, 1000, AV_TIME_BASE) : 0;
}

TFrameReader::TFrame TFrameReader::FrameAt(qint64 AMs)
{
    if (!F->Stream)
        return {};
    const qint64 target = F->TsAtMs(std::clamp<qint64>(AMs, 0, EndOfVideo));
    if (F->Current && target < F->TimestampOf(F->Current.get())) {
        if (const auto [passed, endTs] = F->PassedAt(target); passed)
            return F->Taken(passed, endTs);
    }
    const bool indexRead = F->ReadIndexTo(target);
    if (indexRead || !F->ReachableByDecoding(target)) {
        // A seek may land past the time: the index gives a key frame by its
        // decoding time, which precedes its display time when frames are
        // reordered, or the index is coarse or missing. It is made again
        // from further back, twice as far each time, down to the start.
        qint64 back = av_rescale_q(1, AVRational {1, 1}, F->Stream->time_base);
        qint64 from = target;
        F->SeekTo(from, target);
        while ((!F->Current || F->TimestampOf(F->Current.get()) > target) && from > F->StartTs
               && !F->Stop.stop_requested()) {
            from = std::max(F->StartTs, target - back);
            back *= 2;
            F->SeekTo(from, target);
        }
    }
    while (F->Next && F->TimestampOf(F->Next.get()) <= target)
        F->Advance();
    if (F->Stop.stop_requested() || !F->Current)
        return {};
    const qint64 ts = F->TimestampOf(F->Current.get());
    return F->Taken(F->Current.get(), F->Next ? F->TimestampOf(F->Next.get()) : ts + F->FrameTs);
}
