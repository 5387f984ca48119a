// telmix: the editor in an SDL window.
#include "app/startup.h"
#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"

int main(int, char** argv) {
  dosfiles::setProgramPath(argv[0]);
  const auto host = platform::makeSdlHost();
  platform::installHost(host.get());
  const int status = runTelmix();
  platform::installHost(nullptr);
  return status;
}
