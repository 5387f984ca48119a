// A peer scripted byte for byte: what arrives after each send of the code
// under test is written out in advance, so a table of cases can say exactly
// what comes in and what must go out. Time is virtual: a wait on an empty
// line costs nothing and times out.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "link/link.h"
#include "link/wire.h"

namespace linktest {

// What arrives at one turn: bytes 0..255, or calclink's kTimedOut, kLineGone
// or kAborted where the line gives that instead of a byte.
using Arrival = std::vector<int>;

inline Arrival bytes(const Bytes& b) { return Arrival(b.begin(), b.end()); }
inline Arrival bytes(const std::string& s) {
  Arrival a;
  for (char c : s) a.push_back(static_cast<uint8_t>(c));
  return a;
}
inline Arrival operator+(Arrival a, const Arrival& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Arrival times(int n, const Arrival& one) {
  Arrival a;
  for (int i = 0; i < n; ++i) a = a + one;
  return a;
}
// Turns of a script, one after each send.
inline std::vector<Arrival> turns(int n, const Arrival& one) {
  return std::vector<Arrival>(static_cast<size_t>(n), one);
}
inline std::vector<Arrival> operator+(std::vector<Arrival> a, const std::vector<Arrival>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const Arrival kSilence = {};                    // nothing comes: the wait times out
const Arrival kGone = {calclink::kLineGone};    // the device goes away
const Arrival kUserAbort = {calclink::kAborted};  // the user presses a key

struct ScriptedLine : calclink::BytePort {
  // replies[i] arrives after the code's send number i (from 0); with
  // peerFirst, replies[0] is on the line before the code sends anything.
  std::deque<Arrival> replies;
  // When the replies run out: the answer to each further send.
  std::function<Arrival(const Bytes&)> otherwise;
  std::deque<int> inbox;
  std::vector<Bytes> sent;
  bool gone = false;
  bool runaway = false;      // the code kept reading without end
  int pausesBeforeAbort = -1;  // the user's key comes during this pause (from 0)
  int pauses = 0;
  long receives = 0;
  long clockMs = 0;

  ScriptedLine(std::initializer_list<Arrival> script, bool peerFirst) : replies(script) {
    if (peerFirst) next(nullptr);
  }
  ScriptedLine(std::vector<Arrival> script, bool peerFirst) : replies(script.begin(), script.end()) {
    if (peerFirst) next(nullptr);
  }

  void next(const Bytes* after) {
    Arrival a;
    if (!replies.empty()) {
      a = replies.front();
      replies.pop_front();
    } else if (otherwise && after) {
      a = otherwise(*after);
    }
    inbox.insert(inbox.end(), a.begin(), a.end());
  }

  bool send(const uint8_t* data, size_t size) override {
    if (gone) return false;
    sent.emplace_back(data, data + size);
    next(&sent.back());
    return true;
  }
  int receive(int timeoutMs) override {
    if (gone) return calclink::kLineGone;
    if (++receives > 1000000) {
      runaway = gone = true;
      return calclink::kLineGone;
    }
    if (inbox.empty()) {
      clockMs += timeoutMs;
      return calclink::kTimedOut;
    }
    const int b = inbox.front();
    inbox.pop_front();
    if (b == calclink::kLineGone) gone = true;
    return b;
  }
  void discardInput() override {
    // The bytes that have arrived go; what the script holds back for later
    // (a time-out, the user's key) stays.
    while (!inbox.empty() && inbox.front() >= 0) inbox.pop_front();
  }
  bool pause(int ms) override {
    clockMs += ms;
    return pauses++ != pausesBeforeAbort;
  }
};

// The outcome a table's row asks for: a success when message is empty, else
// exactly that failure, and no runaway clock either way. True when the row
// wants a success.
template <typename T>
bool expectOutcome(const Outcome<T>& r, bool runaway, const std::string& message, const char* what) {
  const bool fails = !message.empty();
  EXPECT_EQ(r.ok(), !fails) << what << ": " << r.reason();
  EXPECT_FALSE(runaway) << what;
  if (fails) {
    EXPECT_EQ(r.reason(), message) << what;
  }
  return !fails;
}

}  // namespace linktest
