# The converter's faults: its readers, the choice among them, the fit and
# the ink decision. See editor.sh for the form.

# Which reader a file goes to.
fault kind-pcx-any-line-feed src/convert/read_picture.cpp \
  's/ \&\& bytes\[0\] == kPcxMaker \&\& bytes\[kPcxEncodingOffset\] == kPcxRunLengthCoded)/ \&\& bytes[0] == kPcxMaker)/' \
  "any file of 128 bytes or more that starts with a line feed is taken for a PCX"
fault kind-pam-as-pnm src/convert/read_picture.cpp \
  "s/bytes\[1\] <= '6'/bytes[1] <= '7'/" \
  "a PAM file (P7) is handed to the netpbm reader"
fault kind-grob-keyword-first src/convert/read_picture.cpp \
  '/  while (lead < bytes.size() \&\& std::isspace(bytes\[lead\])) ++lead;/d' \
  "a text GROB whose keyword follows a blank line is no picture kind"

# Netpbm.
fault pnm-16-bit-low-byte-first src/convert/read_pnm.cpp \
  's/bytes\[pos\] << 8 | bytes\[pos + 1\]/bytes[pos + 1] << 8 | bytes[pos]/' \
  "16-bit raw samples are read low byte first"
fault pnm-red-blue-swapped src/convert/read_pnm.cpp \
  's/luminance(sample\[0\], sample\[1\], sample\[2\])/luminance(sample[2], sample[1], sample[0])/' \
  "a PPM's red and blue take each other's weight in the grey"
fault pnm-sample-past-maxval src/convert/read_pnm.cpp \
  '/if (value > maxval) value = maxval;/d' \
  "a raw sample above the maximum value is not held to it"

# PCX.
fault pcx-red-blue-swapped src/convert/read_pcx.cpp \
  's/luminance(\([^,()]*\), \([^,()]*\), \([^,()]*\))/luminance(\3, \2, \1)/g' \
  "a PCX colour's red and blue take each other's weight in the grey"
fault pcx-24-bit-planes-swapped src/convert/read_pcx.cpp \
  's/luminance(line\[x\], line\[bytesPerLine + x\], line\[2 \* bytesPerLine + x\])/luminance(line[2 * bytesPerLine + x], line[bytesPerLine + x], line[x])/' \
  "a 24-bit PCX's red and blue planes are taken for each other"
fault pcx-empty-palette-kept src/convert/read_pcx.cpp \
  '/if (header.mono \&\& palette\[0\] == palette\[1\])/d' \
  "a 1-bit PCX whose header palette is empty comes out all one level"
fault pcx-packed-low-bits-first src/convert/read_pcx.cpp \
  's/(8 - bits - bit % 8)/(bit % 8)/' \
  "packed 2- and 4-bit PCX pixels are taken from the low bits of a byte first"
fault pcx-run-count-five-bits src/convert/read_pcx.cpp \
  's/pending = byte \& 0x3F;/pending = byte \& 0x1F;/' \
  "a PCX run counts only up to 31"
fault pcx-runs-end-with-the-line src/convert/read_pcx.cpp \
  's/^  for (size_t filled = 0; filled < line.size();) {$/  runs.pending = 0;\n&/' \
  "a PCX run that crosses into the next scan line is cut at the line's end"

# PNG.
fault png-trns-ignored src/convert/read_png.cpp \
  's/  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(r.png);//' \
  "a PNG whose transparency is a tRNS chunk is read as if it had no alpha"
fault png-interlace-column-shift src/convert/read_png.cpp \
  's/>> PNG_PASS_ROW_SHIFT(p))/>> PNG_PASS_COL_SHIFT(p))/' \
  "an interlaced PNG's rows are found in their pass by the column shift"
fault png-alpha-over-black src/convert/read_picture.cpp \
  's/level \* (a \/ 255.0f) + 255.0f \* (1.0f - a \/ 255.0f)/level * (a \/ 255.0f)/' \
  "a PNG's transparency is laid over black"

