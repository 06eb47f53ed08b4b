/*
 * Implements file and path access on POSIX calls for callers that use Windows-style names. Names
 * pass through NativePath, which converts separators and repairs letter case, before they reach
 * the system. File owns one descriptor and closes it on destruction or reopening. The temporary
 * directory is process-wide state behind tempMutex: GetTempPath creates it on demand and registers
 * its removal at exit. NativePath takes the same mutex, so it must not be called while that is
 * held.
 */
#include "platform/fs/Fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/text/Text.h"

namespace plat {
namespace {

// lstat does not follow links, so a dangling link counts as existing.
bool Exists(const std::string& p) {
  struct stat st{};
  return lstat(p.c_str(), &st) == 0;
}

// Finds the entry of dir whose name equals name case-insensitively.
bool FindNoCase(const std::string& dir, std::string_view name, std::string& found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool ok = false;
  while (dirent* e = readdir(d)) {
    if (CompareEqualNoCase(e->d_name, name)) {
      // The first match in directory order wins if several names differ only in case. NativePath
      // tries the exact spelling before it comes here.
      found = e->d_name;
      ok = true;
      break;
    }
  }
  closedir(d);
  return ok;
}

// Guards tempDirectory and tempOwner. An empty tempDirectory means that none exists at present.
std::mutex tempMutex;
std::string tempDirectory;
pid_t tempOwner = 0;  // the process that made it: a forked child leaves it to its parent

// Empties the directory depth first, as rmdir accepts only an empty one. Failures are passed over,
// so whatever cannot be removed stays behind.
void RemoveTree(const std::string& dir) {
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      std::string p = dir + "/" + n;
      struct stat st{};
      // lstat reports a link to a directory as a link, so the link itself is unlinked and its
      // target is left alone.
      if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        RemoveTree(p);
      } else {
        unlink(p.c_str());
      }
    }
    closedir(d);
  }
  rmdir(dir.c_str());
}

