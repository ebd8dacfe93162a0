/*
 * Runs a file-open dialog through one replaceable function shared by all TOpenDialog objects.
 * Execute converts the "|"-separated filter with QtFilter, calls the current runner and keeps the
 * answer. A cancelled run leaves the earlier file name in place.
 */
#include "ui/TOpenDialog.h"

#include "ui/TDialogSettingsKeeper.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QWidget>

namespace {

std::optional<QString> RunFileDialog(QWidget* AParent, const QString& sInitialDir, const QString& sFilter)
{
    // Made first, so that it restores Qt's dialog settings after the dialog,
    // which getOpenFileName destroys before it returns, has written them.
    const TDialogSettingsKeeper keeper;
    const QString chosen = QFileDialog::getOpenFileName(AParent, QString(), sInitialDir, sFilter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

TOpenDialog::TRunner& Runner()
{
    // Built on first use; the reference returned lets SetRunner replace it.
    static TOpenDialog::TRunner runner = RunFileDialog;
    return runner;
}

} // namespace

TOpenDialog::TOpenDialog(QWidget* parent)
    : QObject(parent)
{
}

bool TOpenDialog::Execute()
{
    const std::optional<QString> chosen =
        Runner()(qobject_cast<QWidget*>(parent()), FInitialDir, QtFilter(FFilter));
    if (!chosen)
        return false;
    FFileName = *chosen;
    return true;
}

QString TOpenDialog::QtFilter(const QString& sFilter)
{
    const QStringList parts = sFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps by pairs; a last description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        // Qt reads the patterns from the description's last parentheses.
        static const QRegularExpression listed(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        QString description = parts.at(i).trimmed();
        description.remove(listed);
        // "Video (*.avi)|*.avi;*.mkv|All files (*.*)|*.*" becomes "Video (*.avi *.mkv);;All files
        // (*)". Both values go into one arg call, so a "%2" inside a description is not taken for
        // a placeholder.
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

void TOpenDialog::SetRunner(TRunner ARunner)
{
    Runner() = ARunner ? std::move(ARunner) : TRunner(RunFileDialog);
}
