// The resumable run decoder over a plane sink in memory: codes, runs across
// plane and line ends, data split into chunks anywhere, the end after the last
// screen line, and line lengths that would run past the planes.
#include "pcx/unpack_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "pcx/pcx_encoder.h"

namespace {

constexpr uint8_t kUntouched = 0x11;

struct MemorySink final : PlaneSink {
  MemorySink() { std::memset(planes, kUntouched, sizeof planes); }
  void putPlaneByte(int plane, uint32_t address, uint8_t value) override {
    if (plane < 0 || plane > 3 || address >= kUnpackPlaneBytes) {
      ++outside;
      return;
    }
    planes[plane][address] = value;
    ++written;
  }
  uint8_t planes[4][kUnpackPlaneBytes];
  long written = 0;
  long outside = 0;
};

bool unpack(RunState& s, const std::vector<uint8_t>& data, int bytesPerLine, MemorySink& sink) {
  return unpackRuns(s, data.data(), static_cast<uint32_t>(data.size()), bytesPerLine, sink);
}

TEST(UnpackRuns, CodesRunsAndEmptyRuns) {
  // C5 00: five zeros; C0: nothing, the next byte is a new code; 7F a literal;
  // C2 C3: two bytes C3h.
  MemorySink sink;
  RunState s;
  EXPECT_FALSE(unpack(s, {0xC5, 0x00, 0xC0, 0x7F, 0xC2, 0xC3}, 80, sink));
  for (uint32_t a = 0; a < 5; ++a) EXPECT_EQ(sink.planes[0][a], 0x00) << a;
  EXPECT_EQ(sink.planes[0][5], 0x7F);
  EXPECT_EQ(sink.planes[0][6], 0xC3);
  EXPECT_EQ(sink.planes[0][7], 0xC3);
  EXPECT_EQ(sink.planes[0][8], kUntouched);
  EXPECT_EQ(sink.written, 8);
}

TEST(UnpackRuns, RunsGoOnIntoTheNextPlaneAndTheNextLine) {
  struct Case {
    const char* what;
    int literals;        // literals before a run of 5 bytes 22h
    int plane;           // where the run's last byte lands
    uint32_t address;
  };
  const Case cases[] = {
      {"plane 0 into plane 1 of the same line", 78, 1, 2},
      {"plane 3 into plane 0 of the next line", 3 * 80 + 78, 0, 82},
  };
  for (const Case& c : cases) {
    MemorySink sink;
    RunState s;
    std::vector<uint8_t> data(static_cast<size_t>(c.literals), 0x01);
    data.push_back(0xC5);
    data.push_back(0x22);
    unpack(s, data, 80, sink);
    const int endPlane = c.plane == 0 ? 3 : c.plane - 1;
    EXPECT_EQ(sink.planes[endPlane][78], 0x22) << c.what;
    EXPECT_EQ(sink.planes[endPlane][79], 0x22) << c.what;
    const uint32_t first = c.address - 2;
    for (uint32_t a = first; a <= c.address; ++a) EXPECT_EQ(sink.planes[c.plane][a], 0x22) << c.what << " " << a;
    EXPECT_EQ(sink.planes[c.plane][c.address + 1], kUntouched) << c.what;
  }
}

TEST(UnpackRuns, ChunksSplitAnywhereDecodeAsOnePiece) {
  // Runs that cross plane and line ends, and every split point of a stretch
  // that holds count bytes, literals and empty runs.
  pcxfixture::Picture p = pcxfixture::designedPicture();
  pcxfixture::Options o;
  o.runsAcrossLines = true;
  std::vector<uint8_t> file = pcxfixture::encode(p, o);
  const std::vector<uint8_t> data(file.begin() + 128, file.end());
  MemorySink whole;
  RunState ws;
  EXPECT_TRUE(unpack(ws, data, 80, whole));
  EXPECT_EQ(whole.outside, 0);

  const std::vector<uint8_t> raw = pcxfixture::planeLines(p, 80);
  for (uint32_t i = 0; i < raw.size(); ++i) {
    const int line = static_cast<int>(i / 320), plane = static_cast<int>(i / 80 % 4);
    ASSERT_EQ(whole.planes[plane][line * 80 + i % 80], raw[i]) << i;
  }

  std::vector<uint8_t> sample(data.begin(), data.begin() + 600);
  sample.insert(sample.begin() + 300, 0xC0);  // an empty run in the middle
  MemorySink one;
  RunState os;
  unpack(os, sample, 80, one);
  for (size_t split = 0; split <= sample.size(); ++split) {
    MemorySink two;
    RunState ts;
    unpackRuns(ts, sample.data(), static_cast<uint32_t>(split), 80, two);
    unpackRuns(ts, sample.data() + split, static_cast<uint32_t>(sample.size() - split), 80, two);
    ASSERT_EQ(std::memcmp(one.planes, two.planes, sizeof one.planes), 0) << "split at " << split;
  }
}

TEST(UnpackRuns, ACountByteEndingOneChunkTakesItsByteFromTheNext) {
  MemorySink sink;
  RunState s;
  EXPECT_FALSE(unpack(s, {0x05, 0xC4}, 80, sink));
  EXPECT_EQ(s.pending, 4);
  EXPECT_FALSE(unpack(s, {0x3A, 0x06}, 80, sink));
  const uint8_t want[] = {0x05, 0x3A, 0x3A, 0x3A, 0x3A, 0x06, kUntouched};
  for (uint32_t a = 0; a < sizeof want; ++a) EXPECT_EQ(sink.planes[0][a], want[a]) << a;
}

TEST(UnpackRuns, StopsAfterPlaneThreeOfTheLastLine) {
  // Runs of 63 bytes far beyond the screen: the last byte of plane 3 is
  // written, nothing after it, and the decoder says it is finished.
  std::vector<uint8_t> data;
  for (int i = 0; i < 3000; ++i) {
    data.push_back(0xFF);
    data.push_back(static_cast<uint8_t>(i < 2439 ? 0x5A : 0x77));
  }
  MemorySink sink;
  RunState s;
  EXPECT_TRUE(unpack(s, data, 80, sink));
  EXPECT_EQ(s.linesDone, 480);
  EXPECT_EQ(sink.written, 4L * kUnpackPlaneBytes);
  EXPECT_EQ(sink.planes[3][kUnpackPlaneBytes - 1], 0x5A);
  EXPECT_TRUE(unpack(s, {0x01, 0x02}, 80, sink));  // more data changes nothing
  EXPECT_EQ(sink.written, 4L * kUnpackPlaneBytes);
}

TEST(UnpackRuns, LineLengthsThatDoNotFitStayWithinThePlanes) {
  std::mt19937 random(7);
  std::vector<uint8_t> noise(400000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  struct Case {
    int bytesPerLine;
    long written;  // bytes that land in the planes
  };
  // 0 writes nothing; 81 and 255 shear the picture, and what falls beyond a
  // plane's 38400 bytes is dropped.
  const Case cases[] = {{0, 0}, {1, 4 * 480}, {79, 4 * 480 * 79}, {81, -1}, {255, -1}};
  for (const Case& c : cases) {
    MemorySink sink;
    RunState s;
    unpack(s, noise, c.bytesPerLine, sink);
    EXPECT_EQ(sink.outside, 0) << c.bytesPerLine;
    EXPECT_TRUE(unpackFinished(s, c.bytesPerLine)) << c.bytesPerLine;
    if (c.written >= 0) EXPECT_EQ(sink.written, c.written) << c.bytesPerLine;
    else EXPECT_LE(sink.written, 4L * kUnpackPlaneBytes) << c.bytesPerLine;
    if (c.bytesPerLine > 80) {
      // Line 0 of plane 3 is bytes bpl*3 .. 4*bpl-1 of the picture, at the
      // top-left of the plane, so the planes are filled to their end.
      EXPECT_NE(sink.planes[0][kUnpackPlaneBytes - 1], kUntouched) << c.bytesPerLine;
    }
  }
}

}  // namespace
