/*
 * Measures how far a decoded frame lies from the pixels of a video window. The part of the window
 * that the picture fills is cut out, and both pictures are reduced to one small grey size before
 * their mean difference is taken. TSearch is fed frames one by one and keeps the best, letting
 * closeness in time settle near ties.
 */
#include "engine/frames/TShownPicture.h"

#include <cmath>
#include <cstdlib>

namespace {

// Width of the pictures compared: enough for a frame's content to tell it
// from its neighbours, too small for scaling and colour conversion to.
constexpr int CompareWidth = 96;
// Frames nearer to each other than this (grey levels) show the same picture.
constexpr double SameDistance = 0.5;

QSize CompareSize(double AAspect)
{
    // An aspect of 16:9 gives 96 x 54; the floors keep very wide pictures 8 rows high and the
    // divisor above zero.
    return {CompareWidth, std::max(8, int(std::lround(CompareWidth / std::max(AAspect, 0.1))))};
}

} // namespace

TShownPicture::TShownPicture(const QImage& AWindow)
    : FWindow(AWindow)
{
}

QImage TShownPicture::Small(const QImage& AImage, QSize ASize)
{
    return AImage.convertToFormat(QImage::Format_RGB32)
        .scaled(ASize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

QImage TShownPicture::Picture(double AAspect) const
{
    // libvlc fits the picture into its window and centres it.
    const QSize window = FWindow.size();
    // An 800 x 600 window at aspect 2 gives 800 x 400, placed 100 pixels down.
    QSize fitted(window.width(), int(std::lround(window.width() / std::max(AAspect, 0.1))));
    if (fitted.height() > window.height())
        fitted = QSize(int(std::lround(window.height() * AAspect)), window.height());
    fitted = fitted.boundedTo(window).expandedTo(QSize(1, 1));
    const QRect area(QPoint((window.width() - fitted.width()) / 2, (window.height() - fitted.height()) / 2), fitted);
    return Small(FWindow.copy(area), CompareSize(AAspect));
}

double TShownPicture::DistanceTo(const TFrameReader::TFrame& AFrame) const
{
    if (IsNull() || AFrame.IsNull())
        return 0;
    const QImage shown = Picture(AFrame.DisplayAspect);
    // Scaled to the size of shown, so that the loops' bounds hold for both images.
    const QImage frame = Small(AFrame.Image, shown.size());
    qint64 sum = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const uchar* a = shown.constScanLine(y);
        const uchar* b = frame.constScanLine(y);
        for (int x = 0; x < shown.width(); ++x)
            sum += std::abs(int(a[x]) - int(b[x]));
    }
    return double(sum) / (qint64(shown.width()) * shown.height());
}

TShownPicture::TSearch::TSearch(const TShownPicture& AShown, qint64 AAroundMs)
    : FShown(AShown)
    , FAroundMs(AAroundMs)
{
}

void TShownPicture::TSearch::Consider(const TFrameReader::TFrame& AFrame)
{
    if (AFrame.IsNull())
        return;
    const double distance = FShown.DistanceTo(AFrame);
    // Intervals exclude their end: around 1000, a frame ending at 1000 is 1 off, one starting at
    // 1040 is 40 off.
    const qint64 off = AFrame.EndMs <= FAroundMs ? FAroundMs - AFrame.EndMs + 1
                       : AFrame.StartMs > FAroundMs ? AFrame.StartMs - FAroundMs
                                                    : 0;
    // Against a best of 3.0, a distance of 2.4 wins outright, 3.4 only when nearer in time.
    const bool nearer = distance < FBestDistance - SameDistance
                        || (distance <= FBestDistance + SameDistance && off < FBestOffMs);
    // FBestDistance starts at 0, which hardly any frame could beat, so the first one is taken
    // regardless.
    if (FBest.IsNull() || nearer) {
        FBest = AFrame;
        FBestDistance = distance;
        FBestOffMs = off;
    }
}
