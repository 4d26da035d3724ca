/*
 * Drives the loop by hand and checks what its timers and cross-thread calls do. Time is virtual:
 * advance() moves it and runs the callbacks due on the way, so the tests can compare exact moments
 * without sleeping. The last test adds a real thread, whose send stays blocked until the test's
 * own thread pumps the queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/manual_loop.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;

TEST(ManualLoop, TimersFireOnceInDueOrderAtTheirOwnTime) {
  ManualLoop loop;
  std::vector<std::string> fired;
  // The owners matter by address alone, so a and b can both use 1001 without replacing each
  // other's timer.
  const int a = 0, b = 0;
  loop.start_timer(&a, 1001, milliseconds(500), [&] { fired.push_back("a1001@" + std::to_string(loop.now().count())); });
  loop.start_timer(&b, 1001, milliseconds(50), [&] { fired.push_back("b1001@" + std::to_string(loop.now().count())); });
  loop.start_timer(&a, 1005, milliseconds(50), [&] { fired.push_back("a1005@" + std::to_string(loop.now().count())); });
  loop.advance(milliseconds(49));
  EXPECT_TRUE(fired.empty());
  loop.advance(milliseconds(1000));
  EXPECT_EQ(fired, (std::vector<std::string>{"b1001@50", "a1005@50", "a1001@500"})) << "same due time: armed order";
  EXPECT_FALSE(loop.timer_active(&a, 1001)) << "one-shot";
  EXPECT_EQ(loop.now(), milliseconds(1049));
}

TEST(ManualLoop, ReArmingReplacesAndATaskMayReArmItself) {
  ManualLoop loop;
  const int owner = 0;
  int ticks = 0;
  std::function<void()> tick = [&] {
    ++ticks;
    loop.start_timer(&owner, 1000, milliseconds(5), tick);
  };
  loop.start_timer(&owner, 1000, milliseconds(100), [&] { ticks = -1000; });
  loop.start_timer(&owner, 1000, milliseconds(5), tick);  // replaces the first
  loop.advance(milliseconds(50));
  // Runs fall at 5, 10 and so on up to and including 50: 50 / 5 = 10, within one advance().
  EXPECT_EQ(ticks, 10);
  loop.stop_timers(&owner);
  loop.advance(milliseconds(50));
  EXPECT_EQ(ticks, 10);
}

TEST(ManualLoop, SendFromAnotherThreadWaitsForTheLoop) {
  ManualLoop loop;
  bool ran_on_main = false;
  std::thread worker([&] { loop.send([&] { ran_on_main = loop.on_main_thread(); }); });
  // Pumping before the post has arrived would run nothing and leave join() waiting on a blocked
  // worker.
  ASSERT_TRUE(loop.wait_for_post(milliseconds(10000)));
  loop.run_pending();
  worker.join();
  EXPECT_TRUE(ran_on_main);

  bool inline_run = false;
  loop.send([&] { inline_run = true; });
  EXPECT_TRUE(inline_run) << "a send on the main thread runs at once";
}

}  // namespace
}  // namespace corvane
