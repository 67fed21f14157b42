// The guard of the event loop's entries: whatever the code raises ends in
// the guard, as one line naming the entry, and never goes on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/event_guard.h"

namespace zolvane {
namespace {

TEST(EventGuard, HandsEveryFailureOnAsOneLineAndLetsNothingThrough) {
  const struct {
    const char* name;
    std::function<void()> code;
    std::vector<std::string> lines;
  } rows[] = {
      {"code that runs", [] {}, {}},
      {"a standard exception",
       [] { throw std::runtime_error("the disk is full"); },
       {"Snapshot failed: the disk is full"}},
      {"anything else", [] { throw 42; }, {"Snapshot failed: an unknown error"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> lines;
    TEventGuard guard;
    guard.SetFailure([&](const std::string& line) { lines.push_back(line); });
    guard.Run("Snapshot", r.code);
    EXPECT_EQ(lines, r.lines);
  }
}

TEST(EventGuard, WithoutAnAnswerOrWithAFailingOneTheFailureStillEndsThere) {
  TEventGuard silent;
  EXPECT_NO_THROW(silent.Run("Tick", [] { throw std::runtime_error("lost"); }));
  TEventGuard failing;
  failing.SetFailure([](const std::string&) { throw std::logic_error("the answer failed too"); });
  EXPECT_NO_THROW(failing.Run("Tick", [] { throw std::runtime_error("lost"); }));
}

}  // namespace
}  // namespace zolvane
