// The game's waits on the Qt event loop: a wait sleeps in the event
// dispatcher until its time is due or an event comes, wakes for either,
// and looks at its condition after every event handled. The tests count
// the dispatcher's wake-ups and the game's pumps; a wait that polled would
// wake hundreds of times where these wake a few.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "game/context.h"
#include "game/steps.h"
#include "media/event_pump.h"
#include "ui/tests/screen_fixture.h"

namespace zolvane {
namespace {

using namespace std::chrono_literals;

// The program's pump, counting the game's calls and keeping their times.
class CountingPump : public IEventPump {
 public:
  void PumpOnce() override {
    ++pumps;
    qt.PumpOnce();
  }
  void PumpOrSleep(uint64_t waitMs) override {
    ++pumps;
    waits.push_back(waitMs);
    qt.PumpOrSleep(waitMs);
  }
  TQtEventPump qt;
  int pumps = 0;
  std::vector<uint64_t> waits;
};

class QtPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    // What earlier tests left pending goes first.
    QCoreApplication::processEvents();
    game.Pump = &pump;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    awake_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { ++wakeUps; });
    // A wait that never woke would hang the test: this ends it.
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, [this] {
      guardFired = true;
      game.Flags.GameRunning = 0;
    });
    guard_.start(10s);
  }
  void TearDown() override {
    guard_.stop();
    QObject::disconnect(awake_);
  }

  GameContext game;  // on the steady clock
  CountingPump pump;
  int wakeUps = 0;
  bool guardFired = false;

 private:
  QMetaObject::Connection awake_;
  QTimer guard_;
};

TEST_F(QtPumpTest, APauseSleepsUntilItsTime) {
  const uint64_t start = game.Clock->NowMs();
  PumpWait(game, 200);
  EXPECT_GE(game.Clock->NowMs() - start, 200u);
  EXPECT_FALSE(guardFired);
  EXPECT_LE(pump.pumps, 3);
  EXPECT_LE(wakeUps, 5);
}

// A wait on a flag ends with the event whose handler clears it, whatever
// kind of event that is.
struct TArranged {
  GameContext& game;
  std::function<void()> clear;
  std::vector<std::thread> helpers;         // joined after the wait
  std::vector<std::shared_ptr<void>> kept;  // what the event needs until then
};

struct EventRow {
  const char* what;
  // Arranges for clear() to run in a handler, 50 ms or so from now.
  std::function<void(TArranged&)> arrange;
};

void PrintTo(const EventRow& r, std::ostream* os) { *os << r.what; }

class QtPumpEventTest : public QtPumpTest, public ::testing::WithParamInterface<EventRow> {};

TEST_P(QtPumpEventTest, AWaitOnAFlagWakesForTheEventThatEndsIt) {
  game.Flags.GameRunning = 1;
  game.Waits.WaitCount = 1;
  TArranged a{game, [this] { game.Waits.WaitCount = 0; }, {}, {}};
  GetParam().arrange(a);
  const bool answered = WaitWhile(game, [this] { return game.Waits.WaitCount != 0; });
  for (std::thread& t : a.helpers) t.join();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(guardFired);
  EXPECT_LE(pump.pumps, 5);
  EXPECT_LE(wakeUps, 8);
}

// The read end of a pipe, watched by a notifier.
struct TPipe {
  int fds[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier;
  TPipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~TPipe() {
    notifier.reset();
    ::close(fds[0]);
    ::close(fds[1]);
  }
};

INSTANTIATE_TEST_SUITE_P(
    Rows, QtPumpEventTest,
    ::testing::Values(EventRow{"a timer's handler", [](TArranged& a) { QTimer::singleShot(50ms, a.clear); }},
                      EventRow{"a call posted from another thread",
                               [](TArranged& a) {
                                 a.helpers.emplace_back([clear = a.clear] {
                                   std::this_thread::sleep_for(50ms);
                                   QMetaObject::invokeMethod(QCoreApplication::instance(), clear, Qt::QueuedConnection);
                                 });
                               }},
                      EventRow{"a call that a timer's handler posts",
                               [](TArranged& a) {
                                 QTimer::singleShot(50ms, [clear = a.clear] {
                                   QMetaObject::invokeMethod(QCoreApplication::instance(), clear, Qt::QueuedConnection);
                                 });
                               }},
                      EventRow{"a file that becomes readable",
                               [](TArranged& a) {
                                 auto pipe = std::make_shared<TPipe>();
                                 a.kept.push_back(pipe);
                                 pipe->notifier =
                                     std::make_unique<QSocketNotifier>(pipe->fds[0], QSocketNotifier::Read);
                                 TPipe* p = pipe.get();
                                 QObject::connect(p->notifier.get(), &QSocketNotifier::activated, [p, clear = a.clear] {
                                   char c;
                                   EXPECT_EQ(::read(p->fds[0], &c, 1), 1);
                                   p->notifier->setEnabled(false);
                                   clear();
                                 });
                                 a.helpers.emplace_back([fd = p->fds[1]] {
                                   std::this_thread::sleep_for(50ms);
                                   EXPECT_EQ(::write(fd, "x", 1), 1);
                                 });
                               }},
                      EventRow{"a handler that clears it and then pauses on the same pump", [](TArranged& a) {
                                 QTimer::singleShot(50ms, [&game = a.game, clear = a.clear] {
                                   clear();
                                   // The outer wait sees the flag once the handler's own
                                   // pause is over.
                                   PumpWait(game, 50);
                                 });
                               }}));

TEST_F(QtPumpTest, TheTimersFireWhileAWaitSleeps) {
  // A window's timer wakes the wait at each of its ticks, and only then.
  int ticks = 0;
  QTimer timer;
  timer.setInterval(20ms);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  game.Flags.GameRunning = 1;
  EXPECT_TRUE(WaitWhile(game, [&] { return ticks < 5; }));
  EXPECT_FALSE(guardFired);
  EXPECT_LE(pump.pumps, ticks + 2);
  // A pause wakes for its time though a timer ticks meanwhile.
  const int before = ticks;
  pump.pumps = 0;
  const uint64_t start = game.Clock->NowMs();
  PumpWait(game, 100);
  EXPECT_GE(game.Clock->NowMs() - start, 100u);
  EXPECT_LE(pump.pumps, ticks - before + 3);
}

TEST_F(QtPumpTest, UnderTheFastSwitchAPauseNeverSleeps) {
  TFastClock fast;
  game.Clock = &fast;
  PumpWait(game, 500);
  EXPECT_EQ(pump.waits, std::vector<uint64_t>{0});
}

}  // namespace
}  // namespace zolvane
