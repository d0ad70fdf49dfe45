#pragma once

// The outcome of an operation that can fail: its value, or an error that says
// what went wrong. A result tests true when the operation succeeded, so code
// reads as English: `if (!result) return result.error();`.
//
//   Result<std::unique_ptr<ClockDesign>, StreamError> LoadDesignFile(...);
//   Result<void, std::string> CreateQueueFile(...);   // nothing to hand back
//
// A failure is made with Fail(error); a success from the value itself (or,
// for Result<void, E>, with a default-constructed result).

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace horalux {

// The error of a failed operation on its way into a Result.
template <typename E>
struct Failure {
  E error;
};

template <typename E>
Failure<std::decay_t<E>> Fail(E&& error) {
  return {std::forward<E>(error)};
}

template <typename T, typename E>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <typename F, typename = std::enable_if_t<std::is_constructible_v<E, F&&>>>
  Result(Failure<F> failure) : state_(std::in_place_index<1>, E(std::move(failure.error))) {}

  explicit operator bool() const { return state_.index() == 0; }

  T& value() & {
    assert(*this);
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(*this);
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(*this);
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const E& error() const {
    assert(!*this);
    return std::get<1>(state_);
  }

  friend bool operator==(const Result&, const Result&) = default;

 private:
  std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  Result() = default;
  template <typename F, typename = std::enable_if_t<std::is_constructible_v<E, F&&>>>
  Result(Failure<F> failure) : error_(E(std::move(failure.error))) {}

  explicit operator bool() const { return !error_.has_value(); }

  const E& error() const {
    assert(!*this);
    return *error_;
  }

  friend bool operator==(const Result&, const Result&) = default;

 private:
  std::optional<E> error_;
};

}  // namespace horalux
