/*
 * Turns names typed the DOS way into host paths, and reads and writes the files behind them
 * through stdio. DosFile::open resolves its name with hostPath, while openHostPath and
 * createBeside take host paths as they are. To replace a file whole, write the one createBeside
 * makes, close it and check the result, then rename it over the target with replaceFile. The
 * names' folder and the program's folder are shared by the whole process without a lock, and
 * setProgramPath must run before findDataFile can look beside the executable.
 */
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#ifndef TELMIX_DATA_DIR
#define TELMIX_DATA_DIR "/usr/local/share/telmix"
#endif

namespace fs = std::filesystem;

namespace dosfiles {
namespace {

std::string programDirectory;  // folder of the running executable, for the data file
std::string namesFolder;       // where hostPath takes a relative name; empty: here

// Folds single bytes by the C locale in force; in the "C" locale, letters outside ASCII must match
// exactly.
bool sameWithoutCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The entry of folder named like name: exact first, else without regard to case.
bool findEntry(const fs::path& folder, const std::string& name, fs::path& found) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) {
    found = folder / name;
    return true;
  }
  // Where several entries differ only in case, the first one the directory yields is taken, and
  // that order is not fixed. A folder that cannot be read ends the loop through ec and counts as
  // no match.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (sameWithoutCase(it->path().filename().string(), name)) {
      found = it->path();
      return true;
    }
  }
  return false;
}

// hostPath with a relative name taken in base.
std::string hostPathIn(const fs::path& base, const std::string& dosName, bool forCreate);

}  // namespace

std::string hostPath(const std::string& dosName, bool forCreate) {
  return hostPathIn(namesFolder.empty() ? fs::path(".") : fs::path(namesFolder), dosName, forCreate);
}

void setNamesFolder(const std::string& hostFolder) { namesFolder = hostFolder; }

std::string folderOf(const std::string& hostPath) { return fs::path(hostPath).parent_path().string(); }

namespace {

std::string hostPathIn(const fs::path& base, const std::string& dosName, bool forCreate) {
  std::string name = dosName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // Only the letter and colon go: "C:\PICS\A.PCX" becomes "/PICS/A.PCX" and starts at the root,
  // while "C:A.PCX" is taken in base.
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
    name.erase(0, 2);
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.empty()) return {};

  std::vector<std::string> parts;
  fs::path folder = name[0] == '/' ? fs::path("/") : base;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Doubled slashes leave empty parts, which are dropped: "a//b" gives "a" and "b".
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (parts.empty()) return {};

  // Every part but the last must be an existing folder, even with forCreate: folders are never
  // made here. Each is matched in the one found before it, so "pics/old" can lead through
  // "PICS/Old".
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == "." || parts[i] == "..") {
      folder /= parts[i];
      continue;
    }
    fs::path next;
    std::error_code ec;
    if (!findEntry(folder, parts[i], next) || !fs::is_directory(next, ec)) return {};
    folder = next;
  }
  fs::path found;
  if (findEntry(folder, parts.back(), found)) {
    std::error_code ec;
    // An existing folder gives an empty path even with forCreate, so it is never handed out as a
    // file to write.
    if (fs::is_directory(found, ec)) return {};
    return found.lexically_normal().string();
  }
  if (!forCreate) return {};
  return (folder / parts.back()).lexically_normal().string();
}

}  // namespace

void setProgramPath(const char* argv0) {
  char buffer[4096];
  // readlink does not end the text with a zero, so one byte is kept free for it. Without /proc,
  // argv0 is made absolute against the current directory, so the call must come before that
  // directory changes.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::error_code ec;
  if (n > 0) {
    buffer[n] = '\0';
    programDirectory = fs::path(buffer).parent_path().string();
  } else if (argv0) {
    programDirectory = fs::absolute(fs::path(argv0), ec).parent_path().string();
  }
}

std::string findDataFile(const std::string& name) {
  // The current directory first, wherever the names of the dialogs are taken.
  std::string path = hostPathIn(".", name, false);
  if (!path.empty()) return path;
  // An installed program finds its data in ../share/telmix beside bin/,
  // wherever the prefix is; the built-in data folder is the last resort.
  const std::string installed =
      programDirectory.empty() ? std::string() : programDirectory + "/../share/telmix";
  for (const std::string& folder : {programDirectory, installed, std::string(TELMIX_DATA_DIR)}) {
    if (folder.empty()) continue;
    fs::path found;
    // A folder of that name holds no data: the search goes on past it.
    std::error_code ec;
    if (findEntry(folder, name, found) && !fs::is_directory(found, ec)) return found.string();
  }
  return {};
}

DosFile::~DosFile() { close(); }

// The default also covers 0, which is left when a library call fails without setting errno; the
// callers here that clear errno first rely on that.
std::string failureText(int error) {
  switch (error) {
    case ENOENT: return "no such file";
    case ENOTDIR: return "no such folder";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "is a folder";
    case EROFS: return "on a read-only file system";
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "too large for the file system";
    case EIO: return "an input/output error";
    default: return "cannot be used";
  }
}

