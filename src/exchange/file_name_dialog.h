// The file name dialog's edit state: up to 19 characters as typed, each with
// its advance in glyph columns.
#pragma once
#include <cstdint>
#include <string>

constexpr int kFileNameMaxLength = 19;

struct FileNameEdit {
  uint8_t characters[kFileNameMaxLength] = {};
  uint8_t advances[kFileNameMaxLength] = {};
  int length = 0;
  int cursorColumn = 0;
};

// True for the characters a DOS name may hold: ".", "0"-"9", ":", letters of
// either case, "\" and "_".
bool isFileNameCharacter(uint8_t c);
// The name typed so far.
std::string fileNameText(const FileNameEdit& edit);

enum class FileDialogMode { save, load, loadPcx };

// The dialog of S, L and the PCX import: the name typed, empty when left.
std::string fileNameDialog(FileDialogMode mode);
