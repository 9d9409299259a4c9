// The one way a fallible function of the caller answers: its value, or the message saying why
// there is none.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "fail_fast.h"

namespace tombala::call {

// Why a fallible function gave no value: a message for the user, without "Error: " (the
// program adds it, or the session's "the game stops here").
struct Failure {
  std::string message;
};

// The value of a function that needs nothing back but whether it worked.
struct Done {};

// A value of T, or the Failure that took its place. Every failure here is the user's world
// (a file that cannot be read, a log in use, a damaged line), not a bug, and is answered at
// once by the caller one level up, which either shows the message or adds to it: so it is a
// plain value that cannot be ignored ([[nodiscard]]) and holds the message, rather than an
// exception (which would hide which calls can fail), an out-parameter (which can be left
// unset or read when stale) or a struct with a field to remember to check. A view's
// failure() is this convention spread over time: a view is told many things and answers none
// of them, so it keeps the first failure's message (empty while there is none) for the
// session to ask after each step.
template <typename T>
class [[nodiscard]] Result {
 public:
  // Implicit, so that a function returns its value or a Failure as it is.
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : error_(std::move(failure.message)) {}

  explicit operator bool() const { return value_.has_value(); }
  // The value. Precondition: the result holds one (a bug otherwise, through failFast).
  T& operator*() { return value_ ? *value_ : fail(); }
  const T& operator*() const { return value_ ? *value_ : fail(); }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }
  // The failure's message; empty when the result holds a value.
  const std::string& error() const { return error_; }

 private:
  [[noreturn]] static T& fail() { failFast("Result: the value of a failure was asked for"); }

  std::optional<T> value_;
  std::string error_;
};

}  // namespace tombala::call