bool DosFile::open(const std::string& dosName, Mode mode) {
  const bool forCreate = mode == Mode::write || mode == Mode::append;
  const std::string path = hostPath(dosName, forCreate);
  if (path.empty()) {
    // The file open before is closed even when the new name leads nowhere, as openHostPath does
    // for a name that resolves.
    close();
    failure_.clear();
    // A name that leads to a folder resolves with a name inside it.
    if (!hostPath(dosName + "\\x", true).empty()) failure_ = "is a folder";
    else failure_ = forCreate ? "no such folder" : "no such file";
    return false;
  }
  return openHostPath(path, mode);
}

bool DosFile::openHostPath(const std::string& path, Mode mode) {
  close();
  failure_.clear();
  if (mode == Mode::update) {
    std::error_code ec;
    // The owner's write bit is read here because fopen would let root write to a file marked
    // read-only.
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::is_regular_file(st) || (st.permissions() & fs::perms::owner_write) == fs::perms::none) {
      failure_ = ec || !fs::exists(st)     ? "no such file"
                 : fs::is_directory(st)     ? "is a folder"
                 : !fs::is_regular_file(st) ? "not a file"
                                            : "permission denied (read-only)";
      return false;
    }
  }
  const char* how = mode == Mode::read ? "rb" : mode == Mode::write ? "wb" : mode == Mode::append ? "ab" : "r+b";
  errno = 0;
  file_ = std::fopen(path.c_str(), how);
  if (file_ == nullptr) failure_ = failureText(errno);
  return file_ != nullptr;
}

bool DosFile::createBeside(const std::string& targetHostPath, std::string& createdPath) {
  close();
  failure_.clear();
  const fs::path target(targetHostPath);
  mode_t permissions = 0666;  // narrowed by the umask, as for any new file
  struct stat existing {};
  const bool replacing = ::stat(targetHostPath.c_str(), &existing) == 0;
  // The mask keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the
  // file type.
  if (replacing) permissions = existing.st_mode & 07777;
  static unsigned serial = 0;  // fresh names within one run
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For a target "a.pcx", process 123 and serial 0 the name is ".a.pcx.123.0.tmp". It lies in
    // the target's own folder because rename cannot cross file systems.
    std::string name = ".";  // appended piece by piece: GCC 12 warns wrongly on "." + string
    name += target.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(serial++);
    name += ".tmp";
    const std::string path = (target.parent_path().empty() ? fs::path(".") : target.parent_path()) / name;
    // O_EXCL makes the open fail on a name already there instead of emptying that file; the next
    // attempt then uses the next serial.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      failure_ = failureText(errno);
      return false;
    }
    // The umask has cut the mode given to open, so the target's exact bits are set again. A
    // refusal is ignored: the file is still usable with narrower permissions.
    if (replacing) (void)::fchmod(fd, permissions);
    // From here the stream owns fd and closes it; only when fdopen fails must fd be closed, and
    // the new file removed, by hand.
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      failure_ = failureText(errno);
      ::close(fd);
      ::unlink(path.c_str());
      return false;
    }
    createdPath = path;
    return true;
  }
  return false;
}

std::string fileBehind(const std::string& hostPath) {
  std::error_code ec;
  // symlink_status looks at the link itself, where status would already follow it.
  if (!fs::is_symlink(fs::symlink_status(hostPath, ec))) return hostPath;
  const fs::path real = fs::canonical(hostPath, ec);
  return ec ? hostPath : real.string();
}

bool replaceFile(const std::string& fromHostPath, const std::string& toHostPath) {
  return std::rename(fromHostPath.c_str(), toHostPath.c_str()) == 0;
}

bool removeFile(const std::string& hostPath) { return std::remove(hostPath.c_str()) == 0; }

long DosFile::size() {
  if (!file_) return -1;
  // The position is put back after measuring, so size can be called between reads or writes.
  const long here = std::ftell(file_);
  if (std::fseek(file_, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
  return end;
}

bool DosFile::seek(long offset) { return file_ && std::fseek(file_, offset, SEEK_SET) == 0; }

long DosFile::read(void* buffer, long count) {
  if (!file_ || count < 0) return -1;
  // A short count means the end of the file or a read error; the result does not tell which.
  return static_cast<long>(std::fread(buffer, 1, static_cast<size_t>(count), file_));
}

bool DosFile::write(const void* buffer, long count) {
  if (!file_ || count < 0) return false;
  if (count == 0) return true;  // an empty vector's data() may be null, which fwrite must not get
  errno = 0;
  const bool written = std::fwrite(buffer, 1, static_cast<size_t>(count), file_) == static_cast<size_t>(count);
  // The first reason is kept, since later failures often only follow from it. Writes are buffered,
  // so a full disk may show only in close.
  if (!written && failure_.empty()) failure_ = failureText(errno);
  return written;
}

bool DosFile::close() {
  if (!file_) return true;
  // The error mark must be read before fclose, which gives up the stream even when it fails; file_
  // is therefore cleared either way. A second close finds nothing open and answers true, so the
  // destructor may follow an explicit close.
  const bool failedBefore = std::ferror(file_) != 0;
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  if (!closed && failure_.empty()) failure_ = failureText(errno);
  file_ = nullptr;
  return closed && !failedBefore;
}

}  // namespace dosfiles
