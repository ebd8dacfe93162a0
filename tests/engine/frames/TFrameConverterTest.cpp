#include "engine/frames/TFrameConverter.h"

#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Memory for a converted picture that ends where a page no one may touch
// begins: a write past the picture stops the test with a segmentation fault,
// also one made by swscale's vector code, which the sanitizers do not see.
class TGuardedPicture
{
public:
    explicit TGuardedPicture(qsizetype ABytes)
    {
        const qsizetype page = sysconf(_SC_PAGESIZE);
        const qsizetype pages = (ABytes + page - 1) / page * page;
        FLength = size_t(pages + page);
        void* base = mmap(nullptr, FLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            return;
        FBase = static_cast<uchar*>(base);
        if (mprotect(FBase + pages, size_t(page), PROT_NONE) == 0)
            FBits = FBase + pages - ABytes;
    }
    ~TGuardedPicture()
    {
        if (FBase)
            munmap(FBase, FLength);
    }
    TGuardedPicture(const TGuardedPicture&) = delete;
    TGuardedPicture& operator=(const TGuardedPicture&) = delete;

    uchar* Bits() const { return FBits; }

private:
    uchar* FBase = nullptr;
    uchar* FBits = nullptr;
    size_t FLength = 0;
};

struct TFrameFree
{
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
using TFrameRef = std::unique_ptr<AVFrame, TFrameFree>;

// A frame of ASize in AFormat, all of AColour, tagged with the SD matrix,
// in which its colour is written: planes of YUV filled with the colour's
// levels, packed formats converted from RGB by swscale.
TFrameRef FlatFrame(QSize ASize, AVPixelFormat AFormat, QRgb AColour)
{
    TFrameRef frame(av_frame_alloc());
    frame->width = ASize.width();
    frame->height = ASize.height();
    frame->format = AFormat;
    frame->colorspace = AVCOL_SPC_SMPTE170M;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AFormat);
    const double r = qRed(AColour), g = qGreen(AColour), b = qBlue(AColour);
    const bool full = AFormat == AV_PIX_FMT_YUVJ420P || AFormat == AV_PIX_FMT_YUVJ422P;
    const auto level = [](double AValue) { return uint8_t(std::clamp(std::lround(AValue), 0L, 255L)); };
    const uint8_t y = full ? level(0.299 * r + 0.587 * g + 0.114 * b)
                           : level(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
    const uint8_t u = full ? level(128 - 0.168736 * r - 0.331264 * g + 0.5 * b)
                           : level(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
    const uint8_t v = full ? level(128 + 0.5 * r - 0.418688 * g - 0.081312 * b)
                           : level(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
    const int chromaWidth = AV_CEIL_RSHIFT(ASize.width(), desc->log2_chroma_w);
    const int chromaHeight = AV_CEIL_RSHIFT(ASize.height(), desc->log2_chroma_h);
    const auto fill = [&](int APlane, int AWidth, int AHeight, const std::vector<uint8_t>& APattern) {
        for (int row = 0; row < AHeight; ++row) {
            uint8_t* line = frame->data[APlane] + qsizetype(row) * frame->linesize[APlane];
            for (int x = 0; x < AWidth * int(APattern.size()); ++x)
                line[x] = APattern[size_t(x) % APattern.size()];
        }
    };
    switch (AFormat) {
    case AV_PIX_FMT_GRAY8:
        fill(0, ASize.width(), ASize.height(), {y});
        return frame;
    case AV_PIX_FMT_NV12:
        fill(0, ASize.width(), ASize.height(), {y});
        fill(1, chromaWidth, chromaHeight, {u, v});
        return frame;
    case AV_PIX_FMT_YUYV422:
        fill(0, (ASize.width() + 1) / 2, ASize.height(), {y, u, y, v});
        return frame;
    case AV_PIX_FMT_PAL8:
        // Every pixel is the palette's first colour.
        fill(0, ASize.width(), ASize.height(), {0});
        reinterpret_cast<uint32_t*>(frame->data[1])[0] = 0xff000000u | AColour;
        return frame;
    default:
        break;
    }
    if (!(desc->flags & AV_PIX_FMT_FLAG_RGB) && !(desc->flags & AV_PIX_FMT_FLAG_BE) && desc->nb_components == 3
        && (desc->flags & AV_PIX_FMT_FLAG_PLANAR)) {
        fill(0, ASize.width(), ASize.height(), {y});
        fill(1, chromaWidth, chromaHeight, {u});
        fill(2, chromaWidth, chromaHeight, {v});
        return frame;
    }
    QImage rgb(ASize, QImage::Format_RGB32);
    rgb.fill(AColour);
    SwsContext* scaler = sws_getContext(ASize.width(), ASize.height(), AV_PIX_FMT_RGB32, ASize.width(),
                                        ASize.height(), AFormat, SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr,
                                        nullptr);
    if (!scaler)
        return nullptr;
    const uint8_t* source[] = {rgb.constBits()};
    const int sourceLines[] = {int(rgb.bytesPerLine())};
    sws_scale(scaler, source, sourceLines, 0, ASize.height(), frame->data, frame->linesize);
    sws_freeContext(scaler);
    return frame;
}

// The colours a frame of a pixel format holds near enough to compare.
bool Near(QRgb AColour, QRgb AExpected, int ALevels)
{
    return std::abs(qRed(AColour) - qRed(AExpected)) <= ALevels
           && std::abs(qGreen(AColour) - qGreen(AExpected)) <= ALevels
           && std::abs(qBlue(AColour) - qBlue(AExpected)) <= ALevels;
}

} // namespace

Q_DECLARE_METATYPE(AVPixelFormat)

// The pictures of every size and of the pixel formats AVI files decode to:
// written within their rows, in their colours, at the size the screen shows.
class TFrameConverterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // swscale says that it converts to 15-bit RGB without full chroma.
        av_log_set_level(AV_LOG_ERROR);
    }

