/*
 * Checks the path and numbered-file functions against real temporary folders, comparing the names
 * they return with what is then found on disk. Most tests come in pairs: a slot ending in _data
 * fills a table, and Qt Test runs the slot of the base name once per row, which fetches its
 * columns by name. The helpers before the class build a folder from a list of entries, list it
 * back for comparison, and swap failing file calls in for the system's. That swap changes the
 * shared table TOrvFileCalls::Current(), so it is held by a guard and lasts only as long as the
 * guard does. Threaded tests collect results per thread and judge them on the main thread after
 * joining.
 */
#include "services/OrvPath.h"
#include "services/TOrvFileCalls.h"
#include "services/TOrvMaskError.h"
#include "services/TOrvNumberMask.h"
#include "services/TOrvPathError.h"

#include "TestMedia.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fills sFolder from a list of entries: "name" is an empty file, "name/" a
// folder, "name->target" a symbolic link to target (relative to the link).
void MakeEntries(const QString& sFolder, const QStringList& AEntries)
{
    // By default a failed QVERIFY in this helper records the failure and returns from the helper
    // alone, so the calling test still runs on with a partly filled folder.
    QDir folder(sFolder);
    for (const QString& entry : AEntries) {
        // For "trip_0004.png->missing" the arrow is at 13: the name is the first 13 characters and
        // the target starts at 15, after the two arrow characters. Without an arrow the index is
        // -1 and the whole entry is the name.
        const qsizetype arrow = entry.indexOf(QStringLiteral("->"));
        const QString name = arrow < 0 ? entry : entry.left(arrow);
        // Parent folders are made first, so "d_03/shot.png" needs no entry "d_03/" before it.
        // mkpath also succeeds when the folder is there already.
        QVERIFY(folder.mkpath(QFileInfo(folder.filePath(name)).path()));
        if (arrow >= 0) {
            // The target is written into the link as given and need not exist, which is how the
            // dangling links of the tables are made.
            QVERIFY2(QFile::link(entry.mid(arrow + 2), folder.filePath(name)), qPrintable(entry));
        } else if (name.endsWith(u'/')) {
            QVERIFY(folder.mkpath(name));
        } else {
            QFile file(folder.filePath(name));
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(entry));
        }
    }
}

// Both ends are included. The padding widens short numbers and never cuts long ones: prefix "x_",
// 1 to 99 and 2 digits give x_01 up to x_99, while 100 would become x_100.
QStringList Numbered(const QString& sPrefix, int AFirst, int ALast, const QString& sSuffix, int ADigits)
{
    QStringList names;
    for (int n = AFirst; n <= ALast; ++n)
        names << sPrefix + QString::number(n).rightJustified(ADigits, u'0') + sSuffix;
    return names;
}

// Every entry below sFolder, folders marked with a trailing "/".
QStringList Tree(const QString& sFolder)
{
    QStringList entries;
    // Hidden is needed to see the writers' temporary files, whose names start with a dot, and
    // System to see links that lead nowhere. Without them a left-over file could go unnoticed in
    // the comparisons.
    QDirIterator it(sFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(sFolder).relativeFilePath(it.filePath());
        // isDir follows links, so a link to a folder is marked "/" too, but the iterator does not
        // descend into it.
        entries << (it.fileInfo().isDir() ? relative + u'/' : relative);
    }
    // The order in which a folder lists its entries is arbitrary. A test that adds names to such a
    // list must sort it again before comparing.
    entries.sort();
    return entries;
}

// The marker for a file that cannot be opened keeps that case apart from an empty file, which
// gives an empty array.
QByteArray Contents(const QString& sPath)
{
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The errors that the publishing calls fail with in place of the system's,
// 0 for none, as on a file system that lacks a call or refuses it.
struct TFileFaults
{
    // The order of the fields matters, as the tests fill them by position: {EINVAL, EPERM} sets
    // Rename and Link and leaves the other three at 0.
    int Rename = 0;
    int Link = 0;
    int Create = 0;
    int Write = 0;
    int Sync = 0;
};
// The replacement calls capture nothing and read this variable each time they run, so UseFaults
// can change their behaviour without building a new table.
TFileFaults Faults;
// With a write fault, the bytes still written before the writes fail, a few
// at a time: a disk filling up on the way.
qint64 WriteRoom = 0;

// Reports an error the way the system calls do, with the reason in errno and -1 as the result.
int Failed(int AError)
{
    errno = AError;
    return -1;
}

// The entries are positional: rename, link, create, write, sync. Each passes to
// TOrvFileCalls::System when its fault is 0. They must not go through Current(), which is this
// very table while a guard lives, or they would call themselves without end.
const TOrvFileCalls FaultyCalls = {
    [](const char* sFrom, const char* sTo) {
        return Faults.Rename ? Failed(Faults.Rename) : TOrvFileCalls::System.RenameNoReplace(sFrom, sTo);
    },
    [](const char* sFrom, const char* sTo) {
        return Faults.Link ? Failed(Faults.Link) : TOrvFileCalls::System.Link(sFrom, sTo);
    },
    [](const char* sPath) { return Faults.Create ? Failed(Faults.Create) : TOrvFileCalls::System.CreateNew(sPath); },
    [](int AFd, const void* ABuffer, size_t ACount) -> ssize_t {
        // The explicit return type of this lambda is needed because Failed gives an int and the
        // system's write an ssize_t, which could not be deduced as one type.
        if (!Faults.Write)
            return TOrvFileCalls::System.Write(AFd, ABuffer, ACount);
        // The room is checked before a write and not against its size, so the last write may
        // overshoot. With room 4 and 7 bytes to write, the first call takes 3 and leaves 1, the
        // second takes 3 and leaves -2, and the third fails: 6 bytes are on disk.
        if (WriteRoom <= 0)
            return Failed(Faults.Write);
        // At most 3 bytes are taken per call, so the caller also meets short writes and has to
        // carry on with the rest.
        const ssize_t written = TOrvFileCalls::System.Write(AFd, ABuffer, std::min<size_t>(ACount, 3));
        WriteRoom -= written;
        return written;
    },
    [](int AFd) { return Faults.Sync ? Failed(Faults.Sync) : TOrvFileCalls::System.Sync(AFd); },
};

// Publishing meets AFaults until the guard goes.
auto UseFaults(const TFileFaults& AFaults, qint64 AWriteRoom = 0)
{
    // The caller must keep the returned guard in a named variable. If it were dropped, it would be
    // destroyed at once and the system's calls would be back before anything is published.
    Faults = AFaults;
    WriteRoom = AWriteRoom;
    TOrvFileCalls::Current() = FaultyCalls;
    // WriteRoom is not reset here; it is read only while a write fault is set, and the next
    // UseFaults sets it anew.
    return qScopeGuard([] {
        TOrvFileCalls::Current() = TOrvFileCalls::System;
        Faults = {};
    });
}

} // namespace

// FHome is the only field and lives as long as the object, so the home folder set up in
// initTestCase stays in place for all tests. The tests that fill folders with files make a
// QTemporaryDir of their own, which keeps one row's files out of the next.
class tst_OrvPath : public QObject
{
    Q_OBJECT

    QTemporaryDir FHome;

private slots:
    void initTestCase()
    {
        // When initTestCase fails, Qt Test runs none of the test slots, so nothing goes on with a
        // home folder that was not set up.
        QVERIFY(FHome.isValid());
        TestMedia::isolateHome(FHome.path());
    }

    void pathCombine_data()
    {
        // The rows fix when a separator is added: exactly one stands between two non-empty parts,
        // and none when either part is empty.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");

        QTest::newRow("joined") << "a" << "b" << "a/b";
        QTest::newRow("left ends in a separator") << "a/" << "b" << "a/b";
        QTest::newRow("nested") << "/x/y" << "c/d.png" << "/x/y/c/d.png";
        QTest::newRow("empty left") << "" << "b" << "b";
        QTest::newRow("empty right") << "a" << "" << "a";
        // A right part that starts at the root is complete in itself, so the left part is dropped
        // and not put before it.
        QTest::newRow("rooted right replaces left") << "a" << "/b" << "/b";
        QTest::newRow("root") << "/" << "b" << "/b";
        // The C++ literal "b\\c" is the three characters b, backslash, c. On POSIX systems only
        // "/" separates, so the backslash must come through unchanged.
        QTest::newRow("backslash is a name character") << "a" << "b\\c" << "a/b\\c";
    }

