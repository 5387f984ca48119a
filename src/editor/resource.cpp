#include "editor/resource.h"

// The resource file is checked and read whole once, at start-up; every block
// is then served from memory, so no reader can fail later.

#include "platform/dos_files.h"

namespace {

std::vector<uint8_t> resourceBytes;  // the whole file once it passed the check; else empty

}  // namespace

ResourceCheck openResourceFileAt(const std::string& path) {
  resourceBytes.clear();
  dosfiles::DosFile file;
  if (path.empty() || !file.openHostPath(path, dosfiles::Mode::read)) return ResourceCheck::missing;
  if (file.size() != static_cast<long>(kResourceFileSize)) return ResourceCheck::wrongSize;
  std::vector<uint8_t> bytes(kResourceFileSize);
  const long count = static_cast<long>(bytes.size());
  if (!file.seek(0) || file.read(bytes.data(), count) != count) return ResourceCheck::missing;
  resourceBytes = std::move(bytes);
  return ResourceCheck::ok;
}

ResourceCheck openResourceFile() {
  return openResourceFileAt(dosfiles::findDataFile(kResourceFileName));
}

std::vector<uint8_t> readResourceBlock(uint32_t offset, uint32_t length) {
  std::vector<uint8_t> block(length, 0);
  const uint64_t size = resourceBytes.size();
  for (uint64_t i = 0; i < length && offset + i < size; ++i) block[i] = resourceBytes[offset + i];
  return block;
}
