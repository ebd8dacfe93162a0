#include "services/OrvPath.h"

#include "services/TOrvFileCalls.h"
#include "services/TOrvMaskError.h"
#include "services/TOrvNumberMask.h"
#include "services/TOrvPathError.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStandardPaths>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The date macros of AutoFileIn_Last match any two characters; NUL stands for
// them because no real path can hold it.
constexpr QChar AnyChar = QChar(0);

void CheckPath(const QString& sPath)
{
    if (sPath.contains(QChar(0)))
        throw TOrvPathError(sPath, QStringLiteral("a path cannot hold a NUL character"));
}

QString JoinPath(const QString& sPath1, const QString& sPath2)
{
    if (sPath1.isEmpty())
        return sPath2;
    if (sPath2.isEmpty())
        return sPath1;
    if (sPath2.startsWith(u'/'))
        return sPath2;
    if (sPath1.endsWith(u'/'))
        return sPath1 + sPath2;
    return sPath1 + u'/' + sPath2;
}

// The length of the well-formed UTF-8 sequence ABytes starts with, 0 when it
// starts with none (Unicode's table of well-formed byte sequences: no
// overlong forms, no surrogates, nothing past U+10FFFF).
qsizetype Utf8SequenceLength(QByteArrayView ABytes)
{
    const auto lead = quint8(ABytes.front());
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    quint8 secondLow = 0x80;
    quint8 secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (ABytes.size() < length || quint8(ABytes[1]) < secondLow || quint8(ABytes[1]) > secondHigh)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (quint8(ABytes[i]) < 0x80 || quint8(ABytes[i]) > 0xBF)
            return 0;
    }
    return length;
}

// The byte that position i of sPath holds for PathFromNative, or -1 for a
// character of text. A surrogate pair is text: i then moves onto its second half.
int HeldByte(QStringView sPath, qsizetype& i)
{
    const char16_t c = sPath[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < sPath.size() && QChar::isLowSurrogate(sPath[i + 1].unicode())) {
        ++i;
        return -1;
    }
    return c >= 0xDC80 && c <= 0xDCFF ? int(c - 0xDC00) : -1;
}

// What a name stands for once links are followed: not_found when nothing
// does, none when it cannot be told.
fs::file_type TypeOf(const fs::path& APath)
{
    std::error_code ec;
    return fs::status(APath, ec).type();
}

// The same for a listed entry, from the type the listing already read except
// for links, which are followed.
fs::file_type TypeOf(const fs::directory_entry& AEntry)
{
    std::error_code ec;
    if (AEntry.is_regular_file(ec))
        return fs::file_type::regular;
    if (AEntry.is_directory(ec))
        return fs::file_type::directory;
    return AEntry.status(ec).type();
}

// A number is in use when anything but a folder exists under its name.
bool InUse(fs::file_type AType)
{
    return fs::exists(fs::file_status(AType)) && AType != fs::file_type::directory;
}

bool IsRegularFile(fs::file_type AType)
{
    return AType == fs::file_type::regular;
}

using TPresent = bool (*)(fs::file_type);

// The entry's name, every byte kept.
QString EntryName(const fs::directory_entry& AEntry)
{
    const std::string& path = AEntry.path().native();
    return PathFromNative(QByteArrayView(path).sliced(path.rfind('/') + 1));
}

QString ReplaceDateMacros(QString sMask, const QString& sYear, const QString& sMonth, const QString& sDay)
{
    return sMask.replace(QStringLiteral("yy"), sYear)
        .replace(QStringLiteral("YY"), sYear)
        .replace(QStringLiteral("mm"), sMonth)
        .replace(QStringLiteral("MM"), sMonth)
        .replace(QStringLiteral("dd"), sDay)
        .replace(QStringLiteral("DD"), sDay);
}

// Errors name the mask the caller gave, not its date-replaced form; the
// replacements keep every position.
TOrvNumberMask ParseMask(const QString& sReplaced, const QString& sAutoFileMask)
{
    try {
        return TOrvNumberMask(sReplaced);
    } catch (const TOrvMaskError& error) {
        throw TOrvMaskError(sAutoFileMask, error.Reason());
    }
}

