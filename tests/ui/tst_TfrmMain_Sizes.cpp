#include "TestScreen.h"
#include "TfrmMainFixture.h"

#include <QImageReader>
#include <QRegularExpression>

// Videos of every picture size and shape open on their first frame: the
// screen shows ffmpeg's own frame, and S saves it, at the size the screen
// shows it.
class tst_TfrmMain_Sizes : public QObject
{
    Q_OBJECT

private:
    TfrmMainFixture F;
    QTemporaryDir FMedia;
    // The streams muxed into one file, kept out of the videos' folder.
    QTemporaryDir FParts;

    QString MediaPath(const QString& sName) const { return FMedia.filePath(sName); }
    QWidget* PanelMedia() const { return F.Control("PanelMedia"); }

private slots:
    void initTestCase()
    {
        F.Start();
        F.FreshWindow();
    }

    void cleanupTestCase() { F.Finish(); }

    void firstFrameShownAndSaved_data()
    {
        QTest::addColumn<QSize>("size");
        // "12/11": pixels wider than tall; empty for square ones.
        QTest::addColumn<QString>("sampleAspect");
        QTest::addColumn<QSize>("shown");
        // A second video stream after the first, which FFmpeg would take
        // for the best; the engine plays the first.
        QTest::addColumn<bool>("secondStream");
        const QList<QSize> sizes {{1, 1},     {7, 5},      {200, 150},  {426, 240},
                                  {568, 320}, {1080, 1920}, {4096, 2160}};
        for (const QSize size : sizes)
            QTest::addRow("%dx%d", size.width(), size.height()) << size << QString() << size << false;
        QTest::newRow("352x288 at 12:11") << QSize(352, 288) << QStringLiteral("12/11") << QSize(384, 288) << false;
        QTest::newRow("two video streams") << QSize(320, 240) << QString() << QSize(320, 240) << true;
    }

    void firstFrameShownAndSaved()
    {
        QFETCH(QSize, size);
        QFETCH(QString, sampleAspect);
        QFETCH(QSize, shown);
        QFETCH(bool, secondStream);
        using namespace TestMedia;
        const QString tag =
            QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^0-9a-z]")), "-");
        const QString video = MediaPath(tag + QStringLiteral(".avi"));
        const QString first = secondStream ? FParts.filePath(QStringLiteral("first.avi")) : video;

        VideoFormat format = ofSize(size, 10, 5);
        // Pixels of another shape come in MPEG-4 Part 2.
        if (!sampleAspect.isEmpty()) {
            VideoFormat plain;
            plain.durationMs = format.durationMs;
            plain.fps = format.fps;
            plain.size = size;
            format = withSampleAspect(withCodec(plain, xvidWithBFrames()), sampleAspect);
        }
        QVERIFY(makeVideo(first, format));
        if (secondStream) {
            VideoFormat other;
            other.durationMs = format.durationMs;
            other.fps = format.fps;
            other.size = size * 2;
            other.source = QStringLiteral("smptebars");
            const QString second = FParts.filePath(QStringLiteral("second.avi"));
            QVERIFY(makeVideo(second, withGrain(withCodec(other, mjpegFullRange()))));
            QVERIFY(muxVideoStreams(video, {first, second}));
        }
        const QImage expected = ffmpegFrameNumber(first, 0).scaled(shown, Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation);
        QVERIFY(!expected.isNull());

        F.ChooseAndRest(video);
        const TestScreen::TShownFrame onScreen(expected, PanelMedia(), F.Control("tbVolume"));
        QVERIFY2(TestLoop::waitFor([&] { return onScreen.DiffFrom(TestScreen::grab(PanelMedia())) < 12; }, 10000),
                 qPrintable(QStringLiteral("the screen differs by %1 from ffmpeg's frame")
                                .arg(onScreen.DiffFrom(TestScreen::grab(PanelMedia())))));

        const QString shot = MediaPath(tag + QStringLiteral("_0001.png"));
        F.PressKey(Qt::Key_S);
        QVERIFY(TestLoop::waitFor([&] { return F.Access().ScreenshotsPending() == 0 && QFile::exists(shot); }, 20000));
        QCOMPARE(F.Access().StatusMessage(), QString());
        const QImage saved = QImageReader(shot).read();
        QCOMPARE(saved.size(), shown);
        QString why;
        QVERIFY2(framesMatch(saved, expected, &why), qPrintable(why));
        // Still the same picture on screen.
        QVERIFY2(onScreen.DiffFrom(TestScreen::grab(PanelMedia())) < 12,
                 qPrintable(QString::number(onScreen.DiffFrom(TestScreen::grab(PanelMedia())))));
    }
};

QTEST_MAIN(tst_TfrmMain_Sizes)
#include "tst_TfrmMain_Sizes.moc"
