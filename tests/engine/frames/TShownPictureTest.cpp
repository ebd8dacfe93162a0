#include "TestMedia.h"

#include "engine/frames/TFrameSource.h"
#include "engine/frames/TShownPicture.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// The frame on screen found from the engine's picture: the picture another
// decoder drew (ffmpeg's own, in its own colours), fitted into a window of
// another shape and scaled there, names its frame among those around the
// engine's clock, wherever in the searched span the clock lies. The video
// is a moving test picture, whose neighbouring frames differ little.
class TShownPictureTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

    // ffmpeg's frame ANumber of sPath as libvlc would show it in a window of
    // AWindow: fitted to ADisplay's shape, centred on black, a little
    // brighter.
    static QImage EngineWindow(const QString& sPath, int ANumber, QSize ADisplay, QSize AWindow)
    {
        const QImage frame = TestMedia::ffmpegFrameNumber(sPath, ANumber);
        const QSize fitted = ADisplay.scaled(AWindow, Qt::KeepAspectRatio);
        QImage window(AWindow, QImage::Format_RGB32);
        window.fill(Qt::black);
        QPainter painter(&window);
        painter.drawImage(QRect(QPoint((AWindow.width() - fitted.width()) / 2, (AWindow.height() - fitted.height()) / 2),
                                fitted),
                          frame);
        painter.fillRect(window.rect(), QColor(255, 255, 255, 8));
        return window;
    }

private slots:
    void findsTheFrameShown_data()
    {
        using namespace TestMedia;
        QTest::addColumn<QString>("name");
        QTest::addColumn<TestMedia::VideoFormat>("format");
        QTest::addColumn<QSize>("display");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("clockOffMs");
        QTest::addColumn<QSize>("window");
        const auto moving = [](QSize ASize, int AFps, const Codec& ACodec) {
            VideoFormat format;
            format.durationMs = 3000;
            format.size = ASize;
            format.fps = AFps;
            return withCodec(format, ACodec);
        };
        const VideoFormat h264 = moving(QSize(640, 360), 50, h264LongGop());
        const VideoFormat xvid = moving(QSize(640, 360), 50, xvidWithBFrames());
        const VideoFormat mjpeg = moving(QSize(320, 240), 25, mjpegFullRange());
        const VideoFormat pal = withSampleAspect(moving(QSize(352, 288), 25, xvidWithBFrames()), "12/11");
        const QSize wide(1000, 480);
        const QSize tall(500, 700);
        QTest::newRow("h264, clock behind") << "h264.avi" << h264 << QSize(640, 360) << 60 << -150 << wide;
        QTest::newRow("h264, clock ahead") << "h264.avi" << h264 << QSize(640, 360) << 61 << 380 << tall;
        QTest::newRow("xvid, clock on it") << "xvid.avi" << xvid << QSize(640, 360) << 77 << 5 << wide;
        QTest::newRow("mjpeg, clock behind") << "mjpeg.avi" << mjpeg << QSize(320, 240) << 30 << -180 << tall;
        QTest::newRow("non-square pixels") << "pal.avi" << pal << QSize(384, 288) << 40 << 100 << wide;
        QTest::newRow("first frame") << "h264.avi" << h264 << QSize(640, 360) << 0 << 120 << wide;
    }

    void findsTheFrameShown()
    {
        QFETCH(QString, name);
        QFETCH(TestMedia::VideoFormat, format);
        QFETCH(QSize, display);
        QFETCH(int, number);
        QFETCH(int, clockOffMs);
        QFETCH(QSize, window);
        const QString path = FDir.filePath(name);
        if (!QFile::exists(path))
            QVERIFY(TestMedia::makeVideo(path, format));
        const int frameMs = 1000 / format.fps;

        TFrameSource source;
        source.SetFile(path);
        const TShownPicture shown(EngineWindow(path, number, display, window));
        const TFrameReader::TFrame frame = source.ShownTaker(number * frameMs + clockOffMs, shown)();
        QVERIFY(!frame.IsNull());
        QCOMPARE(frame.StartMs / frameMs, qint64(number));
        // Its neighbours lie further from the picture.
        const double distance = shown.DistanceTo(frame);
        for (const int neighbour : {number - 1, number + 1}) {
            if (neighbour < 0)
                continue;
            QVERIFY(shown.DistanceTo(source.Take(neighbour * frameMs)) > distance);
        }
    }

    // Without a picture (no X11 screen, or asked off the GUI thread) the
    // frame is the one at the engine's clock.
    void withoutAPictureTheClockHolds()
    {
        const QString path = FDir.filePath(QStringLiteral("plain.avi"));
        QVERIFY(TestMedia::makeVideo(path, TestMedia::numberedFrames(50, 25)));
        TFrameSource source;
        source.SetFile(path);
        const TFrameReader::TFrame frame = source.ShownTaker(1010, TShownPicture())();
        QCOMPARE(frame.StartMs, qint64(1000));
        QCOMPARE(TestMedia::frameNumberOf(frame.Image), 25);
    }
};

QTEST_GUILESS_MAIN(TShownPictureTest)
#include "TShownPictureTest.moc"
