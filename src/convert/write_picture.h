// Writing the 131 x 64 picture: the editor's GROB file, PNG and PBM. Every
// file is written beside its target under a temporary name and renamed over
// it only when complete, so a failure never leaves a half-written file.
#pragma once
#include <string>
#include <vector>

#include "image/grob_image.h"

enum class OutputKind { unknown, grob, png, pbm };

// From a name's extension (.grb, .grob, .txt; .png; .pbm), or from a --to word.
OutputKind outputKindOfName(const std::string& path);
OutputKind outputKindOfWord(const std::string& word);

std::vector<unsigned char> grobFileBytes(const GrobImage& image);
std::vector<unsigned char> pbmBytes(const GrobImage& image);
bool pngBytes(const GrobImage& image, std::vector<unsigned char>& bytes);

// Writes bytes to path through a temporary file in the same folder.
bool writeFileWhole(const std::string& path, const std::vector<unsigned char>& bytes,
                    std::string& error);
