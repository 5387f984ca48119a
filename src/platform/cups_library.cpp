/*
 * Opens libcups at run time and fills a record of function pointers from it. The outcome, good or
 * bad, stays in one static record, and procedures hands out a pointer into it. A library that
 * lacks even one procedure counts as unusable, so a caller need not test the members one by one.
 */
#include "platform/cups_library.h"

#include <dlfcn.h>

namespace cupslibrary {
namespace {

struct Library {
  std::string file = "libcups.so.2";
  bool tried = false;
  bool loaded = false;
  Procedures procedures{};
  std::string failure;
};

Library library;

// Sets failure, when it is still empty, if the library lacks the procedure.
template <typename Procedure>
void find(void* handle, const char* name, Procedure& procedure, std::string& failure) {
  // The cast takes its type from the member passed in, and nothing checks it against the symbol:
  // name and member must belong together.
  procedure = reinterpret_cast<Procedure>(::dlsym(handle, name));
  if (procedure == nullptr && failure.empty()) failure = "CUPS is too old (" + library.file + " has no " + name + ")";
}

void load() {
  library.tried = true;
  // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a print.
  void* handle = ::dlopen(library.file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    library.failure = "CUPS is not installed (" + library.file + " could not be loaded)";
    return;
  }
  Procedures& p = library.procedures;
  std::string& f = library.failure;
  find(handle, "cupsSetPasswordCB2", p.setPasswordCB2, f);
  find(handle, "cupsLastErrorString", p.lastErrorString, f);
  find(handle, "cupsGetNamedDest", p.getNamedDest, f);
  find(handle, "cupsFreeDests", p.freeDests, f);
  find(handle, "cupsAddOption", p.addOption, f);
  find(handle, "cupsFreeOptions", p.freeOptions, f);
  find(handle, "cupsCreateJob", p.createJob, f);
  find(handle, "cupsStartDocument", p.startDocument, f);
  find(handle, "cupsWriteRequestData", p.writeRequestData, f);
  find(handle, "cupsFinishDocument", p.finishDocument, f);
  find(handle, "cupsCancelJob2", p.cancelJob2, f);
  if (!f.empty()) {
    // Cleared before the close, or the record would keep addresses inside an unloaded library.
    p = Procedures{};
    ::dlclose(handle);
    return;
  }
  // Never closed: libcups keeps its connection and settings inside it.
  library.loaded = true;
}

}  // namespace

const Procedures* procedures(std::string& reason) {
  if (!library.tried) load();
  if (!library.loaded) {
    reason = library.failure;
    return nullptr;
  }
  return &library.procedures;
}

// Pointers from earlier calls of procedures still point to this record, whose members are null
// until the next load.
void useLibraryFile(const char* file) {
  library = Library{};
  library.file = file;
}

}  // namespace cupslibrary
