/*
 * Opens the CUPS library at run time and fills a table of its functions by name. The first call of
 * procedures() loads and the outcome stays in one static record, so later calls get the same table
 * or the same failure.
 */
#include "platform/cups_library.h"

#include <dlfcn.h>

#include <optional>

namespace cupslibrary {
namespace {

struct Library {
  std::string file = "libcups.so.2";
  std::optional<Outcome<>> loaded;  // empty until the first load is tried
  Procedures procedures{};
};

Library library;

template <typename Procedure>
Outcome<> find(void* handle, const char* name, Procedure& procedure) {
  // dlsym gives an untyped address; the table's member supplies the function type, taken from the
  // CUPS header.
  procedure = reinterpret_cast<Procedure>(::dlsym(handle, name));
  if (procedure == nullptr) return failure("CUPS is too old (" + library.file + " has no " + name + ")");
  return {};
}

// Every procedure looked up; the first one missing is the one named.
Outcome<> findAll(void* handle, Procedures& p) {
  for (const Outcome<>& found : {
           find(handle, "cupsSetPasswordCB2", p.setPasswordCB2),
           find(handle, "cupsLastErrorString", p.lastErrorString),
           find(handle, "cupsGetNamedDest", p.getNamedDest),
           find(handle, "cupsFreeDests", p.freeDests),
           find(handle, "cupsAddOption", p.addOption),
           find(handle, "cupsFreeOptions", p.freeOptions),
           find(handle, "cupsCreateJob", p.createJob),
           find(handle, "cupsStartDocument", p.startDocument),
           find(handle, "cupsWriteRequestData", p.writeRequestData),
           find(handle, "cupsFinishDocument", p.finishDocument),
           find(handle, "cupsCancelJob2", p.cancelJob2),
           find(handle, "cupsServer", p.server),
           find(handle, "ippPort", p.port),
           find(handle, "cupsEncryption", p.encryption),
           find(handle, "httpConnect2", p.connect2),
           find(handle, "httpSetTimeout", p.setTimeout),
           find(handle, "httpGetFd", p.getFd),
           find(handle, "httpClose", p.close),
       })
    if (!found) return found.failure();
  return {};
}

Outcome<> load() {
  // RTLD_NOW resolves the library's own references here, so a broken installation fails at this
  // call and not in the middle of a print.
  void* handle = ::dlopen(library.file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return failure("CUPS is not installed (" + library.file + " could not be loaded)");
  if (Outcome<> found = findAll(handle, library.procedures); !found) {
    // Some lookups may have succeeded, and their addresses are no longer valid once the library is
    // closed.
    library.procedures = Procedures{};
    ::dlclose(handle);
    return found;
  }
  // Never closed: libcups keeps its connection and settings inside it.
  return {};
}

}  // namespace

Outcome<const Procedures*> procedures() {
  // An empty optional means untried; a stored failure also counts as loaded here, which is why it
  // is not tried again.
  if (!library.loaded) library.loaded = load();
  if (!*library.loaded) return library.loaded->failure();
  return &library.procedures;
}

void useLibraryFile(const char* file) {
  // A table pointer handed out earlier refers to this same record, so its entries are null until
  // procedures() loads again.
  library = Library{};
  library.file = file;
}

}  // namespace cupslibrary
