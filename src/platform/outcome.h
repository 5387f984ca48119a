// How a call that can fail ends, on every floor: success (with a value, for
// Outcome<T>) or the reason in plain words, short enough for one line of the
// message box ("PIC.GRB: no such file"). The caller shows the reason or hands
// it on; nothing else carries a failure: no flag in a global, no string handed
// out through a parameter.
//
//   Outcome<> save(...) {
//     if (!open) return failure("permission denied");
//     return {};                            // success
//   }
//   Outcome<int> count(...) { return 12; }  // success with a value
//   if (Outcome<int> n = count(...); !n) return n.failure();  // hands the reason on
#pragma once
#include <optional>
#include <string>
#include <utility>

// A failure on its way to an Outcome of any kind.
struct Failure {
  std::string reason;
};
inline Failure failure(std::string reason) { return Failure{std::move(reason)}; }

template <typename T = void>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : value_(std::move(value)) {}  // NOLINT: success reads as `return value;`
  Outcome(Failure failed) : reason_(std::move(failed.reason)) {}  // NOLINT

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Only after ok(): the value of a success.
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Empty on success.
  const std::string& reason() const { return reason_; }
  Failure failure() const { return Failure{reason_}; }

 private:
  std::optional<T> value_;
  std::string reason_;
};

template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;  // success
  Outcome(Failure failed) : failed_(true), reason_(std::move(failed.reason)) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Empty on success; a failure may have no words only when nothing is known.
  const std::string& reason() const { return reason_; }
  Failure failure() const { return Failure{reason_}; }

 private:
  bool failed_ = false;
  std::string reason_;
};
