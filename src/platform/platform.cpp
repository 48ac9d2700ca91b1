/*
 * Gathers the program's Linux services: paths of the program and its settings, local dates, random
 * numbers, file and folder queries and changes, bounded file reads, UTF-8 and case handling, a
 * lock that keeps to one running instance, opening targets in outside programs, and console
 * output. Most file calls return 0 or the errno value. Local dates are Unix seconds shifted by the
 * zone offset, converted both ways by UnixToLocalDate and LocalDateToUnix. KeepStandardStreamsOpen
 * puts /dev/null on closed standard descriptors and records them, and WriteConsoleLine then
 * refuses those streams.
 */
#include "platform/platform.h"

#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <mutex>
#include <poll.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <wctype.h>

// readlink adds no terminator, so the length it returns bounds the string; a failed read gives an
// empty path.
std::string ProgramPath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    return std::string(buf, static_cast<size_t>(n));
}

// When the program path could not be read, FolderPart gives empty and ./ is used so a name can
// still be appended.
std::string ProgramFolder() {
    std::string folder = FolderPart(ProgramPath());
    return folder.empty() ? "./" : folder;
}

// XDG_CONFIG_HOME counts only when absolute; otherwise HOME/.config, with /tmp used for an unset
// or empty HOME.
std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config";
}

// A local date is Unix seconds plus the zone offset in force at that moment, so its UTC breakdown
// reads as local wall time: at UTC+2, Unix 0 gives 7200. The result is narrowed to 32 bits.
int32_t UnixToLocalDate(int64_t unixTime) {
    time_t t = static_cast<time_t>(unixTime);
    struct tm local {};
    localtime_r(&t, &local);
    return static_cast<int32_t>(unixTime + local.tm_gmtoff);
}

// The inverse: the value is broken down as UTC to get wall-clock fields, which mktime then reads
// as local time, deciding daylight saving itself; at UTC+2, 7200 gives back 0.
int64_t LocalDateToUnix(int32_t localDate) {
    time_t t = static_cast<time_t>(localDate);
    struct tm fields {};
    gmtime_r(&t, &fields);
    fields.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&fields));
}

int32_t LocalDateNow() {
    return UnixToLocalDate(static_cast<int64_t>(time(nullptr)));
}

// hardware_concurrency may report 0 when unknown, so at least 1 is given.
int ProcessorCount() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// One engine, seeded once from random_device on first use and shared by all threads under the
// mutex; both bounds are inclusive, so RandomInt(0, 25) gives one of 26 values.
int RandomInt(int lo, int hi) {
    static std::mutex lock;
    static std::mt19937 engine{std::random_device{}()};
    std::lock_guard<std::mutex> guard(lock);
    return std::uniform_int_distribution<int>(lo, hi)(engine);
}

// -1 when the path is empty or cannot be examined, -2 for a folder; links are followed, so a link
// reports the size of its target.
int64_t FileSize(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) return -1;
    if (S_ISDIR(st.st_mode)) return -2;
    return static_cast<int64_t>(st.st_size);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Anything that exists and is not a folder counts, devices and FIFOs included.
bool IsFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Compares device and inode after following links, so two paths naming one file, or a link and its
// target, match; a missing or empty path gives false.
bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (a.empty() || b.empty() || stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int IdentifyFile(const std::string& path, FileIdentity& identity) {
    if (path.empty()) return ENOENT;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno;
    identity.device = static_cast<uint64_t>(st.st_dev);
    identity.inode = static_cast<uint64_t>(st.st_ino);
    return 0;
}

// The bits 0777 are narrowed by the umask; an existing name counts as success even when it is no
// folder.
int MakeFolder(const std::string& path) {
    if (path.empty()) return ENOENT;
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

// Starting at index 1 keeps the root slash of an absolute path from being a prefix of its own;
// a/b/c makes a, a/b and a/b/c in turn. mkdir's EEXIST is let through, so the final check gives
// ENOTDIR when the whole path exists as something other than a folder.
int MakeFolders(const std::string& path) {
    if (path.empty()) return ENOENT;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (!IsFolder(part) && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
        }
    }
    return IsFolder(path) ? 0 : ENOTDIR;
}

int RenameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0 ? 0 : errno;
}

// Adds only the owner's write bit and keeps the rest; stat and chmod follow links, so a link's
// target is changed.
int ClearReadOnly(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno;
    return chmod(path.c_str(), st.st_mode | S_IWUSR) == 0 ? 0 : errno;
}

