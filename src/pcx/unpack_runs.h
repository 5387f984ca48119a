// The run-length code of the packed four-plane pictures (the title picture
// and PCX files): a byte of C0h or more gives a count in its low 6 bits for
// the byte that follows, any other byte stands for itself. The unpacked bytes
// fill, for every screen line from the top, the line's bytes of plane 0, then
// planes 1, 2 and 3.
//
// The decoder is resumable: its state carries over from one chunk of data to
// the next, so a run or a count byte split between two reads is decoded as if
// the data came in one piece. It writes only through a PlaneSink and never
// gives it an address outside a plane.
#pragma once
#include <cstdint>

// Where the unpacked bytes go: byte address (0 .. 38399) of plane 0..3.
class PlaneSink {
 public:
  virtual void putPlaneByte(int plane, uint32_t address, uint8_t value) = 0;

 protected:
  ~PlaneSink() = default;
};

struct RunState {
  int plane = 0;             // plane of the byte to come
  uint32_t address = 0;      // its address; the start of the line plus the line position
  int linePosition = 0;      // bytes of the current plane line done
  int pending = 0;           // count of a run whose byte is the next (0 to 63)
  int linesDone = 0;         // screen lines whose plane 3 is complete
};

constexpr int kUnpackLines = 480;        // unpacking stops after this many screen lines
constexpr uint32_t kUnpackLineBytes = 80;  // a screen line of one plane
constexpr uint32_t kUnpackPlaneBytes = kUnpackLineBytes * kUnpackLines;  // a plane of the screen

// Unpacks count bytes of data with bytesPerLine bytes per plane line and
// returns true once nothing more can be written: plane 3 of screen line 479
// is complete, or the lines have run past the end of the planes, or the line
// length is 0. Bytes beyond a plane's end are dropped.
bool unpackRuns(RunState& state, const uint8_t* data, uint32_t count, int bytesPerLine, PlaneSink& sink);

// The finished test on its own, for a caller that stops reading.
bool unpackFinished(const RunState& state, int bytesPerLine);

// The sink of the screen: each byte through the map mask into VGA memory.
class VgaPlaneSink final : public PlaneSink {
 public:
  void putPlaneByte(int plane, uint32_t address, uint8_t value) override;

 private:
  int maskedPlane_ = -1;
};