// The candidate paths as one mask: joining puts the folder in front of the
// mask's text the same way for every number.
TOrvNumberMask CandidateMask(const QString& sFolder, const TOrvNumberMask& AMask)
{
    const QString one = AMask.Format(1);
    const QString path = JoinPath(sFolder, one);
    return AMask.WithPrefix(path.left(path.size() - one.size() + AMask.Prefix().size()));
}

// The numbers from 1 to AMax whose candidate is present, read from one listing
// of the candidates' folder; nullopt when that cannot answer (the number lies in
// a folder name, or the folder exists but cannot be listed).
std::optional<std::vector<int>> ListedNumbers(const TOrvNumberMask& ACandidates, int AMax, TPresent APresent)
{
    if (!ACandidates.HasPlaceholder() || ACandidates.Suffix().contains(u'/'))
        return std::nullopt;
    const QString& head = ACandidates.Prefix();
    const qsizetype slash = head.lastIndexOf(u'/');
    const QString folder = head.left(slash + 1);
    const TOrvNumberMask names = ACandidates.WithPrefix(head.mid(slash + 1));

    std::error_code ec;
    fs::directory_iterator entry(folder.isEmpty() ? fs::path(".") : PathNative(folder), ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
            return std::vector<int>();
        return std::nullopt;
    }
    std::vector<int> numbers;
    for (const fs::directory_iterator end; entry != end; entry.increment(ec)) {
        const QString name = EntryName(*entry);
        int number = names.NumberOf(name);
        const bool exact = number >= 0;
        // Names differing in case are tested too: in a folder that ignores case
        // (vfat, casefolded ext4) the candidate's own name finds them.
        if (number < 0)
            number = names.NumberOf(name, Qt::CaseInsensitive);
        if (number < 1 || number > AMax)
            continue;
        if (APresent(exact ? TypeOf(*entry) : TypeOf(PathNative(ACandidates.Format(number)))))
            numbers.push_back(number);
    }
    if (ec)
        return std::nullopt;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::vector<int> NumbersPresent(const TOrvNumberMask& ACandidates, int AMax, TPresent APresent, TOrvNumberScan AScan)
{
    if (AScan == TOrvNumberScan::Listing) {
        if (auto listed = ListedNumbers(ACandidates, AMax, APresent))
            return *listed;
    }
    std::vector<int> numbers;
    for (int n = 1; n <= AMax; ++n) {
        if (APresent(TypeOf(PathNative(ACandidates.Format(n)))))
            numbers.push_back(n);
    }
    return numbers;
}

int HighestInUse(const TOrvNumberMask& ACandidates, TOrvNumberScan AScan)
{
    const int bound = ACandidates.Bound();
    // Every number names the same file, so one test decides them all.
    if (AScan == TOrvNumberScan::Listing && !ACandidates.HasPlaceholder())
        return InUse(TypeOf(PathNative(ACandidates.Format(1)))) ? bound : 0;
    const std::vector<int> numbers = NumbersPresent(ACandidates, bound, InUse, AScan);
    return numbers.empty() ? 0 : numbers.back();
}

void ForceDirectories(const QString& sFolder)
{
    // A folder that cannot be made is not reported: the name is returned all the same.
    std::error_code ec;
    fs::create_directories(PathNative(sFolder), ec);
}

QString NumberedFile(const QString& sFolder, const TOrvNumberMask& AMask, TOrvPathModes APathModes,
                     bool AAfterHighest)
{
    CheckPath(sFolder);
    CheckPath(AMask.Format(1));
    const bool force = APathModes.testFlag(pmForceDirectories);
    if (force && !sFolder.isEmpty())
        ForceDirectories(sFolder);

    const TOrvNumberMask candidates = CandidateMask(sFolder, AMask);
    const int bound = AMask.Bound();
    int number = 0;
    if (AAfterHighest) {
        const int highest = HighestInUse(candidates, TOrvNumberScan::Listing);
        if (highest < bound - 1)
            number = highest + 1;
    } else if (!AMask.HasPlaceholder()) {
        number = InUse(TypeOf(PathNative(candidates.Format(1)))) ? 0 : 1;
    } else {
        for (int n = 1; n < bound; ++n) {
            if (!InUse(TypeOf(PathNative(candidates.Format(n))))) {
                number = n;
                break;
            }
        }
    }
    if (number == 0)
        return {};
    const QString result = candidates.Format(number);
    if (force) {
        const QString folder = PathDirectory(result);
        if (!folder.isEmpty())
            ForceDirectories(folder);
    }
    return result;
}

// True when sText is sPattern, each AnyChar of which stands for any one
// character. Compared by hand: Qt's regular expressions refuse text that
// holds the bytes PathFromNative keeps.
bool MatchesWildcards(QStringView sText, QStringView sPattern)
{
    if (sText.size() != sPattern.size())
        return false;
    for (qsizetype i = 0; i < sText.size(); ++i) {
        if (sPattern[i] != AnyChar && sPattern[i] != sText[i])
            return false;
    }
    return true;
}

// The name sName is sHead, a number of at least AMinDigits digits, and sTail,
// with AnyChar standing for any one character; without a number (AMinDigits
// 0) it is sHead alone.
bool MatchesNumbered(QStringView sName, QStringView sHead, int AMinDigits, QStringView sTail)
{
    if (AMinDigits == 0)
        return MatchesWildcards(sName, sHead);
    const qsizetype digits = sName.size() - sHead.size() - sTail.size();
    if (digits < AMinDigits)
        return false;
    const QStringView number = sName.sliced(sHead.size(), digits);
    return MatchesWildcards(sName.first(sHead.size()), sHead) && MatchesWildcards(sName.last(sTail.size()), sTail)
        && std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Opens sPath by its own bytes with the flags of open(2) and hands the
// descriptor to AFile, which closes it.
bool PathOpenNative(QFile& AFile, const QString& sPath, int AFlags, QIODevice::OpenMode AMode)
{
    const int fd = ::open(PathNative(sPath).c_str(), AFlags | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (AFile.open(fd, AMode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

// A writer's file to be published (PathOpenTemp's): ".scenora-", six letters
// or digits, ".part".
constexpr std::string_view TempHead = ".scenora-";
constexpr std::string_view TempTail = ".part";
constexpr int TempRandomLength = 6;
constexpr std::string_view TempRandomChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string NewTempName()
{
    std::string name(TempHead);
    for (int i = 0; i < TempRandomLength; ++i)
        name += TempRandomChars[QRandomGenerator::global()->bounded(int(TempRandomChars.size()))];
    return name += TempTail;
}

bool IsTempName(std::string_view sName)
{
    if (sName.size() != TempHead.size() + TempRandomLength + TempTail.size() || !sName.starts_with(TempHead)
        || !sName.ends_with(TempTail))
        return false;
    const std::string_view random = sName.substr(TempHead.size(), TempRandomLength);
    return random.find_first_not_of(TempRandomChars) == std::string_view::npos;
}

// The open file AFd is the one the name APath stands for (not a link to it).
bool IsNamedBy(int AFd, const fs::path& APath)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(AFd, &open) == 0 && ::lstat(APath.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

// The errors of a file system that does not have the call at all, rather
// than one that refused it for this file.
bool IsUnsupported(int AError)
{
    return AError == EINVAL || AError == ENOSYS || AError == EOPNOTSUPP || AError == EPERM;
}

// The whole of the open file ASource as the new file ATarget, for a file
// system that can neither rename without replacing nor link: an existing
// ATarget is never opened, and one made here that could not be written whole
// is removed again. 0, or -1 with errno set.
int CopyToNew(const TOrvFileCalls& ACalls, int ASource, const fs::path& ATarget)
{
    const int target = ACalls.CreateNew(ATarget.c_str());
    if (target < 0)
        return -1;
    const auto failed = [&] {
        const int error = errno;
        ::close(target);
        ::unlink(ATarget.c_str());
        errno = error;
        return -1;
    };
    char buffer[64 * 1024];
    for (off_t offset = 0;;) {
        const ssize_t read = ::pread(ASource, buffer, sizeof buffer, offset);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return failed();
        if (read == 0)
            break;
        for (ssize_t written = 0; written < read;) {
            const ssize_t n = ACalls.Write(target, buffer + written, size_t(read - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return failed();
            written += n;
        }
        offset += read;
    }
    if (ACalls.Sync(target) != 0)
        return failed();
    // Network file systems may tell of a failed write only now.
    if (::close(target) != 0) {
        const int error = errno;
        ::unlink(ATarget.c_str());
        errno = error;
        return -1;
    }
    return 0;
}

// The folder's entries reach the disk too, so that a published name survives
// a crash. Not every file system can sync a folder; the file is in place by
// then all the same.
void SyncFolder(const TOrvFileCalls& ACalls, const fs::path& AFolder)
{
    const int folder = ::open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ACalls.Sync(folder);
    ::close(folder);
}

} // namespace

QString PathCombine(const QString& sPath1, const QString& sPath2)
{
    CheckPath(sPath1);
    CheckPath(sPath2);
    return JoinPath(sPath1, sPath2);
}

QString PathChangeExt(const QString& sPath, const QString& sExt)
{
    CheckPath(sPath);
    CheckPath(sExt);
    const qsizetype nameStart = sPath.lastIndexOf(u'/') + 1;
    const qsizetype dot = sPath.lastIndexOf(u'.');
    const QString base = dot > nameStart ? sPath.left(dot) : sPath;
    if (sExt.isEmpty() || sExt.startsWith(u'.'))
        return base + sExt;
    return base + u'.' + sExt;
}

QString PathDirectory(const QString& sPath)
{
    CheckPath(sPath);
    if (PathNative(sPath).native().size() >= PATH_MAX)
        throw TOrvPathError(sPath, QStringLiteral("longer than the platform's path limit of %1 bytes").arg(PATH_MAX));
    const qsizetype slash = sPath.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    if (slash == 0)
        return QStringLiteral("/");
    return sPath.left(slash);
}

QString PathFileName(const QString& sPath)
{
    CheckPath(sPath);
    return sPath.mid(sPath.lastIndexOf(u'/') + 1);
}

QString PathFromNative(QByteArrayView ABytes)
{
    // A name may start with U+FEFF, whose bytes Qt's plain decoding drops.
    QStringDecoder text(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    if (ABytes.isValidUtf8())
        return text.decode(ABytes);
    QString path;
    path.reserve(ABytes.size());
    qsizetype textStart = 0;
    for (qsizetype i = 0; i < ABytes.size();) {
        if (const qsizetype length = Utf8SequenceLength(ABytes.sliced(i))) {
            i += length;
            continue;
        }
        path += text.decode(ABytes.sliced(textStart, i - textStart));
        path += QChar(char16_t(0xDC00 + quint8(ABytes[i])));
        textStart = ++i;
    }
    return path + text.decode(ABytes.sliced(textStart));
}

fs::path PathNative(const QString& sPath)
{
    std::string bytes;
    qsizetype textStart = 0;
    for (qsizetype i = 0; i < sPath.size(); ++i) {
        const qsizetype at = i;
        const int byte = HeldByte(sPath, i);
        if (byte < 0)
            continue;
        bytes += QStringView(sPath).sliced(textStart, at - textStart).toUtf8().toStdString();
        bytes += char(byte);
        textStart = i + 1;
    }
    bytes += QStringView(sPath).sliced(textStart).toUtf8().toStdString();
    return fs::path(std::move(bytes));
}

QString PathDisplay(const QString& sPath)
{
    QString shown = sPath;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const qsizetype at = i;
        if (HeldByte(shown, i) >= 0)
            shown[at] = QChar::ReplacementCharacter;
    }
    return shown;
}

QUrl PathUrl(const QString& sPath)
{
    // Escaped as QUrl and the desktop escape a path: the characters a path
    // may hold as they are stay.
    const fs::path native = PathNative(sPath);
    return QUrl::fromEncoded(
        "file://" + QByteArray::fromStdString(native.native()).toPercentEncoding("/!$&'()*+,;=:@"), QUrl::StrictMode);
}

bool PathIsFile(const QString& sPath)
{
    std::error_code ec;
    return fs::is_regular_file(PathNative(sPath), ec);
}

TOrvFileStamp PathStamp(const QString& sPath)
{
    const fs::path file = PathNative(sPath);
    std::error_code ec;
    TOrvFileStamp stamp;
    stamp.Size = fs::file_size(file, ec);
    if (ec)
        return {};
    stamp.Written = fs::last_write_time(file, ec);
    return ec ? TOrvFileStamp{} : stamp;
}

bool PathRemoveFile(const QString& sPath)
{
    const fs::path file = PathNative(sPath);
    std::error_code ec;
    return !fs::is_directory(file, ec) && fs::remove(file, ec);
}

QStringList PathFileNames(const QString& sFolder)
{
    QStringList names;
    std::error_code ec;
    for (fs::directory_iterator entry(PathNative(sFolder), ec), end; !ec && entry != end; entry.increment(ec)) {
        std::error_code typeError;
        if (entry->is_regular_file(typeError))
            names << PathFromNative(entry->path().filename().native());
    }
    return names;
}

bool PathOpenRead(QFile& AFile, const QString& sPath)
{
    return PathOpenNative(AFile, sPath, O_RDONLY, QIODevice::ReadOnly);
}

bool PathOpenWrite(QFile& AFile, const QString& sPath)
{
    return PathOpenNative(AFile, sPath, O_WRONLY | O_CREAT | O_TRUNC, QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QString PathDocuments()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString PathSharedDocuments()
{
    return {};
}

QString PathHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString AutoFileIn(const QString& sPath, const QString& sSubPath, const QString& sAutoFileMask,
                   TOrvPathModes APathModes, bool AAfterHighest, const QDate& AToday)
{
    const QString replaced = ReplaceDateMacros(sAutoFileMask, AToday.toString(u"yy"), AToday.toString(u"MM"),
                                               AToday.toString(u"dd"));
    const TOrvNumberMask mask = ParseMask(replaced, sAutoFileMask);
    const QString folder = sSubPath.isEmpty() ? sPath : PathCombine(sPath, sSubPath);
    return NumberedFile(folder, mask, APathModes, AAfterHighest);
}

QString AutoFileIn_Last(const QString& sPath, const QString& sSubPath, const QString& sAutoFileMask)
{
    CheckPath(sAutoFileMask);
    const QString any2(2, AnyChar);
    const TOrvNumberMask mask = ParseMask(ReplaceDateMacros(sAutoFileMask, any2, any2, any2), sAutoFileMask);
    const QString folder = PathCombine(sPath, sSubPath);
    if (!folder.isEmpty() && TypeOf(PathNative(folder)) != fs::file_type::directory)
        return {};

    const TOrvNumberMask candidates = CandidateMask(folder, mask);
    if (candidates.Suffix().contains(u'/'))
        return {};
    const QString& head = candidates.Prefix();
    const qsizetype slash = head.lastIndexOf(u'/');
    const QString searchFolder = head.left(slash + 1);
    if (searchFolder.contains(AnyChar))
        return {};
    const QString nameHead = head.mid(slash + 1);
    const int minDigits = candidates.HasPlaceholder() ? qMax(candidates.Digits(), 1) : 0;

    std::error_code ec;
    fs::directory_iterator entry(searchFolder.isEmpty() ? fs::path(".") : PathNative(searchFolder), ec);
    QStringList found;
    for (const fs::directory_iterator end; !ec && entry != end; entry.increment(ec)) {
        const QString name = EntryName(*entry);
        if (MatchesNumbered(name, nameHead, minDigits, candidates.Suffix()) && InUse(TypeOf(*entry)))
            found << name;
    }
    if (found.isEmpty())
        return {};
    std::sort(found.begin(), found.end());
    return searchFolder + found.last();
}

QString AutoFileIn_Literal(const QString& sFolder, const QString& sPrefix, const QString& sSuffix)
{
    return NumberedFile(sFolder, TOrvNumberMask::Literal(sPrefix, 4, sSuffix), pmNone, true);
}

TOrvPublishedFile AutoFileIn_LiteralPublish(const QString& sFolder, const QString& sPrefix, const QString& sSuffix,
                                            const QString& sTempFile)
{
    const TOrvFileCalls& calls = TOrvFileCalls::Current();
    const TOrvNumberMask mask = TOrvNumberMask::Literal(sPrefix, 4, sSuffix);
    const fs::path temp = PathNative(sTempFile);
    TOrvPublishedFile published;
    const int source = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        published.ErrorText = qt_error_string(errno);
        return published;
    }
    const auto closeSource = qScopeGuard([source] { ::close(source); });
    // The data is on the disk before a name shows it, so that a crash never
    // leaves a numbered file that is empty or cut short.
    if (calls.Sync(source) != 0) {
        published.ErrorText = qt_error_string(errno);
        return published;
    }
    enum class TWay { Rename, Link, Copy } way = TWay::Rename;
    // A name taken since the folder was read, or in the way without counting
    // as in use (a link to nothing), passes the file on to the next number.
    for (int number = AutoFileIn_HighestInUse(sFolder, mask, TOrvNumberScan::Listing) + 1; number < mask.Bound();
         ++number) {
        const QString name = PathCombine(sFolder, mask.Format(number));
        const fs::path target = PathNative(name);
        int moved = -1;
        if (way == TWay::Rename) {
            moved = calls.RenameNoReplace(temp.c_str(), target.c_str());
            if (moved != 0 && IsUnsupported(errno))
                way = TWay::Link;
        }
        if (way == TWay::Link) {
            moved = calls.Link(temp.c_str(), target.c_str());
            if (moved == 0)
                ::unlink(temp.c_str());
            else if (IsUnsupported(errno))
                way = TWay::Copy;
        }
        // The name shows the file while it is copied: no way is left that
        // shows it whole at once.
        if (way == TWay::Copy) {
            moved = CopyToNew(calls, source, target);
            if (moved == 0)
                ::unlink(temp.c_str());
        }
        if (moved == 0) {
            SyncFolder(calls, PathNative(sFolder));
            published.FileName = name;
            return published;
        }
        if (errno != EEXIST) {
            published.ErrorText = qt_error_string(errno);
            return published;
        }
    }
    published.NumbersUsedUp = true;
    return published;
}

bool PathOpenTemp(QFile& AFile, const QString& sFolder, QString& sTempFile, QString& sError)
{
    const fs::path folder = PathNative(sFolder);
    // A name another writer took is tried again with other letters, as
    // mkstemp does.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = folder / NewTempName();
        // Made as any new file is, not with mkstemp's mode 0600: the published
        // file keeps this one's mode, which the umask (or the folder's default
        // ACL) sets, applied by the kernel itself; reading the umask would
        // change it for every thread for a moment.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            sError = qt_error_string(errno);
            return false;
        }
        // Locked while the writer holds it open, so that cleaning the folder
        // (PathRemoveAbandonedTemps) passes it over. A file system without
        // locks leaves it unlocked, and a cleaner there cannot lock it either.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // A cleaner that came between the making and the locking took it.
        if (!IsNamedBy(fd, name)) {
            ::close(fd);
            continue;
        }
        sTempFile = PathFromNative(name.native());
        if (AFile.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
            return true;
        sError = AFile.errorString();
        ::unlink(name.c_str());
        ::close(fd);
        return false;
    }
    sError = qt_error_string(EEXIST);
    return false;
}

void PathRemoveAbandonedTemps(const QString& sFolder)
{
    std::error_code ec;
    for (fs::directory_iterator entry(PathNative(sFolder), ec), end; !ec && entry != end; entry.increment(ec)) {
        const fs::path& path = entry->path();
        if (!IsTempName(path.filename().native()))
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat file {};
        // Only a file no writer holds; the name is checked again under the
        // lock, since the writer may have published it and let it go meanwhile.
        if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && IsNamedBy(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

QStringList AutoFileIn_LiteralFiles(const QString& sFolder, const QString& sPrefix, const QString& sSuffix)
{
    const TOrvNumberMask mask = TOrvNumberMask::Literal(sPrefix, 4, sSuffix);
    CheckPath(sFolder);
    CheckPath(mask.Format(1));
    const TOrvNumberMask candidates = CandidateMask(sFolder, mask);
    QStringList files;
    for (int number : NumbersPresent(candidates, mask.Bound() - 1, IsRegularFile, TOrvNumberScan::Listing))
        files << candidates.Format(number);
    return files;
}

int AutoFileIn_HighestInUse(const QString& sFolder, const TOrvNumberMask& AMask, TOrvNumberScan AScan)
{
    CheckPath(sFolder);
    CheckPath(AMask.Format(1));
    return HighestInUse(CandidateMask(sFolder, AMask), AScan);
}
