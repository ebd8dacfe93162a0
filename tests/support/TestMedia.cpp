/*
 * Builds ffmpeg command lines for synthetic test videos and measures the pictures that come back.
 * A VideoFormat begins in distinctFrames, numberedFrames or ofSize, passes by value through
 * helpers that change its codec or extend extraArgs, and ends in makeVideo, which turns it into
 * one command. runFfmpeg runs the commands and hands error text to its callers, which log it and
 * return false or a null image. Pictures are then read by frameNumberOf or compared by
 * framesMatch, which rests on meanAbsDiff and psnr. Filters share a single -vf value, so each one
 * added works on the output of those before it.
 */
#include "TestMedia.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

namespace TestMedia {

namespace {
// The cells of a frame's number in numberedFrames.
constexpr int NumberBits = 10;

bool runFfmpeg(const QStringList& args, QString* errorText)
{
    QProcess proc;
    // ffmpeg writes its messages to standard error while readAll reads standard output; merging
    // the two is what brings the messages into errorText.
    proc.setProcessChannelMode(QProcess::MergedChannels);
    // With -y an existing output file is overwritten; a question about it would find nobody to
    // answer.
    proc.start(QStringLiteral("ffmpeg"), QStringList {"-hide_banner", "-loglevel", "error", "-y"} + args);
    if (!proc.waitForStarted(10000)) {
        *errorText = QStringLiteral("ffmpeg could not be started");
        return false;
    }
    proc.waitForFinished(120000);
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        *errorText = QString::fromLocal8Bit(proc.readAll());
        return false;
    }
    return true;
}
} // namespace

VideoFormat distinctFrames(int AFrames, int AFps)
{
    VideoFormat format;
    // Rounded down to whole milliseconds: 10 frames at 24 fps give 416. The last frame starts at
    // 375 ms and so still falls inside. AFps must not be 0.
    format.durationMs = AFrames * 1000 / AFps;
    format.fps = AFps;
    format.size = QSize(320, 240);
    format.source = QStringLiteral("testsrc");
    // Frame n has its hue turned by 1.2 * n radians, about 69 degrees more than the frame before.
    // Near repeats do occur: frame 21 is at 25.2, only 0.07 past four full turns.
    format.extraArgs = {QStringLiteral("-vf"), QStringLiteral("hue=H=1.2*n"), QStringLiteral("-frames:v"),
                        QString::number(AFrames)};
    return format;
}

VideoFormat numberedFrames(int AFrames, int AFps, QSize ASize, int AFirstNumber)
{
    VideoFormat format;
    format.durationMs = AFrames * 1000 / AFps;
    format.fps = AFps;
    format.size = ASize;
    format.source = QStringLiteral("testsrc");
    // The black band has to be drawn before the cells, or it would cover them. A 0 bit is a cell
    // left undrawn.
    QString filters = QStringLiteral("hue=H=1.2*n,drawbox=x=0:y=0:w=iw:h=ih/3:color=black:t=fill");
    for (int bit = 0; bit < NumberBits; ++bit) {
        // A cell is drawn when floor(number / 2^bit) mod 2 is 1. Number 5 lights cells 0 and 2 but
        // not 1, as floor(5 / 2) is even. The quotes and backslashes keep the commas from being
        // read as the start of another filter. Number 1024 would show as 0, since no cell stands
        // for bit 10.
        filters += QStringLiteral(",drawbox=x=iw*%1/%2:y=0:w=iw/%2:h=ih/3:color=white:t=fill"
                                  ":enable='mod(floor((n+%3)/pow(2\\,%1))\\,2)'")
                       .arg(bit)
                       .arg(NumberBits)
                       .arg(AFirstNumber);
    }
    format.extraArgs = {QStringLiteral("-vf"), filters, QStringLiteral("-frames:v"), QString::number(AFrames)};
    return format;
}

