// A picture as the converter reads it from any file: grey levels 0 (black)
// to 255 (white), row by row. Colour is taken to its luminance and alpha
// over white when the file is read, so everything after works on grey.
#pragma once
#include <string>
#include <vector>

// Larger pictures are refused rather than read: 64 million pixels is a
// 8000 x 8000 photo, far past anything worth fitting into 131 x 64.
constexpr size_t kMaxPicturePixels = size_t{64} << 20;

struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<float> grey;  // width * height levels, row y at y * width
  // The samples that hold the picture, [x0, x1) x [y0, y1); after a fit
  // that keeps the aspect ratio the rest is padding, which no threshold may
  // weigh.
  int contentX0 = 0, contentY0 = 0, contentX1 = 1 << 30, contentY1 = 1 << 30;
  float at(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
};

// The kinds of file the converter reads, told by their first bytes.
enum class PictureKind { unknown, png, pnm, pcx, grobText, grobBinary };

PictureKind pictureKindOf(const std::vector<unsigned char>& bytes);

// Reads any kind the converter knows. On failure the picture is left empty
// and error says what is wrong, for a message naming the file.
bool readPictureFile(const std::string& path, GreyPicture& picture, std::string& error);
bool readPictureBytes(const std::vector<unsigned char>& bytes, GreyPicture& picture,
                      std::string& error);

// One reader per kind; each takes the whole file.
bool readPng(const std::vector<unsigned char>& bytes, GreyPicture& picture, std::string& error);
bool readPnm(const std::vector<unsigned char>& bytes, GreyPicture& picture, std::string& error);
bool readPcx(const std::vector<unsigned char>& bytes, GreyPicture& picture, std::string& error);
bool readGrobText(const std::vector<unsigned char>& bytes, GreyPicture& picture,
                  std::string& error);
bool readGrobBinary(const std::vector<unsigned char>& bytes, GreyPicture& picture,
                    std::string& error);

// A monochrome picture of any size (1 ink, 0 paper), row by row, as the
// calculator's GROB objects hold them; turned to grey as black on white.
void monoToGrey(int width, int height, const std::vector<unsigned char>& ink,
                GreyPicture& picture);