    void pathCombine()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        QCOMPARE(PathCombine(a, b), expected);
    }

    void pathChangeExt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected");

        QTest::newRow("replaced") << "a/b.txt" << ".ini" << "a/b.ini";
        // The dot is supplied when the extension lacks one, so "ini" and ".ini" give the same
        // result.
        QTest::newRow("given without dot") << "a/b.txt" << "ini" << "a/b.ini";
        QTest::newRow("appended") << "a/b" << ".ini" << "a/b.ini";
        // Only the last name is searched for a dot. In "a.d/b" the dot belongs to the folder, so
        // ".ini" is appended instead of cutting the path at "a".
        QTest::newRow("dot in a folder only") << "a.d/b" << ".ini" << "a.d/b.ini";
        QTest::newRow("last extension only") << "a/b.tar.gz" << ".ini" << "a/b.tar.ini";
        // A name that begins with its only dot has no extension: ".profile" is kept whole and gets
        // ".ini" appended.
        QTest::newRow("leading dot is the name") << "a/.profile" << ".ini" << "a/.profile.ini";
        // An empty extension takes the dot away as well, leaving "a/b" and not "a/b.".
        QTest::newRow("removed") << "a/b.txt" << "" << "a/b";
    }

    void pathChangeExt()
    {
        QFETCH(QString, path);
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        QCOMPARE(PathChangeExt(path, ext), expected);
    }

    void pathDirectoryAndFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("file in a folder") << "/a/b.txt" << "/a" << "b.txt";
        QTest::newRow("bare name") << "b.txt" << "" << "b.txt";
        // The separator is dropped from the directory except at the root, where "/" is the
        // directory itself; an empty result would mean a bare name, as in the row before.
        QTest::newRow("entry of the root") << "/b.txt" << "/" << "b.txt";
        // With a trailing separator the file name is empty and the whole path before the separator
        // is the directory, so "b" is not taken for a file.
        QTest::newRow("trailing separator") << "a/b/" << "a/b" << "";
        QTest::newRow("relative") << "a/b/c" << "a/b" << "c";
        // A directory part of 300 characters must come back uncut. The length that is refused is
        // the platform's, tested in pathDirectoryLimitIsThePlatformLimit.
        QTest::newRow("longer than 260") << QString(300, u'x') + "/f" << QString(300, u'x') << "f";
    }

    void pathDirectoryAndFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, directory);
        QFETCH(QString, fileName);
        QCOMPARE(PathDirectory(path), directory);
        QCOMPARE(PathFileName(path), fileName);
    }

    void pathDirectoryLimitIsThePlatformLimit()
    {
        // One separator, PATH_MAX - 4 letters and "/b" make PATH_MAX - 1 bytes, the longest path
        // that still leaves room for the terminating NUL. With a PATH_MAX of 4096 that is 4095
        // bytes, and its directory part, two bytes shorter, is 4093.
        const QString longest = u'/' + QString(PATH_MAX - 4, u'a') + QStringLiteral("/b");
        QCOMPARE(QFile::encodeName(longest).size(), PATH_MAX - 1);
        QCOMPARE(PathDirectory(longest).size(), PATH_MAX - 3);
        // One more character reaches PATH_MAX bytes without the NUL, which must raise although the
        // directory part alone would still fit.
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, PathDirectory(longest + u'c'));
        // Measured in the bytes the platform stores, not in characters.
        const QString wide = u'/' + QString(PATH_MAX / 2, QChar(0x00e9));
        // U+00E9 takes two bytes in UTF-8. With a PATH_MAX of 4096 this path has 2049 characters
        // but 4097 bytes, so a limit counted in characters would let it through.
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, PathDirectory(wide));
    }

    void nulIsRejected()
    {
        // A C string ends at its first NUL, so the system would take this name as "a" and act on
        // another file. Each text argument is therefore tried in turn, also those that only become
        // part of a name later, such as the mask.
        const QString bad = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, PathCombine(bad, "x"));
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, PathCombine("x", bad));
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, PathChangeExt(bad, ".ini"));
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, PathDirectory(bad));
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, PathFileName(bad));
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, AutoFileIn(bad, "", "a_%d", pmNone, true));
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, AutoFileIn(FHome.path(), bad, "a_%d", pmForceDirectories, true));
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, AutoFileIn(FHome.path(), "", bad + "_%d", pmForceDirectories, true));
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, AutoFileIn_Last(FHome.path(), "", bad + "_%d"));
        QVERIFY_THROWS_EXCEPTION(TOrvPathError, AutoFileIn_Literal(FHome.path(), bad, ".png"));
        // That this call raises is already checked above, so the block needs no failure after the
        // call; it looks only at what the error carries.
        try {
            PathCombine(bad, "x");
        } catch (const TOrvPathError& error) {
            QCOMPARE(error.Path(), bad);
            // The message is a C string too and would end at a raw NUL. It has to show the
            // character as a backslash and a zero, which is what the literal "a\\0b" spells.
            QVERIFY2(QByteArray(error.what()).contains("a\\0b"), error.what());
        }
    }

    // The folders follow the XDG settings of the user: the data home variable
    // and the documents entry of user-dirs.dirs, else their defaults below HOME.
    // Every name the file system can hold reads back to its own bytes; a
    // valid UTF-8 name reads as its text, any other shows each byte outside
    // UTF-8 as U+FFFD and is not the name of that text.
    void nativeNamesKeepEveryByte_data()
    {
        // Column bytes is the name as the file system holds it, and shown is what a reader sees.
        // Where bytes is not valid UTF-8 the two differ, and the test demands more of the path.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");

        QTest::newRow("ASCII") << QByteArray("/v/run.avi") << QStringLiteral("/v/run.avi");
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xf0\x9f\x8e\xac") << QStringLiteral("café 🎬");
        // These three bytes are the valid UTF-8 form of U+FFFD. They must stay distinct from an
        // invalid byte, which merely looks the same when shown.
        QTest::newRow("U+FFFD itself") << QByteArray("\xef\xbf\xbd") << QStringLiteral("\uFFFD");
        // Some decoders swallow a leading byte order mark. Here it is part of the name, and losing
        // it would name another file.
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfx") << QStringLiteral("\uFEFFx");
        QTest::newRow("byte order mark after a byte")
            << QByteArray("\xff\xef\xbb\xbfx") << QStringLiteral("\uFFFD\uFEFFx");
        QTest::newRow("invalid bytes") << QByteArray("bad\xff\xfe") << QStringLiteral("bad\uFFFD\uFFFD");
        QTest::newRow("lone continuation byte") << QByteArray("\x80") << QStringLiteral("\uFFFD");
        QTest::newRow("cut off at the end") << QByteArray("caf\xc3") << QStringLiteral("caf\uFFFD");
        // The two bytes E2 82 begin a three-byte character that "x" breaks off. Each of them is
        // shown as its own U+FFFD, and the "x" is not swallowed with them.
        QTest::newRow("cut off before text") << QByteArray("\xe2\x82x") << QStringLiteral("\uFFFD\uFFFDx");
        // Decoded loosely, C0 AF would be 2F, the slash, and a name would turn into a path with a
        // folder. The two bytes have to stay two invalid bytes.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\uFFFD\uFFFD");
        // ED A0 80 would decode to U+D800, half of a surrogate pair, which UTF-8 does not allow;
        // all three bytes count as invalid.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
        // F4 90 80 80 would be 0x110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD");
        // U+1F4F9's second half, U+DCF9, is also what byte 0xF9 is held as.
        QTest::newRow("surrogate pair") << QByteArray("\xf0\x9f\x93\xb9") << QStringLiteral("📹");
        // Held as UTF-16 this is DCF9, D83D DCF9, DCF9. Going back to bytes, the pair has to be
        // read as one character and only the lone halves as the byte F9; taking every DCF9 for a
        // byte would destroy the character in the middle.
        QTest::newRow("around a surrogate pair")
            << QByteArray("\xf9\xf0\x9f\x93\xb9\xf9") << QStringLiteral("\uFFFD📹\uFFFD");
        QTest::newRow("Latin-1") << QByteArray("/v/r\xe9sum\xe9.avi") << QStringLiteral("/v/r\uFFFDsum\uFFFD.avi");
    }

    void nativeNamesKeepEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);

        const QString path = PathFromNative(bytes);
        // The round trip is compared as bytes, since text that merely displays alike would hide a
        // changed name.
        QCOMPARE(QByteArray::fromStdString(PathNative(path).native()), bytes);
        QCOMPARE(PathDisplay(path), shown);
        // A valid name is held simply as its text. For any other, the path must differ from that
        // of the text it is shown as: "bad" followed by FF FE and "bad" followed by two real
        // U+FFFD are two files that look the same.
        if (bytes.isValidUtf8())
            QCOMPARE(path, shown);
        else
            QVERIFY(path != PathFromNative(shown.toUtf8()));
    }

    // A file's URL names the file's own bytes, escaped where a URL needs it;
    // a UTF-8 name's URL reads back, in Qt too, as that name.
    void urlsNameTheFilesBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("encoded");

        QTest::newRow("plain") << QByteArray("/v/run_0001.png") << QByteArray("file:///v/run_0001.png");
        QTest::newRow("spaces") << QByteArray("/my clips/a b_0001.png")
                                << QByteArray("file:///my%20clips/a%20b_0001.png");
        // The percent sign itself has to be escaped. Left alone, "%41" in a name would be read
        // back as the letter "A"; as "%2541" it comes back as "%41".
        QTest::newRow("percent signs, also before hex digits")
            << QByteArray("/v/50% off %41_0001.png") << QByteArray("file:///v/50%25%20off%20%2541_0001.png");
        // "#" and "?" would end the path part of a URL and so are escaped, as are the space and
        // the brackets; ";", "=", "&" and "+" may stand in a path as they are.
        QTest::newRow("URL delimiters") << QByteArray("/v/#1 ?a=b;c&d+e [x]_0001.png")
                                        << QByteArray("file:///v/%231%20%3Fa=b;c&d+e%20%5Bx%5D_0001.png");
        QTest::newRow("UTF-8") << QByteArray("/v/caf\xc3\xa9 \xf0\x9f\x93\xb9_0001.png")
                               << QByteArray("file:///v/caf%C3%A9%20%F0%9F%93%B9_0001.png");
        // The single byte E9 becomes %E9. Going through text first would give %C3%A9 or an escaped
        // U+FFFD, both of which name other files.
        QTest::newRow("Latin-1") << QByteArray("/v/r\xe9sum\xe9_0001.png")
                                 << QByteArray("file:///v/r%E9sum%E9_0001.png");
        QTest::newRow("invalid bytes beside UTF-8") << QByteArray("/v\xff/caf\xc3\xa9\xc3_0001.png")
                                                    << QByteArray("file:///v%FF/caf%C3%A9%C3_0001.png");
    }

    void urlsNameTheFilesBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, encoded);

        const QUrl url = PathUrl(PathFromNative(bytes));
        QVERIFY2(url.isValid(), qPrintable(url.errorString()));
        QCOMPARE(url.toEncoded(), encoded);
        QVERIFY(url.isLocalFile());
        // A fully encoded path is plain ASCII, so toLatin1 loses nothing, and undoing the escapes
        // gives the raw bytes for names in any encoding.
        QCOMPARE(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()), bytes);
        // toLocalFile returns decoded text, so it is compared only where the bytes are valid
        // UTF-8.
        if (bytes.isValidUtf8())
            QCOMPARE(url.toLocalFile(), QString::fromUtf8(bytes));
    }

    // What the window asks of the file system, by names that are bytes: a
    // name that is not UTF-8, a link to a file, and what is not a file.
    void fileQuestions_data()
    {
        // In linkTo an empty value means no link and "missing" a link whose target is not made.
        // isFile is the answer expected after following links.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("linkTo");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("isFile");
        QTest::newRow("UTF-8 file") << QByteArray("caf\xc3\xa9.png") << QByteArray("abc") << QByteArray() << false << true;
        QTest::newRow("Latin-1 file") << QByteArray("r\xe9sum\xe9.png") << QByteArray("abcd") << QByteArray() << false
                                      << true;
        QTest::newRow("empty file") << QByteArray("empty.png") << QByteArray() << QByteArray() << false << true;
        QTest::newRow("link to a file") << QByteArray("link.png") << QByteArray("ab") << QByteArray("target") << false
                                        << true;
        QTest::newRow("dangling link") << QByteArray("dangling.png") << QByteArray() << QByteArray("missing") << false
                                       << false;
        QTest::newRow("folder") << QByteArray("folder.png") << QByteArray() << QByteArray() << true << false;
    }

    void fileQuestions()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, linkTo);
        QFETCH(bool, folder);
        QFETCH(bool, isFile);
        QTemporaryDir dir;
        // The entries are made with std::filesystem because it takes names as bytes, which the
        // Latin-1 row needs.
        const std::filesystem::path native = std::filesystem::path(QFile::encodeName(dir.path()).toStdString()) / name.toStdString();
        if (folder) {
            QVERIFY(std::filesystem::create_directory(native));
        } else {
            // For a link the content goes into the target beside it, and the size expected further
            // down is therefore the target's.
            const std::filesystem::path written = linkTo.isEmpty() ? native : native.parent_path() / linkTo.toStdString();
            if (linkTo != "missing") {
                std::ofstream file(written, std::ios::binary);
                file.write(content.constData(), content.size());
                QVERIFY(file.good());
            }
            if (!linkTo.isEmpty())
                std::filesystem::create_symlink(linkTo.toStdString(), native);
        }
        const QString path = PathFromNative(QByteArray::fromStdString(native.string()));

        QCOMPARE(PathIsFile(path), isFile);
        // The listing gives bare names without their folder, and must agree with PathIsFile: it
        // leaves out the folder and the dangling link.
        QCOMPARE(PathFileNames(dir.path()).contains(PathFromNative(name)), isFile);
        const TOrvFileStamp stamp = PathStamp(path);
        // Size alone cannot tell an empty file from no file, as both give 0. The time does: it
        // differs from the default value only for a file.
        QCOMPARE(stamp.Size, std::uintmax_t(isFile ? content.size() : 0));
        QCOMPARE(stamp.Written != std::filesystem::file_time_type{}, isFile);
        // Removing asks a different question from PathIsFile: a dangling link is not a file, yet
        // it is an entry that can be removed. Only the folder is refused.
        QCOMPARE(PathRemoveFile(path), isFile || !linkTo.isEmpty());
        QVERIFY(!PathIsFile(path));
        // A link goes, not what it names; a folder stays.
        std::error_code ec;
        if (!linkTo.isEmpty() && linkTo != "missing")
            QVERIFY(std::filesystem::is_regular_file(native.parent_path() / linkTo.toStdString(), ec));
        QCOMPARE(std::filesystem::is_directory(native, ec), folder);
        // A second removal finds nothing, or the folder again, and has to say so by returning
        // false.
        QVERIFY(!PathRemoveFile(path));
        QCOMPARE(PathStamp(path), TOrvFileStamp{});
    }

    void userFolders_data()
    {
        // Both settings may be empty, meaning unset. Data home and the two expected folders are
        // relative to FHome, whose path is known only at run time.
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QByteArray>("userDirs");
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("home");

        QTest::newRow("defaults") << QByteArray() << QByteArray() << "Documents" << ".local/share";
        QTest::newRow("XDG settings") << QByteArray("xdg/data") << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n")
                                      << "Papers" << "xdg/data";
    }

    void userFolders()
    {
        QFETCH(QByteArray, dataHome);
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, documents);
        QFETCH(QString, home);

        const QString userDirsFile = FHome.filePath(".config/user-dirs.dirs");
        // The guard is made before anything is changed, so a check that fails and returns early
        // still leaves the environment and the settings file as other tests expect them.
        const auto restore = qScopeGuard([&] {
            TestMedia::isolateHome(FHome.path());
            QFile::remove(userDirsFile);
        });
        // The defaults are reached only with the variable gone, so it is removed here and not
        // merely left at the value an earlier step may have given it.
        if (dataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", QFile::encodeName(FHome.filePath(dataHome)));
        // The file object ends with this block, which closes and flushes it before the folders are
        // asked for.
        if (!userDirs.isEmpty()) {
            QVERIFY(QDir().mkpath(FHome.filePath(".config")));
            QFile file(userDirsFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(userDirs);
        }

        QCOMPARE(PathDocuments(), FHome.filePath(documents));
        QCOMPARE(PathHome(), FHome.filePath(home));
        // The shared documents folder is empty with and without the XDG settings.
        QCOMPARE(PathSharedDocuments(), QString());
    }

    void autoFileIn_data()
    {
        // With afterHighest the answer is the number after the highest in use; without it, the
        // lowest free one. An empty expected value means that no name can be given.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("afterHighest");
        QTest::addColumn<QString>("expected");

        const QString trip = QStringLiteral("trip_%.4d.png");
        QTest::newRow("none yet") << QStringList() << trip << true << "trip_0001.png";
        QTest::newRow("none yet, lowest free") << QStringList() << trip << false << "trip_0001.png";
        const QStringList gaps {"trip_0001.png", "trip_0002.png", "trip_0005.png"};
        // Numbers 1, 2 and 5 are in use. After the highest comes 6, while the next row takes the
        // first gap, 3.
        QTest::newRow("after the highest") << gaps << trip << true << "trip_0006.png";
        QTest::newRow("lowest free fills the gap") << gaps << trip << false << "trip_0003.png";
        // 9999 is the last number handed out. Once it is used, counting from the highest gives no
        // answer, although gaps remain that the other way still finds, as the next row shows.
        QTest::newRow("9999 used") << QStringList {"trip_0001.png", "trip_9999.png"} << trip << true << "";
        QTest::newRow("9999 used, lowest free") << QStringList {"trip_9999.png"} << trip << false << "trip_0001.png";
        QTest::newRow("only 9998") << QStringList {"trip_9998.png"} << trip << true << "trip_9999.png";
        // 10000 is never handed out, but a file of that number still counts as in use and blocks
        // the count. From 10001 on, files are ignored and the count starts at 1 again.
        QTest::newRow("10000 counts") << QStringList {"trip_0003.png", "trip_10000.png"} << trip << true << "";
        QTest::newRow("10001 does not") << QStringList {"trip_10001.png"} << trip << true << "trip_0001.png";
        // A file counts only if the mask would spell its number that way. 7 is written 0007 here,
        // so "trip_00007.png" is some other file.
        QTest::newRow("extra leading zero is another name") << QStringList {"trip_00007.png"} << trip << true
                                                            << "trip_0001.png";
        QTest::newRow("folder named like a candidate") << QStringList {"trip_0003.png/"} << trip << true
                                                       << "trip_0001.png";
        // Only files occupy a number. A folder of the same name is passed over in both ways of
        // counting, so its name can be the answer.
        QTest::newRow("folder taken as free") << QStringList {"trip_0001.png/"} << trip << false << "trip_0001.png";
        QTest::newRow("link to a file counts") << QStringList {"target", "trip_0004.png->target"} << trip << true
                                               << "trip_0005.png";
        QTest::newRow("dangling link does not") << QStringList {"trip_0004.png->missing"} << trip << true
                                                << "trip_0001.png";
        QTest::newRow("link to a folder does not") << QStringList {"d/", "trip_0004.png->d"} << trip << true
                                                   << "trip_0001.png";
        QTest::newRow("other names ignored")
            << QStringList {"trip_0003.png.bak", "Trip_0008.png", "trip_0009.jpg", "trip_00a1.png"} << trip << true
            << "trip_0001.png";
        QTest::newRow("no placeholder, free") << QStringList() << "fixed.png" << true << "fixed.png";
        QTest::newRow("no placeholder, free, lowest") << QStringList() << "fixed.png" << false << "fixed.png";
        QTest::newRow("no placeholder, used") << QStringList {"fixed.png"} << "fixed.png" << true << "";
        QTest::newRow("no placeholder, used, lowest") << QStringList {"fixed.png"} << "fixed.png" << false << "";
        // Two digits end the range at 99. With all of them used neither way gives a name, and
        // "x_100.png" is not offered.
        const QStringList full = Numbered("x_", 1, 99, ".png", 2);
        QTest::newRow("%.2d full") << full << "x_%.2d.png" << true << "";
        QTest::newRow("%.2d full, lowest") << full << "x_%.2d.png" << false << "";
        QTest::newRow("%.2d 99 left") << Numbered("x_", 1, 98, ".png", 2) << "x_%.2d.png" << false << "x_99.png";
        // The highest is found by value, not by text, where "s_9" would sort after "s_10".
        // "s_010.png" is not how %d writes 10 and is ignored.
        QTest::newRow("unpadded") << QStringList {"s_9.png", "s_10.png", "s_010.png"} << "s_%d.png" << true
                                  << "s_11.png";
        QTest::newRow("percent sign") << QStringList {"50%_001.png"} << "50%%_%.3d.png" << true << "50%_002.png";
        QTest::newRow("mask with a folder") << QStringList {"shots/a_01.png", "a_07.png"} << "shots/a_%.2d.png" << true
                                            << "shots/a_02.png";
        // The whole path has to name a file. "d_05" holds no shot.png and does not count, so the
        // highest is 3 and the answer 4.
        QTest::newRow("number in a folder name") << QStringList {"d_03/shot.png", "d_05/"} << "d_%.2d/shot.png"
                                                 << true << "d_04/shot.png";
    }

    void autoFileIn()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, mask);
        QFETCH(bool, afterHighest);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        MakeEntries(dir.path(), entries);
        // With pmNone the function only answers, so the folder has to look the same afterwards.
        const QStringList before = Tree(dir.path());
        const QString result = AutoFileIn(dir.path(), "", mask, pmNone, afterHighest, QDate(2024, 3, 8));
        QCOMPARE(result, expected.isEmpty() ? QString() : dir.filePath(expected));
        QCOMPARE(Tree(dir.path()), before);
    }

    // Both ways of finding the highest number in use agree, on every kind of
    // folder content.
    void highestInUseListingMatchesProbing_data()
    {
        // The highest is 0 when no number is in use. Each row is run by probing names and by
        // listing the folder, which must give the same value.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("highest");

        const QString trip = QStringLiteral("trip_%.4d.png");
        QTest::newRow("empty") << QStringList() << trip << 0;
        QTest::newRow("gaps") << QStringList {"trip_0002.png", "trip_0005.png", "trip_0031.png"} << trip << 31;
        QTest::newRow("9998") << QStringList {"trip_9998.png"} << trip << 9998;
        QTest::newRow("9999") << QStringList {"trip_0001.png", "trip_9999.png"} << trip << 9999;
        QTest::newRow("10000") << QStringList {"trip_10000.png"} << trip << 10000;
        QTest::newRow("beyond the bound") << QStringList {"trip_10001.png", "trip_0002.png"} << trip << 2;
        // Number 0 cannot be told from none in use, and does not need to be: the next number is 1
        // either way.
        QTest::newRow("zero") << QStringList {"trip_0000.png"} << trip << 0;
        QTest::newRow("folders") << QStringList {"trip_0007.png/", "trip_0003.png"} << trip << 3;
        QTest::newRow("links") << QStringList {"t", "d/", "trip_0009.png->t", "trip_0011.png->d", "trip_0012.png->gone"}
                               << trip << 9;
        QTest::newRow("names in another case")
            << QStringList {"TRIP_0007.PNG", "Trip_0008.png", "trip_0009.PNG", "trip_0002.png"} << trip << 2;
        // The listing way has to include hidden entries, which probing by name finds without
        // further care.
        QTest::newRow("hidden name") << QStringList {".h_05"} << ".h_%.2d" << 5;
        QTest::newRow("unpadded") << QStringList {"s_7", "s_07", "s_0"} << "s_%d" << 7;
        QTest::newRow("mask with a folder") << QStringList {"sub/a_4", "a_9"} << "sub/a_%d" << 4;
        QTest::newRow("missing folder in the mask") << QStringList() << "sub/a_%d" << 0;
        QTest::newRow("number in a folder name") << QStringList {"d_03/x", "d_06/"} << "d_%.2d/x" << 3;
        // Without a placeholder there is just one name. If that file exists, the highest is 10000,
        // as if the numbers were used up, which is why AutoFileIn then gives no name; if not, it
        // is 0.
        QTest::newRow("no placeholder") << QStringList {"fixed"} << "fixed" << 10000;
        QTest::newRow("no placeholder, missing") << QStringList() << "fixed" << 0;
        QTest::newRow("many") << Numbered("m_", 1, 700, "", 3) << "m_%.3d" << 700;
    }

    void highestInUseListingMatchesProbing()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, mask);
        QFETCH(int, highest);

        QTemporaryDir dir;
        MakeEntries(dir.path(), entries);
        const TOrvNumberMask parsed(mask);
        QCOMPARE(AutoFileIn_HighestInUse(dir.path(), parsed, TOrvNumberScan::Probing), highest);
        QCOMPARE(AutoFileIn_HighestInUse(dir.path(), parsed, TOrvNumberScan::Listing), highest);
    }

    // A name that is not valid UTF-8 shows as U+FFFD, yet it is not the
    // file a mask holding U+FFFD names.
    void highestInUseWithUndecodableNames()
    {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        // The first name starts with the lone byte FF, the second with the UTF-8 form of U+FFFD.
        // Both are shown alike, but only the second matches the mask below, so the highest is 3
        // and not 5.
        const QByteArrayList names {"\xff_05", "\xef\xbf\xbd_03"};
        // Qt cannot name the first file, so it could not remove the folder.
        const auto removeNames = qScopeGuard([&] {
            for (const QByteArray& name : names)
                ::unlink(folder + '/' + name);
        });
        for (const QByteArray& name : names) {
            // The names are created by system calls on raw bytes; O_EXCL makes a name that already
            // exists a failure.
            const int fd = ::open(folder + '/' + name, O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY2(fd >= 0, name.toHex().constData());
            ::close(fd);
        }
        const TOrvNumberMask mask(QString(QChar(0xfffd)) + QStringLiteral("_%.2d"));
        QCOMPARE(AutoFileIn_HighestInUse(dir.path(), mask, TOrvNumberScan::Probing), 3);
        QCOMPARE(AutoFileIn_HighestInUse(dir.path(), mask, TOrvNumberScan::Listing), 3);
    }

    void highestInUseInAFolderThatCannotBeListed()
    {
        // Root may read a folder whatever its mode, so the situation cannot be set up.
        if (geteuid() == 0)
            QSKIP("root lists every folder");
        QTemporaryDir dir;
        MakeEntries(dir.path(), {"locked/trip_0004.png"});
        const QString locked = dir.filePath("locked");
        // Without read permission the folder cannot be listed, but execute permission still lets a
        // known name be looked up. The listing way has to arrive at 4 even so, and not take the
        // folder for empty.
        QVERIFY(QFile::setPermissions(locked, QFile::ExeOwner | QFile::WriteOwner));
        const TOrvNumberMask mask(QStringLiteral("trip_%.4d.png"));
        const int probed = AutoFileIn_HighestInUse(locked, mask, TOrvNumberScan::Probing);
        const int listed = AutoFileIn_HighestInUse(locked, mask, TOrvNumberScan::Listing);
        // The mode is put back before the comparisons, because a failing one returns at once and
        // the temporary folder could then not be cleared.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
        QCOMPARE(probed, 4);
        QCOMPARE(listed, 4);
    }

    void dateMacros_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");

        // The letters are replaced wherever they stand, also within a word: on 8 March "addon" is
        // "a", "dd" and "on" and becomes "a08on".
        QTest::newRow("day inside a word") << "addon_%.4d.png" << "a08on_0001.png";
        QTest::newRow("upper case") << "IMG_YYMMDD_%.3d.jpg" << "IMG_240308_001.jpg";
        QTest::newRow("lower case") << "yymmdd_%d" << "240308_1";
        QTest::newRow("month inside a word") << "Summary_%d" << "Su03ary_1";
        // A pair counts only when both letters have the same case, so none of these four is
        // replaced.
        QTest::newRow("mixed spelling is text") << "Yy_yY_Mm_dD_%d" << "Yy_yY_Mm_dD_1";
        QTest::newRow("every occurrence") << "yyyy_%d" << "2424_1";
        // Pairs are taken from the left: the first two letters become 24 and the third is left
        // over as text.
        QTest::newRow("odd run") << "yyy_%d" << "24y_1";
    }

    void dateMacros()
    {
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QCOMPARE(AutoFileIn(dir.path(), "", mask, pmNone, true, QDate(2024, 3, 8)), dir.filePath(expected));
    }

    void dateMacrosDefaultToTheLocalDate()
    {
        QTemporaryDir dir;
        // The date is read before and after the call, since midnight may pass in between; the name
        // has to fit one of the two.
        const QDate before = QDate::currentDate();
        const QString result = AutoFileIn(dir.path(), "", "YYMMDD_%d", pmNone, true);
        const QDate after = QDate::currentDate();
        const QString name = PathFileName(result);
        QVERIFY2(name == before.toString("yyMMdd_1") || name == after.toString("yyMMdd_1"), qPrintable(name));
    }

    void dateMacrosFormTheMaskBeforeTheFormatter()
    {
        QTemporaryDir dir;
        // "dd" becomes the day first, so "%dd" leaves a stray percent sign.
        try {
            // On the 8th the mask becomes "x_%08", which has no valid placeholder. The error still
            // has to report the mask as it was given, not the replaced text.
            AutoFileIn(dir.path(), "", "x_%dd", pmNone, true, QDate(2024, 3, 8));
            QFAIL("accepted");
        } catch (const TOrvMaskError& error) {
            QCOMPARE(error.Mask(), QStringLiteral("x_%dd"));
        }
    }

    void forceDirectories()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("base/sub/deeper");
        const QString mask = QStringLiteral("YYMMDD/img_%.3d.png");
        const QDate day(2024, 3, 8);

        // Without pmForceDirectories the answer names a folder that does not exist, and asking
        // creates none of it.
        QCOMPARE(AutoFileIn(dir.path(), "base/sub/deeper", mask, pmNone, true, day), folder + "/240308/img_001.png");
        QVERIFY(!QFileInfo::exists(dir.filePath("base")));

        // With the flag every missing folder on the way is made, including the one that the mask
        // adds from the date, but not the file itself.
        QCOMPARE(AutoFileIn(dir.path(), "base/sub/deeper", mask, pmForceDirectories, true, day),
                 folder + "/240308/img_001.png");
        QCOMPARE(Tree(dir.path()), (QStringList {"base/", "base/sub/", "base/sub/deeper/", "base/sub/deeper/240308/"}));

        MakeEntries(folder, {"240308/img_001.png"});
        // pmOverwriteIfExists does not bring the used name back: with 001 present the answer is
        // 002.
        QCOMPARE(AutoFileIn(dir.path(), "base/sub/deeper", mask, pmForceDirectories | pmOverwriteIfExists, true, day),
                 folder + "/240308/img_002.png");
    }

    void forceDirectoriesWithoutAnswerCreatesOnlyTheFolder()
    {
        QTemporaryDir dir;
        MakeEntries(dir.path(), {"fixed"});
        // The mask leads from "sub" back up to "fixed", which exists and has no number to change,
        // so there is no answer. "sub" is made all the same.
        QCOMPARE(AutoFileIn(dir.path(), "sub", "../fixed", pmForceDirectories, true), QString());
        QCOMPARE(Tree(dir.path()), (QStringList {"fixed", "sub/"}));
    }

    void rejectedMasksRaise_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::newRow("conversions") << "%s%s%n";
        QTest::newRow("stray percent sign") << "50% off_%.4d.png";
        QTest::newRow("second placeholder") << "a_%d_%.2d";
        QTest::newRow("not an integer") << "a_%.4f";
    }

    void rejectedMasksRaise()
    {
        QFETCH(QString, mask);
        QTemporaryDir dir;
        // Both ways of counting have to refuse the mask, and the error carries the mask unchanged.
        for (bool afterHighest : {true, false}) {
            try {
                AutoFileIn(dir.path(), "", mask, pmForceDirectories, afterHighest);
                QFAIL("accepted");
            } catch (const TOrvMaskError& error) {
                QCOMPARE(error.Mask(), mask);
            }
        }
        try {
            AutoFileIn_Last(dir.path(), "", mask);
            QFAIL("accepted");
        } catch (const TOrvMaskError& error) {
            QCOMPARE(error.Mask(), mask);
        }
        // Although pmForceDirectories was given, a refused mask must leave nothing behind in the
        // folder.
        QVERIFY(Tree(dir.path()).isEmpty());
    }

    void autoFileInLast_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("subPath");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");

        const QString img = QStringLiteral("IMG_YYMMDD_%.3d.jpg");
        // The date letters of the mask match any digits here, not only today's date. The last name
        // in order wins: June 2024 with number 002 comes before the older file with the higher
        // number 017.
        QTest::newRow("any date")
            << QStringList {"IMG_230101_001.jpg", "IMG_240615_002.jpg", "IMG_190704_017.jpg"} << "" << img
            << "IMG_240615_002.jpg";
        // All but the first entry miss the mask: a folder, letters for the number, another case, a
        // longer suffix, seven digits for the date, two digits for the number. Several would sort
        // after the expected file, so accepting one of them would change the answer.
        QTest::newRow("only matching files")
            << QStringList {"IMG_230101_001.jpg", "IMG_991231_001.jpg/", "IMG_240615_abc.jpg", "img_250101_001.jpg",
                            "IMG_250101_001.jpg.bak", "IMG_2501010_001.jpg", "IMG_250101_01.jpg"}
            << "" << img << "IMG_230101_001.jpg";
        QTest::newRow("nothing matches") << QStringList {"IMG_240615_abc.jpg"} << "" << img << "";
        QTest::newRow("empty folder") << QStringList() << "" << img << "";
        QTest::newRow("missing folder") << QStringList {"IMG_230101_001.jpg"} << "nope" << img << "";
        QTest::newRow("sub-path") << QStringList {"a/b/IMG_230101_001.jpg", "IMG_240101_001.jpg"} << "a/b" << img
                                  << "a/b/IMG_230101_001.jpg";
        QTest::newRow("unpadded number of any length") << QStringList {"shot_123.png"} << "" << "shot_%d.png"
                                                       << "shot_123.png";
        // Only the places of the date and the number may vary. The 0 in "v0_" is plain text and
        // does not match the 1 of "v1_".
        QTest::newRow("zeros of the text stay text") << QStringList {"v1_01.png"} << "" << "v0_%.2d.png" << "";
        QTest::newRow("literal text") << QStringList {"v0_01.png", "v0_02.png"} << "" << "v0_%.2d.png" << "v0_02.png";
        QTest::newRow("no placeholder") << QStringList {"log_240101.txt", "log_240102.txt"} << "" << "log_YYMMDD.txt"
                                        << "log_240102.txt";
        QTest::newRow("folder in the mask") << QStringList {"shots/img_1.png"} << "" << "shots/img_%d.png"
                                            << "shots/img_1.png";
        // Only the last name is matched against files. A folder whose name would depend on the
        // date is not looked for, even when one that fits exists.
        QTest::newRow("date in a folder name is not searched")
            << QStringList {"240308/img_1.png", "img_1.png"} << "" << "YYMMDD/img_%d.png" << "";
        // "%%" stands for one percent sign, and the brackets are ordinary characters and not a
        // pattern.
        QTest::newRow("percent sign and brackets") << QStringList {"50% [a]_07.png"} << "" << "50%% [a]_%.2d.png"
                                                   << "50% [a]_07.png";
    }

    void autoFileInLast()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, subPath);
        QFETCH(QString, mask);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        MakeEntries(dir.path(), entries);
        QCOMPARE(AutoFileIn_Last(dir.path(), subPath, mask), expected.isEmpty() ? QString() : dir.filePath(expected));
    }

    void literal_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("expected");

        // The prefix is plain text here, not a mask: a percent sign needs no doubling and date
        // letters stay letters. The number always has four digits.
        QTest::newRow("percent sign") << QStringList() << "50% off_" << "50% off_0001.png";
        QTest::newRow("date letters") << QStringList() << "summer mmdd_" << "summer mmdd_0001.png";
        // "summer 0308_0009.png" is what the prefix would become on 8 March if date letters were
        // replaced. It must not count, so the next number is 4 and not 10.
        QTest::newRow("after the highest")
            << QStringList {"summer mmdd_0001.png", "summer mmdd_0003.png", "summer 0308_0009.png"} << "summer mmdd_"
            << "summer mmdd_0004.png";
        QTest::newRow("conversions") << QStringList {"%s%n%d_0041.png"} << "%s%n%d_" << "%s%n%d_0042.png";
        QTest::newRow("9999 used") << QStringList {"50% off_9999.png"} << "50% off_" << "";
        QTest::newRow("10000 used") << QStringList {"50% off_0002.png", "50% off_10000.png"} << "50% off_" << "";
        QTest::newRow("other videos and formats")
            << QStringList {"50% off2_0007.png", "50% off_0008.jpg", "50%% off_0009.png"} << "50% off_"
            << "50% off_0001.png";
    }

    void literal()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, prefix);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        MakeEntries(dir.path(), entries);
        QCOMPARE(AutoFileIn_Literal(dir.path(), prefix, ".png"), expected.isEmpty() ? QString() : dir.filePath(expected));
    }

    void literalPublish_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("published");
        QTest::addColumn<bool>("usedUp");

        QTest::newRow("first") << QStringList() << "run_0001.png" << false;
        QTest::newRow("after the highest") << QStringList {"run_0001.png", "run_0004.png"} << "run_0005.png" << false;
        // The dangling link does not count as a used number, so 2 is next after 1. Its name is
        // taken nonetheless, and publishing has to move on to 3 without replacing the link.
        QTest::newRow("a link to nothing in the way")
            << QStringList {"run_0001.png", "run_0002.png->gone"} << "run_0003.png" << false;
        QTest::newRow("9999 used") << QStringList {"run_9999.png"} << "" << true;
    }

    // The written file is put in place whole under the next number; until
    // then nothing of it shows under a numbered name.
    void literalPublish()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, published);
        QFETCH(bool, usedUp);
        QTemporaryDir dir;
        MakeEntries(dir.path(), entries);
        const QStringList before = Tree(dir.path());
        // The numbered files are listed before and after the temporary file is written, which
        // shows that the unfinished file is not taken for one of them.
        const QStringList numberedBefore = AutoFileIn_LiteralFiles(dir.path(), "run_", ".png");

        QFile temp;
        QString tempPath;
        QString error;
        QVERIFY2(PathOpenTemp(temp, dir.path(), tempPath, error), qPrintable(error));
        QCOMPARE(temp.write("picture"), qint64(7));
        temp.close();
        QVERIFY(QFileInfo(tempPath).isHidden());
        QCOMPARE(AutoFileIn_LiteralFiles(dir.path(), "run_", ".png"), numberedBefore);

        const TOrvPublishedFile file = AutoFileIn_LiteralPublish(dir.path(), "run_", ".png", tempPath);

        QCOMPARE(file.FileName, published.isEmpty() ? QString() : dir.filePath(published));
        QCOMPARE(file.NumbersUsedUp, usedUp);
        // Running out of numbers is told by its flag alone; the error text is for failures of the
        // system.
        QVERIFY(file.ErrorText.isEmpty());
        QStringList after = before;
        if (published.isEmpty()) {
            // Not published: the written file stays, for the writer to remove.
            after << QDir(dir.path()).relativeFilePath(tempPath);
        } else {
            // The temporary name is not added here, so the comparison of the trees also proves
            // that it is gone after publishing.
            after << published;
            QFile written(file.FileName);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), QByteArray("picture"));
        }
        after.sort();
        QCOMPARE(Tree(dir.path()), after);
    }

    void literalPublishInAMissingFolderSaysWhy()
    {
        QTemporaryDir dir;
        QFile temp;
        QString tempPath;
        QString error;
        QVERIFY(!PathOpenTemp(temp, dir.filePath("missing"), tempPath, error));
        QCOMPARE(error, qt_error_string(ENOENT));
        QVERIFY(PathOpenTemp(temp, dir.path(), tempPath, error));
        // The written file exists but the target folder does not. This has to come back as an
        // error text and not as used-up numbers, and the written file must survive it.
        const TOrvPublishedFile file = AutoFileIn_LiteralPublish(dir.filePath("missing"), "run_", ".png", tempPath);
        QVERIFY(file.FileName.isEmpty());
        QVERIFY(!file.NumbersUsedUp);
        QVERIFY(!file.ErrorText.isEmpty());
        QVERIFY(QFileInfo::exists(tempPath));
    }

    // Writers publishing in one folder at the same moment, as two copies of
    // the program would, each get a number of their own, and no file
    // replaces another.
    void literalPublishesAtOnceNeverShareANumber()
    {
        QTemporaryDir dir;
        constexpr int Writers = 6;
        constexpr int WritesEach = 25;
        // The outer list has its full size before the threads start, and each thread appends to
        // its own entry only, so no lock is used.
        QList<QStringList> published(Writers);
        std::vector<std::thread> writers;
        for (int w = 0; w < Writers; ++w)
            writers.emplace_back([&, w] {
                for (int i = 0; i < WritesEach; ++i) {
                    QFile temp;
                    QString tempPath;
                    QString error;
                    // A writer that fails just stops. Its numbers are then missing from the list,
                    // and the comparison after the join reports it on the main thread.
                    if (!PathOpenTemp(temp, dir.path(), tempPath, error))
                        return;
                    // Every file gets a content of its own, 0 to 149 over the 6 writers, so a
                    // replaced file would show as a missing content.
                    temp.write(QByteArray::number(w * WritesEach + i));
                    temp.close();
                    published[w] << AutoFileIn_LiteralPublish(dir.path(), "run_", ".png", tempPath).FileName;
                }
            });
        for (std::thread& writer : writers)
            writer.join();

        QStringList all;
        QSet<QByteArray> contents;
        for (const QStringList& names : published) {
            all << names;
            for (const QString& name : names) {
                QFile file(name);
                QVERIFY(file.open(QIODevice::ReadOnly));
                contents.insert(file.readAll());
            }
        }
        all.sort();
        QStringList expected;
        for (const QString& name : Numbered("run_", 1, Writers * WritesEach, ".png", 4))
            expected << dir.filePath(name);
        // 150 files must have exactly the numbers 1 to 150: no number given twice and none
        // skipped.
        QCOMPARE(all, expected);
        QCOMPARE(contents.size(), Writers * WritesEach);
        // No temporary file may be left beside the 150 numbered ones.
        QCOMPARE(Tree(dir.path()).size(), Writers * WritesEach);
    }

    // File systems that lack a call or refuse one: the file is published by
    // the next way that works, or the system's reason is told; either way no
    // numbered file is replaced and none is left half written. Not as root,
    // nor on a disk of a few bytes: each fault is the call's failure.
    void literalPublishOnFaultyFileSystems_data()
    {
        QTest::addColumn<int>("renameError");
        QTest::addColumn<int>("linkError");
        QTest::addColumn<int>("createError");
        QTest::addColumn<int>("writeError");
        QTest::addColumn<int>("syncError");
        // The error told, 0 when published.
        QTest::addColumn<int>("error");

        QTest::newRow("every call works") << 0 << 0 << 0 << 0 << 0 << 0;
        // The rows follow the order of the attempts: rename without replacing, then a link, then a
        // copy made from create and write. A refusal such as EINVAL or EPERM leads on to the next
        // one.
        QTest::newRow("no rename without replacing") << EINVAL << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("no rename without replacing, no link") << EINVAL << EPERM << 0 << 0 << 0 << 0;
        QTest::newRow("neither call implemented") << ENOSYS << EOPNOTSUPP << 0 << 0 << 0 << 0;
        // EROFS from the rename ends the attempt at once. The link would have worked here, so the
        // expected error shows that it was not tried as a way round.
        QTest::newRow("read-only folder") << EROFS << 0 << 0 << 0 << 0 << EROFS;
        QTest::newRow("read-only folder, copying") << EINVAL << EPERM << EROFS << 0 << 0 << EROFS;
        // The copy has already created its numbered file when the write fails, so that file has to
        // be removed again.
        QTest::newRow("disk full while copying") << EINVAL << EPERM << 0 << ENOSPC << 0 << ENOSPC;
        // The data is brought to disk as part of publishing; if that fails, no numbered file may
        // appear, even though the rename would work.
        QTest::newRow("the data cannot reach the disk") << 0 << 0 << 0 << 0 << EIO << EIO;
    }

    void literalPublishOnFaultyFileSystems()
    {
        QFETCH(int, renameError);
        QFETCH(int, linkError);
        QFETCH(int, createError);
        QFETCH(int, writeError);
        QFETCH(int, syncError);
        QFETCH(int, error);
        QTemporaryDir dir;
        // The link to nothing makes the first free number's name taken.
        MakeEntries(dir.path(), {"run_0002.png->gone"});
        // This file gets a content because MakeEntries makes empty ones, and a replaced file must
        // be recognised at the end.
        QFile first(dir.filePath("run_0001.png"));
        QVERIFY(first.open(QIODevice::WriteOnly));
        first.write("first");
        first.close();
        QFile temp;
        QString tempPath;
        QString why;
        QVERIFY2(PathOpenTemp(temp, dir.path(), tempPath, why), qPrintable(why));
        QCOMPARE(temp.write("picture"), qint64(7));
        const QStringList before = Tree(dir.path());

        TOrvPublishedFile file;
        {
            // The block limits the faults to the publishing call. The room of 4 matters only to
            // the row with a write error, where 6 of the 7 bytes of "picture" get through before
            // the failure.
            const auto faults = UseFaults({renameError, linkError, createError, writeError, syncError}, 4);
            file = AutoFileIn_LiteralPublish(dir.path(), "run_", ".png", tempPath);
        }

        QStringList expected = before;
        if (error == 0) {
            // Number 1 is a file and 2 a dangling link, so 3 is the first name that can be taken,
            // by whichever call.
            QCOMPARE(file.FileName, dir.filePath("run_0003.png"));
            QCOMPARE(file.ErrorText, QString());
            QCOMPARE(Contents(file.FileName), QByteArray("picture"));
            expected.removeOne(QDir(dir.path()).relativeFilePath(tempPath));
            expected << "run_0003.png";
            expected.sort();
        } else {
            // The written file stays, for the writer to remove.
            QCOMPARE(file.FileName, QString());
            QVERIFY(!file.NumbersUsedUp);
            QCOMPARE(file.ErrorText, qt_error_string(error));
        }
        // On an error the tree must equal the one before: the temporary file is still there and no
        // half-written "run_0003.png" has appeared.
        QCOMPARE(Tree(dir.path()), expected);
        QCOMPARE(Contents(dir.filePath("run_0001.png")), QByteArray("first"));
    }

    // A published file has the mode any new file gets under the umask, however
    // it was put in place.
    void literalPublishedModeFollowsTheUmask_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<int>("mode");

        // New files ask for mode 0666 and the umask takes bits away: 0666 without 022 is 0644, and
        // without 077 it is 0600.
        QTest::newRow("umask 022") << 022 << false << 0644;
        QTest::newRow("umask 077") << 077 << false << 0600;
        QTest::newRow("umask 022, copied") << 022 << true << 0644;
        QTest::newRow("umask 077, copied") << 077 << true << 0600;
    }

    void literalPublishedModeFollowsTheUmask()
    {
        QFETCH(int, umask);
        QFETCH(bool, copied);
        QFETCH(int, mode);
        QTemporaryDir dir;
        // The local variable hides the function of the same name, hence the "::". The umask
        // belongs to the whole process and is set before the temporary file is made; the guard
        // restores it even when a check returns early.
        const mode_t before = ::umask(mode_t(umask));
        const auto restore = qScopeGuard([before] { ::umask(before); });
        QFile temp;
        QString tempPath;
        QString why;
        QVERIFY2(PathOpenTemp(temp, dir.path(), tempPath, why), qPrintable(why));
        temp.write("picture");
        TOrvPublishedFile file;
        {
            // EINVAL for the rename and EPERM for the link leave only the copy, which creates a
            // second file and so has to arrive at the same mode by its own way.
            const auto faults = UseFaults(copied ? TFileFaults {EINVAL, EPERM} : TFileFaults {});
            file = AutoFileIn_LiteralPublish(dir.path(), "run_", ".png", tempPath);
        }
        QVERIFY2(!file.FileName.isEmpty(), qPrintable(file.ErrorText));
        struct stat published {};
        QCOMPARE(::stat(QFile::encodeName(file.FileName).constData(), &published), 0);
        // 07777 drops the bits for the file type and keeps the permissions with the set-id and
        // sticky bits, so an unexpected one of those would fail too.
        QCOMPARE(int(published.st_mode & 07777), mode);
    }

    // Cleaning a folder removes the writers' files that no writer holds any
    // more, and nothing else; a held one stays, still the writer's to publish.
    void abandonedTempsAreRemoved()
    {
        QTemporaryDir dir;
        // All of these have to stay: numbered and foreign files, names that come close to a
        // temporary one but have too few characters or a wrong one in the middle, a folder and a
        // link of fitting names, and a file in a subfolder, which is not searched.
        MakeEntries(dir.path(), {"run_0001.png", "clip.part", ".scenora-notes.txt", ".scenora-abc.part",
                                 ".scenora-ab!def.part", ".scenora-Folder.part/", ".scenora-linked.part->run_0001.png",
                                 "sub/.scenora-AbCd12.part"});
        // This file object stays open until the end of the test, which is what marks its file as
        // still in use while the folder is cleaned.
        QFile held;
        QString heldPath;
        QString why;
        QVERIFY2(PathOpenTemp(held, dir.path(), heldPath, why), qPrintable(why));
        QString abandonedPath;
        {
            // Closed as the files of a writer that was killed are.
            QFile abandoned;
            // The object goes at the end of the block and closes the file, but the file stays on
            // disk, with nobody holding it.
            QVERIFY2(PathOpenTemp(abandoned, dir.path(), abandonedPath, why), qPrintable(why));
            abandoned.write("half a picture");
        }
        // One made without a lock ever taken on it.
        MakeEntries(dir.path(), {".scenora-XyZ789.part"});
        QStringList expected = Tree(dir.path());
        expected.removeOne(QDir(dir.path()).relativeFilePath(abandonedPath));
        expected.removeOne(".scenora-XyZ789.part");

        PathRemoveAbandonedTemps(dir.path());

        QCOMPARE(Tree(dir.path()), expected);
        // Writing and publishing after the cleaning show that the open file is still the one its
        // name leads to.
        QCOMPARE(held.write("picture"), qint64(7));
        const TOrvPublishedFile file = AutoFileIn_LiteralPublish(dir.path(), "run_", ".png", heldPath);
        QCOMPARE(file.FileName, dir.filePath("run_0002.png"));
        QCOMPARE(Contents(file.FileName), QByteArray("picture"));
    }

    // A folder cleaned again and again while writers publish in it: no
    // writer loses its file, from making it to publishing it.
    void cleaningWhileWritersPublishTakesNothingOfTheirs()
    {
        QTemporaryDir dir;
        constexpr int Writers = 4;
        constexpr int WritesEach = 25;
        QList<QStringList> failures(Writers);
        // The cleaner runs as long as this count of unfinished writers is above 0, so cleaning
        // overlaps with every stage of their work.
        std::atomic<int> writing {Writers};
        std::thread cleaner([&] {
            while (writing > 0)
                PathRemoveAbandonedTemps(dir.path());
        });
        std::vector<std::thread> writers;
        for (int w = 0; w < Writers; ++w)
            writers.emplace_back([&, w] {
                for (int i = 0; i < WritesEach; ++i) {
                    QFile temp;
                    QString tempPath;
                    QString why;
                    if (!PathOpenTemp(temp, dir.path(), tempPath, why)) {
                        failures[w] << why;
                        // A failed round goes on with the next one. Leaving the function here
                        // would skip the countdown below and the cleaner would never stop.
                        continue;
                    }
                    temp.write(QByteArray::number(w * WritesEach + i));
                    // The temporary file is still open at this point and is closed only at the end
                    // of the round, so it is held without a break until it has its number.
                    const TOrvPublishedFile file = AutoFileIn_LiteralPublish(dir.path(), "run_", ".png", tempPath);
                    if (file.FileName.isEmpty())
                        failures[w] << file.ErrorText;
                }
                --writing;
            });
        for (std::thread& writer : writers)
            writer.join();
        cleaner.join();

        // Each writer must have an empty list. Comparing the lists as a whole prints the error
        // texts when one has not.
        QCOMPARE(failures, QList<QStringList>(Writers));
        QSet<QByteArray> contents;
        for (const QString& name : AutoFileIn_LiteralFiles(dir.path(), "run_", ".png"))
            contents.insert(Contents(name));
        // 4 writers with 25 rounds give 100 different contents; fewer would mean that a file was
        // lost or replaced.
        QCOMPARE(contents.size(), Writers * WritesEach);
        QCOMPARE(Tree(dir.path()).size(), Writers * WritesEach);
    }

    // Numbered files of a name that is not UTF-8 are found, numbered and
    // published under its own bytes; a UTF-8 name that shows the same is
    // another name.
    void literalNumbersKeepNativeNames_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("prefix");

        QTest::newRow("invalid bytes") << QByteArray() << QByteArray("bad\xff\xfe_");
        QTest::newRow("encoded surrogate") << QByteArray() << QByteArray("\xed\xa0\x80_");
        QTest::newRow("in the folder's name too") << QByteArray("clips\xe9") << QByteArray("r\xe9sum\xe9_");
    }

    void literalNumbersKeepNativeNames()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, prefix);
        QTemporaryDir dir;
        const QByteArray base = QFile::encodeName(dir.path()) + (folder.isEmpty() ? QByteArray() : '/' + folder);
        // Qt cannot name these files, so it could not remove them.
        const auto removeAll = qScopeGuard([&] {
            std::error_code ec;
            std::filesystem::remove_all(QFile::encodeName(dir.path()).toStdString(), ec);
        });
        // create_directories returns false for a folder that exists, as the temporary folder
        // itself does, so the result counts only when a further folder was asked for.
        QVERIFY(std::filesystem::create_directories(base.toStdString()) || folder.isEmpty());
        // The twin is the text that the prefix is shown as, written in UTF-8. It looks the same on
        // screen but has other bytes, so it names other files.
        const QByteArray twin = PathDisplay(PathFromNative(prefix)).toUtf8();
        // The twin's number 7 is higher than the prefix's 3. If the two were mixed up, the next
        // number would be 8 and not 4.
        for (const QByteArray& name : {prefix + "0001.png", prefix + "0003.png", twin + "0007.png"}) {
            const int fd = ::open(base + '/' + name, O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY2(fd >= 0, name.toHex().constData());
            ::close(fd);
        }
        const QString path = PathFromNative(base);
        const QString start = PathFromNative(prefix);
        const auto native = [](const QString& sPath) { return QByteArray::fromStdString(PathNative(sPath).native()); };

        const QStringList files = AutoFileIn_LiteralFiles(path, start, ".png");
        QCOMPARE(files.size(), 2);
        QCOMPARE(native(files[0]), base + '/' + prefix + "0001.png");
        QCOMPARE(native(files[1]), base + '/' + prefix + "0003.png");
        QCOMPARE(native(AutoFileIn_Literal(path, start, ".png")), base + '/' + prefix + "0004.png");
        // None of the prefixes holds a percent sign or a pair of date letters, so used as a mask
        // it stands for the same files as the literal prefix.
        QCOMPARE(native(AutoFileIn(path, {}, start + "%.4d.png", pmNone, true)), base + '/' + prefix + "0004.png");
        QCOMPARE(native(AutoFileIn_Last(path, {}, start + "%.4d.png")), base + '/' + prefix + "0003.png");

        QFile temp;
        QString tempPath;
        QString error;
        QVERIFY2(PathOpenTemp(temp, path, tempPath, error), qPrintable(error));
        temp.close();
        const TOrvPublishedFile file = AutoFileIn_LiteralPublish(path, start, ".png", tempPath);
        QCOMPARE(file.ErrorText, QString());
        QCOMPARE(native(file.FileName), base + '/' + prefix + "0004.png");
        // The name is looked up by raw bytes through the system, without the path functions whose
        // conversions are being tested.
        QVERIFY(::access(base + '/' + prefix + "0004.png", F_OK) == 0);
        // The twin goes on from its own 7 and is not affected by the file just published.
        QCOMPARE(native(AutoFileIn_Literal(path, PathFromNative(twin), ".png")), base + '/' + twin + "0008.png");
    }

    void literalFiles()
    {
        QTemporaryDir dir;
        MakeEntries(dir.path(),
                    {"run_0010.png", "run_0001.png", "run_9999.png", "run_0003.png", "run_10000.png", "run_00002.png",
                     "run_0000.png", "run_0004.png/", "run_0005.png->run_0001.png", "run_0006.png->gone",
                     "walk_0002.png", "run_0007.jpg", "run_0008.png.bak", "Run_0011.png"});
        // Numbers 1 to 9999 in their four-digit spelling are listed in order, the link to a file
        // among them. 0 and 10000, the five-digit 00002, the folder, the dangling link and the
        // names with another prefix, suffix or case are left out.
        const QStringList expected {dir.filePath("run_0001.png"), dir.filePath("run_0003.png"),
                                    dir.filePath("run_0005.png"), dir.filePath("run_0010.png"),
                                    dir.filePath("run_9999.png")};
        QCOMPARE(AutoFileIn_LiteralFiles(dir.path(), "run_", ".png"), expected);

        MakeEntries(dir.path(), {"50% off mmdd_0002.png", "50% off mmdd_0001.png"});
        QCOMPARE(AutoFileIn_LiteralFiles(dir.path(), "50% off mmdd_", ".png"),
                 (QStringList {dir.filePath("50% off mmdd_0001.png"), dir.filePath("50% off mmdd_0002.png")}));

        // A folder that does not exist gives an empty list and raises no error.
        QCOMPARE(AutoFileIn_LiteralFiles(dir.filePath("missing"), "run_", ".png"), QStringList());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The include after it brings in
// the meta-object code, which has to be part of this source because the Q_OBJECT class is declared
// here and not in a header.
QTEST_GUILESS_MAIN(tst_OrvPath)
#include "tst_OrvPath.moc"
