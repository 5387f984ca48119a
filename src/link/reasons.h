// The reasons both protocols give in the same words.
#pragma once
#include <cstddef>
#include <string>

namespace calclink {

inline constexpr const char* kLineGoneReason = "The line to the calculator is gone";
inline constexpr const char* kCancelledReason = "Transfer cancelled";  // the user's key
inline constexpr const char* kNoAnswerReason = "No answer from the calculator";
inline constexpr const char* kSenderStoppedReason = "Too many retries, the calculator stopped sending";
inline constexpr const char* kReceiverStoppedReason = "Too many retries, the calculator stopped answering";
inline constexpr const char* kNothingCameReason = "Nothing came from the calculator";
inline constexpr const char* kRefusedReason = "The calculator refused every packet";  // NAKs, from the first
inline constexpr const char* kRefusedTriesReason = "Too many retries, the calculator refused every try of a packet";

// A receive that passed the most its caller takes.
inline std::string tooLargeReason(size_t most) {
  return "The calculator sent more than " + std::to_string(most) + " bytes, the most taken: nothing kept";
}

}  // namespace calclink
