// The protocols against the scripted calculator of calculator.h, over an
// in-memory line with virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/grob_object.h"
#include "link/calculator.h"
#include "link/link.h"

namespace {

using namespace linktest;

Outcome<> send(Transfer& run, const Bytes& file, int* retries = nullptr) {
  calclink::Progress last;
  const Outcome<> r = calclink::kermitSend(run.line, "PIC", file, [&](const calclink::Progress& p) { last = p; });
  if (retries) *retries = last.retries;
  return r;
}

// --- Kermit send -------------------------------------------------------------

TEST(KermitCalculator, SendArrivesWholeWithEveryByteQuotedWithinMaxl) {
  for (char chk : {'1', '3'}) {
    Transfer run(Role::recv);
    run.calc.blockCheck = chk;
    // An idle server's NAKs and a stale ACK wait on the line before the send.
    run.line.put(kermitFrame('N', 0, "", 1));
    run.line.put(kermitFrame('Y', 0, "~( @-#N1 ", 1));
    const Bytes file = everyByte();
    const Outcome<> r = send(run, file);
    EXPECT_TRUE(r.ok()) << r.reason();
    EXPECT_EQ(run.calc.stored, file) << "check " << chk;
    EXPECT_EQ(run.calc.storedName, "PIC");
    EXPECT_TRUE(run.calc.done);
    EXPECT_TRUE(run.calc.refusals.empty()) << run.calc.refusals.front();
  }
}

TEST(KermitCalculator, SendFaultsEndInRetriesOrAClearMessage) {
  struct Case {
    const char* what;
    Faults faults;
    bool ok;
    const char* message;  // part of the message on failure
  };
  const Case cases[] = {
      {"dropped packet", {.drop = 4}, true, ""},
      {"dropped send-init", {.drop = 1}, true, ""},
      {"bad block check", {.badCheck = 5}, true, ""},
      {"bad check on the send-init", {.badCheck = 1}, true, ""},
      {"duplicated answer", {.duplicate = 3}, true, ""},
      {"short NAK storm", {.nakFrom = 6, .nakCount = 5}, true, ""},
      {"endless NAK storm", {.nakFrom = 6, .nakCount = 1000}, false, "retries"},
      {"peer that stops", {.stopAt = 8}, false, "stopped answering"},
      {"peer that never answers", {.stopAt = 1}, false, "No answer"},
      {"error packet", {.errorAt = 7}, false, "Memory full"},
  };
  const Bytes file = everyByte();
  for (const Case& c : cases) {
    Transfer run(Role::recv);
    run.calc.faults = c.faults;
    int retries = 0;
    const Outcome<> r = send(run, file, &retries);
    EXPECT_EQ(r.ok(), c.ok) << c.what << ": " << r.reason();
    EXPECT_FALSE(run.line.runaway) << c.what;
    if (c.ok) {
      EXPECT_EQ(run.calc.stored, file) << c.what;
      if (c.faults.duplicate == 0) {
        EXPECT_GT(retries, 0) << c.what;
      }
    } else {
      EXPECT_NE(r.reason().find(c.message), std::string::npos) << c.what << ": " << r.reason();
    }
    EXPECT_TRUE(run.calc.refusals.empty()) << c.what;
  }
}

TEST(KermitCalculator, AbortSendsTheErrorPacket) {
  Transfer run(Role::recv);
  run.line.abortAt = 20;
  const Outcome<> r = send(run, everyByte());
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.reason(), "Transfer cancelled");
  EXPECT_FALSE(run.calc.errorText.empty());
  EXPECT_TRUE(run.calc.stored.empty());
}

// --- Kermit receive and get ---------------------------------------------------

