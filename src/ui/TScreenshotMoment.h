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
    // The video's file name as written; empty when the file does not tell.
    QString Source;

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

    // Where a screenshot leads back to.
    struct TWayBack
    {
        enum class TResult {
            // Its video, Video, holds its frame at TimeMs.
            Found,
            // The file tells no moment: taken by an earlier version, or by
            // another program.
            NoMoment,
            // No video of the name it tells is beside it.
            VideoGone,
            // The video of that name is not listed with the others.
            VideoNotListed,
            // The video of that name holds no such frame: another video.
            VideoChanged,
        };
        TResult Result = TResult::NoMoment;
        QString Video;
        qint64 TimeMs = -1;
    };
    // The moment the screenshot sScreenshot tells, in its video: the one of
    // AVideos (the videos listed beside it) named as its Source tells. The
    // video's frame at that time must be the screenshot's: its index, its
    // size and, within what coding leaves, its picture. Reads and decodes:
    // not for the GUI thread.
    static TWayBack WayBack(const QString& sScreenshot, const QStringList& AVideos);
};
