#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

#include "engine/frames/TFrameReader.h"
#include "engine/frames/TShownPicture.h"

// The exact frames of one video, decoded on a thread of the source's own so
// that the GUI thread never waits for a decoder. A frame the GUI asks for
// arrives by frameReady; a newer request makes the older ones moot, and ends
// a search for the frame on screen under way (RequestShown). Another
// thread can wait for a frame with Take; it gets the very picture the GUI was
// given for the same frame. A newly chosen file's first frame, asked for as
// it opens, comes as soon as it is decoded (see TFrameReader's first-frame
// handler), before the reader has measured the stream.
class TFrameSource : public QObject
{
    Q_OBJECT
public:
    explicit TFrameSource(QObject* parent = nullptr);
    // Ends the decoding under way and waits only until it has noticed.
    ~TFrameSource() override;

    // The video whose frames are given (every byte of its name kept, see
    // PathNative); empty for none. It is opened on the source's thread.
    void SetFile(const QString& sPath);
    // Opens sPath and decodes its first frame ahead of a SetFile(sPath) to
    // come, with nothing told: a file clicked is shown a moment later, and
    // its first picture need not be decoded then. The file current until
    // then stays current; a later Prepare, or a SetFile of another file,
    // drops what was prepared.
    void Prepare(const QString& sPath);
    // Asks for the frame at AMs (TFrameReader::EndOfVideo: the last one); frameReady
    // follows unless a newer request, Cancel or SetFile comes first.
    void Request(qint64 AMs);
    // Asks for the frame AShown shows, among those around AAroundMs, where
    // the engine's clock put it (see TShownPicture); frameReady(AAroundMs, …)
    // follows as for Request. Without a picture, the frame at AAroundMs.
    void RequestShown(qint64 AAroundMs, const TShownPicture& AShown);
    void Cancel();
    // Ends the source's work for good: the decoding under way is told to
    // stop and what waits is dropped. True once nothing runs, within AMs; a
    // read stuck on a disk that stopped answering may outlast it.
    bool Finish(int AMs);

    // The frame at AMs of the current video, decoded on the calling thread
    // if need be; null when there is none. Not for the GUI thread.
    TFrameReader::TFrame Take(qint64 AMs);
    // Take for the video current now, to be called later on any thread,
    // also after the source has gone: it then gives no frame, at once.
    std::function<TFrameReader::TFrame()> Taker(qint64 AMs) const;
    // Taker for the frame AShown shows, around AAroundMs.
    std::function<TFrameReader::TFrame()> ShownTaker(qint64 AAroundMs, const TShownPicture& AShown) const;
    // The current video's reordering delay (TFrameReader::ReorderDelayMs)
    // once it is open, 0 before and for a video FFmpeg cannot read.
    qint64 ReorderDelayMs() const;
    // The current video's length (TFrameReader::LengthMs) once it is open,
    // 0 before and for a video FFmpeg cannot read.
    qint64 LengthMs() const;

signals:
    void frameReady(qint64 ARequestedMs, const TFrameReader::TFrame& AFrame);
    // A frame was asked for of the current video, which gives none because
    // of AFault (TFrameReader::TFault::NoVideo or TooLarge): nothing there
    // to show. AFrameSize is the size of its pictures on screen, when known.
    void refused(TFrameReader::TFault AFault, QSize AFrameSize);

private:
    // Answers the latest request early with a file's first frame while the
    // file is being opened, when that is the frame asked for.
    std::function<void(const TFrameReader::TFrame&)> FirstFrameHandler();
    void Deliver(quint64 AGeneration, qint64 AMs, const TFrameReader::TFrame& AFrame);
    // Tells that sPath is refused, when its reader, opened, refuses it.
    void TellRefusal(const QString& sPath);
    struct TShared;
    std::shared_ptr<TShared> F;
    QThreadPool FThread;
};