    void convertsWithinThePicture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<AVPixelFormat>("format");
        QTest::addColumn<double>("sampleAspect");
        QTest::addColumn<QSize>("shown");
        // The pixel formats of H.264, MPEG-4, MPEG-1/2 (4:2:0), MJPEG (full
        // range, 4:2:2), raw RGB and its 15-bit kin, grey, palettes (Cinepak
        // and old raw files), packed 4:2:2 and the 4:1:0 of Indeo and DV's
        // 4:1:1.
        const QList<AVPixelFormat> formats {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P,
                                            AV_PIX_FMT_BGR24,   AV_PIX_FMT_RGB555LE, AV_PIX_FMT_GRAY8,
                                            AV_PIX_FMT_PAL8,    AV_PIX_FMT_YUYV422,  AV_PIX_FMT_YUV410P,
                                            AV_PIX_FMT_YUV411P, AV_PIX_FMT_NV12};
        const QList<QSize> sizes {{1, 1},     {2, 2},     {6, 4},     {7, 5},      {200, 150},   {360, 240},
                                  {426, 240}, {568, 320}, {856, 480}, {1080, 1920}, {1920, 1080}, {4096, 2160}};
        for (const AVPixelFormat format : formats) {
            for (const QSize size : sizes) {
                QTest::addRow("%s %dx%d", av_get_pix_fmt_name(format), size.width(), size.height())
                    << size << format << 1.0 << size;
            }
        }
        // Pixels wider than tall widen the picture, taller ones make it taller.
        QTest::newRow("352x288 at 12:11") << QSize(352, 288) << AV_PIX_FMT_YUV420P << 12.0 / 11 << QSize(384, 288);
        QTest::newRow("720x576 at 16:15") << QSize(720, 576) << AV_PIX_FMT_YUV420P << 16.0 / 15 << QSize(768, 576);
        QTest::newRow("426x240 at 64:45") << QSize(426, 240) << AV_PIX_FMT_YUV420P << 64.0 / 45 << QSize(605, 240);
        QTest::newRow("720x480 at 8:9") << QSize(720, 480) << AV_PIX_FMT_YUV420P << 8.0 / 9 << QSize(720, 540);
    }

    void convertsWithinThePicture()
    {
        QFETCH(QSize, size);
        QFETCH(AVPixelFormat, format);
        QFETCH(double, sampleAspect);
        QFETCH(QSize, shown);
        QCOMPARE(TFrameConverter::DisplaySize(size, sampleAspect), shown);

        const QRgb colour = qRgb(200, 120, 40);
        const TFrameRef frame = FlatFrame(size, format, colour);
        QVERIFY(frame);

        const qsizetype rowBytes = TFrameConverter::RowBytes(shown.width());
        QVERIFY(rowBytes >= shown.width() * 4);
        TGuardedPicture picture(rowBytes * shown.height());
        QVERIFY(picture.Bits());
        TFrameConverter converter;
        QVERIFY(converter.ConvertInto(frame.get(), shown, picture.Bits()));
        const QImage written(picture.Bits(), shown.width(), shown.height(), rowBytes, QImage::Format_RGB32);

        const QImage converted = converter.Convert(frame.get(), shown);
        QCOMPARE(converted.size(), shown);
        QCOMPARE(converted.format(), QImage::Format_RGB32);
        for (const QPoint at : {QPoint(0, 0), QPoint(shown.width() - 1, shown.height() - 1),
                                QPoint(shown.width() / 2, shown.height() / 2)}) {
            const QRgb pixel = written.pixel(at);
            QCOMPARE(converted.pixel(at), pixel);
            // Grey has no colour: its level is what is compared.
            if (format == AV_PIX_FMT_GRAY8) {
                QVERIFY2(std::abs(qRed(pixel) - qGray(colour)) <= 3 && qRed(pixel) == qGreen(pixel)
                             && qGreen(pixel) == qBlue(pixel),
                         qPrintable(QStringLiteral("#%1").arg(pixel, 6, 16)));
            } else {
                // 15-bit colour keeps fewer levels.
                const int levels = format == AV_PIX_FMT_RGB555LE ? 8 : 3;
                QVERIFY2(Near(pixel, colour, levels), qPrintable(QStringLiteral("#%1 at %2,%3")
                                                                       .arg(pixel & 0xffffff, 6, 16, QChar(u'0'))
                                                                       .arg(at.x())
                                                                       .arg(at.y())));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TFrameConverterTest)
#include "TFrameConverterTest.moc"
