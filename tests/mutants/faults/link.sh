# The faults of src/link (the calculators' Kermit and XModem), planted one
# at a time by run-mutants.sh; see editor.sh for the form.

fault link-crc-kermit-from-ffff src/link/checks.cpp \
  '0,/uint16_t crc = 0;/s//uint16_t crc = 0xFFFF;/' \
  "Kermit's CRC (block check 3, the HP CRC) starts from 0xFFFF"
fault link-crc16-reflected-poly src/link/checks.cpp \
  's/(crc << 1) ^ 0x1021)/(crc << 1) ^ 0x8408)/' \
  "XModem's CRC-16 shifts left with the reflected polynomial"

fault link-max-basic-len-95 src/link/kermit_packet.h \
  's/kMaxBasicLen = 94;/kMaxBasicLen = 95;/' \
  "a basic packet taken to be at most LEN 95"
fault link-default-eol-lf src/link/kermit_packet.h \
  's/int eol = 13; /int eol = 10; /' \
  "before the send-init exchange our packets end with LF"

fault link-default-pad-nul src/link/link.h \
  's/xmodemPad = 0x1A;/xmodemPad = 0x00;/' \
  "an XModem send pads its last block with NULs"
fault link-default-check-1 src/link/link.h \
  "s/char blockCheck = '3';/char blockCheck = '1';/" \
  "block check 1 offered by default"
fault link-default-starts-nak-first src/link/link.h \
  's/xmodemStarts = "D\\x15";/xmodemStarts = "\\x15D";/' \
  "the XModem receiver asks with NAK before D"

fault link-check2-swapped src/link/kermit_packet.cpp \
  '/toChar((sum >> 6) & 0x3F)/{N;s/\(.*\)\n\(.*\)/\2\n\1/}' \
  "block check 2 with its two characters swapped"
fault link-check1-no-fold src/link/kermit_packet.cpp \
  's/toChar((sum + ((sum & 0xC0) >> 6)) & 0x3F)/toChar(sum \& 0x3F)/' \
  "block check 1 without the fold of bits 6 and 7"
fault link-init-fallback-any-type src/link/kermit_packet.cpp \
  's/checkType != 1 && usesInitCheck(type) && fits(1)/checkType != 1 \&\& fits(1)/' \
  "readPacket takes any packet with check type 1, not only the init kinds"
fault link-len95-refused src/link/kermit_packet.cpp \
  's/len > kMaxBasicLen + 1)/len > kMaxBasicLen)/' \
  "readPacket refuses the LEN 95 of C-Kermit"
fault link-noise-unbounded src/link/kermit_packet.cpp \
  's/return ++read > kMaxRead ? kTimedOut : port.receive(timeoutMs);/++read; return port.receive(timeoutMs);/' \
  "readPacket reads noise without end"
fault link-decode-no-del src/link/kermit_packet.cpp \
  's/ || a7 == 63) c = ctl/) c = ctl/' \
  "decodeData takes #? as ? instead of DEL"
fault link-encode-rept-unquoted src/link/kermit_packet.cpp \
  's/ || (p.rept && b == p.rept)//' \
  "encodeData sends the repeat prefix unquoted"
fault link-settle-check-unagreed src/link/kermit_packet.cpp \
  "s/(c1 == c2 \&\& c1 >= '1'/(c1 >= '1'/" \
  "settleParams takes the peer's block check though we offered another"

fault link-receive-failures-kept src/link/kermit.cpp \
  '/^    failures = 0;$/d' \
  "a Kermit receive does not start its count of failures again after a good packet"
fault link-send-init-nak-next src/link/kermit.cpp \
  "s/ \&\& type != 'S' \&\& type != 'I') return Reply{};/) return Reply{};/" \
  "a NAK of packet 1 taken as the ACK of the send-init"
fault link-send-retries-one-short src/link/kermit.cpp \
  's/attempt <= s.options.retries/attempt < s.options.retries/' \
  "a Kermit packet is sent one time fewer than the retries allow"