int frameNumberOf(const QImage& AImage, const QRectF& APicture, int ACells)
{
    const QImage image = AImage.convertToFormat(QImage::Format_RGB32);
    const QRectF picture = APicture.isEmpty() ? QRectF(image.rect()) : APicture;
    if (image.isNull() || picture.isEmpty())
        return -1;
    int number = 0;
    // ACells limits how many cells are read, not their width, which stays a tenth of the picture.
    // With 8 cells, number 257 reads as 1.
    for (int bit = 0; bit < std::min(ACells, NumberBits); ++bit) {
        // The middle of the cell, a few pixels each way.
        const QPointF centre(picture.left() + (bit + 0.5) * picture.width() / NumberBits,
                             picture.top() + picture.height() / 6);
        // An eighth of the cell's shorter side, at least 1. At 320 x 240 a cell is 32 x 80, so
        // reach is 4 and 9 x 9 pixels are averaged, well clear of edges blurred by scaling or
        // coding.
        const int reach = std::max(1, int(std::min(picture.width() / NumberBits, picture.height() / 3) / 8));
        double sum = 0;
        int count = 0;
        for (int y = int(centre.y()) - reach; y <= int(centre.y()) + reach; ++y) {
            for (int x = int(centre.x()) - reach; x <= int(centre.x()) + reach; ++x) {
                // A patch that leaves the image makes the whole number unreadable; a guess from
                // fewer pixels could pass for another frame.
                if (!image.valid(x, y))
                    return -1;
                sum += qGray(image.pixel(x, y));
                ++count;
            }
        }
        const double level = sum / count;
        // The gap between the limits catches blends: two frames mixed where this bit differs give
        // a grey near 128 and so -1, not a wrong number.
        if (level > 190)
            number |= 1 << bit;
        else if (level >= 60)
            return -1;
    }
    return number;
}

