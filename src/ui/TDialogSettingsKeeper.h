#pragma once

#include <QString>
#include <QVariantMap>

// Keeps the settings that Qt's standard dialogs share with every other Qt
// program (QtProject.conf, group "FileDialog") as they were when it was made:
// a file dialog writes its state and the folders it visited there when it is
// destroyed, and the program leaves no such history behind. Make it before
// the dialog and let it go after the dialog is destroyed.
class TDialogSettingsKeeper
{
public:
    TDialogSettingsKeeper();
    ~TDialogSettingsKeeper();

    TDialogSettingsKeeper(const TDialogSettingsKeeper&) = delete;
    TDialogSettingsKeeper& operator=(const TDialogSettingsKeeper&) = delete;

private:
    QString FFileName;
    bool FFileExisted = false;
    QVariantMap FGroup;
};