// Only whole seconds of the modification time are kept.
int GetModificationTime(const std::string& path, int32_t& localDate) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno;
    localDate = UnixToLocalDate(static_cast<int64_t>(st.st_mtim.tv_sec));
    return 0;
}

// The local date goes back to Unix seconds with no fraction; no flag is given, so a link's target
// gets the time.
int SetModificationTime(const std::string& path, int32_t localDate) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // access time stays
    times[1].tv_sec = static_cast<time_t>(LocalDateToUnix(localDate));
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : errno;
}

// Opening a folder for reading succeeds, so folders are turned away by IsFolder; any other file, a
// FIFO or device included, is read with no size limit until read gives 0 bytes.
int ReadWholeFile(const std::string& path, std::string& data) {
    data.clear();
    File file;
    bool regular = false;
    uint64_t size = 0;
    if (int error = file.OpenForReading(path); error != 0) return error;
    if (int error = file.Describe(regular, size); error != 0) return error;
    if (IsFolder(path)) return EISDIR;
    char buf[65536];
    size_t n = 0;
    while (true) {
        if (int error = file.Read(buf, sizeof buf, n); error != 0) return error;
        if (n == 0) return 0;
        data.append(buf, n);
    }
}

// kMissing only for a path that does not exist; any other open failure, a file that is not
// regular, or one over maxBytes gives kRefused before reading. The loop counts again, so with
// maxBytes 100 a file that grew to 150 bytes is refused and data left empty.
FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string& data) {
    data.clear();
    // Opening never waits, not even on a FIFO without a writer.
    File file;
    if (int error = file.OpenForReading(path); error != 0)
        return error == ENOENT ? FileRead::kMissing : FileRead::kRefused;
    bool regular = false;
    uint64_t size = 0;
    if (file.Describe(regular, size) != 0 || !regular || size > maxBytes) return FileRead::kRefused;
    data.reserve(static_cast<size_t>(size));
    char buf[65536];
    size_t n = 0;
    while (true) {
        if (file.Read(buf, sizeof buf, n) != 0 || data.size() + n > maxBytes) {
            // A read error, or a file that grew past the bound while it was read.
            data.clear();
            return FileRead::kRefused;
        }
        if (n == 0) break;
        data.append(buf, n);
    }
    return FileRead::kRead;
}

// Names come in the order readdir gives them, unsorted; a stream that fails midway ends the list
// with 0 returned.
int ListFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = opendir(folder.c_str());
    if (!dir) return errno;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    closedir(dir);
    return 0;
}

// The result ends in a slash so a file name can be appended; empty when getcwd fails, as for a
// path longer than the buffer.
std::string WorkingFolder() {
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) return "";
    std::string folder = buffer;
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The umask can only be read by setting it, so it is set to 0 and put straight back; a umask of
// 022 gives 0644.
unsigned NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Keeps the trailing slash: /a/b.png gives /a/, and a bare name gives empty.
std::string FolderPart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Unlike FolderPart, a backslash also ends the folder part.
std::string FilePart(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Splits at the last dot: photo.tar.gz gives photo.tar and gz, a name without a dot has an empty
// extension, and .hidden has an empty stem.
NameParts SplitExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {std::string(name), ""};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

namespace {

// UTF-8 decoding of one code point; returns false on a malformed sequence.
bool DecodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
    // The lead byte gives the length: 0xxxxxxx one, 110xxxxx two, 1110xxxx three, 11110xxx four; a
    // continuation byte or 11111xxx as lead gives 0 and fails, and on any failure i is left
    // unchanged.
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d >> 6) != 2) return false;
        cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms, values past U+10FFFF and surrogates are refused: C0 80 decodes to 0, below
    // the two-byte minimum of 0x80.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
    return true;
}

// The length is chosen by range: U+00E9 becomes the two bytes C3 A9.
void EncodeUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Created once, trying C.UTF-8 and then en_US.UTF-8, and kept until the program ends; null when
// neither exists.
locale_t Utf8Locale() {
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (!l) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    return loc;
}

// Decodes and maps one code point at a time, copying malformed bytes singly; without a UTF-8
// locale only ASCII code points are mapped, through the process locale, and the rest pass
// unchanged.
template <typename Map> std::string MapCase(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    locale_t loc = Utf8Locale();
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t start = i;
        if (!DecodeUtf8(text, i, cp)) {
            out += text[start]; // keep a stray byte as it is
            i = start + 1;
            continue;
        }
        if (loc)
            cp = static_cast<char32_t>(map(static_cast<wint_t>(cp), loc));
        else if (cp < 0x80)
            cp = static_cast<char32_t>(map(static_cast<wint_t>(cp), loc));
        EncodeUtf8(cp, out);
    }
    return out;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// Windows-1252 code points of the bytes 0x80 to 0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Empty input is valid; any malformed, overlong or surrogate sequence fails.
bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp;
        if (!DecodeUtf8(bytes, i, cp)) return false;
    }
    return true;
}

// Valid UTF-8 is kept as it is; otherwise every byte is read as Windows-1252 and re-encoded, bytes
// from 0xA0 up keeping their value as code point, so 0xE9 becomes U+00E9. A byte can grow to
// three, so the reservation is only a first size.
std::string DecodeAnsiOrUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        char32_t cp = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c;
        EncodeUtf8(cp, out);
    }
    return out;
}

// Plain ASCII maps alike in every locale, so no locale is loaded for it.
std::string ToUpperText(std::string_view text) {
    // Any byte of 0x80 or more sends the text through MapCase, which maps each code point singly,
    // so one character never becomes several.
    if (IsAscii(text)) return AsciiUpper(text);
    return MapCase(text, [](wint_t c, locale_t l) { return l ? towupper_l(c, l) : towupper(c); });
}

std::string ToLowerText(std::string_view text) {
    if (IsAscii(text)) return AsciiLower(text);
    return MapCase(text, [](wint_t c, locale_t l) { return l ? towlower_l(c, l) : towlower(c); });
}

// Only a to z change; every other byte, UTF-8 sequences included, is copied as it is.
std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Only ASCII letters fold; strings of different byte lengths never match, and every other byte
// must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Only the space character is trimmed, where TrimBlanks also takes tabs; all-space or empty text
// gives empty.
std::string TrimSpaces(std::string_view text) {
    size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return "";
    size_t e = text.find_last_not_of(' ');
    return std::string(text.substr(b, e - b + 1));
}

std::string TrimBlanks(std::string_view text) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) return "";
    size_t e = text.find_last_not_of(" \t");
    return std::string(text.substr(b, e - b + 1));
}

namespace {

// The per-user folder of the lock when the runtime folder cannot hold it: made when
// missing, and used only when it is a folder of this user's (no link) that nobody else
// may enter. "" when there is none.
std::string PrivateLockFolder() {
    // TMPDIR counts only when absolute; trailing slashes are stripped so the folder name has no
    // doubled slash.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string folder = base + "/brelvix-" + std::to_string(getuid());
    // EEXIST is let through, but the entry is then checked with lstat, so a link, a file or
    // another user's folder under the name is refused.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return "";
    // Access is narrowed to the owner alone when others have any.
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return "";
    return folder;
}

// Opens and locks one lock file. kUnavailable when it cannot be opened or locked for a
// reason other than another holder.
InstanceLock LockFile(const std::string& path, int& handle) {
    // Created owner-only; O_NOCTTY keeps a terminal device from becoming the controlling terminal,
    // and fstat turns away anything not regular.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return InstanceLock::kUnavailable;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return InstanceLock::kUnavailable;
    }
    int status;
    // Exclusive and non-blocking, retried only when a signal interrupts it; EWOULDBLOCK means
    // another process holds it. The descriptor stays open while the lock is held, since closing it
    // drops the lock.
    while ((status = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (status != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? InstanceLock::kHeldByAnother : InstanceLock::kUnavailable;
    }
    handle = fd;
    return InstanceLock::kTaken;
}

} // namespace

// Slashes in the title become underscores so the name stays one entry. The runtime folder is tried
// first, and only kUnavailable there falls back to the private folder; handle stays -1 unless the
// result is kTaken.
InstanceLock AcquireInstanceLock(const std::string& title, int& handle) {
    handle = -1;
    std::string name = title;
    for (char& c : name)
        if (c == '/') c = '_';
    name += ".lock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        InstanceLock result = LockFile(std::string(runtime) + "/" + name, handle);
        if (result != InstanceLock::kUnavailable) return result;
    }
    const std::string folder = PrivateLockFolder();
    if (folder.empty()) return InstanceLock::kUnavailable;
    return LockFile(folder + "/" + name, handle);
}

// Sets handle to -1, so a second release does nothing.
void ReleaseInstanceLock(int& handle) {
    if (handle < 0) return;
    flock(handle, LOCK_UN);
    close(handle);
    handle = -1;
}

