// The reasons both protocols give in the same words.
#pragma once

namespace calclink {

inline constexpr const char* kLineGoneReason = "The line to the calculator is gone";
inline constexpr const char* kCancelledReason = "Transfer cancelled";  // the user's key
inline constexpr const char* kNoAnswerReason = "No answer from the calculator";
inline constexpr const char* kSenderStoppedReason = "Too many retries, the calculator stopped sending";
inline constexpr const char* kReceiverStoppedReason = "Too many retries, the calculator stopped answering";
inline constexpr const char* kNothingCameReason = "Nothing came from the calculator";

}  // namespace calclink
