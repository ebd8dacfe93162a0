#include "ui/TOpenDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <optional>

// Qt's dialogs keep their settings in the user's QtProject.conf, which every
// Qt program shares. The tests run with a home and a configuration folder of
// their own (see main), so that file is theirs to fill and to look at.
class tst_TOpenDialog : public QObject
{
    Q_OBJECT
public:
    explicit tst_TOpenDialog(const QString& sConfigDir)
        : FSettingsFile(sConfigDir + QStringLiteral("/QtProject.conf"))
    {
    }

private:
    // Answers the file dialog as soon as it is shown, from inside its event
    // loop: chooses sFile, or cancels when there is none.
    static void answerWhenShown(const std::optional<QString>& sFile)
    {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, sFile] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            if (sFile) {
                // selectFile leaves the name field alone while it has the
                // focus, and accepting an empty name opens the folder instead.
                if (QWidget* focused = dialog->focusWidget())
                    focused->clearFocus();
                dialog->selectFile(*sFile);
                if (dialog->selectedFiles() != QStringList{*sFile})
                    return;
                // QFileDialog's own accept, which checks the file, is not public.
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
            timer->stop();
            timer->deleteLater();
        });
        timer->start();
    }

    // Every key of the file and its value, as QSettings reads them.
    QVariantMap settingsFileContents() const
    {
        QSettings settings(FSettingsFile, QSettings::IniFormat);
        QVariantMap contents;
        for (const QString& key : settings.allKeys())
            contents.insert(key, settings.value(key));
        return contents;
    }

    const QString FSettingsFile;

private slots:
    void cleanup() { QFile::remove(FSettingsFile); }

    void sharedDialogSettingsAreLeftAsTheyWere_data()
    {
        // The settings file's bytes before the dialog; nullopt: no file.
        QTest::addColumn<std::optional<QByteArray>>("before");
        QTest::addColumn<bool>("choose");

        const QByteArray anotherProgramsEntries = R"ini([FileDialog]
history=file:///home/someone/Pictures, file:///home/someone/Music
lastVisited=file:///home/someone/Music
qtVersion=5.15.8
shortcuts=file:, file:///home/someone
sidebarWidth=122
someoneElsesKey=kept
treeViewHeader=@ByteArray(\0\0\0\xff\0\0\0\0\0\0\0\x1\0\0\0\0\0\0\0\x2\x1\0\0\0\0\0\0\0\0\0\0\0\x4)
viewMode=List

[Qt]
customColors\0=4294901760
customColors\1=4278255360
)ini";
        const QByteArray otherGroupsOnly = "[Qt]\ncustomColors\\0=4294901760\n";

        QTest::newRow("no file, a file chosen") << std::optional<QByteArray>() << true;
        QTest::newRow("no file, cancelled") << std::optional<QByteArray>() << false;
        QTest::newRow("an empty file, a file chosen") << std::optional<QByteArray>("") << true;
        QTest::newRow("another program's entries, a file chosen")
            << std::optional<QByteArray>(anotherProgramsEntries) << true;
        QTest::newRow("another program's entries, cancelled")
            << std::optional<QByteArray>(anotherProgramsEntries) << false;
        QTest::newRow("other groups only, a file chosen") << std::optional<QByteArray>(otherGroupsOnly) << true;
    }
    void sharedDialogSettingsAreLeftAsTheyWere()
    {
        QFETCH(std::optional<QByteArray>, before);
        QFETCH(bool, choose);

        QVariantMap expected;
        if (before) {
            QFile file(FSettingsFile);
            QVERIFY(QDir().mkpath(QFileInfo(FSettingsFile).path()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(*before), before->size());
            file.close();
            expected = settingsFileContents();
        }
        QTemporaryDir videos;
        QVERIFY(videos.isValid());
        const QString video = videos.filePath(QStringLiteral("clip.avi"));
        {
            QFile file(video);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        TOpenDialog dialog(nullptr);
        dialog.SetInitialDir(videos.path());
        dialog.SetFilter(QStringLiteral("Video files (*.avi)|*.avi"));
        answerWhenShown(choose ? std::optional<QString>(video) : std::nullopt);
        QCOMPARE(dialog.Execute(), choose);
        if (choose)
            QCOMPARE(dialog.FileName(), video);

        QCOMPARE(QFile::exists(FSettingsFile), before.has_value());
        if (before)
            QCOMPARE(settingsFileContents(), expected);
    }
};

int main(int argc, char** argv)
{
    // QSettings finds the user's folder once, from the environment, so the
    // home is replaced before anything runs.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QString configDir = home.filePath(QStringLiteral(".config"));
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir));
    // The test answers Qt's own dialog; a desktop's dialog is no widget it can find.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    tst_TOpenDialog test(configDir);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TOpenDialog.moc"