TEST(KermitCalculator, ReceiveOfTheCalculatorsSend) {
  struct Case {
    const char* what;
    Faults faults;
    char chk;
    bool ok;
    const char* message;
  };
  const Case cases[] = {
      {"clean, check 1", {}, '1', true, ""},
      {"clean, check 3", {}, '3', true, ""},
      {"our ACK lost", {.drop = 5}, '3', true, ""},
      {"bad block check on a data packet", {.badCheck = 4}, '3', true, ""},
      {"calculator stops", {.stopAt = 6}, '3', false, "stopped sending"},
      {"error packet", {.errorAt = 6}, '1', false, "Memory full"},
  };
  for (const Case& c : cases) {
    Transfer run(Role::send);
    run.calc.blockCheck = c.chk;
    run.calc.faults = c.faults;
    run.calc.file = everyByte();
    run.calc.start(run.line);  // the user types SEND
    Bytes got;
    std::string name;
    calclink::Progress last;
    const Outcome<> r =
        withFile(calclink::kermitReceive(run.line, got, name, [&](const calclink::Progress& p) { last = p; }));
    EXPECT_EQ(r.ok(), c.ok) << c.what << ": " << r.reason();
    EXPECT_FALSE(run.line.runaway) << c.what;
    if (c.ok) {
      EXPECT_EQ(got, run.calc.file) << c.what;
      EXPECT_EQ(name, "PIC");
      EXPECT_EQ(last.file, "PIC");
      EXPECT_EQ(last.bytesDone, run.calc.file.size());
    } else {
      EXPECT_NE(r.reason().find(c.message), std::string::npos) << c.what << ": " << r.reason();
    }
  }
}

TEST(KermitCalculator, GetFromTheServer) {
  struct Case {
    const char* what;
    Faults faults;
  };
  const Case cases[] = {
      {"clean", {}},
      {"a server that knows no I", {.errorAt = 1}},
      {"the R lost", {.drop = 2}},
      {"a data packet with a bad check", {.badCheck = 5}},
  };
  for (const Case& c : cases) {
    Transfer run(Role::server);
    run.calc.file = everyByte();
    run.calc.faults = c.faults;
    Bytes got;
    const Outcome<> r = calclink::kermitGet(run.line, "PIC", got, nullptr);
    EXPECT_TRUE(r.ok()) << c.what << ": " << r.reason();
    EXPECT_EQ(run.calc.requested, "PIC") << c.what;
    EXPECT_EQ(got, run.calc.file) << c.what;
    EXPECT_TRUE(run.calc.refusals.empty()) << c.what;
  }
}

// A file with runs as well as every byte value: with repeat counts agreed
// a quoted group is one to four characters long, so the boundary of some
// packet falls on a group of each length.
Bytes runsAndEveryByte() {
  Bytes b = everyByte();
  for (int n = 1; n <= 40; ++n) b.insert(b.end(), static_cast<size_t>(n % 7 + 1), static_cast<uint8_t>(n * 37));
  return b;
}

// No packet we send has a LEN above the peer's MAXL, and the packets fill
// up to it: the calculator refuses any longer packet (after the send-init
// exchange, which comes before either side knows the other's MAXL). A MAXL
// of 95 from the peer is taken as 94, the most a basic packet may have.
TEST(KermitCalculator, PacketsWeSendStayWithinThePeersMaxl) {
  const Bytes file = runsAndEveryByte();
  for (int maxl : {10, 11, 37, 94, 95})
    for (char chk : {'1', '3'})
      for (char rept : {' ', '~'}) {
        Transfer run(Role::recv);
        run.calc.maxl = maxl;
        run.calc.blockCheck = chk;
        run.calc.rept = rept;
        const Outcome<> r = send(run, file);
        const std::string what = "MAXL " + std::to_string(maxl) + " check " + chk + " repeats '" + rept + "'";
        EXPECT_TRUE(r.ok()) << what << ": " << r.reason();
        EXPECT_EQ(run.calc.stored, file) << what;
        EXPECT_TRUE(run.calc.refusals.empty()) << what << ": " << run.calc.refusals.front();
        EXPECT_EQ(run.calc.longest, std::min(maxl, 94)) << what;
      }
}

