// DOS file names and the files behind them. A name typed as on DOS becomes a
// host path: "\" separates folders, a leading drive letter is ignored, and
// where no file has the exact name a folder entry matching without regard to
// case is used. Files are read and written in bytes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace dosfiles {

// The host path for a DOS name: an existing entry (exact, else the one that
// matches without regard to case), or, when forCreate, the name as typed in
// its (resolved) folder. Empty when nothing matches.
// A name that does not start at the root is taken in the names' folder.
std::string hostPath(const std::string& dosName, bool forCreate);

// The folder the names of hostPath are taken in: the current directory until
// the editor opens a file named from outside it (telmix FILE, a file dropped
// on the window), then that file's folder, so that L and S with a bare name
// work beside it whatever folder the program was started in (a file manager
// starts it in the home folder). Empty: the current directory.
void setNamesFolder(const std::string& hostFolder);
// The folder of a host path, for setNamesFolder ("" for a bare name).
std::string folderOf(const std::string& hostPath);

// Where the resource file lies: the current directory, then beside the
// executable, then share/telmix under the executable's prefix (bin/..), then
// the data directory named at build time. Empty when in none.
std::string findDataFile(const std::string& name);
// Records the executable's path for findDataFile (argv[0]).
void setProgramPath(const char* argv0);

// read: existing file, read only. write: created or emptied. append: created
// or extended. update: an existing file opened for reading and writing,
// neither created nor emptied, as DOS opens files by default; it fails for a
// folder and for a file marked read-only (no owner write permission),
// whoever runs the program.
enum class Mode { read, write, append, update };

// The file a host path names: a symbolic link is followed to the file it
// points to, so that a file put in its place replaces that file and the
// link stays. Any other path, or a link that leads nowhere, as given.
std::string fileBehind(const std::string& hostPath);
// Renames a file over another one (same folder); false on failure.
bool replaceFile(const std::string& fromHostPath, const std::string& toHostPath);
// Removes a file; false when it could not be removed.
bool removeFile(const std::string& hostPath);

// An open file; all operations answer false / -1 on failure, never abort.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();
  bool open(const std::string& dosName, Mode mode);
  bool openHostPath(const std::string& path, Mode mode);
  // Creates a new, empty file of a fresh name in the folder of targetHostPath
  // and opens it for writing; the name goes to createdPath. An existing target
  // lends its permissions, so the file can take its place.
  bool createBeside(const std::string& targetHostPath, std::string& createdPath);
  bool isOpen() const { return file_ != nullptr; }
  // Why the last open, createBeside, write or close failed, in a few words
  // for the user ("no such file", "is a folder", "permission denied
  // (read-only)", "permission denied", "the disk is full"); empty while
  // nothing failed.
  const std::string& failure() const { return failure_; }
  long size();
  bool seek(long offset);
  long read(void* buffer, long count);
  bool write(const void* buffer, long count);
  // False when a write failed since the open or the data could not be
  // flushed: only then has everything written reached the file.
  bool close();

 private:
  std::FILE* file_ = nullptr;
  std::string failure_;
};

// The words for a failed system call's error number, as failure() gives them.
std::string failureText(int error);

}  // namespace dosfiles
