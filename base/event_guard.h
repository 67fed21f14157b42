// Code that the event loop calls (a timer's tick, a slot, a posted call, a
// session event) runs through one guard. An exception must not go into
// Qt's loop, which would carry it out through whatever nested wait happens
// to be pumping, nor be dropped as if nothing had happened: the guard hands
// it, as one line naming the entry and the error, to the program, which
// notes it and ends in order.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace zolvane {

class TEventGuard {
 public:
  // What a failure does with its line; none: the failure ends in the guard.
  using TFailure = std::function<void(const std::string& line)>;
  void SetFailure(TFailure failure) { failure_ = std::move(failure); }

  // Runs f; nothing it raises leaves here.
  template <class F>
  void Run(std::string_view what, F&& f) const noexcept {
    try {
      std::forward<F>(f)();
    } catch (const std::exception& e) {
      Failed(what, e.what());
    } catch (...) {
      Failed(what, "an unknown error");
    }
  }

 private:
  void Failed(std::string_view what, std::string_view error) const noexcept {
    if (!failure_) return;
    try {
      failure_(std::string(what) + " failed: " + std::string(error));
    } catch (...) {
      // The failure's own answer failed: there is nobody left to tell.
    }
  }

  TFailure failure_;
};

}  // namespace zolvane
