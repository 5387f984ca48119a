// A scratch folder of the driver's own, made current once, where the drivers
// put the files the logic reads and writes.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline void enterScratchFolder() {
  static bool entered = false;
  if (entered) return;
  // In memory where the machine has it: a file written per input must not
  // wait on a disk.
  char shm[] = "/dev/shm/telmix-fuzz-XXXXXX";
  char tmp[] = "/tmp/telmix-fuzz-XXXXXX";
  char* path = ::mkdtemp(shm);
  if (path == nullptr) path = ::mkdtemp(tmp);
  if (path == nullptr || ::chdir(path) != 0) {
    std::perror("fuzz: scratch folder");
    std::abort();
  }
  entered = true;
}

// Writes bytes as a file of the scratch folder.
inline void writeScratchFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::perror("fuzz: scratch file");
    std::abort();
  }
}
