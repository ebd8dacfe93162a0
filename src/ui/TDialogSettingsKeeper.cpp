#include "ui/TDialogSettingsKeeper.h"

#include <QFile>
#include <QSettings>

#include <memory>

namespace {

constexpr QLatin1String FileDialogGroup("FileDialog");

// The user's own file alone: the system-wide one is read as a fallback, and
// its keys must not be copied into the user's file.
std::unique_ptr<QSettings> UserSettings()
{
    auto settings = std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("QtProject"));
    settings->setFallbacksEnabled(false);
    return settings;
}

} // namespace

TDialogSettingsKeeper::TDialogSettingsKeeper()
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    FFileName = settings->fileName();
    FFileExisted = QFile::exists(FFileName);
    settings->beginGroup(FileDialogGroup);
    for (const QString& key : settings->allKeys())
        FGroup.insert(key, settings->value(key));
}

TDialogSettingsKeeper::~TDialogSettingsKeeper()
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    settings->beginGroup(FileDialogGroup);
    for (const QString& key : settings->allKeys()) {
        if (!FGroup.contains(key))
            settings->remove(key);
    }
    // Keys left as they were are not written again, so a dialog that
    // changed nothing leaves the file untouched.
    for (auto it = FGroup.cbegin(); it != FGroup.cend(); ++it) {
        if (settings->value(it.key()) != it.value())
            settings->setValue(it.key(), it.value());
    }
    settings->endGroup();
    settings->sync();
    // QSettings keeps the file it emptied, empty.
    if (!FFileExisted && settings->allKeys().isEmpty())
        QFile::remove(FFileName);
}
