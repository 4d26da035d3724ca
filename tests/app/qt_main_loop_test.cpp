// The core's main loop on Qt: posted and sent calls from other threads run on
// the main thread, timers are one-shot per (owner, id) and replace each other.
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/qt_main_loop.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;
// Exercises the loop from the test's own thread, which counts as the main thread, and from
// short-lived workers. Queued calls and timers run only while that thread processes events, which
// QTest::qWaitFor does until its condition holds or this limit passes. Timers are keyed by an
// owner's address and a number, so the owner variables serve only as identities.
constexpr int kLimitMs = 10000;

TEST(QtMainLoop, PostedCallsRunOnTheMainThreadInOrder) {
  QtMainLoop loop;
  std::vector<int> order;
  std::atomic<bool> on_main{true};
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      loop.post([&, i] {
        on_main = on_main && loop.on_main_thread();
        order.push_back(i);
      });
  });
  // Joining before any events are processed works only because post returns without waiting for
  // its call to run.
  worker.join();
  EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, kLimitMs));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(on_main);
}

TEST(QtMainLoop, SendWaitsForTheMainThreadAndRunsAtOnceOnIt) {
  QtMainLoop loop;
  bool ran_inline = false;
  loop.send([&] { ran_inline = true; });
  EXPECT_TRUE(ran_inline);

  std::atomic<int> step{0};
  std::thread worker([&] {
    loop.send([&] { step = loop.on_main_thread() ? 1 : -1; });
    // send returned: the call has run.
    if (step == 1) step = 2;
  });
  // The wait has to come before the join: the worker is blocked in send until this thread
  // processes events, so joining first would deadlock. A call run on the wrong thread leaves step
  // at -1 and the wait times out.
  EXPECT_TRUE(QTest::qWaitFor([&] { return step == 2; }, kLimitMs));
  worker.join();
  EXPECT_EQ(step, 2);
}

TEST(QtMainLoop, TimersFireOnceAndMayRearmThemselves) {
  QtMainLoop loop;
  int owner = 0;
  int fired = 0;
  std::function<void()> tick = [&] {
    // Re-arms the same key from inside its own callback on runs 1 and 2; run 3 does not, which
    // leaves nothing armed.
    if (++fired < 3) loop.start_timer(&owner, 7, milliseconds(0), tick);
  };
  loop.start_timer(&owner, 7, milliseconds(0), tick);
  EXPECT_TRUE(loop.timer_active(&owner, 7));
  EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 3; }, kLimitMs));
  EXPECT_FALSE(loop.timer_active(&owner, 7));
  EXPECT_EQ(loop.armed_count(), 0u);
}

TEST(QtMainLoop, ArmingAgainReplacesTheTaskAndTheDelay) {
  QtMainLoop loop;
  int owner = 0;
  int first = 0, second = 0;
  // A minute is far beyond kLimitMs, so this task cannot come due during the test.
  loop.start_timer(&owner, 1, milliseconds(60000), [&] { ++first; });
  EXPECT_EQ(loop.armed_delay(&owner, 1), milliseconds(60000));
  loop.start_timer(&owner, 1, milliseconds(0), [&] { ++second; });
  EXPECT_EQ(loop.armed_delay(&owner, 1), milliseconds(0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return second == 1; }, kLimitMs));
  EXPECT_EQ(first, 0);
}

TEST(QtMainLoop, StoppedTimersAreGoneAndOtherOwnersKeepTheirs) {
  QtMainLoop loop;
  int a = 0, b = 0;
  loop.start_timer(&a, 1, milliseconds(60000), [] {});
  loop.start_timer(&a, 2, milliseconds(60000), [] {});
  loop.start_timer(&b, 1, milliseconds(400), [] {});
  loop.stop_timer(&a, 1);
  EXPECT_FALSE(loop.timer_active(&a, 1));
  EXPECT_TRUE(loop.timer_active(&a, 2));
  loop.stop_timers(&a);
  EXPECT_FALSE(loop.timer_active(&a, 2));
  // The other owner's timer has the same number, 1, yet keeps its delay.
  EXPECT_EQ(loop.armed_delay(&b, 1), milliseconds(400));
  EXPECT_EQ(loop.armed_count(), 1u);
}

TEST(QtMainLoop, TimersArmedFromAnotherThreadRunOnTheMainThread) {
  QtMainLoop loop;
  int owner = 0;
  std::atomic<bool> ran_on_main{false};
  // The flag turns true only if the task runs on the main thread, though a worker armed it.
  std::thread worker([&] { loop.start_timer(&owner, 3, milliseconds(0), [&] { ran_on_main = loop.on_main_thread(); }); });
  worker.join();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran_on_main.load(); }, kLimitMs));
}

}  // namespace
}  // namespace corvane
