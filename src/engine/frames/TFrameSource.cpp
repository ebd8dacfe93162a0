#include "engine/frames/TFrameSource.h"

#include <algorithm>

#include <mutex>

#include "services/OrvHandOver.h"

namespace {

// How far from the engine's clock the frame on screen is searched for: its
// time, extrapolated from its last report, runs up to three frames ahead of
// the picture, and a busy machine draws late.
constexpr qint64 ShownBeforeMs = 400;
constexpr qint64 ShownAfterMs = 200;

} // namespace

struct TFrameSource::TShared
{
    // Guards the file asked for; held only for moments, also on the GUI thread.
    std::mutex WantLock;
    QString Wanted;
    // Ends the decoding of the file asked for, once another is.
    std::stop_source Stop;
    // What the reader told of the file OpenedPath.
    QString OpenedPath;
    qint64 Delay = 0;
    qint64 Length = 0;
    TFrameReader::TFault Fault = TFrameReader::TFault::None;
    QSize FrameSize;

    // The file prepared (Prepare), and what ends its decoding: the stop of
    // the file wanted once it becomes that.
    QString PreparedPath;
    std::stop_source PreparedStop;
    // The first frame of the file prepared, once decoded, and its length:
    // asked for once the file is wanted, it is given at once, also while
    // the reader still measures the stream.
    QString PreparedFirstPath;
    TFrameReader::TFrame PreparedFirst;
    qint64 PreparedLength = 0;

    // Guards the reader; held while it decodes, never on the GUI thread.
    std::mutex ReaderLock;
    std::unique_ptr<TFrameReader> Reader;
    QString ReaderPath;
    // The reader of a file prepared, with its first frame decoded; it
    // becomes Reader once that file is wanted.
    std::unique_ptr<TFrameReader> Prepared;
    QString PreparedReaderPath;
    std::stop_token PreparedReaderStop;

    // The request that the first-frame handler answered, and the picture it
    // gave: the same frame decoded in order is not given again. Set on the
    // source's thread, and on the GUI thread for a file prepared.
    std::atomic<quint64> FirstAnswered {0};
    std::atomic<qint64> FirstAnsweredKey {0};

    // Requests made; a job of an older one is moot.
    std::atomic<quint64> Generation {0};
    // The time of the latest request.
    std::atomic<qint64> RequestedMs {-1};

    struct TWanted
    {
        QString Path;
        std::stop_token Stop;
    };
    TWanted CurrentlyWanted()
    {
        std::lock_guard lock(WantLock);
        return {Wanted, Stop.get_token()};
    }

    // The reader of AWanted, opened if need be, its first frame handed to
    // AFirstFrame as soon as it is decoded; null when FFmpeg cannot read it.
    // ReaderLock is held by the caller.
    TFrameReader* ReaderOf(const TWanted& AWanted,
                           const std::function<void(const TFrameReader::TFrame&)>& AFirstFrame = {})
    {
        // Prepared for a click that another click overtook.
        if (Prepared && PreparedReaderStop.stop_requested())
            Prepared.reset();
        if (AWanted.Path.isEmpty())
            return nullptr;
        if (!Reader || ReaderPath != AWanted.Path) {
            // The reader before goes once the new file's first frame is
            // out: freeing its decoder's threads and pictures took up to
            // 20 ms.
            std::unique_ptr<TFrameReader> before = std::move(Reader);
            TFrameReader::TFirstFrameHandler firstFrame;
            if (AFirstFrame) {
                // A step from the first frame, taken as soon as it shows, is
                // bounded by the length: that is known with the frame. The
                // reordering delay is known only once the reader is open.
                firstFrame = [&](const TFrameReader::TFrame& AFrame, qint64 ALengthMs) {
                    Told(AWanted.Path, 0, ALengthMs, TFrameReader::TFault::None, AFrame.Image.size());
                    AFirstFrame(AFrame);
                    before.reset();
                };
            }
            if (Prepared && PreparedReaderPath == AWanted.Path) {
                Reader = std::move(Prepared);
                if (firstFrame && Reader->IsOpen())
                    firstFrame(Reader->FrameAt(0), Reader->LengthMs());
            } else {
                Reader = std::make_unique<TFrameReader>(AWanted.Path, AWanted.Stop, firstFrame);
            }
            Prepared.reset();
            ReaderPath = AWanted.Path;
            Told(AWanted.Path, Reader->IsOpen() ? Reader->ReorderDelayMs() : 0,
                 Reader->IsOpen() ? Reader->LengthMs() : 0, Reader->Fault(), Reader->FrameSize());
        }
        return Reader->IsOpen() ? Reader.get() : nullptr;
    }

