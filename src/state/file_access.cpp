#include "state/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "state/strings.h"

namespace qdx {
namespace {

std::string systemReason(int err) { return std::strerror(err != 0 ? err : EIO); }

// The reason a file of this kind is not read or replaced.
std::string kindReason() { return Str(936); }

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes all of `content` to `fd`; 0 or the error number.
int writeAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno != 0 ? errno : EIO;
    }
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Syncs a folder after a name in it changed. Some file systems cannot sync a
// folder (EINVAL); the data themselves are synced already then.
int syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int err = 0;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
  ::close(fd);
  return err;
}

// The file a writer writes to: the name itself, or the file a symbolic link at
// that name leads to. False with the reason for a link to nothing or a loop.
bool resolveTarget(const std::string& path, std::string& target, std::string& reason) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    target = path;
    return true;
  }
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) {
    reason = errno == ENOENT ? Str(938) : systemReason(errno);
    return false;
  }
  target = buffer;
  return true;
}

// Writes through to a character device; anything else that is opened there
// (a FIFO swapped in) is refused without waiting for a reader.
std::string writeThrough(const std::string& target, const std::string& content) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return systemReason(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    ::close(fd);
    return kindReason();
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  int err = writeAll(fd, content);
  if (::close(fd) != 0 && err == 0) err = errno;
  return err == 0 ? std::string() : systemReason(err);
}

}  // namespace

RegularFileReader::~RegularFileReader() { close(); }

void RegularFileReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RegularFileReader::open(const std::string& path, std::string& reason) {
  close();
  error_ = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    reason = systemReason(error_);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    reason = systemReason(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? systemReason(EISDIR) : kindReason();
    ::close(fd);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  return true;
}

long RegularFileReader::read(char* buffer, std::size_t size, std::string& reason) {
  if (fd_ < 0) {
    reason = systemReason(EBADF);
    return -1;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    reason = systemReason(errno);
    return -1;
  }
}

FileReadOutcome ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                                std::string& reason) {
  bytes.clear();
  RegularFileReader in;
  if (!in.open(path, reason)) return FileReadOutcome::CannotOpen;
  char buffer[65536];
  for (;;) {
    const long n = in.read(buffer, sizeof buffer, reason);
    if (n < 0) return FileReadOutcome::CannotRead;
    if (n == 0) return FileReadOutcome::Ok;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > maxBytes) return FileReadOutcome::TooLarge;
  }
}

std::string WriteFileReplacing(const std::string& path, const std::string& content) {
  if (path.empty()) return systemReason(ENOENT);
  std::string target, reason;
  if (!resolveTarget(path, target, reason)) return reason;

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return systemReason(errno);
  if (exists && S_ISDIR(old.st_mode)) return systemReason(EISDIR);
  if (exists && S_ISCHR(old.st_mode)) return writeThrough(target, content);
  if (exists && !S_ISREG(old.st_mode)) return kindReason();

  // A temporary file beside the target, created exclusively under a unique name:
  // no file of another name is ever opened, truncated or followed.
  const std::string folder = folderOf(target);
  std::string pattern = folder + "/." + baseNameOf(target) + ".XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return systemReason(errno);
  const std::string temporary = pattern;

  int err = writeAll(fd, content);
  if (err == 0) {
    if (exists) {
      ::fchmod(fd, old.st_mode & 07777);
      if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only the super-user may give a file away; the new copy then keeps its owner.
      }
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd, 0666 & ~mask);
    }
    if (::fsync(fd) != 0) err = errno;
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temporary.c_str());
    return systemReason(err);
  }
  err = syncFolder(folder);
  return err == 0 ? std::string() : systemReason(err);
}

std::string AppendToFile(const std::string& path, const std::string& content) {
  if (path.empty()) return systemReason(ENOENT);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return S_ISDIR(st.st_mode) ? systemReason(EISDIR) : kindReason();
  const bool existed = ::access(path.c_str(), F_OK) == 0;

  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return systemReason(errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kindReason();
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const off_t before = st.st_size;

  int err = writeAll(fd, content);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (err != 0) {
    // Take back whatever part of the text reached the file.
    if (!existed) {
      ::unlink(path.c_str());
    } else if (::ftruncate(fd, before) == 0) {
      ::fsync(fd);
    }
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) return systemReason(err);
  if (!existed) {
    err = syncFolder(folderOf(path));
    if (err != 0) return systemReason(err);
  }
  return {};
}

}  // namespace qdx
