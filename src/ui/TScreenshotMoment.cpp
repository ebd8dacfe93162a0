/*
 * Writes a video frame's moment as PNG texts and follows those texts back from a screenshot to its
 * video. TextsOf and FromTexts share the same keys, one writing and the other parsing. WayBack
 * reads the texts, finds the named video in the screenshot's folder, then decodes the frame at the
 * stored time and compares the pictures. Its checks run from cheap to costly, and the result set
 * so far is what an early return reports.
 */
#include "ui/TScreenshotMoment.h"

#include "app/OrvApp.h"
#include "services/OrvPath.h"

#include <QFile>
#include <QImageReader>

namespace {

// The side of the pictures compared, and how far apart their mean channels
// may be (of 255): a frame decoded again is the same to the bit, but the
// screenshot may have been saved again by another program since.
constexpr QSize ComparedSize(64, 36);
constexpr int ComparedTolerance = 6;

bool SamePicture(const QImage& A, const QImage& B)
{
    // Sizes are compared before scaling, which would hide a difference.
    if (A.size() != B.size())
        return false;
    // A common small size evens out coding noise and bounds the work; RGB32 lets the lines be read
    // as QRgb.
    const QImage a = A.scaled(ComparedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage b = B.scaled(ComparedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    qint64 difference = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            difference += qAbs(qRed(lineA[x]) - qRed(lineB[x])) + qAbs(qGreen(lineA[x]) - qGreen(lineB[x]))
                          + qAbs(qBlue(lineA[x]) - qBlue(lineB[x]));
    }
    // The mean is tested without dividing: 64 x 36 pixels, 3 channels and a tolerance of 6 allow a
    // sum of up to 41472.
    return difference <= qint64(ComparedTolerance) * 3 * a.width() * a.height();
}

} // namespace

const QString TScreenshotMoment::SourceKey = QStringLiteral("Source");
const QString TScreenshotMoment::TimeKey = QStringLiteral("Time");
const QString TScreenshotMoment::FrameKey = QStringLiteral("Frame");
const QString TScreenshotMoment::SoftwareKey = QStringLiteral("Software");

TFrameReader::TFrame::TTexts TScreenshotMoment::TextsOf(const TFrameReader::TFrame& AFrame, const QString& sVideo,
                                                        const QString& sSoftware)
{
    // The name is stored in its displayed form, the form WayBack compares with.
    TFrameReader::TFrame::TTexts texts {{SourceKey, PathDisplay(PathFileName(sVideo))},
                                        {TimeKey, QString::number(AFrame.StartMs)}};
    if (AFrame.Index >= 0)
        texts.append({FrameKey, QString::number(AFrame.Index)});
    if (!sSoftware.isEmpty())
        texts.append({SoftwareKey, sSoftware});
    return texts;
}

TScreenshotMoment TScreenshotMoment::FromTexts(const QMap<QString, QString>& ATexts)
{
    TScreenshotMoment moment;
    bool timeRead = false;
    const qint64 time = ATexts.value(TimeKey).toLongLong(&timeRead);
    // A missing, malformed or negative time makes the whole moment unknown, with Source left empty
    // too. Time 0 is valid.
    if (!timeRead || time < 0)
        return moment;
    moment.TimeMs = time;
    moment.Source = ATexts.value(SourceKey);
    bool frameRead = false;
    const qint64 frame = ATexts.value(FrameKey).toLongLong(&frameRead);
    // A bad or missing index keeps -1, and WayBack then relies on time and picture alone.
    if (frameRead && frame >= 0)
        moment.Frame = frame;
    return moment;
}

QString TScreenshotMoment::Software()
{
    if (!OrvApplication)
        return {};
    return OrvApplication->AppName_Friendly() + u' ' + OrvApplication->AppVersion_Friendly();
}

TScreenshotMoment::TWayBack TScreenshotMoment::WayBack(const QString& sScreenshot, const QStringList& AVideos)
{
    using TResult = TWayBack::TResult;
    TWayBack way;
    QFile file;
    if (!PathOpenRead(file, sScreenshot))
        return way;
    QImageReader reader(&file);
    // The format is taken from the content, so a misleading file extension does not matter.
    reader.setDecideFormatFromContent(true);
    QMap<QString, QString> texts;
    for (const QString& key : reader.textKeys())
        texts.insert(key, reader.text(key));
    const TScreenshotMoment moment = FromTexts(texts);
    // A name, never a path: the video is beside the screenshot.
    const QString& source = moment.Source;
    // Returning here leaves the result at NoMoment and TimeMs at -1; every later return carries
    // the time.
    if (!moment.IsKnown() || source.isEmpty() || source.contains(QLatin1Char('/')) || source == QLatin1String(".")
        || source == QLatin1String(".."))
        return way;
    way.TimeMs = moment.TimeMs;

    // The name is written as shown: a byte of it that is not UTF-8 reads as
    // U+FFFD, so the video is found by the name it shows.
    const QString folder = PathDirectory(sScreenshot);
    // The loop does not stop at a match: if several listed names display alike, the last one is
    // kept.
    for (const QString& video : AVideos) {
        if (PathDirectory(video) == folder && PathDisplay(PathFileName(video)) == moment.Source)
            way.Video = video;
    }
    if (way.Video.isEmpty()) {
        way.Result = PathIsFile(PathCombine(folder, moment.Source)) ? TResult::VideoNotListed : TResult::VideoGone;
        return way;
    }
    // Set ahead of the checks, so a video that will not open, a missing frame and a different
    // picture all report VideoChanged.
    way.Result = TResult::VideoChanged;
    TFrameReader frames(way.Video);
    const TFrameReader::TFrame frame = frames.IsOpen() ? frames.FrameAt(moment.TimeMs) : TFrameReader::TFrame();
    // The start must match exactly: for a stored time of 1000, a frame starting at 960 is refused.
    if (frame.IsNull() || frame.StartMs != moment.TimeMs || (moment.Frame >= 0 && frame.Index != moment.Frame))
        return way;
    // The screenshot's pixels are decoded only now, once time and index agree.
    if (SamePicture(reader.read(), frame.Image))
        way.Result = TResult::Found;
    return way;
}
