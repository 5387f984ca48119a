// The folder where libX11 may keep its parsed copy of the locale's Compose
// table, which the window's input method reads at every start (half a
// megabyte of text: some 15 ms). With the copy it takes well under one.
#pragma once
#include <string>

namespace platform {

// The folder to name in XCOMPOSECACHE for this process, made (mode 0700) if
// need be: $XDG_CACHE_HOME/telmix/compose, else ~/.cache/telmix/compose.
// Empty when the user chose a place already (XCOMPOSECACHE, or an existing
// ~/.compose-cache), for the superuser (libX11 keeps no copy of its own for
// root), or when the folder cannot be made.
std::string composeCacheFolder(bool superuser);

}  // namespace platform
