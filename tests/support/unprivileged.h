// Runs as a user without privileges, whom file permissions stop: the superuser passes
// every permission check, so a test of a refused read or write drops to this user when
// the tests run as root. A normal user is stopped by permissions already and runs as
// itself.
#pragma once

#include "test_support.h"

#include <functional>
#include <string>
#include <sys/types.h>

// The user and group a run as root drops to ("nobody" on Debian).
inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

// True when the tests run as root and so drop their privileges for such runs.
bool DropsPrivileges();

// Makes a file or folder the unprivileged user's own when the tests run as root (so
// that only its permission bits stop that user); nothing otherwise. True on success.
bool GiveToUnprivilegedUser(const std::string& path);
// Gives it back to the user the tests run as. True on success.
bool TakeBackFromUnprivilegedUser(const std::string& path);

// Runs body as the unprivileged user: in a child process that drops its privileges
// when the tests run as root, in this process otherwise. Returns what body returns
// (0 to 254), or -1 when the child could not be started or could not drop them.
int RunWithoutPrivileges(const std::function<int()>& body);

// A copy of the brelvix executable and its libraries in a folder of its own that the
// unprivileged user can enter, whatever folder the build lies in (a clone in /root,
// mode 0700, is closed to that user). The sanitizers' suppression files named in the
// environment are copied beside it, so that the copy starts as that user too.
class UnprivilegedProgram {
  public:
    UnprivilegedProgram();
    UnprivilegedProgram(const UnprivilegedProgram&) = delete;
    UnprivilegedProgram& operator=(const UnprivilegedProgram&) = delete;

    // Why the tests, running as root, have no way to drop their privileges; empty
    // when they have one or need none.
    const std::string& Impossible() const { return impossible_; }
    // Empty when the copy is ready; otherwise what went wrong in making it.
    const std::string& Problem() const { return problem_; }
    // The copied executable.
    const std::string& Path() const { return path_; }
    // A shell command prefix that runs the command after it as the unprivileged user,
    // with the environment pointed at the copied suppression files; empty when the
    // tests do not run as root.
    const std::string& Prefix() const { return prefix_; }

  private:
    TempFolder folder_;
    std::string impossible_;
    std::string problem_;
    std::string path_;
    std::string prefix_;
};
