// TELMIX.TLX: the pictures, font and texts of the user interface, at fixed
// offsets. The file is checked and read once at start-up and every block is
// then served from memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kResourceFileSize = 70827;
constexpr const char* kResourceFileName = "TELMIX.TLX";

namespace resource {
// Offsets and lengths of the blocks.
constexpr uint32_t kBannerOffset = 66, kBannerLength = 2108;
constexpr uint32_t kEmblemOffset = 2174, kEmblemLength = 352;
constexpr uint32_t kTitleOffset = 2526, kTitleHeaderLength = 128, kTitleDataLength = 52362;
constexpr uint32_t kTitleReadLength = 53000;  // read from offset 2654, past the block's end
constexpr uint32_t kIconsOffset = 55016, kIconsLength = 1588;
constexpr uint32_t kFontOffset = 56604, kFontLength = 700 + 224;
constexpr uint32_t kTransferMenuOffset = 57528, kTransferMenuLength = 682;
constexpr uint32_t kReadoutLabelsOffset = 58210, kReadoutLabelsLength = 407;
constexpr uint32_t kButtonFacesOffset = 60665, kButtonFacesLength = 2500;
constexpr uint32_t kBackupPanelOffset = 63165, kBackupPanelLength = 198;
constexpr uint32_t kConfigMenuOffset = 63363, kConfigMenuLength = 780;
constexpr uint32_t kEffectsMenuOffset = 64143, kEffectsMenuLength = 853;
constexpr uint32_t kInfoTextOffset = 64996, kInfoTextLength = 4336;
constexpr uint32_t kExitTextOffset = 69332, kExitTextLength = 1295;
constexpr uint32_t kLookSmallOffset = 70627, kLookSmallLength = 200;
}  // namespace resource

enum class ResourceCheck { ok, missing, wrongSize };

// Looks for the file (dosfiles::findDataFile), checks its size and reads it
// into memory.
ResourceCheck openResourceFile();
// Same, from a given host path (tests).
ResourceCheck openResourceFileAt(const std::string& path);

// A copy of length bytes from offset; bytes past the end of the file are 0.
std::vector<uint8_t> readResourceBlock(uint32_t offset, uint32_t length);