// Common to the opening methods of File. An open interrupted by a signal is retried, and O_CLOEXEC
// keeps the descriptor out of programs started later. The mode matters only if the file is
// created.
int OpenFd(std::string_view path, int flags, mode_t mode = 0644) {
  std::string native = NativePath(path);
  int fd;
  do {
    fd = ::open(native.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

bool GetCurrentDirectory(std::string& out) {
  std::vector<char> buf(PATH_MAX);
  if (!getcwd(buf.data(), buf.size())) return false;
  out = buf.data();
  return true;
}

bool GetModuleFileName(std::string& out) {
  std::vector<char> buf(PATH_MAX + 1);
  ssize_t n = readlink("/proc/self/exe", buf.data(), PATH_MAX);
  if (n <= 0) return false;
  // readlink writes no terminating zero, so the length comes from its return value.
  out.assign(buf.data(), static_cast<size_t>(n));
  return true;
}

std::string ProgramDirectory() {
  std::string path;
  if (!GetModuleFileName(path)) return "";
  size_t slash = path.rfind('/');
  // Keeps the slash, so a file name can be appended directly: "/opt/game/prog" gives "/opt/game/".
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

namespace {

// The length of the leading part of path that names the current or the temporary directory as
// the system gave it: a native name, whose backslashes are no separators.
size_t NativeDirectoryLength(std::string_view path) {
  size_t length = 0;
  const auto consider = [&](std::string_view directory) {
    while (directory.size() > 1 && directory.back() == '/') directory.remove_suffix(1);
    if (directory.empty() || !path.starts_with(directory)) return;
    // The match must end at a separator or at the end of the path: "/tmp/ab" does not lie in
    // "/tmp/a".
    if (path.size() > directory.size() && path[directory.size()] != '\\' && path[directory.size()] != '/') return;
    length = std::max(length, directory.size());
  };
  std::string current;
  if (GetCurrentDirectory(current)) consider(current);
  std::lock_guard<std::mutex> lock(tempMutex);
  consider(tempDirectory);
  return length;
}

}  // namespace

// Take "Data\A.TXT" where only "data/a.txt" exists. The first loop makes it "Data/A.TXT", which
// does not exist. The walk then replaces "Data" by "data", looks up "A.TXT" in "data/" and returns
// "data/a.txt".
std::string NativePath(std::string_view path) {
  std::string p(path);
  for (size_t i = NativeDirectoryLength(path); i < p.size(); ++i) {
    // The second byte of a double-byte character may be 0x5C: it is no separator.
    if (IsSjisLead(static_cast<unsigned char>(p[i])) && i + 1 < p.size())
      ++i;
    else if (p[i] == '\\')
      p[i] = '/';
  }
  if (p.empty() || Exists(p)) return p;
  // Resolve component by component.
  std::string resolved;
  size_t pos = 0;
  if (p[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos <= p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string part = p.substr(pos, next - pos);
    if (!part.empty()) {
      std::string candidate = resolved + part;
      std::string found;
      // A component that exists as written is kept, so the directory is only searched for the
      // others.
      if (!Exists(candidate) && part != "." && part != ".." &&
          FindNoCase(resolved.empty() ? "." : resolved, part, found)) {
        candidate = resolved + found;
      }
      resolved = candidate;
    }
    // Added for empty components too, so doubled and trailing slashes survive: "a//b/" keeps its
    // form.
    if (next < p.size()) resolved += '/';
    pos = next + 1;
  }
  return resolved;
}

bool FileExists(std::string_view path) {
  struct stat st{};
  return stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(std::string_view path) { return Exists(NativePath(path)); }

bool IsDirectory(std::string_view path) {
  struct stat st{};
  return stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(std::string_view path) { return unlink(NativePath(path).c_str()) == 0; }

bool CreateDirectory(std::string_view path) { return mkdir(NativePath(path).c_str(), 0755) == 0; }

bool GetTempPath(std::string& out) {
  std::lock_guard<std::mutex> lock(tempMutex);
  if (tempDirectory.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/q7system-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return false;  // mkdtemp makes the directory with mode 0700
    tempDirectory = buf.data();
    tempOwner = getpid();
    // A function-local static is initialised once, so the handler is registered a single time even
    // if the directory is removed and made again.
    static const bool removedAtExit = std::atexit(RemoveTempDirectory) == 0;
    (void)removedAtExit;
  }
  out = tempDirectory + "/";
  return true;
}

void RemoveTempDirectory() {
  std::lock_guard<std::mutex> lock(tempMutex);
  if (tempDirectory.empty()) return;
  if (getpid() == tempOwner) RemoveTree(tempDirectory);
  tempDirectory.clear();
}

File::~File() { Close(); }

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  // Without this test, assigning a file to itself would close its descriptor.
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool File::OpenRead(std::string_view path) {
  Close();
  fd_ = OpenFd(path, O_RDONLY);
  if (fd_ < 0) return false;
  struct stat st{};
  // Opening a directory read-only succeeds on POSIX, so the type is checked, on the open
  // descriptor rather than by name.
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  return true;
}

bool File::CreateAlways(std::string_view path) {
  Close();
  fd_ = OpenFd(path, O_WRONLY | O_CREAT | O_TRUNC);
  return fd_ >= 0;
}

// As NativePath finds existing names in any case, a file "save" also makes creating "SAVE" fail.
// The new file is accessible to its owner only.
bool File::CreateExclusive(std::string_view path) {
  Close();
  fd_ = OpenFd(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  return fd_ >= 0;
}

bool File::OpenAppend(std::string_view path) {
  Close();
  fd_ = OpenFd(path, O_WRONLY | O_CREAT | O_APPEND);
  return fd_ >= 0;
}

bool File::Size(uint64_t& out) const {
  struct stat st{};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
  out = static_cast<uint64_t>(st.st_size);
  return true;
}

bool File::ReadExact(void* buffer, size_t n) { return Read(buffer, n) == n; }

// Loops because one read may deliver less than asked for. An error after some bytes still returns
// the bytes read so far.
size_t File::Read(void* buffer, size_t n) {
  if (fd_ < 0) return 0;
  size_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < n) {
    ssize_t r = ::read(fd_, p + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

bool File::SeekTo(uint64_t offset) {
  return fd_ >= 0 && lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

// On failure, part of the data may already have been written.
bool File::Write(const void* data, size_t n) {
  if (fd_ < 0) return false;
  size_t done = 0;
  const auto* p = static_cast<const char*>(data);
  while (done < n) {
    ssize_t r = ::write(fd_, p + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

// "a\nb" goes out as the four bytes "a\r\nb".
bool File::WriteText(std::string_view text) {
  std::string crlf;
  crlf.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return Write(crlf.data(), crlf.size());
}

bool File::Close() {
  if (fd_ < 0) return true;
  int r = ::close(fd_);
  // The descriptor is given up even if close fails, so it is never closed twice.
  fd_ = -1;
  return r == 0;
}

bool ReadWholeFile(std::string_view path, std::string& out) {
  File f;
  uint64_t size = 0;
  if (!f.OpenRead(path) || !f.Size(size)) return false;
  out.resize(static_cast<size_t>(size));
  return f.ReadExact(out.data(), out.size());
}

// The temporary file lies in the target's folder because rename works only within one file system.
// Readers see either the old contents or the complete new ones, and a failure before the rename
// leaves the target as it was.
bool WriteFileAtomic(std::string_view path, std::string_view data) {
  std::string target = NativePath(path);
  size_t slash = target.rfind('/');
  // For "/x" the directory is empty and the pattern becomes "/.x.XXXXXX", still in the root.
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = dir + "/." + name + ".XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < data.size()) {
    ssize_t r = ::write(fd, data.data() + done, data.size() - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ok = false;
    } else {
      done += static_cast<size_t>(r);
    }
  }
  struct stat st{};
  // mkstemp creates the file with mode 0600, so the replaced file's mode is copied, or 0644 used
  // for a new one.
  mode_t mode = (stat(target.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
  ok = ok && fchmod(fd, mode) == 0;
  // The data must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  ok = ok && fsync(fd) == 0;
  // close stands first so that it runs even after an earlier failure.
  ok = (::close(fd) == 0) && ok;
  if (ok && rename(buf.data(), target.c_str()) == 0) return true;
  unlink(buf.data());
  return false;
}

}  // namespace plat
