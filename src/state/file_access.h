#pragma once
// Reading and writing files safely: only regular files are read (a FIFO or a
// device never blocks the program), a file is replaced through a temporary file
// with a unique name that is synced before it is renamed, and an append is all
// or nothing. Every routine answers with an empty text or the reason of failure.

#include <cstddef>
#include <string>

namespace qdx {

// A regular file opened for reading. The kind of file is checked on the opened
// descriptor, so that a name swapped between a check and the open cannot slip a
// FIFO or a device in; opening does not wait for a FIFO's writer.
class RegularFileReader {
 public:
  RegularFileReader() = default;
  RegularFileReader(const RegularFileReader&) = delete;
  RegularFileReader& operator=(const RegularFileReader&) = delete;
  ~RegularFileReader();

  // Opens `path`; false with the reason (the system's, or "not a regular file").
  bool open(const std::string& path, std::string& reason);
  // Reads up to `size` bytes: the count, 0 at the end of the file, or -1 with the reason.
  long read(char* buffer, std::size_t size, std::string& reason);
  void close();
  // The system's error number of the last failed open (ENOENT: no such file).
  int lastError() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

enum class FileReadOutcome { Ok, CannotOpen, CannotRead, TooLarge };

// Reads a whole regular file of at most `maxBytes` bytes into `bytes` (reading
// stops one byte after the cap: TooLarge). `reason` holds the system's reason.
FileReadOutcome ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                                std::string& reason);

// Writes `content` as the new contents of `path`.
//  - A regular file, or a name that does not exist yet, is replaced through a
//    temporary file created exclusively with a unique name in the same folder;
//    it is synced to disk, renamed over the target, and the folder is synced.
//    The old file's permissions and owner are kept; a failure leaves it as it was.
//  - A symbolic link is followed to the file it names; a link to nothing or a
//    loop of links is refused.
//  - A character device (/dev/null, a terminal) is written through.
//  - A folder, FIFO, socket or block device is refused.
std::string WriteFileReplacing(const std::string& path, const std::string& content);

// Appends `content` to the regular file `path` (created when missing) in one
// piece: when any part of it cannot be written the file is cut back to its old
// length (or removed when this append created it). The data are synced to disk.
// A folder, FIFO, socket or device is refused.
std::string AppendToFile(const std::string& path, const std::string& content);

}  // namespace qdx