namespace {

ExternalOpener& Opener() {
    static ExternalOpener opener;
    return opener;
}

// Forks twice: the first child forks the grandchild and exits at once, so waitpid returns quickly
// and the grandchild, running xdg-open in its own session with standard streams on /dev/null, is
// reparented away from this process and leaves no zombie. SIGPIPE is reset because exec keeps an
// ignored signal ignored; 127 marks an exec failure.
void LaunchDetached(const std::string& target) {
    pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
        if (fork() == 0) {
            setsid();
            signal(SIGPIPE, SIG_DFL);
            int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, 0);
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execlp("xdg-open", "xdg-open", target.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

// A set opener takes over entirely; otherwise xdg-open is started and this returns without waiting
// for it to finish.
void OpenExternal(const std::string& target) {
    if (Opener())
        Opener()(target);
    else
        LaunchDetached(target);
}

void SetExternalOpener(ExternalOpener opener) {
    Opener() = std::move(opener);
}

// An escape sequence that terminals read as the window title; nothing is written when stdout is
// not a terminal.
void ConsoleSetTitle(const std::string& title) {
    if (isatty(STDOUT_FILENO)) {
        std::fprintf(stdout, "\033]0;%s\007", title.c_str());
        std::fflush(stdout);
    }
}

namespace {

// Standard streams that were closed when the program started: they stand on /dev/null
// and take no lines.
bool gClosedAtStart[3] = {false, false, false};

// One line and its line end, flushed: 0, or the error number when any part of it was not
// written. The error state is cleared so that each line reports for itself.
int WriteConsoleLine(std::FILE* stream, const std::string& line) {
    // fileno gives 1 or 2 for stdout and stderr, indexing gClosedAtStart.
    if (gClosedAtStart[fileno(stream)]) return EBADF;
    // errno is zeroed so the value kept is one a failing call set; each step runs even after an
    // earlier one failed, and EIO is reported when no call set errno.
    errno = 0;
    bool ok = std::fwrite(line.data(), 1, line.size(), stream) == line.size();
    ok = std::fputc('\n', stream) != EOF && ok;
    ok = std::fflush(stream) == 0 && ok;
    ok = !std::ferror(stream) && ok;
    const int error = errno;
    std::clearerr(stream);
    return ok ? 0 : error != 0 ? error : EIO;
}

} // namespace

// Checks descriptors 0 to 2 with F_GETFD, and only EBADF marks one as closed. Putting /dev/null
// there means files opened later are never given 0, 1 or 2, where console output would land in
// them.
void KeepStandardStreamsOpen() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        gClosedAtStart[fd] = true;
        int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        // The lowest free number is taken, which is this one; anything else is closed.
        if (opened >= 0 && opened != fd) close(opened);
    }
}

// A write to a closed pipe then fails with EPIPE, which WriteConsoleLine reports, instead of
// ending the program.
void IgnoreBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

int ConsoleWriteLine(const std::string& line) {
    return WriteConsoleLine(stdout, line);
}

// stdout is flushed first so its pending lines come before the error line, and its error state is
// cleared so a failed flush here does not show in the next ConsoleWriteLine.
int ConsoleWriteError(const std::string& line) {
    std::fflush(stdout);
    std::clearerr(stdout);
    return WriteConsoleLine(stderr, line);
}

// A terminal is put in non-canonical, no-echo mode with VMIN and VTIME 0 so one keystroke is
// readable without Enter, input is awaited for up to 10 ms, and the settings are put back. A byte,
// end of input, or an input that cannot be polled gives true, so a closed or broken input reads as
// a key.
bool ConsoleReadKey() {
    int fd = STDIN_FILENO;
    bool tty = isatty(fd);
    struct termios saved {};
    if (tty && tcgetattr(fd, &saved) == 0) {
        struct termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &raw);
    } else {
        tty = false;
    }
    bool got = false;
    struct pollfd p {
        fd, POLLIN, 0
    };
    int ready = poll(&p, 1, 10);
    if (ready < 0 || (p.revents & (POLLERR | POLLNVAL)))
        got = true; // no usable input
    else if (ready > 0) {
        char c;
        ssize_t n = read(fd, &c, 1);
        // EAGAIN and EINTR mean no byte this time and give false.
        got = n >= 0 || (errno != EAGAIN && errno != EINTR); // a byte, or end of input
    }
    if (tty) tcsetattr(fd, TCSANOW, &saved);
    return got;
}
