/*
 * Picks and makes the Compose cache folder, answering with an empty string wherever none is to be
 * named. The environment is only read here; setting the variable is left to the caller.
 */
#include "platform/compose_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes each missing folder of the path; libX11 takes a cache folder only
// when its owner alone may write there.
bool makeFolders(const std::string& path) {
  // The search starts past the leading slash and makes one longer prefix per turn: /a/b gives /a,
  // then /a/b. At npos, substr yields the whole path.
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    // EEXIST also comes back for a plain file, hence the folder test at the end.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return isFolder(path);
}

}  // namespace

std::string composeCacheFolder(bool superuser) {
  if (superuser) return {};
  const char* chosen = std::getenv("XCOMPOSECACHE");
  if (chosen != nullptr && *chosen != '\0') return {};
  const char* home = std::getenv("HOME");
  const std::string homeFolder = home != nullptr ? home : "";
  if (!homeFolder.empty() && isFolder(homeFolder + "/.compose-cache")) return {};
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string base;
  // The XDG rules say to ignore a relative path.
  if (cache != nullptr && *cache == '/') {
    base = cache;
  } else if (!homeFolder.empty() && homeFolder[0] == '/') {
    base = homeFolder + "/.cache";
  } else {
    return {};
  }
  const std::string folder = base + "/telmix/compose";
  return makeFolders(folder) ? folder : std::string();
}

}  // namespace platform
