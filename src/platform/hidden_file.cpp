#include "platform/hidden_file.h"

#include "platform/platform.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace {

// The signals that end the program on a user's or the system's request.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSlots = kTemporaryFileSlots;
// Tries at a free temporary name before giving up.
constexpr int kNameTries = 16;

// A slot is claimed (Filling), then its path is written. A name the program makes goes
// on through Reserved (the path is there, no file yet) and Making (the file is being
// made under it) to Ready; a name registered as it stands is Ready at once. The handler
// reads only the path of a Making or a Ready slot, which no thread writes.
enum SlotState : int { kFree = 0, kFilling = 1, kReserved = 2, kMaking = 3, kReady = 4 };
struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX]{};
};
static_assert(std::atomic<int>::is_always_lock_free);

// Zero at load time, with no code run at start-up: a slot's pages are touched only
// once a file uses it.
constinit Slot gSlots[kSlots];
struct sigaction gPrevious[std::size(kSignals)];
std::once_flag gHandlersOnce;
// Set by a handler before it looks at the slots: from then on no name is made, so
// none can appear after the handler has removed those it found.
constinit std::atomic<bool> gEnding{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// How long a handler waits for a file being made to have its name (one try a
// millisecond): only a stuck file system takes that long.
constexpr int kMakingWaits = 5000;
std::atomic<TemporaryNameHook> gNameHook{nullptr};

// Removes every recorded temporary file, then lets the signal do what it did before:
// end the program (the default action, raised again) or reach the handler that was
// there first. Only async-signal-safe calls.
void RemoveTemporaryFiles(int signal, siginfo_t* info, void* context) {
    const int saved = errno;
    gEnding.store(true);
    for (Slot& slot : gSlots) {
        // A file being made is waited for: its thread blocks these signals meanwhile,
        // so it is never this thread, and it goes on.
        int state = slot.state.load();
        for (int i = 0; state == kMaking && i < kMakingWaits; ++i) {
            const struct timespec millisecond { 0, 1000000 };
            nanosleep(&millisecond, nullptr);
            state = slot.state.load();
        }
        if (state == kMaking || state == kReady) unlink(slot.path);
    }
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] != signal) continue;
        const struct sigaction& previous = gPrevious[i];
        if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction) {
            previous.sa_sigaction(signal, info, context);
            gEnding.store(false); // that handler let the program go on
        } else if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
                   previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
            gEnding.store(false);
        } else {
            // Delivered once this handler returns, since the signal is blocked in it.
            sigaction(signal, &previous, nullptr);
            raise(signal);
        }
    }
    errno = saved;
}

void InstallHandlers() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction current {};
        if (sigaction(kSignals[i], nullptr, &current) != 0) continue;
        // A signal the program was started to ignore (nohup, a background job) stays so.
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
        gPrevious[i] = current;
        struct sigaction mine {};
        mine.sa_sigaction = RemoveTemporaryFiles;
        mine.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&mine.sa_mask);
        sigaction(kSignals[i], &mine, nullptr);
    }
}

// For tests: BRELVIX_TEST_NO_TMPFILE makes every file visible while it is written, as
// on a file system without O_TMPFILE. A hidden file also needs /proc to be named.
bool HiddenFilesPossible() {
    return std::getenv("BRELVIX_TEST_NO_TMPFILE") == nullptr && access("/proc/self/fd", X_OK) == 0;
}

// The file a chain of symbolic links leads to (the path itself when it is no link); empty
// for a chain that does not end.
std::string FollowLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char buffer[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) return path;
        const std::string link(buffer, static_cast<size_t>(n));
        path = link.starts_with('/') ? link : FolderPart(path) + link;
    }
    return "";
}

std::string RandomLetters(int count) {
    std::string letters;
    for (int i = 0; i < count; ++i)
        letters += static_cast<char>('a' + RandomInt(0, 25));
    return letters;
}

} // namespace

namespace {

// A slot holding the path, in the state given; -1 when every slot is taken or the path
// is too long.
int TakeSlot(const std::string& path, SlotState state) {
    if (path.empty() || path.size() >= PATH_MAX) return -1;
    std::call_once(gHandlersOnce, InstallHandlers);
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!gSlots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(gSlots[i].path, path.c_str(), path.size() + 1);
        gSlots[i].state.store(state);
        return i;
    }
    return -1;
}

// Blocks the ending signals on this thread while it lives: a handler that runs on
// another thread meanwhile can wait for what this one does.
class EndingSignalsBlocked {
  public:
    EndingSignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : kSignals)
            sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~EndingSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
    EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

  private:
    sigset_t saved_;
};

