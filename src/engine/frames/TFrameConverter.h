#pragma once

#include <QImage>
#include <QSize>

#include <memory>

struct AVFrame;

// Decoded frames as RGB32 pictures: in the colours of the matrix and range
// the video is tagged with, rounded exactly, and at the size the screen shows
// them, pixels made square.
//
// Not thread-safe: one thread at a time.
class TFrameConverter
{
public:
    TFrameConverter();
    ~TFrameConverter();
    TFrameConverter(const TFrameConverter&) = delete;
    TFrameConverter& operator=(const TFrameConverter&) = delete;

    // The picture of AFrameSize pixels of shape ASampleAspect (their width
    // to their height, 0 or less for square) as players show it: widened, or
    // made taller when the pixels are tall, never narrowed.
    static QSize DisplaySize(QSize AFrameSize, double ASampleAspect);
    // The bytes from a converted picture's row to the next. swscale's vector
    // code writes pixels in blocks, up to 56 bytes past a row's last pixel:
    // each row takes whole 64-byte blocks, so that what it writes stays in them.
    static qsizetype RowBytes(int AWidth);

    // AFrame converted into ABits, a picture of ASize whose rows lie RowBytes
    // apart: RowBytes × height bytes in all, nothing written beyond them.
    // False when swscale cannot convert it.
    bool ConvertInto(const AVFrame* AFrame, QSize ASize, uchar* ABits);
    // AFrame as an RGB32 image of ASize; null when it cannot be converted.
    QImage Convert(const AVFrame* AFrame, QSize ASize);

private:
    struct TState;
    std::unique_ptr<TState> F;
};
