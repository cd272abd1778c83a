/*
 * Reads whole files and replaces files through a temporary, using POSIX calls. WriteFileReplacing
 * creates the temporary beside the target, fills it, gives it its permissions, syncs and closes
 * it, and only then renames it, so a failure before the rename leaves the target untouched.
 * ScopedFd owns each descriptor, and error messages are built from errno.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/stamp/file_io.h"

namespace zorvu::stamp {

namespace {

// Reads errno, so it has to be called before anything else can change it.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Closes on every path.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd(fd) {}
  ~ScopedFd() {
    if (fd >= 0) close(fd);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int Get() const { return fd; }
  // The close result matters for written data.
  bool Close() {
    int result = close(fd);
    // Keeps the destructor from closing the number again, which might by then belong to another
    // file.
    fd = -1;
    return result == 0;
  }

 private:
  int fd;
};

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked: if it takes 4 of 10, the next round offers the
    // remaining 6 from offset 4.
    ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// A name beside path that no one else uses: O_EXCL makes sure of it.
int CreateTemporaryBeside(const std::string& path, std::string* temp_path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp_path = path + ".stamp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    int fd = open(temp_path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Only a taken name is worth another attempt. Other errors return at once, with errno still
    // set for the caller's message.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteTemporary(int fd, const std::string& temp_path, const std::string& bytes,
                    const std::string& mode_source, std::string* error) {
  struct stat source;
  if (stat(mode_source.c_str(), &source) != 0) {
    *error = SystemError("cannot read the permissions of", mode_source);
    return false;
  }
  // The mode is set with fchmod because the file was created as 0600 and the umask does not apply
  // here; the mask 0777 drops set-user-ID, set-group-ID and sticky bits. fsync comes before the
  // caller's rename, so the name does not move to data that is not yet written out.
  if (!WriteAll(fd, bytes) || fchmod(fd, source.st_mode & 0777) != 0 || fsync(fd) != 0) {
    *error = SystemError("cannot write", temp_path);
    return false;
  }
  return true;
}

}  // namespace

bool ReadInputFile(const std::string& path, std::string* bytes, std::string* error) {
  ScopedFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    *error = SystemError("cannot open", path);
    return false;
  }
  bytes->clear();
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd.Get(), buffer, sizeof buffer);
    // A signal interrupted the read before any data arrived, so it is repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = SystemError("cannot read", path);
      return false;
    }
    if (got == 0) return true;
    bytes->append(buffer, static_cast<size_t>(got));
  }
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes,
                        const std::string& mode_source, std::string* error) {
  std::string temp_path;
  ScopedFd fd(CreateTemporaryBeside(path, &temp_path));
  if (fd.Get() < 0) {
    *error = SystemError("cannot create a file beside", path);
    return false;
  }
  bool ok = WriteTemporary(fd.Get(), temp_path, bytes, mode_source, error);
  // Closing can still report a write error, so it has to succeed before the rename.
  if (ok && !fd.Close()) {
    *error = SystemError("cannot write", temp_path);
    ok = false;
  }
  if (ok && rename(temp_path.c_str(), path.c_str()) != 0) {
    *error = SystemError("cannot rename " + temp_path + " to", path);
    ok = false;
  }
  // The message is already built, so unlink may change errno.
  if (!ok) unlink(temp_path.c_str());
  return ok;
}

void SetBinaryMode(std::FILE*) {}

}  // namespace zorvu::stamp
