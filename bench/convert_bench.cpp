// telmix-convert's cost on a large photo: a 4000 x 3000 colour PNG read,
// fitted to 131 x 64 and turned to ink, each stage and the whole. The peak
// memory and the time beside a bare libpng decode are convert-memory.sh's.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>

#include "convert/convert.h"

namespace {

const std::vector<unsigned char>& largePng() {
  static std::vector<unsigned char> bytes;
  if (!bytes.empty()) return bytes;
  constexpr int kW = 4000, kH = 3000;
  std::vector<png_byte> rgb(static_cast<size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      png_byte* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
      // Shapes and noise, so the compressor has work like a photo's.
      const double r = std::hypot(x - 2000.0, y - 1500.0);
      p[0] = static_cast<png_byte>(128 + 127 * std::sin(r / 40));
      p[1] = static_cast<png_byte>((x * 7 + y * 13) & 0xFF);
      p[2] = static_cast<png_byte>(((x ^ y) * 31) & 0xFF);
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kW;
  image.height = kH;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
  bytes.resize(size);
  png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

void BM_ReadPng4000x3000(benchmark::State& state) {
  const auto& bytes = largePng();
  for (auto _ : state) {
    GreyPicture picture;
    benchmark::DoNotOptimize(readPictureBytes(bytes, picture));
  }
  state.counters["png_MB"] = bytes.size() / 1e6;
}
BENCHMARK(BM_ReadPng4000x3000)->Unit(benchmark::kMillisecond);

void BM_FitAndDither4000x3000(benchmark::State& state) {
  GreyPicture picture;
  benchmark::DoNotOptimize(readPictureBytes(largePng(), picture));
  MonoOptions mono;
  mono.dither = DitherMode::floyd;
  for (auto _ : state) {
    GrobImage image{};
    greyToGrob(fitPicture(picture, kGrobWidth, kGrobHeight, FitMode::fit), mono, image);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_FitAndDither4000x3000)->Unit(benchmark::kMillisecond);

// As the program converts: the rows go to the fit as they are decoded.
void BM_WholeConversion4000x3000(benchmark::State& state) {
  const auto& bytes = largePng();
  for (auto _ : state) {
    ByteSource source(bytes.data(), bytes.size());
    PictureFitter fitter(kGrobWidth, kGrobHeight, FitMode::fit);
    benchmark::DoNotOptimize(readPicture(source, fitter));
    GrobImage image{};
    greyToGrob(fitter.fitted(), {}, image);
    benchmark::DoNotOptimize(grobFileBytes(image));
  }
}
BENCHMARK(BM_WholeConversion4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
