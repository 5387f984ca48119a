// The block checks of the two protocols.
#pragma once
#include <cstddef>
#include <cstdint>

namespace calclink {

// CRC-16 with the polynomial x^16 + x^12 + x^5 + 1 taken bit-reversed
// (0x8408), starting from 0: Kermit's block check 3 and the calculators'
// XModem "HP CRC".
uint16_t crc16Kermit(const uint8_t* data, size_t size);
// The same polynomial taken straight (0x1021), starting from 0: XModem's
// CRC-16 (the receiver's 'C').
uint16_t crc16Xmodem(const uint8_t* data, size_t size);

}  // namespace calclink
