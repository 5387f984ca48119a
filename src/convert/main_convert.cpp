// telmix-convert: any picture to the calculator's 131 x 64 GROB, or a GROB
// to PNG or PBM.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "convert/convert.h"

namespace {

constexpr const char* kUsage =
    "Usage: telmix-convert IN OUT [options]\n"
    "Turns a picture into the HP48's 131 x 64 GROB (as Telmix saves it), or a GROB into PNG or PBM.\n"
    "\n"
    "Reads PNG, PBM/PGM/PPM, PCX (1-bit, 16-colour, 256-colour, 24-bit), ASCII GROB files of any\n"
    "size and binary GROB objects (HPHP48-). Writes a GROB file (.grb, .grob, .txt), PNG or PBM,\n"
    "as OUT's extension says.\n"
    "\n"
    "  --to KIND        write KIND (grob, png, pbm) whatever OUT's extension\n"
    "  --fit            keep the aspect ratio, pad with paper (the default)\n"
    "  --fill           keep the aspect ratio, crop the middle\n"
    "  --stretch        fill 131 x 64 whatever the ratio\n"
    "  --threshold N    levels below N (0-255) become ink (default: chosen by Otsu's method)\n"
    "  --dither floyd   Floyd-Steinberg error diffusion\n"
    "  --dither ordered Bayer 8 x 8 ordered dither\n"
    "  --invert         swap ink and paper\n"
    "  --gamma G        lighten (G > 1) or darken (G < 1) the mid-tones first\n"
    "  --force          replace OUT if it exists\n"
    "  --help, --version\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "telmix-convert: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  ConvertRequest request;
  std::string error;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("telmix-convert %s\n", kTelmixVersion);
      return 0;
    } else if (a == "--fit") {
      request.fit = FitMode::fit;
    } else if (a == "--fill") {
      request.fit = FitMode::fill;
    } else if (a == "--stretch") {
      request.fit = FitMode::stretch;
    } else if (a == "--invert") {
      request.mono.invert = true;
    } else if (a == "--force") {
      request.force = true;
    } else if (a == "--threshold") {
      char* end = nullptr;
      if (!value(v)) return fail("--threshold needs a number from 0 to 255");
      const long n = std::strtol(v.c_str(), &end, 10);
      if (*end != 0 || v.empty() || n < 0 || n > 255)
        return fail("--threshold needs a number from 0 to 255, not '" + v + "'");
      request.mono.threshold = static_cast<int>(n);
    } else if (a == "--dither") {
      if (!value(v)) return fail("--dither needs floyd, ordered or none");
      if (v == "floyd") request.mono.dither = DitherMode::floyd;
      else if (v == "ordered") request.mono.dither = DitherMode::ordered;
      else if (v == "none") request.mono.dither = DitherMode::none;
      else return fail("--dither needs floyd, ordered or none, not '" + v + "'");
    } else if (a == "--gamma") {
      char* end = nullptr;
      if (!value(v)) return fail("--gamma needs a number above 0");
      const double g = std::strtod(v.c_str(), &end);
      if (*end != 0 || v.empty() || !(g > 0) || g > 100)
        return fail("--gamma needs a number above 0, not '" + v + "'");
      request.mono.gamma = g;
    } else if (a == "--to") {
      if (!value(v) || outputKindOfWord(v) == OutputKind::unknown)
        return fail("--to needs grob, png or pbm");
      request.kind = outputKindOfWord(v);
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return fail("unknown option '" + a + "' (see --help)");
    } else if (request.input.empty()) {
      request.input = a;
    } else if (request.output.empty()) {
      request.output = a;
    } else {
      return fail("too many file names (see --help)");
    }
  }
  if (request.input.empty() || request.output.empty())
    return fail("needs IN and OUT (see --help)");
  if (!convertFile(request, error)) return fail(error);
  return 0;
}
