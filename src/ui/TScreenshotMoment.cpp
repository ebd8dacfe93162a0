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

QString TScreenshotMoment::Software()
{
    if (!OrvApplication)
        return {};
    return OrvApplication->AppName_Friendly() + u' ' + OrvApplication->AppVersion_Friendly();
}
