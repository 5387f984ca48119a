// telmix-fontgen FONT.txt OUT.cpp: turns the text art of the 8 x 8 console
// font (format described at the top of assets/font8x8.txt) into the C++
// table platform::kFont8x8. Any malformed glyph fails the build with the
// line at fault, and no output is written.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Glyph {
  bool drawn = false;
  std::array<uint8_t, 8> rows{};
  int line = 0;
};

bool fail(const std::string& file, int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
  return false;
}

std::string trimRight(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.pop_back();
  return text;
}

// "glyph CODE [comment]" with CODE decimal or 0x hexadecimal, 0-255.
bool parseHeader(const std::string& text, int& code) {
  std::istringstream in(text);
  std::string word, number;
  if (!(in >> word >> number) || word != "glyph") return false;
  if (number.size() > 5) return false;
  if (number.size() > 1 && number[0] == '0' && number[1] != 'x') return false;  // no octal
  char* end = nullptr;
  long value = std::strtol(number.c_str(), &end, 0);
  if (*end != '\0' || value < 0 || value > 255) return false;
  code = static_cast<int>(value);
  return true;
}

bool readFont(const std::string& path, std::array<Glyph, 256>& glyphs) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the font\n", path.c_str());
    return false;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(trimRight(line));

  for (size_t i = 0; i < lines.size(); ++i) {
    int lineNumber = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    if (line.empty() || line[0] == ';') continue;
    int code = 0;
    if (!parseHeader(line, code))
      return fail(path, lineNumber, "expected 'glyph CODE' (CODE 0-255), found '" + line + "'");
    Glyph& glyph = glyphs[code];
    if (glyph.drawn)
      return fail(path, lineNumber,
                  "glyph " + std::to_string(code) + " already drawn at line " +
                      std::to_string(glyph.line));
    glyph.drawn = true;
    glyph.line = lineNumber;
    for (int row = 0; row < 8; ++row) {
      ++i;
      if (i >= lines.size())
        return fail(path, lineNumber, "glyph " + std::to_string(code) + " has fewer than 8 rows");
      const std::string& pixels = lines[i];
      if (pixels.size() != 8)
        return fail(path, static_cast<int>(i) + 1, "a glyph row has exactly 8 pixels");
      uint8_t bits = 0;
      for (int col = 0; col < 8; ++col) {
        if (pixels[col] == '#') {
          bits = static_cast<uint8_t>(bits | (0x80u >> col));
        } else if (pixels[col] != '.') {
          return fail(path, static_cast<int>(i) + 1, "a glyph row holds only '#' and '.'");
        }
      }
      glyph.rows[row] = bits;
    }
  }
  for (int code = 32; code <= 126; ++code) {
    if (!glyphs[code].drawn)
      return fail(path, static_cast<int>(lines.size()),
                  "glyph " + std::to_string(code) + " (printable ASCII) is missing");
  }
  return true;
}

bool writeTable(const std::string& path, const std::array<Glyph, 256>& glyphs) {
  std::ofstream out(path);
  out << "// Built by telmix-fontgen from assets/font8x8.txt. Do not edit.\n"
         "#include \"platform/font8x8.h\"\n\n"
         "namespace platform {\n"
         "const uint8_t kFont8x8[256][8] = {\n";
  for (int code = 0; code < 256; ++code) {
    out << "    {";
    for (int row = 0; row < 8; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", glyphs[code].rows[row]);
      out << hex << (row < 7 ? ", " : "");
    }
    out << "},  // " << code << "\n";
  }
  out << "};\n}  // namespace platform\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write the font table\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: telmix-fontgen FONT.txt OUT.cpp\n");
    return 2;
  }
  std::array<Glyph, 256> glyphs{};
  if (!readFont(argv[1], glyphs)) return 1;
  if (!writeTable(argv[2], glyphs)) {
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