bool numberedPictureShows(const QImage& AImage, const QRectF& APicture)
{
    const QRect picture = APicture.toAlignedRect();
    // The lower half starts below the number band, which ends at a third, so white cells cannot
    // lift the mean. Smooth scaling to 32 x 16 leaves 512 pixels to read whatever the picture's
    // size.
    const QImage below = AImage.convertToFormat(QImage::Format_RGB32)
                             .copy(picture.adjusted(0, picture.height() / 2, 0, 0))
                             .scaled(32, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double grey = 0;
    for (int y = 0; y < below.height(); ++y) {
        for (int x = 0; x < below.width(); ++x)
            grey += qGray(below.pixel(x, y));
    }
    // A null image gives 0.0 / 0, which is not a number, so the comparison is false.
    return grey / (below.width() * below.height()) >= 20;
}

Codec mjpegFullRange()
{
    return {QStringLiteral("mjpeg"), {QStringLiteral("-pix_fmt"), QStringLiteral("yuvj420p")}};
}

Codec xvidWithBFrames()
{
    // The tag changes only the codec name stored in the file; the encoder is still ffmpeg's mpeg4.
    return {QStringLiteral("mpeg4"),
            {"-vtag", "xvid", "-bf", "2", "-g", "250", "-q:v", "3", "-pix_fmt", "yuv420p"}};
}

Codec h264LongGop()
{
    // The pyramid lets a B-frame serve as reference for others, which moves decoding order further
    // from display order.
    return {QStringLiteral("libx264"),
            {"-bf", "3", "-b-pyramid", "normal", "-g", "250", "-crf", "23", "-preset", "veryfast", "-pix_fmt",
             "yuv420p"}};
}

Codec mpeg1WithBFrames()
{
    return {QStringLiteral("mpeg1video"), {"-bf", "2", "-g", "12", "-q:v", "3"}};
}

VideoFormat withCodec(VideoFormat AFormat, const Codec& ACodec)
{
    AFormat.codec = ACodec.codec;
    // Nothing is removed here, so the options of a codec applied earlier stay in the list.
    AFormat.extraArgs += ACodec.args;
    return AFormat;
}

namespace {
// Extends the existing filter chain, because ffmpeg would use only the last of two -vf options.
VideoFormat withFilter(VideoFormat AFormat, const QString& AFilter)
{
    // The index of the value behind -vf. When there is no -vf, indexOf gives -1 and the sum is 0,
    // which selects the appending branch.
    const qsizetype filters = AFormat.extraArgs.indexOf(QStringLiteral("-vf")) + 1;
    if (filters > 0)
        AFormat.extraArgs[filters] += QLatin1Char(',') + AFilter;
    else
        AFormat.extraArgs += {QStringLiteral("-vf"), AFilter};
    return AFormat;
}
} // namespace

VideoFormat withFramesLeftOut(VideoFormat AFormat, const QList<int>& AMissing)
{
    // The product of the terms is 1 only for a frame that matches no entry. With 3 and 4 missing,
    // frame 3 gives 0 * 1 = 0 and is dropped. Here n counts the frames reaching this filter, so a
    // second call counts only those the first one kept.
    QStringList kept;
    for (const int frame : AMissing)
        kept << QStringLiteral("not(eq(n\\,%1))").arg(frame);
    AFormat = withFilter(AFormat, QStringLiteral("select=") + kept.join(QLatin1Char('*')));
    // At a constant rate ffmpeg would fill each gap by repeating a frame.
    AFormat.extraArgs << QStringLiteral("-fps_mode") << QStringLiteral("vfr");
    return AFormat;
}

VideoFormat withGrain(VideoFormat AFormat)
{
    // On numberedFrames the grain lies over the cells too; averaging a patch lets frameNumberOf
    // read through it.
    return withFilter(std::move(AFormat), QStringLiteral("noise=alls=16:allf=t"));
}

VideoFormat withSampleAspect(VideoFormat AFormat, const QString& ASampleAspect)
{
    // No pixel is resampled: a picture 320 wide at 12/11 still stores 320 columns but is meant to
    // be shown about 349 wide.
    return withFilter(std::move(AFormat), QStringLiteral("setsar=") + ASampleAspect);
}

VideoFormat ofSize(QSize ASize, int AFrames, int AFps)
{
    VideoFormat format;
    format.durationMs = AFrames * 1000 / AFps;
    format.fps = AFps;
    format.size = ASize;
    // This depends on size alone, not on parity: 8 x 8 becomes plain colour in H.264. Larger sizes
    // keep VideoFormat's default source.
    if (ASize.width() < 16 || ASize.height() < 16)
        format.source = QStringLiteral("color=c=0xc87828");
    // yuv420p holds colour at half size both ways, so this branch needs two even sides.
    if (ASize.width() % 2 == 0 && ASize.height() % 2 == 0) {
        format = withCodec(format, h264LongGop());
        format.extraArgs << QStringLiteral("-colorspace") << QStringLiteral("smpte170m");
        return format;
    }
    // The source is made at 16 x 16 and the scale filter brings it to ASize. Since scale adjusts
    // the pixel aspect to keep the old shape, 33 x 17 would get 17:33 pixels without setsar=1.
    format.size = QSize(16, 16);
    format.codec = QStringLiteral("rawvideo");
    format.extraArgs = {QStringLiteral("-vf"),
                        QStringLiteral("scale=%1:%2:flags=neighbor,setsar=1").arg(ASize.width()).arg(ASize.height()),
                        QStringLiteral("-pix_fmt"), QStringLiteral("bgr24")};
    return format;
}

bool muxVideoStreams(const QString& APath, const QStringList& AInputs)
{
    QStringList args;
    for (const QString& input : AInputs)
        args << QStringLiteral("-i") << input;
    // Without explicit maps ffmpeg would pick a single video stream from all the inputs.
    for (qsizetype i = 0; i < AInputs.size(); ++i)
        args << QStringLiteral("-map") << QStringLiteral("%1:v").arg(i);
    args << QStringLiteral("-c") << QStringLiteral("copy") << APath;
    QString error;
    if (!runFfmpeg(args, &error)) {
        qWarning("muxVideoStreams(%s) failed: %s", qPrintable(APath), qPrintable(error));
        return false;
    }
    return QFileInfo::exists(APath);
}

bool cutIndex(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = file.readAll();
    // The last match is taken because the same four bytes may also occur in frame data, which lies
    // before the index. The file is cut in place and its headers stay as they were.
    const qsizetype index = bytes.lastIndexOf("idx1");
    return index > 0 && file.resize(index);
}

QImage ffmpegFrameNumber(const QString& videoPath, int AFrame)
{
    // The folder is deleted on return, after the PNG has been read into memory.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("frame.png"));
    QString error;
    // Decodes from the start and counts, so no seeking is involved. A number past the last frame
    // yields no PNG and thus a null image.
    const QStringList args {"-i", videoPath, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(AFrame),
                            "-frames:v", "1", out};
    if (!runFfmpeg(args, &error)) {
        qWarning("ffmpegFrameNumber failed: %s", qPrintable(error));
        return {};
    }
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

bool makeVideo(const QString& filePath, const VideoFormat& format)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    // A source given with options of its own ("color=c=red") takes the rest after them.
    const QString source = QStringLiteral("%1%2size=%3x%4:rate=%5:duration=%6")
                               .arg(format.source, format.source.contains(u'=') ? QStringLiteral(":") : QStringLiteral("="))
                               .arg(format.size.width())
                               .arg(format.size.height())
                               .arg(format.fps)
                               .arg(format.durationMs / 1000.0, 0, 'f', 3);
    QStringList args {"-f", "lavfi", "-i", source};
    for (const int hz : format.audioTonesHz) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=%1:duration=%2").arg(hz).arg(format.durationMs / 1000.0, 0, 'f', 3);
    }
    // Any -map turns off automatic selection, so the video must be mapped as well. It is input 0,
    // which makes tones {440, 880} inputs 1 and 2.
    if (!format.audioTonesHz.isEmpty()) {
        args << QStringLiteral("-map") << QStringLiteral("0:v");
        for (int i = 1; i <= format.audioTonesHz.size(); ++i)
            args << QStringLiteral("-map") << QStringLiteral("%1:a").arg(i);
        args << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
    }
    args << QStringLiteral("-c:v") << format.codec;
    if (format.codec == QLatin1String("mjpeg"))
        args << QStringLiteral("-q:v") << QStringLiteral("3");
    // Output options apply to the file named after them, so filePath comes last. An option
    // repeated in extraArgs overrides the one set above.
    args << format.extraArgs << filePath;
    QString error;
    if (!runFfmpeg(args, &error)) {
        qWarning("makeVideo(%s) failed: %s", qPrintable(filePath), qPrintable(error));
        return false;
    }
    return QFileInfo::exists(filePath);
}