// Makes a file under name with make(name) (0, or the error number when it cannot) so
// that the handlers always know the name while it exists: the slot is taken before the
// file is made, and no file is made once a handler has begun to remove them. 0 with the
// slot in slot, or the error number when nothing was made.
template <class Make> int MakeRecordedName(const std::string& name, Make& make, int& slot) {
    const EndingSignalsBlocked blocked;
    slot = TakeSlot(name, kReserved);
    if (slot < 0) return name.size() >= PATH_MAX ? ENAMETOOLONG : EAGAIN;
    if (const TemporaryNameHook hook = gNameHook.load()) hook(name);
    gSlots[slot].state.store(kMaking);
    if (gEnding.load()) { // the program is ending: the handler may have passed this slot
        gSlots[slot].state.store(kFree);
        slot = -1;
        return EINTR;
    }
    if (int error = make(name); error != 0) {
        gSlots[slot].state.store(kFree);
        slot = -1;
        return error;
    }
    gSlots[slot].state.store(kReady);
    return 0;
}

} // namespace

int RegisterTemporaryFile(const std::string& path) {
    return TakeSlot(path, kReady);
}

void SetTemporaryNameHook(TemporaryNameHook hook) {
    gNameHook.store(hook);
}

void UnregisterTemporaryFile(int slot) {
    if (slot >= 0 && slot < kSlots) gSlots[slot].state.store(kFree);
}

int HiddenFile::Open(const std::string& finalPath, unsigned mode, NameMaker temporaryName) {
    Abandon();
    final_ = finalPath;
    makeName_ = std::move(temporaryName);
    temporary_.clear();
    hidden_ = false;
    std::string folder = FolderPart(finalPath);
    if (folder.empty()) folder = "./";
    if (HiddenFilesPossible()) {
        file_ = File(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (file_.IsOpen()) {
            hidden_ = true;
            return 0;
        }
        // The file system (or an old kernel, which reads O_TMPFILE as a folder) cannot.
        const int error = errno;
        if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) return error;
    }
    return OpenVisible(mode);
}

template <class Make> int HiddenFile::ClaimTemporaryName(Make make) {
    for (int i = 0; i < kNameTries; ++i) {
        const std::string name = makeName_();
        int slot = -1;
        const int error = MakeRecordedName(name, make, slot);
        if (error == 0) {
            temporary_ = name;
            named_ = true;
            slot_ = slot;
            return 0;
        }
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

int HiddenFile::OpenVisible(unsigned mode) {
    return ClaimTemporaryName(
        [this, mode](const std::string& name) { return file_.CreateNew(name, mode); });
}

int HiddenFile::LinkToTemporaryName() {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", file_.descriptor());
    return ClaimTemporaryName([&self](const std::string& name) {
        return linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    });
}

int HiddenFile::Commit(bool sync) {
    if (!file_.IsOpen()) return EBADF;
    auto fail = [this](int error) {
        Abandon();
        return error;
    };
    if (sync)
        if (int error = file_.Sync(); error != 0) return fail(error);
    if (hidden_) {
        // A new final name is given to the file at once: no other name ever shows it.
        // Only a file that replaces another needs a temporary name to be renamed from.
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", file_.descriptor());
        if (linkat(AT_FDCWD, self, AT_FDCWD, final_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            if (int error = file_.Close(); error != 0) {
                unlink(final_.c_str());
                return fail(error);
            }
            return 0;
        }
        if (const int error = errno; error != EEXIST) return fail(error);
        if (int error = LinkToTemporaryName(); error != 0) return fail(error);
    }
    if (int error = file_.Close(); error != 0) return fail(error);
    if (std::rename(temporary_.c_str(), final_.c_str()) != 0) {
        const int error = errno;
        return fail(error);
    }
    Unname();
    return 0;
}

void HiddenFile::Abandon() {
    file_.Close();
    if (named_) unlink(temporary_.c_str());
    Unname();
}

void HiddenFile::Unname() {
    named_ = false;
    UnregisterTemporaryFile(slot_);
    slot_ = -1;
}

int ReplaceFileAtomically(const std::string& path, std::string_view data, unsigned newFileMode) {
    const std::string target = FollowLinks(path);
    if (target.empty()) return ELOOP;
    // Only a regular file is ever replaced (never a device or a FIFO a link leads to).
    // It keeps its permission bits and, where allowed, its owner.
    unsigned mode = newFileMode & 07777;
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return EINVAL;
    if (exists) mode = st.st_mode & 07777;

    HiddenFile file;
    if (int error = file.Open(target, mode, [&target] { return target + "." + RandomLetters(6); });
        error != 0)
        return error;
    if (exists && (st.st_uid != geteuid() || st.st_gid != getegid())) {
        // Where the owner cannot be given back, the copy stays ours.
        const int owned = fchown(file.fd(), st.st_uid, st.st_gid);
        (void)owned;
    }
    // Exactly these bits, whatever the umask.
    if (fchmod(file.fd(), mode) != 0) return errno; // the file goes with its handle
    if (int error = file.file().Write(data.data(), data.size()); error != 0) return error;
    return file.Commit(true);
}