// C-Kermit told MAXL 94 sends packets of LEN 95 (a DEL in the LEN field):
// they are taken.
TEST(KermitCalculator, ReceiveTakesTheLen95OfCKermit) {
  for (char chk : {'1', '3'}) {
    Transfer run(Role::send);
    run.calc.sendLen = 95;
    run.calc.blockCheck = chk;
    run.calc.file = everyByte();
    run.calc.start(run.line);
    Bytes got;
    std::string name;
    const Outcome<> r = withFile(calclink::kermitReceive(run.line, got, name, nullptr));
    EXPECT_TRUE(r.ok()) << chk << ": " << r.reason();
    EXPECT_EQ(got, run.calc.file) << chk;
    EXPECT_EQ(run.calc.retriesSent, 0) << "no packet was NAKed, check " << chk;
  }
}

// 8th-bit prefixing and repeat counts as the two sides agree on them: a
// sender never asks for 8th-bit prefixing, a receiver takes it when the peer
// names its prefix; repeat counts go both ways when both offer the same
// prefix. The file arrives whole either way.
TEST(KermitCalculator, PrefixesAndRepeatsAsAgreed) {
  struct Case {
    const char* what;
    Role role;  // the calculator's
    char qbin, rept;
    bool offerRepeats;
    uint8_t usedQbin, usedRept;
  };
  const Case cases[] = {
      {"send, calculator offers repeats", Role::recv, 'N', '~', true, 0, '~'},
      {"send, repeats offered by it only", Role::recv, 'N', '~', false, 0, 0},
      {"send, calculator offers another repeat prefix", Role::recv, 'N', '*', true, 0, 0},
      {"send, calculator names an 8th-bit prefix", Role::recv, '&', ' ', true, 0, 0},
      {"send, calculator would prefix if asked", Role::recv, 'Y', ' ', true, 0, 0},
      {"receive, calculator names an 8th-bit prefix", Role::send, '&', ' ', true, '&', 0},
      {"receive, calculator would prefix if asked", Role::send, 'Y', ' ', true, 0, 0},
      {"receive, calculator offers repeats", Role::send, 'N', '~', true, 0, '~'},
      {"receive, repeats offered by it only", Role::send, 'N', '~', false, 0, 0},
      {"receive, both prefixes", Role::send, '&', '~', true, '&', '~'},
  };
  const Bytes file = runsAndEveryByte();
  for (const Case& c : cases) {
    Transfer run(c.role);
    run.calc.qbin = c.qbin;
    run.calc.rept = c.rept;
    calclink::Options options;
    options.offerRepeats = c.offerRepeats;
    Bytes got;
    Outcome<> r;
    if (c.role == Role::recv) {
      r = calclink::kermitSend(run.line, "PIC", file, nullptr, options);
      got = run.calc.stored;
    } else {
      run.calc.file = file;
      run.calc.start(run.line);
      std::string name;
      r = withFile(calclink::kermitReceive(run.line, got, name, nullptr, options));
    }
    EXPECT_TRUE(r.ok()) << c.what << ": " << r.reason();
    EXPECT_EQ(got, file) << c.what;
    EXPECT_EQ(run.calc.useQbin, c.usedQbin) << c.what;
    EXPECT_EQ(run.calc.useRept, c.usedRept) << c.what;
    EXPECT_TRUE(run.calc.refusals.empty()) << c.what;
  }
}

// --- XModem ---------------------------------------------------------------------