# GROBs.
fault grob-blanks-in-digits src/convert/read_grob.cpp \
  '/      if (std::isspace(c)) continue;/d' \
  "a line break among a GROB's digits is taken for a bad digit"
fault grob-lower-case-digits src/convert/read_grob.cpp \
  "/if (c >= 'a' \&\& c <= 'f') return c - 'a' + 10;/d" \
  "lower-case GROB digits are refused"
fault grob-text-nibble-high-bit-first src/convert/read_grob.cpp \
  's/(nibbles\[x \/ 4\] >> (x % 4))/(nibbles[x \/ 4] >> (3 - x % 4))/' \
  "the leftmost pixel of a GROB digit is taken from its highest bit"

# The fit.
fault fit-height-scale-from-width src/convert/fit_and_dither.cpp \
  's/static_cast<double>(height_) \/ sourceHeight;/static_cast<double>(height_) \/ sourceWidth;/' \
  "the fit's vertical scale is taken against the source's width"
fault fit-top-rounds-up src/convert/fit_and_dither.cpp \
  's/top = std::floor((height_ - spanY) \/ 2)/top = std::ceil((height_ - spanY) \/ 2)/' \
  "an odd margin above and below puts the extra row on top"
fault fit-top-margin-not-halved src/convert/fit_and_dither.cpp \
  's/top = std::floor((height_ - spanY) \/ 2)/top = std::floor(height_ - spanY)/' \
  "a picture with a margin above and below is put at the bottom"
fault fit-span-rounds-down src/convert/fit_and_dither.cpp \
  's/spanY = std::max(1.0, std::round(sourceHeight \* scale));/spanY = std::max(1.0, std::floor(sourceHeight * scale));/' \
  "the fitted height is rounded down"
fault fit-content-width-from-height src/convert/fit_and_dither.cpp \
  's/left + spanX)/left + spanY)/' \
  "the content's right edge is found from the fitted height"
fault fit-box-one-sample-more src/convert/fit_and_dither.cpp \
  's/static_cast<int>(std::ceil(hi)) - 1)/static_cast<int>(std::ceil(hi)))/' \
  "each new pixel also takes the source sample past its box"
fault fit-padding-black src/convert/fit_and_dither.cpp \
  's/fitted_.grey.assign(static_cast<size_t>(width_) \* height_, 255.0f);/fitted_.grey.assign(static_cast<size_t>(width_) * height_, 0.0f);/' \
  "the padding of a fit is ink"

# The ink decision.
fault threshold-at-or-below src/convert/fit_and_dither.cpp \
  's/put(x, y, level(x, y) < threshold);/put(x, y, level(x, y) <= threshold);/' \
  "a level equal to the threshold becomes ink"
fault otsu-one-level-low src/convert/fit_and_dither.cpp \
  's/threshold = t + 1;/threshold = t;/' \
  "Otsu's threshold is one level low"
fault otsu-weighs-top-padding src/convert/fit_and_dither.cpp \
  's/for (int y = picture.contentY0; y < y1; ++y)/for (int y = 0; y < y1; ++y)/' \
  "Otsu's histogram takes the padding above the picture"
fault floyd-three-one-swapped src/convert/fit_and_dither.cpp \
  's/spread(next, x - dx, 3.0 \/ 16);/spread(next, x - dx, 1.0 \/ 16);/
s/spread(next, x + dx, 1.0 \/ 16);/spread(next, x + dx, 3.0 \/ 16);/' \
  "Floyd-Steinberg's 3/16 and 1/16 go to each other's pixel"
fault floyd-seven-five-swapped src/convert/fit_and_dither.cpp \
  's/spread(row, x + dx, 7.0 \/ 16);/spread(row, x + dx, 5.0 \/ 16);/
s/spread(next, x, 5.0 \/ 16);/spread(next, x, 7.0 \/ 16);/' \
  "Floyd-Steinberg's 7/16 goes below and its 5/16 ahead"
