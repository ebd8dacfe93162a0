#include "TestMedia.h"

#include "engine/frames/TFrameReader.h"
#include "engine/frames/TFrameSource.h"

#include <QBuffer>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <thread>

Q_DECLARE_METATYPE(TestMedia::Codec)

// Exact frames of the codecs AVI files hold: each frame shows its own number,
// so a picture tells which frame it is.
class TFrameReaderTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

    struct TClip
    {
        QString name;
        TestMedia::VideoFormat format;
        // Frames the decoder holds back to reorder them.
        int reorderedFrames = 0;
        bool cutIndex = false;
        // The size of its pictures on screen, when not the frame's own.
        QSize shown;
        // The file holds a second video stream after this one, of larger
        // frames (FFmpeg's best stream), numbered from 500.
        bool secondStream = false;

        QSize Shown() const { return shown.isEmpty() ? format.size : shown; }
    };

    static QList<TClip> Clips()
    {
        using namespace TestMedia;
        return {
            {"mjpeg.avi", withCodec(numberedFrames(60, 25), mjpegFullRange()), 0, false, {}},
            {"xvid.avi", withCodec(numberedFrames(120, 50, QSize(640, 360)), xvidWithBFrames()), 1, false, {}},
            {"h264.avi", withCodec(numberedFrames(120, 50, QSize(640, 360)), h264LongGop()), 2, false, {}},
            {"h264-1080p.avi", withCodec(numberedFrames(60, 25, QSize(1920, 1080)), h264LongGop()), 2, false, {}},
            {"h264-no-index.avi", withCodec(numberedFrames(120, 50, QSize(640, 360)), h264LongGop()), 2, true, {}},
            {"mpeg1.avi", withCodec(numberedFrames(100, 25, QSize(384, 288)), mpeg1WithBFrames()), 1, false, {}},
            {"non-square.avi",
             withSampleAspect(withCodec(numberedFrames(60, 25, QSize(352, 288)), xvidWithBFrames()), "12/11"), 1,
             false, QSize(384, 288)},
            {"two-streams.avi", withCodec(numberedFrames(60, 25), h264LongGop()), 2, false, {}, true},
        };
    }

    QString Path(const QString& sName) const { return FDir.filePath(sName); }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        for (const TClip& clip : Clips()) {
            if (clip.secondStream) {
                using namespace TestMedia;
                const QString first = Path(clip.name + QStringLiteral(".first.avi"));
                const QString second = Path(clip.name + QStringLiteral(".second.avi"));
                QVERIFY(makeVideo(first, clip.format));
                QVERIFY(makeVideo(second, withGrain(withCodec(numberedFrames(clip.format.durationMs * clip.format.fps / 1000,
                                                                            clip.format.fps, clip.format.size * 2, 500),
                                                             mjpegFullRange()))));
                QVERIFY(muxVideoStreams(Path(clip.name), {first, second}));
            } else {
                QVERIFY(TestMedia::makeVideo(Path(clip.name), clip.format));
            }
            if (clip.cutIndex)
                QVERIFY(TestMedia::cutIndex(Path(clip.name)));
        }
    }

    // Times asked for in an order that decodes on, seeks back, seeks past a
    // key frame and goes to the end and back to the start, each answered
    // with the frame whose interval holds it.
    void frameAtEveryTime_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fps");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("reorderedFrames");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("cutIndex");
        for (const TClip& clip : Clips())
            QTest::newRow(qPrintable(clip.name)) << clip.name << clip.format.fps
                                                 << clip.format.durationMs * clip.format.fps / 1000
                                                 << clip.reorderedFrames << clip.Shown() << clip.cutIndex;
    }

    void frameAtEveryTime()
    {
        QFETCH(QString, name);
        QFETCH(int, fps);
        QFETCH(int, frames);
        QFETCH(int, reorderedFrames);
        QFETCH(QSize, size);
        QFETCH(bool, cutIndex);
        const qint64 frameMs = 1000 / fps;
        const qint64 lastStart = (frames - 1) * frameMs;

        QList<TFrameReader::TFrame> first;
        qint64 lengthWithFirst = -1;
        TFrameReader reader(Path(name), {}, [&](const TFrameReader::TFrame& AFrame, qint64 ALengthMs) {
            first << AFrame;
            lengthWithFirst = ALengthMs;
        });
        QVERIFY(reader.IsOpen());
        // A step from the first frame is bounded by the length given with it.
        QCOMPARE(lengthWithFirst, reader.LengthMs());
        QCOMPARE(reader.ReorderDelayMs(), reorderedFrames * frameMs);
        // Without its index a file's length is estimated, to about a frame.
        QVERIFY2(qAbs(reader.LengthMs() - frames * frameMs) <= (cutIndex ? frameMs : 0),
                 qPrintable(QString::number(reader.LengthMs())));
        // The first frame, decoded on its own while the file opened, is the
        // very picture the reader gives for the start, in its exact colours.
        QCOMPARE(first.size(), 1);
        const TFrameReader::TFrame start = reader.FrameAt(0);
        QCOMPARE(TestMedia::frameNumberOf(start.Image), 0);
        QVERIFY(first[0].Image == start.Image);
        QCOMPARE(reader.FrameSize(), size);
        QCOMPARE(start.DisplayAspect, double(size.width()) / size.height());
        QCOMPARE(first[0].StartMs, qint64(0));
        QCOMPARE(first[0].EndMs, frameMs);
        QCOMPARE(first[0].Index, qint64(0));
        QCOMPARE(first[0].DisplayAspect, start.DisplayAspect);

        const QList<qint64> times {0,
                                   frameMs - 1,
                                   frameMs,
                                   frameMs * 5 / 2,
                                   1000,
                                   1000 + frameMs / 2,
                                   1000 - 1,
                                   lastStart / 2,
                                   3,
                                   lastStart - 1,
                                   lastStart,
                                   lastStart + frameMs - 1,
                                   TFrameReader::EndOfVideo,
                                   -5,
                                   1000 + frameMs};
        for (const qint64 time : times) {
            const TFrameReader::TFrame frame = reader.FrameAt(time);
            const int expected = int(std::clamp<qint64>(time, 0, lastStart) / frameMs);
            const QString at = QStringLiteral("at %1 ms").arg(time);
            QVERIFY2(!frame.IsNull(), qPrintable(at));
            QCOMPARE(frame.Image.size(), size);
            QCOMPARE(frame.Image.format(), QImage::Format_RGB32);
            QVERIFY2(TestMedia::frameNumberOf(frame.Image) == expected,
                     qPrintable(QStringLiteral("%1: frame %2, not %3").arg(at).arg(TestMedia::frameNumberOf(frame.Image)).arg(expected)));
            QCOMPARE(frame.StartMs, expected * frameMs);
            QCOMPARE(frame.EndMs, (expected + 1) * frameMs);
            QCOMPARE(frame.Index, qint64(expected));
        }
    }

    // A variable rate in AVI leaves frames out: the frames present keep
    // their times, and their index counts them alone, as FFmpeg does.
    void indexSkipsFramesLeftOut_data()
    {
        QTest::addColumn<TestMedia::Codec>("codec");
        QTest::newRow("MJPEG") << TestMedia::mjpegFullRange();
        QTest::newRow("H.264 with B-frames") << TestMedia::h264LongGop();
    }

    void indexSkipsFramesLeftOut()
    {
        QFETCH(TestMedia::Codec, codec);
        const TestMedia::VideoFormat format =
            TestMedia::withFramesLeftOut(TestMedia::withCodec(TestMedia::numberedFrames(50, 25), codec), {5, 6, 7, 20});
        const QString path = Path(QStringLiteral("skipped-%1.avi").arg(QTest::currentDataTag()));
        QVERIFY(TestMedia::makeVideo(path, format));
        TFrameReader reader(path);
        QVERIFY(reader.IsOpen());
        // Each frame present at its own time, and after the last.
        for (const qint64 shown : {0, 4, 8, 12, 19, 21, 35, 49, 8, 3, 49}) {
            const TFrameReader::TFrame frame = reader.FrameAt(shown * 40);
            QCOMPARE(TestMedia::frameNumberOf(frame.Image), int(shown));
            QCOMPARE(frame.StartMs, shown * 40);
            const qint64 index = shown - (shown > 7 ? 3 : 0) - (shown > 20 ? 1 : 0);
            QCOMPARE(frame.Index, index);
            QVERIFY(TestMedia::framesMatch(frame.Image, TestMedia::ffmpegFrameNumber(path, int(index))));
        }
    }

    // Steps back frame by frame from a frame reached by decoding on, past
    // as many frames as the reader keeps of the way there.
    void stepsBackFrameByFrame_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fps");
        QTest::newRow("H.264, 640x360") << "h264.avi" << 50;
        QTest::newRow("H.264, 1920x1080") << "h264-1080p.avi" << 25;
    }

    void stepsBackFrameByFrame()
    {
        QFETCH(QString, name);
        QFETCH(int, fps);
        const int frameMs = 1000 / fps;
        TFrameReader reader(Path(name));
        for (int frame = 0; frame <= 2 * fps; frame += 5)
            QCOMPARE(TestMedia::frameNumberOf(reader.FrameAt(frame * frameMs).Image), frame);
        for (int frame = 2 * fps - 1; frame >= fps / 2; --frame) {
            const TFrameReader::TFrame taken = reader.FrameAt(frame * frameMs + frameMs / 2);
            QCOMPARE(TestMedia::frameNumberOf(taken.Image), frame);
            QCOMPARE(taken.StartMs, qint64(frame * frameMs));
            QCOMPARE(taken.EndMs, qint64((frame + 1) * frameMs));
        }
    }

    // The picture in the video's own colours: its tagged colour matrix and
    // its range, as ffmpeg converts it. An untagged HD video has the HD
    // matrix, as players take it, where ffmpeg takes the SD one.
    void colours_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("asFfmpeg");
        QTest::addColumn<QList<QRgb>>("bars");
        const QStringList h264 = TestMedia::h264LongGop().args;
        // The 75 % bars of the HD bars picture: yellow, cyan, green.
        const QList<QRgb> hdBars {qRgb(191, 191, 0), qRgb(0, 191, 191), qRgb(0, 191, 0)};
        QTest::newRow("HD tagged BT.709")
            << "smptehdbars" << QSize(1280, 720)
            << h264 + QStringList {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"}
            << true << hdBars;
        QTest::newRow("HD untagged") << "smptehdbars" << QSize(1280, 720) << h264 << false << hdBars;
        QTest::newRow("SD tagged BT.601") << "smptebars" << QSize(640, 480)
                                          << h264 + QStringList {"-colorspace", "smpte170m"} << true
                                          << QList<QRgb> {};
        QTest::newRow("MJPEG full range") << "smptebars" << QSize(640, 480) << TestMedia::mjpegFullRange().args
                                          << true << QList<QRgb> {};
    }

    void colours()
    {
        QFETCH(QString, source);
        QFETCH(QSize, size);
        QFETCH(QStringList, args);
        QFETCH(bool, asFfmpeg);
        QFETCH(QList<QRgb>, bars);
        TestMedia::VideoFormat format;
        format.durationMs = 1000;
        format.size = size;
        format.source = source;
        format.codec = args == TestMedia::mjpegFullRange().args ? QStringLiteral("mjpeg") : QStringLiteral("libx264");
        format.extraArgs = args;
        const QString video = Path(QStringLiteral("bars-%1.avi").arg(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY(TestMedia::makeVideo(video, format));
        TFrameReader reader(video);
        const QImage ours = reader.FrameAt(400).Image;
        const QImage theirs = TestMedia::ffmpegFrameNumber(video, 10);
        QVERIFY2(!asFfmpeg || TestMedia::meanAbsDiff(ours, theirs) < 2.0,
                 qPrintable(QString::number(TestMedia::meanAbsDiff(ours, theirs))));
        // The bars' middles, where the picture is flat: the HD picture has a
        // grey eighth at each side and seven bars between, white first.
        for (int i = 0; i < bars.size(); ++i) {
            const QRgb shown = ours.pixel(int(ours.width() * (1.0 / 8 + (i + 1.5) * 0.75 / 7)), ours.height() / 3);
            QVERIFY2(std::abs(qRed(shown) - qRed(bars[i])) <= 3 && std::abs(qGreen(shown) - qGreen(bars[i])) <= 3
                         && std::abs(qBlue(shown) - qBlue(bars[i])) <= 3,
                     qPrintable(QStringLiteral("bar %1: %2 instead of %3")
                                    .arg(i)
                                    .arg(QColor(shown).name(), QColor(bars[i]).name())));
        }
    }

    // The same frame asked for again is the very same picture, also after
    // the reader has been elsewhere.
    void sameFrameSamePicture()
    {
        TFrameReader reader(Path(QStringLiteral("h264.avi")));
        const TFrameReader::TFrame first = reader.FrameAt(1010);
        QCOMPARE(reader.FrameAt(1019).Image.cacheKey(), first.Image.cacheKey());
        reader.FrameAt(200);
        const TFrameReader::TFrame again = reader.FrameAt(1000);
        QCOMPARE(again.StartMs, first.StartMs);
        QVERIFY(again.Image == first.Image);
    }

    // What S saves holds the picture exactly, as red, green and blue, for
    // every codec's frame and for a picture whose width leaves rows of an
    // odd length.
    void pngHoldsThePicture_data()
    {
        QTest::addColumn<QImage>("picture");
        for (const TClip& clip : Clips())
            QTest::newRow(qPrintable(clip.name)) << TFrameReader(Path(clip.name)).FrameAt(1000).Image;
        QImage odd(333, 7, QImage::Format_RGB32);
        for (int y = 0; y < odd.height(); ++y) {
            for (int x = 0; x < odd.width(); ++x)
                odd.setPixel(x, y, qRgb(x % 256, (x * y) % 256, 255 - y));
        }
        QTest::newRow("odd width") << odd;
    }

    void pngHoldsThePicture()
    {
        QFETCH(QImage, picture);
        QVERIFY(!picture.isNull());
        TFrameReader::TFrame frame;
        frame.Image = picture;
        // Texts of any script, told by the file's header, before its pictures.
        const TFrameReader::TFrame::TTexts texts {{"Source", "Überblick 東京 é.avi"}, {"Time", "1240"}};
        QByteArray png = frame.Png(texts);
        QBuffer file(&png);
        QImageReader header(&file, "PNG");
        for (const auto& [key, text] : texts)
            QCOMPARE(header.text(key), text);
        const QImage read = header.read();
        QVERIFY(!read.isNull());
        QVERIFY(!read.hasAlphaChannel());
        QVERIFY(read.convertToFormat(QImage::Format_RGB32) == picture);
    }

    // What holds no video gives no frame, at once.
    void noVideoNoFrame_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty file") << "empty.avi";
        QTest::newRow("missing file") << "missing.avi";
        QTest::newRow("not a video") << "text.avi";
        QTest::newRow("a pipe") << "pipe.avi";
        QTest::newRow("a folder") << "folder.avi";
    }

    void noVideoNoFrame()
    {
        QFETCH(QString, name);
        const QString path = Path(name);
        if (name == QLatin1String("empty.avi")) {
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        } else if (name == QLatin1String("text.avi")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        } else if (name == QLatin1String("pipe.avi")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (name == QLatin1String("folder.avi")) {
            QVERIFY(QDir(FDir.path()).mkdir(name));
        }
        QElapsedTimer waited;
        waited.start();
        TFrameReader reader(path);
        QVERIFY(!reader.IsOpen());
        QVERIFY(reader.FrameAt(0).IsNull());
        QCOMPARE(reader.ReorderDelayMs(), qint64(0));
        QCOMPARE(reader.LengthMs(), qint64(0));
        QVERIFY2(waited.elapsed() < 10000, qPrintable(QString::number(waited.elapsed())));
    }

    // Every picture size gives its exact frame, as ffmpeg decodes it, the
    // first one as the file opens too: odd sizes, sizes that are no
    // multiple of 16 (the common 240p web size among them), portrait, 4K.
    void everySizeExactly_data()
    {
        QTest::addColumn<QSize>("size");
        const QList<QSize> sizes {{1, 1},     {2, 2},     {6, 4},      {7, 5},      {200, 150},  {360, 240},
                                  {426, 240}, {568, 320}, {1080, 1920}, {1920, 1080}, {4096, 2160}};
        for (const QSize size : sizes)
            QTest::addRow("%dx%d", size.width(), size.height()) << size;
    }

    void everySizeExactly()
    {
        QFETCH(QSize, size);
        const TestMedia::VideoFormat format = TestMedia::ofSize(size, 3, 25);
        const QString video = Path(QStringLiteral("size-%1x%2.avi").arg(size.width()).arg(size.height()));
        QVERIFY(TestMedia::makeVideo(video, format));

        QImage first;
        TFrameReader reader(video, {}, [&](const TFrameReader::TFrame& AFrame, qint64) { first = AFrame.Image; });
        QVERIFY(reader.IsOpen());
        QCOMPARE(reader.FrameSize(), size);
        const QImage start = reader.FrameAt(0).Image;
        QCOMPARE(start.size(), size);
        QVERIFY(first == start);
        const QImage theirs = TestMedia::ffmpegFrameNumber(video, 0);
        QCOMPARE(theirs.size(), size);
        QString why;
        QVERIFY2(TestMedia::framesMatch(start, theirs, &why), qPrintable(why));
        QCOMPARE(reader.FrameAt(TFrameReader::EndOfVideo).Image.size(), size);
    }

    // A file with nothing to show says why as it opens, reads no frame and
    // takes no memory for one; its frame source tells the player so.
    void refusesWhatItCannotShow_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("fault");
        QTest::newRow("no video") << "sine" << QSize() << int(TFrameReader::TFault::NoVideo);
        QTest::newRow("8000x8000") << "color=c=blue" << QSize(8000, 8000) << int(TFrameReader::TFault::TooLarge);
        QTest::newRow("9000x16") << "color=c=blue" << QSize(9000, 16) << int(TFrameReader::TFault::TooLarge);
    }

    void refusesWhatItCannotShow()
    {
        QFETCH(QString, source);
        QFETCH(QSize, size);
        QFETCH(int, fault);
        const QString video = Path(QStringLiteral("refused-%1.avi").arg(QTest::currentDataTag()));
        TestMedia::VideoFormat format;
        format.durationMs = 200;
        format.fps = 5;
        if (size.isEmpty()) {
            // A sound track alone.
            format.size = QSize(16, 16);
            format.audioTonesHz = {440};
            format.extraArgs = {QStringLiteral("-vn")};
        } else {
            format.source = source;
            format.size = size;
        }
        QVERIFY(TestMedia::makeVideo(video, format));

        TFrameReader reader(video);
        QVERIFY(!reader.IsOpen());
        QCOMPARE(int(reader.Fault()), fault);
        QCOMPARE(reader.FrameSize(), size);
        QVERIFY(reader.FrameAt(0).IsNull());

        TFrameSource frames;
        QSignalSpy refused(&frames, &TFrameSource::refused);
        frames.SetFile(video);
        frames.Request(0);
        QVERIFY(refused.wait(10000));
        QCOMPARE(int(refused.first().at(0).value<TFrameReader::TFault>()), fault);
        QCOMPARE(refused.first().at(1).toSize(), size);

        // A file that shows its frames is not refused.
        refused.clear();
        frames.SetFile(Path(QStringLiteral("mjpeg.avi")));
        frames.Request(0);
        QVERIFY(!frames.Take(0).IsNull());
        WaitUntilQuiet(refused);
        QCOMPARE(refused.size(), 0);
    }

    // Names FFmpeg could take for something else: a protocol, an escape, an
    // image sequence's pattern.
    void namesAreTakenAsTheyAre_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("colon") << "http:clip.avi";
        QTest::newRow("percent") << "100%25 %d.avi";
        QTest::newRow("non-ASCII") << "Überblick é.avi";
    }

    void namesAreTakenAsTheyAre()
    {
        QFETCH(QString, name);
        const QString path = Path(name);
        QFile::remove(path);
        QVERIFY(QFile::copy(Path(QStringLiteral("mjpeg.avi")), path));
        TFrameReader reader(path);
        QVERIFY(reader.IsOpen());
        QCOMPARE(TestMedia::frameNumberOf(reader.FrameAt(200).Image), 5);
    }

    // The source decodes on its own thread: the newest request is answered,
    // and another thread taking the same frame gets the same picture.
    void sourceAnswersTheNewestRequest()
    {
        TFrameSource source;
        QSignalSpy ready(&source, &TFrameSource::frameReady);
        source.SetFile(Path(QStringLiteral("h264.avi")));
        source.Request(100);
        source.Request(2000);
        source.Request(600);
        QVERIFY(ready.wait(30000));
        WaitUntilQuiet(ready);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.first().at(0).toLongLong(), qint64(600));
        const auto shown = ready.first().at(1).value<TFrameReader::TFrame>();
        QCOMPARE(TestMedia::frameNumberOf(shown.Image), 30);
        QCOMPARE(source.ReorderDelayMs(), qint64(40));

        TFrameReader::TFrame taken;
        std::thread other([&] { taken = source.Take(610); });
        other.join();
        QCOMPARE(taken.Image.cacheKey(), shown.Image.cacheKey());

        // Another file: nothing asked for before comes, the delay is the new one's.
        source.Request(1000);
        source.SetFile(Path(QStringLiteral("mjpeg.avi")));
        ready.clear();
        QTRY_COMPARE_WITH_TIMEOUT(source.ReorderDelayMs(), qint64(0), 10000);
        WaitUntilQuiet(ready);
        QCOMPARE(ready.size(), 0);
        QCOMPARE(TestMedia::frameNumberOf(source.Take(1000).Image), 25);
    }

    // Asked for the start of a file just chosen, the source answers once,
    // as soon as the first frame is decoded, with its exact picture, and
    // decodes on from there.
    void sourceAnswersTheStartOnceExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fps");
        for (const TClip& clip : Clips())
            QTest::newRow(qPrintable(clip.name)) << clip.name << clip.format.fps;
    }

    void sourceAnswersTheStartOnceExactly()
    {
        QFETCH(QString, name);
        QFETCH(int, fps);
        TFrameSource source;
        QSignalSpy ready(&source, &TFrameSource::frameReady);
        QList<qint64> lengthsWhenReady;
        connect(&source, &TFrameSource::frameReady, this, [&] { lengthsWhenReady << source.LengthMs(); });
        source.SetFile(Path(name));
        source.Request(0);
        QVERIFY(ready.wait(30000));
        WaitUntilQuiet(ready);
        QCOMPARE(ready.size(), 1);
        // Known as the first frame shows, also while the reader still
        // measures the stream.
        QCOMPARE(lengthsWhenReady.first(), TFrameReader(Path(name)).LengthMs());
        const auto start = ready.first().at(1).value<TFrameReader::TFrame>();
        QCOMPARE(ready.first().at(0).toLongLong(), qint64(0));
        QCOMPARE(TestMedia::frameNumberOf(start.Image), 0);
        QCOMPARE(start.StartMs, qint64(0));
        QCOMPARE(start.EndMs, qint64(1000 / fps));
        QVERIFY(start.Image == TFrameReader(Path(name)).FrameAt(0).Image);

        ready.clear();
        source.Request(1000 / fps);
        QVERIFY(ready.wait(30000));
        WaitUntilQuiet(ready);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(TestMedia::frameNumberOf(ready.first().at(1).value<TFrameReader::TFrame>().Image), 1);
    }

    // A stop ends reading for good: a stopped reader opens nothing and
    // decodes nothing more, so its thread is free at once.
    void stopEndsReading()
    {
        std::stop_source stop;
        TFrameReader reader(Path(QStringLiteral("h264-1080p.avi")), stop.get_token());
        QVERIFY(reader.IsOpen());
        QCOMPARE(TestMedia::frameNumberOf(reader.FrameAt(400).Image), 10);
        stop.request_stop();
        QVERIFY(reader.FrameAt(2000).IsNull());

        std::stop_source stopped;
        stopped.request_stop();
        QVERIFY(!TFrameReader(Path(QStringLiteral("h264.avi")), stopped.get_token()).IsOpen());
    }

private:
    // Lets queued deliveries arrive.
    static void WaitUntilQuiet(QSignalSpy& ASpy)
    {
        int before = -1;
        while (before != ASpy.size()) {
            before = int(ASpy.size());
            ASpy.wait(300);
        }
    }
};

QTEST_MAIN(TFrameReaderTest)
#include "TFrameReaderTest.moc"