TEST(XmodemCalculator, SendToXrecvWithTheHpCrc) {
  struct Case {
    const char* what;
    Faults faults;
    bool ok;
  };
  const Case cases[] = {
      {"clean", {}, true},
      {"bad block", {.badCheck = 3}, true},
      {"dropped block", {.drop = 2}, true},
      {"NAK storm", {.nakFrom = 4, .nakCount = 6}, true},
      {"calculator stops", {.stopAt = 5}, false},
      {"calculator cancels", {.errorAt = 5}, false},
  };
  const Bytes file = everyByte();
  for (const Case& c : cases) {
    Transfer run(Role::xrecv);
    run.calc.faults = c.faults;
    const Outcome<> r = calclink::xmodemSend(run.line, file, nullptr);
    EXPECT_EQ(r.ok(), c.ok) << c.what << ": " << r.reason();
    EXPECT_FALSE(run.line.runaway) << c.what;
    if (c.ok) {
      ASSERT_EQ(run.calc.stored.size(), (file.size() + 127) / 128 * 128) << c.what;
      EXPECT_TRUE(std::equal(file.begin(), file.end(), run.calc.stored.begin())) << c.what;
    } else {
      EXPECT_FALSE(r.reason().empty());
    }
  }
}

TEST(XmodemCalculator, ReceiveFromXsendCutAtTheObjectsLength) {
  // The binary object of a 131 x 64 picture: 1106 bytes, then the junk of
  // the calculator's memory to the end of the block.
  MonoPicture picture;
  picture.width = 131;
  picture.height = 64;
  for (int i = 0; i < 131 * 64; ++i) picture.ink.push_back(static_cast<uint8_t>((i * 37 / 11) & 1));
  const Bytes object = binaryGrobObject(picture, false, 'R');
  struct Case {
    const char* what;
    Faults faults;
    bool ok;
  };
  const Case cases[] = {
      {"clean", {}, true},
      {"bad check", {.badCheck = 2}, true},
      {"dropped block", {.drop = 3}, true},
      {"duplicated block", {.duplicate = 4}, true},
      {"calculator stops", {.stopAt = 4}, false},
      {"calculator cancels", {.errorAt = 3}, false},
  };
  for (const Case& c : cases) {
    Transfer run(Role::xsend);
    run.calc.file = object;
    run.calc.junk = {0x4F, 0x00, 0x1A, 0xFF, 0x02, 0xB1};
    run.calc.faults = c.faults;
    Bytes got;
    const Outcome<> r = calclink::xmodemReceive(run.line, got, nullptr);
    EXPECT_EQ(r.ok(), c.ok) << c.what << ": " << r.reason();
    EXPECT_FALSE(run.line.runaway) << c.what;
    if (!c.ok) {
      EXPECT_FALSE(r.reason().empty());
      continue;
    }
    EXPECT_EQ(run.calc.xmode, 'D') << "the receiver asks for the HP CRC";
    ASSERT_EQ(got.size(), 9u * 128) << c.what;
    ASSERT_EQ(grobObjectExtent(got.data(), got.size()), object.size()) << c.what;
    EXPECT_TRUE(std::equal(object.begin(), object.end(), got.begin())) << c.what;
  }
}

// A block whose SOH is lost holds an EOT byte: it is noise, not the end.
TEST(XmodemCalculator, AnEotInsideABlockIsNotTheEnd) {
  Transfer run(Role::xsend);
  run.calc.file.assign(3 * 128 + 40, 'A');
  run.calc.file[256 + 10] = 0x04;  // in block 3 (block 2 would start with STX)
  run.calc.junk = {0x1A};
  run.calc.faults.lostSoh = 3;
  Bytes got;
  const Outcome<> r = calclink::xmodemReceive(run.line, got, nullptr);
  ASSERT_TRUE(r.ok()) << r.reason();
  ASSERT_EQ(got.size(), (run.calc.file.size() + 127) / 128 * 128);
  EXPECT_TRUE(std::equal(run.calc.file.begin(), run.calc.file.end(), got.begin()));
}