    void Told(const QString& APath, qint64 ADelay, qint64 ALength, TFrameReader::TFault AFault, QSize AFrameSize)
    {
        std::lock_guard lock(WantLock);
        OpenedPath = APath;
        Delay = ADelay;
        Length = ALength;
        Fault = AFault;
        FrameSize = AFrameSize;
    }

    // The frame AShown shows, of those around AAroundMs; the frame at
    // AAroundMs when AShown is null. The search ends early, with no frame,
    // once AMoot holds (a newer request came).
    TFrameReader::TFrame FrameShown(const TWanted& AWanted, qint64 AAroundMs, const TShownPicture& AShown,
                                    const std::function<void(const TFrameReader::TFrame&)>& AFirstFrame = {},
                                    const std::function<bool()>& AMoot = {})
    {
        std::lock_guard lock(ReaderLock);
        TFrameReader* reader = ReaderOf(AWanted, AFirstFrame);
        if (!reader)
            return {};
        if (AShown.IsNull())
            return reader->FrameAt(AAroundMs);
        TShownPicture::TSearch search(AShown, AAroundMs);
        qint64 ms = std::max<qint64>(0, AAroundMs - ShownBeforeMs);
        while (!AWanted.Stop.stop_requested()) {
            if (AMoot && AMoot())
                return {};
            const TFrameReader::TFrame frame = reader->FrameAt(ms);
            search.Consider(frame);
            // The last frame (its interval ends before the time asked), or
            // the end of the search.
            if (frame.IsNull() || frame.EndMs <= ms || frame.EndMs > AAroundMs + ShownAfterMs)
                break;
            ms = frame.EndMs;
        }
        return search.Best();
    }
};

TFrameSource::TFrameSource(QObject* parent)
    : QObject(parent)
    , F(std::make_shared<TShared>())
{
    // One thread: the reader decodes one frame at a time, in order.
    FThread.setMaxThreadCount(1);
}

TFrameSource::~TFrameSource()
{
    {
        std::lock_guard lock(F->WantLock);
        F->Stop.request_stop();
    }
    ++F->Generation;
    FThread.clear();
    FThread.waitForDone();
}

void TFrameSource::SetFile(const QString& sPath)
{
    {
        std::lock_guard lock(F->WantLock);
        if (F->Wanted == sPath)
            return;
        F->Stop.request_stop();
        F->Stop = std::stop_source();
        if (!F->PreparedPath.isEmpty() && F->PreparedPath == sPath) {
            F->Stop = F->PreparedStop;
        } else {
            F->PreparedStop.request_stop();
            F->PreparedFirstPath.clear();
            F->PreparedFirst = {};
        }
        F->PreparedPath.clear();
        F->Wanted = sPath;
    }
    Cancel();
    if (sPath.isEmpty())
        return;
    // Opened at once, so that its reordering delay is known early.
    OrvHandOver_Start(FThread, [this, shared = F] {
        const TShared::TWanted wanted = shared->CurrentlyWanted();
        std::lock_guard lock(shared->ReaderLock);
        shared->ReaderOf(wanted, FirstFrameHandler());
    });
}

void TFrameSource::Prepare(const QString& sPath)
{
    std::stop_token stop;
    {
        std::lock_guard lock(F->WantLock);
        if (sPath.isEmpty() || F->Wanted == sPath || F->PreparedPath == sPath)
            return;
        F->PreparedStop.request_stop();
        F->PreparedStop = std::stop_source();
        F->PreparedPath = sPath;
        F->PreparedFirstPath.clear();
        F->PreparedFirst = {};
        stop = F->PreparedStop.get_token();
    }
    OrvHandOver_Start(FThread, [this, shared = F, sPath, stop] {
        if (stop.stop_requested())
            return;
        // Wanted while it is being opened, the file's first frame is given
        // as soon as it is decoded, as for a file opened when wanted.
        const auto firstFrame = [&](const TFrameReader::TFrame& AFrame, qint64 ALengthMs) {
            {
                std::lock_guard lock(shared->WantLock);
                if (shared->PreparedPath == sPath) {
                    shared->PreparedFirstPath = sPath;
                    shared->PreparedFirst = AFrame;
                    shared->PreparedLength = ALengthMs;
                }
            }
            if (shared->CurrentlyWanted().Path != sPath)
                return;
            shared->Told(sPath, 0, ALengthMs, TFrameReader::TFault::None, AFrame.Image.size());
            FirstFrameHandler()(AFrame);
        };
        auto reader = std::make_unique<TFrameReader>(sPath, stop, firstFrame);
        if (reader->IsOpen())
            reader->FrameAt(0);
        std::lock_guard lock(shared->ReaderLock);
        // Wanted meanwhile, the file was opened by its own request.
        if (stop.stop_requested() || shared->ReaderPath == sPath)
            return;
        shared->Prepared = std::move(reader);
        shared->PreparedReaderPath = sPath;
        shared->PreparedReaderStop = stop;
    });
}

