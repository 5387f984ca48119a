// telmix-convert: any picture to the calculator's GROB (the editor's 131 x 64 file,
// another size, the binary object), or a GROB to PNG or PBM; a Unix tool that
// reads and writes pipes and devices.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/convert.h"

namespace {

constexpr const char* kUsage =
    "Usage: telmix-convert IN OUT [options]\n"
    "Turns a picture into the HP48's 131 x 64 GROB (as Telmix saves it) or a GROB of any size,\n"
    "or a GROB into PNG or PBM at its own size.\n"
    "\n"
    "Reads JPEG, PNG, WebP, GIF (its first frame), BMP, TIFF, HEIC and AVIF photos, PBM/PGM/PPM,\n"
    "PCX (1-bit, 16-colour, 256-colour, 24-bit), ASCII GROB files of any size and binary GROB\n"
    "objects (HPHP48-, HPHP49-), each told by its first bytes; a photo is turned the right way up\n"
    "as its EXIF orientation (or HEIF's own) says. Writes a GROB file (.grb, .grob, .txt), the\n"
    "binary object of a binary transfer (.hp), PNG or PBM, as OUT's extension says.\n"
    "IN - reads standard input, OUT - writes standard output (give --to); a device, a FIFO or a\n"
    "terminal as OUT is written straight through.\n"
    "\n"
    "  --to KIND        write KIND whatever OUT's extension: grob, png, pbm, binary (HPHP48-)\n"
    "                   or binary49 (HPHP49-, the 49 and 50)\n"
    "  --size WxH       make a picture of W x H (1-2048 each), e.g. 131x80 for the 49 and 50;\n"
    "                   without it a GROB keeps its size and any other picture becomes 131 x 64\n"
    "  --fit            keep the aspect ratio, pad with paper (the default)\n"
    "  --fill           keep the aspect ratio, crop the middle\n"
    "  --stretch        fill the size whatever the ratio\n"
    "  --threshold N    levels below N (0-255) become ink (default: chosen by Otsu's method)\n"
    "  --dither floyd   Floyd-Steinberg error diffusion\n"
    "  --dither ordered Bayer 8 x 8 ordered dither\n"
    "  --dither none    a threshold, no dither (the default)\n"
    "  --invert         swap ink and paper\n"
    "  --gamma G        lighten (G > 1) or darken (G < 1) the mid-tones first\n"
    "  --no-orient      keep a photo's pixels as stored, whatever its orientation says\n"
    "  --force          replace OUT if it exists\n"
    "  --help, --version\n";

// Every error in main ends here: the message goes to standard error, because standard output may
// be carrying the picture, and the returned 1 becomes the exit status.
int fail(const std::string& message) {
  std::fprintf(stderr, "telmix-convert: %s\n", message.c_str());
  return 1;
}

// WxH, each side 1 to kMaxOutputSide.
bool parseSize(const std::string& text, int& width, int& height) {
  // The first x of either case parts the sides, so "131x80" gives "131" and "80". A second x stays
  // in the height and is refused there as a non-digit.
  const size_t x = text.find_first_of("xX");
  // Neither side may be empty: "x80" and "131x" stop here, so both calls of strtol below have text
  // to work on.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  char* end = nullptr;
  const std::string w = text.substr(0, x), h = text.substr(x + 1);
  const long a = std::strtol(w.c_str(), &end, 10);
  // The end pointer alone would let " 131" or "+131" through, since strtol accepts leading spaces
  // and a sign; the digit test refuses them.
  if (*end != 0 || w.find_first_not_of("0123456789") != std::string::npos) return false;
  const long b = std::strtol(h.c_str(), &end, 10);
  if (*end != 0 || h.find_first_not_of("0123456789") != std::string::npos) return false;
  // The range is tested while the sides are still long. A number too big for strtol comes back as
  // LONG_MAX and fails here instead of being cut down by the cast to int.
  if (a < 1 || b < 1 || a > kMaxOutputSide || b > kMaxOutputSide) return false;
  // The caller's sides are written only once both have passed, so a refused text leaves the
  // request as it was.
  width = static_cast<int>(a);
  height = static_cast<int>(b);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ConvertRequest request;
  // The first --fit, --fill or --stretch and the first --dither, so that a
  // second one that says otherwise is named beside it.
  std::string fitGiven, ditherGiven;
  // Remembers the first choice of a group and fails on a different one: "--fit --fit" passes,
  // while "--fit --fill" is refused with both names in the message. An empty string means that
  // nothing was chosen yet.
  auto choose = [&](std::string& given, const std::string& option) -> Outcome<> {
    if (!given.empty() && given != option) return failure(given + " and " + option + " contradict each other");
    given = option;
    return {};
  };
  std::vector<std::string> args(argv + 1, argv + argc);
  // One pass takes options and file names in any order. An option with a value moves i on itself,
  // so the loop's own step then goes past that value.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value, whatever it looks like, even when it starts
    // with a dash. At the end of the list it returns false and leaves the string empty, which the
    // message for --size relies on.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    // Help and version end the run at once, before the check for IN and OUT, so they work without
    // file names. Options after them are not looked at, but a bad one before them has already
    // failed.
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("telmix-convert %s\n", kTelmixVersion);
      return 0;
    } else if (a == "--fit" || a == "--fill" || a == "--stretch") {
      if (const Outcome<> chosen = choose(fitGiven, a); !chosen) return fail(chosen.reason());
      request.fit = a == "--fit" ? FitMode::fit : a == "--fill" ? FitMode::fill : FitMode::stretch;
    } else if (a == "--invert") {
      request.mono.invert = true;
    } else if (a == "--force") {
      request.force = true;
    } else if (a == "--no-orient") {
      request.orient = false;
    } else if (a == "--threshold") {
      char* end = nullptr;
      if (!value(v)) return fail("--threshold needs a number from 0 to 255");
      const long n = std::strtol(v.c_str(), &end, 10);
      // For "12x" the end pointer stops at the x, so the whole text is refused. An empty text
      // leaves it on the terminating zero just as a good number does, hence the separate test.
      if (*end != 0 || v.empty() || n < 0 || n > 255)
        return fail("--threshold needs a number from 0 to 255, not '" + v + "'");
      request.mono.threshold = static_cast<int>(n);
    } else if (a == "--dither") {
      if (!value(v)) return fail("--dither needs floyd, ordered or none");
      if (v == "floyd") request.mono.dither = DitherMode::floyd;
      else if (v == "ordered") request.mono.dither = DitherMode::ordered;
      else if (v == "none") request.mono.dither = DitherMode::none;
      else return fail("--dither needs floyd, ordered or none, not '" + v + "'");
      // The word is joined to the option before it is compared, so "--dither floyd --dither none"
      // is a contradiction although the option is the same. Only a known word gets this far.
      if (const Outcome<> chosen = choose(ditherGiven, "--dither " + v); !chosen) return fail(chosen.reason());
    } else if (a == "--gamma") {
      char* end = nullptr;
      if (!value(v)) return fail("--gamma needs a number above 0");
      const double g = std::strtod(v.c_str(), &end);
      // Written as !(g > 0) so that NaN, which strtod can return for "nan", is refused too: g <= 0
      // would be false for it. Values over 100, infinity included, are also refused.
      if (*end != 0 || v.empty() || !(g > 0) || g > 100)
        return fail("--gamma needs a number above 0, not '" + v + "'");
      request.mono.gamma = g;
    } else if (a == "--to") {
      if (!value(v) || outputKindOfWord(v) == OutputKind::unknown)
        return fail("--to needs grob, png, pbm, binary or binary49");
      request.kind = outputKindOfWord(v);
    } else if (a == "--size") {
      // v is still empty when the value is missing, and the message then leaves out the "not ..."
      // part.
      if (!value(v) || !parseSize(v, request.width, request.height))
        return fail("--size needs WxH, each from 1 to " + std::to_string(kMaxOutputSide) + (v.empty() ? "" : ", not '" + v + "'"));
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      // A lone "-" has to get past this test, as it stands for standard input or output and is
      // taken as a file name below.
      return fail("unknown option '" + a + "' (see --help)");
    } else if (request.input.empty()) {
      // The first bare argument is IN and the second OUT; a filled string marks the place as
      // taken.
      request.input = a;
    } else if (request.output.empty()) {
      request.output = a;
    } else {
      return fail("too many file names (see --help)");
    }
  }
  if (request.input.empty() || request.output.empty())
    return fail("needs IN and OUT (see --help)");
  // Nothing is read or written before this call, so a mistake anywhere on the command line is
  // reported before any file is touched.
  if (const Outcome<> converted = convertFile(request); !converted) return fail(converted.reason());
  return 0;
}