// A file of 300 blocks both ways: the block number after 255 is 0. The
// last block of a send is padded with Ctrl-Z.
TEST(XmodemCalculator, BlockNumbersWrapPast255BothWays) {
  Bytes file;
  for (size_t i = 0; i < 300 * 128 - 50; ++i) file.push_back(static_cast<uint8_t>(i * 131 / 7));
  Bytes padded = file;
  padded.resize(300 * 128, 0x1A);
  {
    Transfer run(Role::xrecv);
    const Outcome<> r = calclink::xmodemSend(run.line, file, nullptr);
    EXPECT_TRUE(r.ok()) << "send: " << r.reason();
    EXPECT_EQ(run.calc.stored, padded) << "send";
  }
  {
    Transfer run(Role::xsend);
    run.calc.file = file;
    run.calc.junk = {0x1A};
    Bytes got;
    const Outcome<> r = calclink::xmodemReceive(run.line, got, nullptr);
    EXPECT_TRUE(r.ok()) << "receive: " << r.reason();
    EXPECT_EQ(got, padded) << "receive";
  }
}

// --- Both protocols' receivers ------------------------------------------------

// A long receive with runs of bad packets or blocks scattered through it:
// the count of failures starts again after each good one, so runs as long
// as Options::retries pass wherever they fall, and a run one longer ends
// the receive (each bad one is asked for again; the next bad one past the
// limit gives up).
TEST(CalculatorReceive, OnlyARunOfBadPacketsLongerThanTheRetriesEndsIt) {
  struct Case {
    const char* what;
    Role role;
    int retries;
    std::vector<int> runs;  // lengths of the runs, 20 transmissions apart
    bool ok;
  };
  const Case cases[] = {
      {"Kermit, runs of 10 with the default limit", Role::send, 10, {10, 10, 10, 10}, true},
      {"Kermit, a run of 11", Role::send, 10, {10, 11}, false},
      {"Kermit, runs of 3 with retries 3", Role::send, 3, {3, 3, 3, 3, 3}, true},
      {"Kermit, a run of 4 with retries 3", Role::send, 3, {3, 4}, false},
      {"XModem, runs of 10 with the default limit", Role::xsend, 10, {10, 10, 10, 10}, true},
      {"XModem, a run of 11", Role::xsend, 10, {10, 11}, false},
      {"XModem, a run of 4 with retries 3", Role::xsend, 3, {3, 4}, false},
  };
  Bytes file = everyByte();
  for (int i = 0; i < 4; ++i) file.insert(file.end(), file.begin(), file.begin() + 2304);
  for (const Case& c : cases) {
    Transfer run(c.role);
    run.calc.file = file;
    run.calc.junk = {0x1A};
    int bad = 0;
    for (size_t k = 0; k < c.runs.size(); ++k)
      for (int i = 0; i < c.runs[k]; ++i, ++bad) run.calc.garbled.insert(5 + 20 * static_cast<int>(k) + i);
    calclink::Options options;
    if (c.retries != 10) options.retries = c.retries;
    calclink::Progress last;
    auto progress = [&](const calclink::Progress& p) { last = p; };
    Bytes got;
    Outcome<> r;
    if (c.role == Role::send) {
      run.calc.start(run.line);
      std::string name;
      r = withFile(calclink::kermitReceive(run.line, got, name, progress, options));
    } else {
      r = calclink::xmodemReceive(run.line, got, progress, options);
      got.resize(std::min(got.size(), file.size()));
    }
    EXPECT_EQ(r.ok(), c.ok) << c.what << ": " << r.reason();
    EXPECT_FALSE(run.line.runaway) << c.what;
    if (c.ok) {
      EXPECT_EQ(got, file) << c.what;
      EXPECT_EQ(last.retries, bad) << c.what;
    } else {
      EXPECT_EQ(r.reason(), "Too many retries, the calculator stopped sending") << c.what;
      EXPECT_EQ(run.calc.transmissions, 5 + 20 * static_cast<int>(c.runs.size() - 1) + c.runs.back() - 1)
          << c.what << ": given up at the first bad one past the limit";
    }
  }
}

}  // namespace
