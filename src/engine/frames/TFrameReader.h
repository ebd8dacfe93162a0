#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

// The frames of one video file as FFmpeg decodes them: the frame whose
// interval holds a given time, exact whatever the codec reorders, converted
// to RGB with the colour matrix and range the video is tagged with.
//
// libvlc's own picture cannot serve here: after a seek it shows a frame early
// by the stream's reordering delay (H.264 and MPEG-4 with B-frames in AVI),
// and its snapshot converts every video with the SD matrix.
//
// Blocking and not thread-safe: one thread at a time, off the GUI thread.
class TFrameReader
{
public:
    // A time past any video's end, whose frame is the last one; it still
    // converts to any time base without overflow.
    static constexpr qint64 EndOfVideo = qint64(1) << 40;

    struct TFrame
    {
        // RGB32 at the size the screen shows, pixels made square (see
        // TFrameConverter::DisplaySize); null when there is no frame.
        QImage Image;
        // The frame's interval in whole milliseconds of media time:
        // [StartMs, EndMs), StartMs the first millisecond at or after the
        // frame's time.
        qint64 StartMs = -1;
        qint64 EndMs = -1;
        // The frame's place among the stream's frames in display order, the
        // first one 0, as FFmpeg counts decoded frames; -1 when unknown (a
        // file that stamps frames by their display time).
        qint64 Index = -1;
        // The stream's frames in all, counted as Index counts them; -1 until
        // the index lists every packet, and wherever Index is unknown.
        qint64 Count = -1;
        // The picture's width to its height on screen, pixel shape included.
        double DisplayAspect = 1;

        bool IsNull() const { return Image.isNull(); }
        // The picture as the bytes of a PNG file, with ATexts as its text
        // chunks (keyword, text), ahead of the picture data so that reading
        // them needs no decoding; empty when it cannot be encoded. Made in
        // memory: Qt's PNG writer loses memory when a file refuses a write
        // halfway (a full disk).
        using TTexts = QList<std::pair<QString, QString>>;
        QByteArray Png(const TTexts& ATexts = {}) const;
    };

    // Why a file gives no frames.
    enum class TFault {
        None,
        // FFmpeg cannot read it or decode its video: the engine may.
        Unreadable,
        // It holds no video stream.
        NoVideo,
        // Its pictures are larger than FitsInMemory allows.
        TooLarge,
    };

    // The largest pictures read: each side at most MaxFrameSide pixels, and
    // at most MaxFramePixels in all (8K's). A larger one would take the
    // decoder's frames and the picture shown past a gigabyte.
    static constexpr int MaxFrameSide = 8192;
    static constexpr qint64 MaxFramePixels = qint64(8192) * 4320;
    static bool FitsInMemory(QSize AFrameSize);

    // Opens sPath (every byte of its name kept, see PathNative); IsOpen tells
    // whether it has a video stream FFmpeg can decode: the first one, which
    // the engine plays too. AStop, once requested, ends reading the file,
    // for good. AFirstFrame, when given, gets the first frame as soon as it
    // is decoded on its own, with the video's length (LengthMs), before the
    // reader decodes the frames after it to measure the stream: a newly
    // chosen file's first picture need not wait for those. It is the very
    // picture FrameAt gives for that frame.
    using TFirstFrameHandler = std::function<void(const TFrame& AFrame, qint64 ALengthMs)>;
    explicit TFrameReader(const QString& sPath, std::stop_token AStop = {},
                          const TFirstFrameHandler& AFirstFrame = {});
    ~TFrameReader();
    TFrameReader(const TFrameReader&) = delete;
    TFrameReader& operator=(const TFrameReader&) = delete;

    bool IsOpen() const;
    // TFault::None when open.
    TFault Fault() const;
    // The size of the video's pictures on screen, as FrameAt gives them,
    // once its headers are read (also when they are too large); empty before.
    QSize FrameSize() const;
    // How late the stream stamps its first frame. AVI stamps frames in their
    // decoding order, so with reordered frames (B-frames) the first frame
    // shown is stamped as late as the reordering delay, and an engine that
    // keeps to the stamps shows, at its time t, the frame of t less this.
    qint64 ReorderDelayMs() const;
    // The video's length as its headers give it, 0 when they do not.
    qint64 LengthMs() const;

    // The frame whose interval holds AMs; the first frame for a time before
    // it and the last one for a time at or past the end. Null when nothing
    // can be decoded, or once the reader was stopped. The same frame asked
    // for again gives the very same picture.
    TFrame FrameAt(qint64 AMs);

private:
    struct TState;
    std::unique_ptr<TState> F;
};
