#include "files/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrix {
namespace {

void SetError(std::string* error, const char* what, const std::string& path, int errorNumber) {
  if (error != nullptr) {
    *error = std::string(what) + " \"" + path + "\": " + std::strerror(errorNumber);
  }
}

// The folder part of `path`; "." for a bare file name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  if (slash == 0) {
    return "/";
  }
  return path.substr(0, slash);
}

// Creates a new file in `folder` that did not exist before, trying further names while the
// chosen one is taken. The name is short and hidden, so that it fits wherever the target's name
// fits. Returns the descriptor, or -1 with errno set.
int CreateTemporaryIn(const std::string& folder, std::string* temporaryPath) {
  static unsigned counter = 0;
  const std::string stem =
      folder + "/.tavrix-" + std::to_string(static_cast<long>(::getpid())) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporaryPath = stem + std::to_string(counter++) + ".tmp";
    const int fd = ::open(temporaryPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// The most symlinks followed on the way to a save's target, as many as the kernel follows
// before it gives ELOOP.
constexpr int kMaxLinksFollowed = 40;

// The longest link text read, far beyond any path the system takes (PATH_MAX is 4096).
constexpr std::size_t kMaxLinkText = 65536;

// The file a save to `path` lands on: `path` itself, or, where `path` is a symlink, the file its
// chain of links finally names (a relative link resolved against the link's own folder), which
// need not exist yet. Returns false with errno set when the chain is too long or a link cannot
// be read.
bool ResolveSaveTarget(const std::string& path, std::string* target) {
  *target = path;
  for (int followed = 0;; ++followed) {
    struct stat status;
    if (::lstat(target->c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return true;
    }
    if (followed == kMaxLinksFollowed) {
      errno = ELOOP;
      return false;
    }
    // The size lstat gives may be 0 (links under /proc) or stale; the buffer grows until the
    // whole text fits.
    std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    ssize_t length = 0;
    for (;;) {
      length = ::readlink(target->c_str(), link.data(), link.size());
      if (length < 0) {
        return false;
      }
      if (static_cast<std::size_t>(length) < link.size()) {
        break;
      }
      if (link.size() > kMaxLinkText) {
        errno = ENAMETOOLONG;
        return false;
      }
      link.resize(link.size() * 2);
    }
    link.resize(static_cast<std::size_t>(length));
    *target = !link.empty() && link.front() == '/' ? link : FolderOf(*target) + "/" + link;
  }
}

// Writes `bytes` into the existing node at `path` that is no regular file (a FIFO, a device),
// as a plain write to it would: opened without creating or truncating, so the node stays what
// it is. Opening a FIFO waits for its reader.
bool WriteInPlace(const std::string& path, std::string_view bytes, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "Cannot open", path, errno);
    return false;
  }
  const bool written = WriteAll(fd, bytes);
  int savedErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (written && !closed) {
    savedErrno = errno;
  }
  if (!written || !closed) {
    SetError(error, "Cannot write", path, savedErrno);
    return false;
  }
  return true;
}

// Replaces the regular (or missing) file `target` with `bytes` through a temporary file beside
// it; errors name `path`, the name the caller gave.
bool ReplaceThroughTemporary(const std::string& path,
                             const std::string& target,
                             std::string_view bytes,
                             std::string* error) {
  const std::string folder = FolderOf(target);
  std::string temporaryPath;
  const int fd = CreateTemporaryIn(folder, &temporaryPath);
  if (fd < 0) {
    SetError(error, "Cannot create", path, errno);
    return false;
  }

  // Keep the permissions of the file being replaced, as truncating it in place would; failing
  // to copy them is no reason to refuse the save.
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    static_cast<void>(::fchmod(fd, existing.st_mode & 07777));
  }

  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int savedErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (written && !closed) {
    savedErrno = errno;
  }
  if (!written || !closed) {
    ::unlink(temporaryPath.c_str());
    SetError(error, "Cannot write", path, savedErrno);
    return false;
  }

  if (::rename(temporaryPath.c_str(), target.c_str()) != 0) {
    savedErrno = errno;
    ::unlink(temporaryPath.c_str());
    SetError(error, "Cannot replace", path, savedErrno);
    return false;
  }

  // Make the rename itself durable. The new file is in place already, so a folder that cannot
  // be synced does not turn the save into a failure.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    static_cast<void>(::fsync(folderFd));
    ::close(folderFd);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  // What the path finally names, every link followed by the system itself (also the links under
  // /proc that name a pipe or a terminal, such as /dev/stdout).
  struct stat status;
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      SetError(error, "Cannot replace", path, EISDIR);
      return false;
    }
    if (!S_ISREG(status.st_mode)) {
      return WriteInPlace(path, bytes, error);
    }
  }
  std::string target;
  if (!ResolveSaveTarget(path, &target)) {
    SetError(error, "Cannot resolve", path, errno);
    return false;
  }
  return ReplaceThroughTemporary(path, target, bytes, error);
}

bool CreateTemporaryBeside(const std::string& path,
                           std::string* temporaryPath,
                           std::string* error) {
  std::string target;
  if (!ResolveSaveTarget(path, &target)) {
    SetError(error, "Cannot resolve", path, errno);
    return false;
  }
  const int fd = CreateTemporaryIn(FolderOf(target), temporaryPath);
  if (fd < 0) {
    SetError(error, "Cannot create", path, errno);
    return false;
  }
  ::close(fd);
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  bytes->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "Cannot open", path, errno);
    return false;
  }
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    bytes->reserve(static_cast<std::size_t>(status.st_size));
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) {
      break;
    }
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int savedErrno = errno;
      ::close(fd);
      bytes->clear();
      SetError(error, "Cannot read", path, savedErrno);
      return false;
    }
    bytes->append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

}  // namespace tavrix