fault link-receive-duplicate-no-wrap src/link/kermit.cpp \
  's/p.seq == ((seq - 1) & 63)/p.seq == seq - 1/' \
  "at sequence 0 the packet 63 sent again is not acknowledged again"
fault link-receive-discard-kept src/link/kermit.cpp \
  "s/ \&\& decodeData(p.data, s.params) != std::vector<uint8_t>{'D'}//" \
  "a Z that says discard keeps the file"
fault link-abort-without-error-packet src/link/kermit.cpp \
  '/sendPacket(.E., seq, encodeText("Cancelled"/d' \
  "the user's abort ends a Kermit transfer without the error packet"

fault link-idle-server-after-init src/link/receive_states.h \
  's/if (state == S::waitingForInit) return {S::done, false};/return {S::done, false};/' \
  "an N after the send-init ends a receive as an idle server's NAK"
fault link-idle-server-at-our-number-only src/link/kermit.cpp \
  's/if (arrival == KermitArrival::idleServerNak \&\& state == KermitState::waitingForInit) return true;//' \
  "an idle server's NAK is heard only at the sequence number the receive waits for"

fault link-xmodem-crc-low-first src/link/xmodem.cpp \
  's/return {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc & 0xFF)};/return {static_cast<uint8_t>(crc \& 0xFF), static_cast<uint8_t>(crc >> 8)};/' \
  "XModem's CRC sent and checked low byte first"
fault link-xmodem-c-as-hp src/link/xmodem.cpp \
  "s/if (c == 'C') return Check::crc;/if (c == 'C') return Check::hpCrc;/" \
  "an XModem send answers a C with the HP CRC"
fault link-xmodem-send-wraps-to-1 src/link/xmodem.cpp \
  's/static_cast<uint8_t>((b + 1) & 0xFF), static_cast<uint8_t>(~(b + 1) & 0xFF)/static_cast<uint8_t>(b % 255 + 1), static_cast<uint8_t>(~(b % 255 + 1) \& 0xFF)/' \
  "an XModem send numbers the block after 255 as 1"
fault link-xmodem-receive-wraps-to-1 src/link/xmodem.cpp \
  's/^      ++expected;$/      expected = expected == 255 ? 1 : expected + 1;/' \
  "an XModem receive expects block 1 after 255"
fault link-xmodem-receive-failures-kept src/link/xmodem.cpp \
  '/^    failures = 0;$/d' \
  "an XModem receive does not start its count of failures again after a good block"
fault link-xmodem-send-one-can src/link/xmodem.cpp \
  's/if (c == kCan && ++cans >= 2) return/if (c == kCan \&\& ++cans >= 1) return/' \
  "an XModem send gives up on a single CAN"

fault link-repeat-count-past-94-taken src/link/kermit_packet.cpp \
  's/if (count > kMaxField \&\& countPastField) {/if (count > 223 \&\& countPastField) {/' \
  "a Kermit repeat count past 94 is decoded as given"
fault link-receive-limit-ignored src/link/kermit.cpp \
  's/if (s.options.maxFileBytes != 0 \&\& incoming > s.options.maxFileBytes)/if (s.options.maxFileBytes != 0 \&\& current.size() > s.options.maxFileBytes)/' \
  "a Kermit receive counts only the kept file against its limit, so a second file grows without end"
fault link-nak-flood-said-as-silence src/link/kermit.cpp \
  's/if (refusals > s.options.retries) return/if (refusals > 2 * s.options.retries) return/' \
  "a Kermit send NAKed at every try says no answer came"
fault link-xmodem-receive-limit-off-by-a-block src/link/xmodem.cpp \
  's/file.size() + read.size > options.maxFileBytes + kBlock/file.size() + read.size > options.maxFileBytes + 2 * kBlock/' \
  "an XModem receive takes a block more than its limit allows"