QImage ffmpegFrameAt(const QString& videoPath, qint64 timeMs)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("frame.png"));
    QString error;
    // Placed before -i, -ss seeks in the input instead of decoding everything up to timeMs.
    const QStringList args {"-ss", QString::number(timeMs / 1000.0, 'f', 3), "-i", videoPath,
                            "-frames:v", "1", out};
    if (!runFfmpeg(args, &error)) {
        qWarning("ffmpegFrameAt failed: %s", qPrintable(error));
        return {};
    }
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

double meanAbsDiff(const QImage& a0, const QImage& b0)
{
    const QImage a = a0.convertToFormat(QImage::Format_RGB32);
    const QImage b = b0.convertToFormat(QImage::Format_RGB32);
    // Infinity fails any upper limit, so a missing or wrongly sized image cannot pass as similar.
    if (a.size() != b.size() || a.isNull())
        return std::numeric_limits<double>::infinity();
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            sum += std::abs(qRed(la[x]) - qRed(lb[x])) + std::abs(qGreen(la[x]) - qGreen(lb[x]))
                 + std::abs(qBlue(la[x]) - qBlue(lb[x]));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

double psnr(const QImage& a0, const QImage& b0)
{
    const QImage a = a0.convertToFormat(QImage::Format_RGB32);
    const QImage b = b0.convertToFormat(QImage::Format_RGB32);
    // 0 dB is below any useful limit, so framesMatch rejects such a pair on both measures.
    if (a.size() != b.size() || a.isNull())
        return 0;
    double se = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int dr = qRed(la[x]) - qRed(lb[x]);
            const int dg = qGreen(la[x]) - qGreen(lb[x]);
            const int db = qBlue(la[x]) - qBlue(lb[x]);
            se += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = se / (3.0 * a.width() * a.height());
    if (mse == 0)
        return std::numeric_limits<double>::infinity();
    // A mean squared error of 65.025, an error of about 8 per channel, gives 30 dB.
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

bool framesMatch(const QImage& a, const QImage& b, QString* why)
{
    const double mad = meanAbsDiff(a, b);
    const double p = psnr(a, b);
    if (why)
        *why = QStringLiteral("size %1x%2 vs %3x%4, mean abs diff %5, PSNR %6 dB")
                   .arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height())
                   .arg(mad).arg(p);
    // Either measure is enough. An even offset of 5 fails the first but reaches 34 dB; strong
    // errors in 1% of the samples fail the second but average only 2.55.
    return mad < 4.0 || p >= 30.0;
}

void isolateHome(const QString& dir)
{
    // The XDG variables win over HOME where they are set, so all four are replaced. The change
    // holds for the whole process and for programs it starts later.
    qputenv("HOME", dir.toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(dir).filePath(QStringLiteral(".local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(dir).filePath(QStringLiteral(".config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", QDir(dir).filePath(QStringLiteral(".cache")).toLocal8Bit());
    QDir(dir).mkpath(QStringLiteral("Documents"));
}

} // namespace TestMedia
