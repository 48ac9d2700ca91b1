/*
 * Lets tests that run as root meet the refusals that file permissions give other users.
 * RunWithoutPrivileges forks a child that drops to the fixed user and group before running the
 * body. UnprivilegedProgram copies the executable and its pieces into an open temporary folder and
 * builds a setpriv prefix that runs a shell command as that user. The chown helpers hand a path to
 * that user and back. When the tests do not run as root, each function passes straight through:
 * the body runs here, the prefix stays empty and the path is the built executable.
 */
#include "unprivileged.h"

#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

// The sanitizer settings that may name a suppression file.
constexpr const char* kSanitizerVariables[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS",
                                               "TSAN_OPTIONS"};

// The pieces of the program beside the executable: its libraries and the window module.
bool IsProgramPiece(const std::string& name) {
    // Files in the executable's folder whose names start with these are copied beside the copy.
    return name.starts_with("libbrelvix") || name.starts_with("brelvix-");
}

bool CopyOpenToAll(const fs::path& from, const fs::path& to, fs::perms mode) {
    std::error_code ec;
    // Overwriting replaces a file left there earlier, so the copy always matches the build.
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) return false;
    fs::permissions(to, mode, ec);
    return !ec;
}

} // namespace

bool DropsPrivileges() {
    return geteuid() == 0;
}

bool GiveToUnprivilegedUser(const std::string& path) {
    // A run that is not root succeeds here without changing anything.
    return !DropsPrivileges() || chown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup) == 0;
}

bool TakeBackFromUnprivilegedUser(const std::string& path) {
    return !DropsPrivileges() || chown(path.c_str(), getuid(), getgid()) == 0;
}

int RunWithoutPrivileges(const std::function<int()>& body) {
    if (!DropsPrivileges()) return body();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The groups are cleared and the group is set before the user, because once setuid has
        // dropped root the process may no longer change them. The getuid check confirms that the
        // drop really took place.
        if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedGroup) != 0 ||
            setuid(kUnprivilegedUser) != 0 || getuid() != kUnprivilegedUser)
            _exit(255);
        // _exit leaves the child without running this process's exit handlers and static
        // destructors a second time.
        _exit(body());
    }
    int status = 0;
    // A child that failed to drop, or was ended by a signal, gives -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

UnprivilegedProgram::UnprivilegedProgram() {
    path_ = BrelvixPath();
    if (!DropsPrivileges()) return;
    if (access(kSetpriv, X_OK) != 0) {
        impossible_ = std::string(kSetpriv) + " is missing: no way to run without privileges";
        return;
    }
    constexpr fs::perms kOpen = fs::perms::owner_all | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec;
    std::error_code ec;
    // The folder is opened for others to read and enter, so the unprivileged user can reach the
    // copy.
    fs::permissions(folder_.path, kOpen, ec);
    const fs::path program(BrelvixPath());
    const fs::path copy = fs::path(folder_.path) / program.filename();
    // The && stops any further copying after the first failure, and ec also catches a folder that
    // could not be listed.
    bool copied = !ec && CopyOpenToAll(program, copy, kOpen);
    for (const fs::directory_entry& entry : fs::directory_iterator(program.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (IsProgramPiece(name) && entry.is_regular_file(ec))
            copied = copied && CopyOpenToAll(entry.path(), fs::path(folder_.path) / name, kOpen);
    }
    if (!copied || ec) {
        problem_ = "the program could not be copied into " + folder_.path;
        return;
    }
    // path_ moves to the copy only once everything was copied; on failure it stays the built
    // executable.
    path_ = copy.string();

    // The sanitizer variables follow env, so they are set in the environment of the command that
    // comes after the prefix.
    prefix_ = std::string(kSetpriv) + " --reuid=" + std::to_string(kUnprivilegedUser) +
              " --regid=" + std::to_string(kUnprivilegedGroup) + " --clear-groups env";
    for (const char* variable : kSanitizerVariables) {
        const char* value = std::getenv(variable);
        if (!value) continue;
        // Options are separated by colons; a suppression file is copied and renamed.
        std::string options;
        std::string rest = value;
        // For example, halt_on_error=1:suppressions=/x/l.supp in LSAN_OPTIONS becomes
        // halt_on_error=1:suppressions=<folder>/LSAN_OPTIONS.supp, and every other option is kept
        // as it was.
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            std::string option = rest.substr(0, colon);
            rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
            const std::string key = "suppressions=";
            if (option.starts_with(key)) {
                const fs::path suppressions =
                    fs::path(folder_.path) / (std::string(variable) + ".supp");
                if (!CopyOpenToAll(option.substr(key.size()), suppressions, kOpen)) {
                    problem_ =
                        "the suppression file of " + std::string(variable) + " could not be copied";
                    return;
                }
                option = key + suppressions.string();
            }
            options += (options.empty() ? "" : ":") + option;
        }
        prefix_ += " " + std::string(variable) + "=" + ShellQuote(options);
    }
    // The trailing space lets a caller append the command directly after the prefix.
    prefix_ += " ";
}
