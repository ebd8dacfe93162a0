#pragma once

#include "engine/frames/TFrameReader.h"

#include <QString>

// The moment of its video that a screenshot holds, kept in the PNG file as
// text chunks ahead of the picture data: Source, the video's file name (its
// folder left out); Time, the frame's start in milliseconds of media time,
// as the elapsed-time label shows it at rest; Frame, its index in the video,
// 0 the first; Software, the program and its version. Source and Software
// are PNG's own keywords.
struct TScreenshotMoment
{
    static const QString SourceKey;
    static const QString TimeKey;
    static const QString FrameKey;
    static const QString SoftwareKey;

    // The text chunks of a screenshot of AFrame of the video sVideo, written
    // by sSoftware (see Software); Frame only when the index is known.
    static TFrameReader::TFrame::TTexts TextsOf(const TFrameReader::TFrame& AFrame, const QString& sVideo,
                                                const QString& sSoftware);
    // The program's name and version, as Software holds them; empty before
    // the program's identity is set up.
    static QString Software();
};
