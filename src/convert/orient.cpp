/*
 * Reads a photo's orientation from its EXIF block and turns rows of grey to match on their way to
 * the next sink. A caller sets the orientation, then calls begin, row for each stored row from the
 * top, and finish. Orientations 1 and 2 go straight on from begin and row; the others collect in
 * whole_, and the next sink hears nothing until finish knows the picture is complete. Its begin
 * then gets the shown size, with the sides swapped for a quarter turn.
 */
#include "convert/orient.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <cstring>

int exifOrientation(const unsigned char* data, size_t size) {
  ExifData* exif = exif_data_new();
  if (exif == nullptr) return kOrientationAsStored;
  // Only the tags: a thumbnail or a maker note is never looked at.
  exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  // A WebP's chunk may begin at the TIFF header, without the prefix libexif
  // looks for.
  static constexpr unsigned char kPrefix[] = {'E', 'x', 'i', 'f', 0, 0};
  std::vector<unsigned char> prefixed;
  // The size is tested first, so that memcmp never reads past a block shorter than the prefix.
  if (size < sizeof kPrefix || std::memcmp(data, kPrefix, sizeof kPrefix) != 0) {
    prefixed.assign(kPrefix, kPrefix + sizeof kPrefix);
    prefixed.insert(prefixed.end(), data, data + size);
    data = prefixed.data();
    size = prefixed.size();
  }
  // libexif takes an unsigned int, so the size is capped before the cast; a plain cast could wrap
  // a huge size to a small one.
  exif_data_load_data(exif, data, static_cast<unsigned int>(std::min<size_t>(size, 0xFFFFFFF0u)));
  int orientation = kOrientationAsStored;
  ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  // The format and size are checked before two bytes are read as a short, in the byte order the
  // block declares. The entry belongs to exif, so it must be read before the unref below.
  if (entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2)
    orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
  exif_data_unref(exif);
  return orientation >= kOrientationAsStored && orientation <= kOrientationLast ? orientation : kOrientationAsStored;
}

namespace {

// Where the shown pixel (x, y) is in the stored picture of w x h.
struct StoredAt {
  // The swap of x and y comes first, then the flips, which count in stored coordinates.
  // Orientation 6 on a stored 4 x 3 picture shows 3 x 4, and its top left pixel comes from stored
  // (0, 2), the bottom left: a quarter turn clockwise.
  bool transposed, flipX, flipY;
};
StoredAt storedAt(int orientation) {
  switch (orientation) {
    case 2: return {false, true, false};
    case 3: return {false, true, true};
    case 4: return {false, false, true};
    case 5: return {true, false, false};
    case 6: return {true, false, true};
    case 7: return {true, true, true};
    case 8: return {true, true, false};
    default: return {false, false, false};
  }
}

}  // namespace

OrientingSink::OrientingSink(RowSink& next, int orientation) : next_(next) { setOrientation(orientation); }

void OrientingSink::setOrientation(int orientation) {
  // An unknown value falls back to as stored, so kept() and storedAt only meet 1 to 8.
  const bool known = orientation >= kOrientationAsStored && orientation <= kOrientationLast;
  orientation_ = known ? orientation : kOrientationAsStored;
}

void OrientingSink::begin(int width, int height) {
  width_ = width, height_ = height;
  if (!kept()) {
    line_.assign(static_cast<size_t>(width), 0.0f);
    next_.begin(width, height);
    return;
  }
  // The smallest whole factor that fits is sought, with sides rounded up so that leftover pixels
  // at the edges keep a cell. A 4000 x 3000 photo has 12,000,000 pixels, over the limit of
  // 8,388,608, so it is kept as 2000 x 1500.
  shrink_ = 1;
  while (static_cast<size_t>((width + shrink_ - 1) / shrink_) * ((height + shrink_ - 1) / shrink_) > kMaxOrientPixels)
    ++shrink_;
  whole_.width = (width + shrink_ - 1) / shrink_;
  whole_.height = (height + shrink_ - 1) / shrink_;
  // Starts as white, so rows that never arrive show as paper.
  whole_.grey.assign(static_cast<size_t>(whole_.width) * whole_.height, 255.0f);
  sums_.assign(static_cast<size_t>(whole_.width), 0.0);
}

void OrientingSink::row(int y, const float* grey) {
  if (orientation_ == kOrientationAsStored) return next_.row(y, grey);
  if (orientation_ == kOrientationMirrored) {
    std::reverse_copy(grey, grey + width_, line_.begin());
    return next_.row(y, line_.data());
  }
  if (shrink_ == 1) {
    std::copy(grey, grey + width_, whole_.grey.begin() + static_cast<ptrdiff_t>(y) * width_);
    return;
  }
  // A box of shrink_ x shrink_ stored pixels (fewer at the right and the
  // bottom edges) becomes their average.
  for (int x = 0; x < width_; ++x) sums_[x / shrink_] += grey[x];
  const int row = y / shrink_;
  // The sums go on until the box's last row, or the picture's last row when the height is no
  // multiple of shrink_. This needs the rows in order from the top.
  if ((y + 1) % shrink_ != 0 && y + 1 != height_) return;
  // The divisor counts the pixels really summed. With a 5 x 5 picture and a factor of 2, the last
  // row of boxes has rows = 1 and the last column cols = 1, so the corner is divided by 1 and not
  // by 4.
  const int rows = y - row * shrink_ + 1;
  for (int k = 0; k < whole_.width; ++k) {
    const int cols = std::min(shrink_, width_ - k * shrink_);
    whole_.grey[static_cast<size_t>(row) * whole_.width + k] = static_cast<float>(sums_[k] / (rows * cols));
  }
  std::fill(sums_.begin(), sums_.end(), 0.0);
}

void OrientingSink::finish() {
  // Orientations 1 and 2 have already been passed on, so a second begin here would start the next
  // sink over.
  if (!kept()) return;
  const StoredAt at = storedAt(orientation_);
  const int w = whole_.width, h = whole_.height;
  const int shownWidth = at.transposed ? h : w, shownHeight = at.transposed ? w : h;
  next_.begin(shownWidth, shownHeight);
  std::vector<float> shown(static_cast<size_t>(shownWidth));
  for (int y = 0; y < shownHeight; ++y) {
    for (int x = 0; x < shownWidth; ++x) {
      int sx = at.transposed ? y : x, sy = at.transposed ? x : y;
      if (at.flipX) sx = w - 1 - sx;
      if (at.flipY) sy = h - 1 - sy;
      shown[x] = whole_.at(sx, sy);
    }
    next_.row(y, shown.data());
  }
}
