#pragma once

#include "engine/frames/TFrameReader.h"

#include <QMap>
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

    // -1 when the file does not tell.
    qint64 TimeMs = -1;
    qint64 Frame = -1;

    // A screenshot written before the program kept its moment tells none.
    bool IsKnown() const { return TimeMs >= 0; }

    // The text chunks of a screenshot of AFrame of the video sVideo, written
    // by sSoftware (see Software); Frame only when the index is known.
    static TFrameReader::TFrame::TTexts TextsOf(const TFrameReader::TFrame& AFrame, const QString& sVideo,
                                                const QString& sSoftware);
    // The moment a PNG file's texts tell.
    static TScreenshotMoment FromTexts(const QMap<QString, QString>& ATexts);
    // The program's name and version, as Software holds them; empty before
    // the program's identity is set up.
    static QString Software();
};
