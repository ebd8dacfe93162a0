#include "ui/TScreenshotMoment.h"

#include "app/OrvApp.h"
#include "services/OrvPath.h"

const QString TScreenshotMoment::SourceKey = QStringLiteral("Source");
const QString TScreenshotMoment::TimeKey = QStringLiteral("Time");
const QString TScreenshotMoment::FrameKey = QStringLiteral("Frame");
const QString TScreenshotMoment::SoftwareKey = QStringLiteral("Software");

TFrameReader::TFrame::TTexts TScreenshotMoment::TextsOf(const TFrameReader::TFrame& AFrame, const QString& sVideo,
                                                        const QString& sSoftware)
{
    TFrameReader::TFrame::TTexts texts {{SourceKey, PathDisplay(PathFileName(sVideo))},
                                        {TimeKey, QString::number(AFrame.StartMs)}};
    if (AFrame.Index >= 0)
        texts.append({FrameKey, QString::number(AFrame.Index)});
    if (!sSoftware.isEmpty())
        texts.append({SoftwareKey, sSoftware});
    return texts;
}

TScreenshotMoment TScreenshotMoment::FromTexts(const QMap<QString, QString>& ATexts)
{
    TScreenshotMoment moment;
    bool timeRead = false;
    const qint64 time = ATexts.value(TimeKey).toLongLong(&timeRead);
    if (!timeRead || time < 0)
        return moment;
    moment.TimeMs = time;
    bool frameRead = false;
    const qint64 frame = ATexts.value(FrameKey).toLongLong(&frameRead);
    if (frameRead && frame >= 0)
        moment.Frame = frame;
    return moment;
}

QString TScreenshotMoment::Software()
{
    if (!OrvApplication)
        return {};
    return OrvApplication->AppName_Friendly() + u' ' + OrvApplication->AppVersion_Friendly();
}
