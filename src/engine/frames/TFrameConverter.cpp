#include "engine/frames/TFrameConverter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

struct TSwsFree
{
    void operator()(SwsContext* p) const { sws_freeContext(p); }
};
struct TFrameFree
{
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};

// The JPEG pixel formats are the plain ones at full range; swscale wants
// the range said, not implied.
AVPixelFormat WithoutJpegRange(AVPixelFormat AFormat, bool& AFullRange)
{
    switch (AFormat) {
    case AV_PIX_FMT_YUVJ420P: AFullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: AFullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: AFullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: AFullRange = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: AFullRange = true; return AV_PIX_FMT_YUV411P;
    default: return AFormat;
    }
}

// The colour matrix of a frame: the one it is tagged with, else, as players
// do, the HD one for pictures larger than SD and the SD one otherwise.
int ColourMatrixOf(const AVFrame* AFrame)
{
    switch (AFrame->colorspace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_BT470BG: return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE170M: return SWS_CS_SMPTE170M;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    default: return AFrame->width >= 1280 || AFrame->height > 576 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// The bytes of a row are whole blocks of this many.
constexpr qsizetype RowBlockBytes = 64;

} // namespace

struct TFrameConverter::TState
{
    // Exact rounding and full chroma keep flat colours flat at their edges;
    // a picture made wider is scaled once, bicubic, as ffmpeg scales.
    static constexpr int Flags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;

    std::unique_ptr<SwsContext, TSwsFree> Context;
    // What Context was made for.
    QSize Source;
    QSize Target;
    AVPixelFormat SourceFormat = AV_PIX_FMT_NONE;

    // A converter from AFrame's size and ASource to ATarget, made anew when
    // they change. It converts in slices on every core: on one, an HD picture
    // took as long to convert exactly as to decode.
    SwsContext* ScalerFor(const AVFrame* AFrame, AVPixelFormat ASource, QSize ATarget)
    {
        const QSize source(AFrame->width, AFrame->height);
        if (Context && Source == source && Target == ATarget && SourceFormat == ASource)
            return Context.get();
        Context.reset(sws_alloc_context());
        if (!Context)
            return nullptr;
        const std::pair<const char*, int64_t> options[] = {
            {"srcw", source.width()},
            {"srch", source.height()},
            {"src_format", ASource},
            {"dstw", ATarget.width()},
            {"dsth", ATarget.height()},
            {"dst_format", AV_PIX_FMT_RGB32},
            {"sws_flags", Flags},
            {"threads", 0}, // one per core
        };
        bool set = true;
        for (const auto& [name, value] : options)
            set = set && av_opt_set_int(Context.get(), name, value, 0) >= 0;
        if (!set || sws_init_context(Context.get(), nullptr, nullptr) < 0) {
            Context.reset();
            return nullptr;
        }
        Source = source;
        Target = ATarget;
        SourceFormat = ASource;
        return Context.get();
    }
};

TFrameConverter::TFrameConverter()
    : F(std::make_unique<TState>())
{
}

TFrameConverter::~TFrameConverter() = default;

QSize TFrameConverter::DisplaySize(QSize AFrameSize, double ASampleAspect)
{
    if (!(ASampleAspect > 0) || !std::isfinite(ASampleAspect) || ASampleAspect == 1)
        return AFrameSize;
    // Whole pixels, cut as players cut them: 352 pixels of 12:11 are 384.
    const auto scaled = [](int ASide, double AFactor) {
        return int(std::clamp<double>(std::floor(ASide * AFactor + 1e-9), 1, std::numeric_limits<int>::max() / 8));
    };
    return ASampleAspect > 1 ? QSize(scaled(AFrameSize.width(), ASampleAspect), AFrameSize.height())
                             : QSize(AFrameSize.width(), scaled(AFrameSize.height(), 1 / ASampleAspect));
}

qsizetype TFrameConverter::RowBytes(int AWidth)
{
    const qsizetype bytes = qsizetype(std::max(AWidth, 1)) * 4;
    return (bytes + RowBlockBytes - 1) / RowBlockBytes * RowBlockBytes;
}

bool TFrameConverter::ConvertInto(const AVFrame* AFrame, QSize ASize, uchar* ABits)
{
    if (!AFrame || ASize.isEmpty() || !ABits)
        return false;
    bool fullRange = AFrame->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat source = WithoutJpegRange(AVPixelFormat(AFrame->format), fullRange);
    SwsContext* scaler = F->ScalerFor(AFrame, source, ASize);
    if (!scaler)
        return false;
    const int* matrix = sws_getCoefficients(ColourMatrixOf(AFrame));
    sws_setColorspaceDetails(scaler, matrix, fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16,
                             1 << 16);
    // The picture is written into ABits, which the frame only borrows.
    std::unique_ptr<AVFrame, TFrameFree> target(av_frame_alloc());
    if (!target)
        return false;
    const qsizetype bytes = RowBytes(ASize.width()) * ASize.height();
    target->buf[0] = av_buffer_create(ABits, size_t(bytes), [](void*, uint8_t*) {}, nullptr, 0);
    if (!target->buf[0])
        return false;
    target->data[0] = ABits;
    target->linesize[0] = int(RowBytes(ASize.width()));
    target->width = ASize.width();
    target->height = ASize.height();
    target->format = AV_PIX_FMT_RGB32;
    return sws_scale_frame(scaler, target.get(), AFrame) >= 0;
}

QImage TFrameConverter::Convert(const AVFrame* AFrame, QSize ASize)
{
    if (ASize.isEmpty())
        return {};
    const qsizetype rowBytes = RowBytes(ASize.width());
    auto* bits = static_cast<uchar*>(av_malloc(size_t(rowBytes * ASize.height())));
    if (!bits)
        return {};
    QImage image(bits, ASize.width(), ASize.height(), rowBytes, QImage::Format_RGB32, av_free, bits);
    if (image.isNull()) {
        av_free(bits);
        return {};
    }
    if (!ConvertInto(AFrame, ASize, bits))
        return {};
    return image;
}
