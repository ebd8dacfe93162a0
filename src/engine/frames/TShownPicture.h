#pragma once

#include <QImage>

#include "engine/frames/TFrameReader.h"

// The engine's picture as the screen showed it at a moment (the pixels of
// its video window), to find which frame of the video it was.
//
// While libvlc plays, its clock moves in steps of a quarter second while its
// picture moves every frame; a frame named by that clock can lie several
// frames before or after the one the user saw. The pixels cannot: of the
// exact frames around the clock's time, the one nearest to them is the one
// on screen. libvlc draws the picture fitted and centred in its window, in
// its own colours and scaling, so pictures are compared small and grey.
class TShownPicture
{
public:
    // No picture: every frame is as near as any other.
    TShownPicture() = default;
    // AWindow: the video window's pixels, the picture fitted in it.
    explicit TShownPicture(const QImage& AWindow);

    bool IsNull() const { return FWindow.isNull(); }
    // How far AFrame lies from the picture on screen: the mean difference of
    // their grey levels (0..255), both made small.
    double DistanceTo(const TFrameReader::TFrame& AFrame) const;

    // Of AFrames, one after another, the frame on screen: the nearest; of
    // frames as near as each other (a still scene), the one whose interval
    // lies nearest to AAroundMs, where the engine's clock put the picture.
    class TSearch
    {
    public:
        TSearch(const TShownPicture& AShown, qint64 AAroundMs);
        void Consider(const TFrameReader::TFrame& AFrame);
        const TFrameReader::TFrame& Best() const { return FBest; }

    private:
        const TShownPicture& FShown;
        qint64 FAroundMs;
        TFrameReader::TFrame FBest;
        double FBestDistance = 0;
        qint64 FBestOffMs = 0;
    };

private:
    // The part of the window that the picture fills, for AAspect, made small.
    QImage Picture(double AAspect) const;
    static QImage Small(const QImage& AImage, QSize ASize);

    QImage FWindow;
};
