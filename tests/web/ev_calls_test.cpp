/*
 * Loads the libev functions at run time, takes one loop through creation, run and destruction, and
 * expects nothing from a library name that does not exist.
 */
#include "web/ev_calls.hpp"

#include <gtest/gtest.h>

namespace zf {
namespace {

TEST(EvCalls, EveryCallIsFoundAndALoopRunsOnceWithNothingToWaitFor) {
  const auto calls = load_ev_calls();
  ASSERT_TRUE(calls);
  struct ev_loop* loop = calls->ev_loop_new(kEventLoopFlags);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(calls->ev_run(loop, EVRUN_ONCE), 0);  // no watcher: returns at once
  calls->ev_loop_destroy(loop);
  EXPECT_FALSE(load_ev_calls("libzanderfell-no-such-library.so.0"));
}

}  // namespace
}  // namespace zf