void TFrameSource::TellRefusal(const QString& sPath)
{
    TFrameReader::TFault fault = TFrameReader::TFault::None;
    QSize size;
    {
        std::lock_guard lock(F->WantLock);
        if (F->OpenedPath != sPath)
            return;
        fault = F->Fault;
        size = F->FrameSize;
    }
    if (fault != TFrameReader::TFault::NoVideo && fault != TFrameReader::TFault::TooLarge)
        return;
    OrvHandOver_Invoke(this, [this, sPath, fault, size] {
        bool current = false;
        {
            std::lock_guard lock(F->WantLock);
            current = F->Wanted == sPath;
        }
        if (current)
            emit refused(fault, size);
    });
}

std::function<void(const TFrameReader::TFrame&)> TFrameSource::FirstFrameHandler()
{
    // Called on the source's thread, whose jobs the source waits for.
    return [this](const TFrameReader::TFrame& AFrame) {
        const quint64 generation = F->Generation;
        const qint64 ms = F->RequestedMs;
        if (ms < AFrame.StartMs || ms >= AFrame.EndMs
            || (F->FirstAnswered == generation && F->FirstAnsweredKey == AFrame.Image.cacheKey()))
            return;
        F->FirstAnswered = generation;
        F->FirstAnsweredKey = AFrame.Image.cacheKey();
        Deliver(generation, ms, AFrame);
    };
}

void TFrameSource::Deliver(quint64 AGeneration, qint64 AMs, const TFrameReader::TFrame& AFrame)
{
    OrvHandOver_Invoke(this, [this, AGeneration, AMs, AFrame] {
        if (F->Generation == AGeneration)
            emit frameReady(AMs, AFrame);
    });
}

void TFrameSource::Request(qint64 AMs)
{
    RequestShown(AMs, {});
}

void TFrameSource::RequestShown(qint64 AMs, const TShownPicture& AShown)
{
    F->RequestedMs = AMs;
    const quint64 generation = ++F->Generation;
    // The first frame of the file prepared, decoded already.
    TFrameReader::TFrame prepared;
    {
        std::lock_guard lock(F->WantLock);
        if (F->PreparedFirstPath == F->Wanted && !F->Wanted.isEmpty() && AShown.IsNull()
            && AMs >= F->PreparedFirst.StartMs && AMs < F->PreparedFirst.EndMs) {
            prepared = std::exchange(F->PreparedFirst, {});
            F->PreparedFirstPath.clear();
        }
    }
    if (!prepared.IsNull()) {
        F->Told(F->Wanted, 0, F->PreparedLength, TFrameReader::TFault::None, prepared.Image.size());
        FirstFrameHandler()(prepared);
        return;
    }
    OrvHandOver_Start(FThread, [this, shared = F, generation, AMs, AShown] {
        if (shared->Generation != generation)
            return;
        const TShared::TWanted wanted = shared->CurrentlyWanted();
        TFrameReader::TFrame frame = shared->FrameShown(wanted, AMs, AShown, FirstFrameHandler(),
                                                        [&] { return shared->Generation != generation; });
        if (frame.IsNull() && shared->Generation == generation)
            TellRefusal(wanted.Path);
        if (shared->Generation != generation
            || (shared->FirstAnswered == generation && shared->FirstAnsweredKey == frame.Image.cacheKey()))
            return;
        // The source waits for this job before it goes, so it is still there.
        Deliver(generation, AMs, frame);
    });
}

void TFrameSource::Cancel()
{
    F->RequestedMs = -1;
    ++F->Generation;
}

bool TFrameSource::Finish(int AMs)
{
    SetFile(QString());
    FThread.clear();
    return FThread.waitForDone(std::max(AMs, 0));
}

TFrameReader::TFrame TFrameSource::Take(qint64 AMs)
{
    return F->FrameShown(F->CurrentlyWanted(), AMs, {});
}

std::function<TFrameReader::TFrame()> TFrameSource::Taker(qint64 AMs) const
{
    return ShownTaker(AMs, {});
}

std::function<TFrameReader::TFrame()> TFrameSource::ShownTaker(qint64 AAroundMs, const TShownPicture& AShown) const
{
    return [shared = F, wanted = F->CurrentlyWanted(), AAroundMs, AShown] {
        return shared->FrameShown(wanted, AAroundMs, AShown);
    };
}

qint64 TFrameSource::ReorderDelayMs() const
{
    std::lock_guard lock(F->WantLock);
    return F->OpenedPath == F->Wanted ? F->Delay : 0;
}

qint64 TFrameSource::LengthMs() const
{
    std::lock_guard lock(F->WantLock);
    return F->OpenedPath == F->Wanted ? F->Length : 0;
}
