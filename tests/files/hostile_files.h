#pragma once
// Helpers for tests of files under hostile conditions: special files made in a
// test folder, and a call run in a child process that is ended when it blocks,
// so that a FIFO that would hang the program fails the test instead of hanging it.

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace qdx::testing_files {

// Runs `call` in a child process; true when it returns within `seconds` (the
// child is ended by an alarm otherwise) and reports success.
inline bool FinishesInChild(const std::function<bool()>& call, unsigned seconds = 30) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::alarm(seconds);
    ::_exit(call() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// A character device that behaves as /dev/null, made in the test folder so that
// a faulty writer replaces it and not the system's own (needs the right to make
// device nodes, which a test run as root has).
inline bool MakeNullDevice(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

inline bool IsCharDevice(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

inline bool IsFifo(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace qdx::testing_files