fault floyd-not-serpentine src/convert/fit_and_dither.cpp \
  's/const bool forward = y % 2 == 0;/const bool forward = true;/' \
  "Floyd-Steinberg runs every row left to right"
fault floyd-ahead-always-right src/convert/fit_and_dither.cpp \
  's/spread(row, x + dx, 7.0 \/ 16);/spread(row, x + 1, 7.0 \/ 16);/' \
  "on the rows run backwards the 7/16 goes behind, to the right"
fault floyd-next-row-loaded-once src/convert/fit_and_dither.cpp \
  's/^      if (y + 1 < h)$/      if (y == 0 \&\& h > 1)/' \
  "Floyd-Steinberg loads the row below only once: from the third row on it dithers old levels and errors"
fault ordered-no-half-step src/convert/fit_and_dither.cpp \
  's/(bayer\[y % 8\]\[x % 8\] + 0.5) \* 255.0 \/ 64.0/bayer[y % 8][x % 8] * 255.0 \/ 64.0/' \
  "the ordered dither's thresholds are half a step low: black gets holes"
fault ordered-bayer-base src/convert/fit_and_dither.cpp \
  's/kBase\[2\]\[2\] = {{0, 2}, {3, 1}};/kBase[2][2] = {{0, 2}, {1, 3}};/' \
  "the ordered dither's 2 x 2 base matrix has its lower row swapped"
fault invert-skips-dither src/convert/fit_and_dither.cpp \
  's/^        put(x, y, ink);$/        image.ink[static_cast<size_t>(y) * w + x] = ink;/' \
  "--invert does nothing to Floyd-Steinberg"
fault gamma-exponent-upside-down src/convert/fit_and_dither.cpp \
  's/, 1.0 \/ options.gamma)/, options.gamma)/' \
  "--gamma raises the levels to G, not to 1 / G"
fault default-threshold-128 src/convert/fit_and_dither.h \
  's/int threshold = -1;/int threshold = 128;/' \
  "the default threshold is 128, not Otsu's"
fault default-fit-stretch src/convert/convert.h \
  's/FitMode fit = FitMode::fit;/FitMode fit = FitMode::stretch;/' \
  "telmix-convert stretches by default"

# The input.
fault spool-origin-zero src/convert/byte_source.cpp \
  's/^  origin_ = base;$/  origin_ = 0;/' \
  "a stream copied to a temporary file is sized as if it began there"

# The photo readers.
fault jpeg-scale-past-twice-the-fit src/convert/read_jpeg.cpp \
  's/if (w >= 2u \* options.fitWidth \&\& h >= 2u \* options.fitHeight) return d;/if (w >= options.fitWidth \&\& h >= options.fitHeight) return d;/' \
  "a JPEG is shrunk while decoded to the fit itself, not to twice it"
fault orient-6-turned-as-8 src/convert/orient.cpp \
  's/    case 6: return {true, false, true};/    case 6: return {true, true, false};/' \
  "a photo of orientation 6 is turned the wrong way, as 8"
fault bmp-bottom-up-as-stored src/convert/read_bmp.cpp \
  's/const long stored = b.topDown ? y : b.height - 1 - y;/const long stored = y;/' \
  "a BMP stored bottom up comes out upside down"
fault gif-transparent-index-kept src/convert/read_gif.cpp \
  's/const bool paper = i == transparent || i >= colours->ColorCount;/const bool paper = i >= colours->ColorCount;/' \
  "a GIF's transparent colour is shown as its colour, not paper"
fault grey-weights-of-709 src/convert/picture.h \
  's/return 0.299 \* red + 0.587 \* green + 0.114 \* blue;/return 0.2126 * red + 0.7152 * green + 0.0722 * blue;/' \
  "colour is made grey with other weights than the netpbm readers use"

# The output.
fault pbm-lines-of-140 src/convert/write_picture.cpp \
  's/(x % 35 == 34 || x == w - 1)/(x % 70 == 69 || x == w - 1)/' \
  "the plain PBM's lines run to 140 characters, past netpbm's 70"
