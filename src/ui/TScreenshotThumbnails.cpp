/*
 * Serves thumbnails from a cache and decodes the others on a thread pool. Thumbnail looks in the
 * cache, then in FPending, and calls Request when neither has the file at its current stamp.
 * Deliver later moves the finished decode from FPending to the cache and raises thumbnailReady.
 * Cache and pending table are used only by the object's own methods, not by the decoding task, so
 * they need no lock.
 */
#include "ui/TScreenshotThumbnails.h"

#include "services/OrvPath.h"
#include "ui/BitmapFile.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

// One processor is left to the GUI thread, the display server and the engine.
struct TDecodePool : QThreadPool
{
    // With 8 processors 7 threads decode; with 1 the lower limit still leaves one thread.
    TDecodePool() { setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1)); }
};

Q_GLOBAL_STATIC(TDecodePool, decodePool)

} // namespace

QThreadPool* TScreenshotThumbnails::DecodePool()
{
    return decodePool();
}

TScreenshotThumbnails::TScreenshotThumbnails(QObject* parent)
    : QObject(parent)
    , FCache(CacheLimitKiB)
{
}

TScreenshotThumbnails::~TScreenshotThumbnails()
{
    DropAll();
}

void TScreenshotThumbnails::SetBox(const QSize& ABox, qreal ADevicePixelRatio)
{
    // Repeating the same box must not throw away the cache and the running decodes.
    if (ABox == FBox && qFuzzyCompare(ADevicePixelRatio, FDevicePixelRatio))
        return;
    DropAll();
    FCache.clear();
    FBox = ABox;
    FDevicePixelRatio = ADevicePixelRatio;
}

std::optional<QImage> TScreenshotThumbnails::Thumbnail(const QString& sFilePath)
{
    const TStamp stamp = PathStamp(sFilePath);
    if (std::optional<QImage> cached = CachedAt(sFilePath, stamp))
        return cached;
    const auto pending = FPending.find(sFilePath);
    // A pending decode of the same stamp is left to finish, so repeated calls start just one. If
    // the file has changed since, the old decode is dropped and a new one requested.
    if (pending == FPending.end() || !(pending->stamp == stamp)) {
        if (pending != FPending.end()) {
            Drop(*pending);
            FPending.erase(pending);
        }
        Request(sFilePath, stamp);
    }
    return std::nullopt;
}

std::optional<QImage> TScreenshotThumbnails::Cached(const QString& sFilePath) const
{
    return CachedAt(sFilePath, PathStamp(sFilePath));
}

std::optional<QImage> TScreenshotThumbnails::CachedAt(const QString& sFilePath, const TStamp& AStamp) const
{
    if (const TEntry* entry = FCache.object(sFilePath); entry && entry->stamp == AStamp)
        return entry->decoded.image;
    return std::nullopt;
}

TScreenshotMoment TScreenshotThumbnails::Moment(const QString& sFilePath) const
{
    // The stamp is not compared here: the moment is that of the file as last decoded.
    const TEntry* entry = FCache.object(sFilePath);
    return entry ? entry->decoded.moment : TScreenshotMoment();
}

void TScreenshotThumbnails::RetainOnly(const QSet<QString>& sFilePaths)
{
    for (auto it = FPending.begin(); it != FPending.end();) {
        if (sFilePaths.contains(it.key())) {
            ++it;
            continue;
        }
        Drop(*it);
        it = FPending.erase(it);
    }
}

void TScreenshotThumbnails::Request(const QString& sFilePath, const TStamp& AStamp)
{
    // Rounded up to whole device pixels: 200 x 50 at ratio 1.25 gives 250 x 63.
    const QSize boxPx(int(std::ceil(FBox.width() * FDevicePixelRatio)),
                      int(std::ceil(FBox.height() * FDevicePixelRatio)));
    auto* watcher = new QFutureWatcher<TDecoded>(this);
    // Connected before the future is set, so that even a decode that finishes at once is
    // announced.
    connect(watcher, &QFutureWatcher<TDecoded>::finished, this,
            [this, sFilePath, watcher] { Deliver(sFilePath, watcher); });
    // The task captures copies and not this object, so it may outlive it.
    watcher->setFuture(QtConcurrent::run(DecodePool(), [sFilePath, boxPx] {
        QMap<QString, QString> texts;
        TDecoded decoded;
        decoded.image = LoadThumbnailFromFile(sFilePath, boxPx, &texts);
        decoded.moment = TScreenshotMoment::FromTexts(texts);
        return decoded;
    }));
    FPending.insert(sFilePath, {AStamp, watcher});
}

void TScreenshotThumbnails::Deliver(const QString& sFilePath, QFutureWatcher<TDecoded>* AWatcher)
{
    AWatcher->deleteLater();
    const auto pending = FPending.find(sFilePath);
    // A finish already on its way may belong to a request since dropped or replaced; only the
    // current watcher may deliver.
    if (pending == FPending.end() || pending->watcher != AWatcher)
        return;
    const TStamp stamp = pending->stamp;
    FPending.erase(pending);

    // Without a result an empty image is cached and announced, so the file is not decoded again
    // until its stamp changes or the entry leaves the cache.
    TDecoded decoded = AWatcher->future().resultCount() > 0 ? AWatcher->result() : TDecoded();
    decoded.image.setDevicePixelRatio(FDevicePixelRatio);
    // The cost is in KiB like the cache limit: 200 x 50 pixels of 4 bytes cost 39. The minimum of
    // 1 makes null images count too.
    const qint64 costKiB = std::max<qint64>(1, qint64(decoded.image.sizeInBytes()) / 1024);
    // The cache owns the entry and may delete it at once if it is too large, so the signal uses
    // the local copy.
    FCache.insert(sFilePath, new TEntry {stamp, decoded}, int(costKiB));
    emit thumbnailReady(sFilePath, decoded.image, decoded.moment);
}

void TScreenshotThumbnails::Drop(TPending& APending)
{
    // Cancelling never waits: a decode already running finishes on its own and
    // its result goes nowhere once the watcher is gone.
    APending.watcher->disconnect(this);
    // Disconnected beforehand, so the end of the cancelled future does not reach Deliver.
    APending.watcher->future().cancel();
    APending.watcher->deleteLater();
}

void TScreenshotThumbnails::DropAll()
{
    for (TPending& pending : FPending)
        Drop(pending);
    FPending.clear();
}
