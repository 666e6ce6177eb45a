/*
 * Checks deadlines that share one timer descriptor, each known by a kind and a pointer. Setting
 * adds or moves one, cancelling drops it, and taking what is due hands it out in order of time and
 * forgets it, after which the timer stands for what is left. Since the time is passed in, two
 * tests cover hours without waiting; the last one polls the descriptor for real.
 */
#include "web/deadlines.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/timerfd.h>

namespace zf {
namespace {

using namespace std::chrono_literals;

// timerfd_gettime gives the time left until the next expiry, and zero in both fields means that
// none is set.
bool armed(const Deadlines& d) {
  itimerspec spec{};
  EXPECT_EQ(::timerfd_gettime(d.fd(), &spec), 0);
  return spec.it_value.tv_sec != 0 || spec.it_value.tv_nsec != 0;
}

// Only their addresses are used, as keys; the values are never read.
int a, b, c;  // three things that can fall due

TEST(Deadlines, WhatIsDueComesEarliestFirstOnceAndTheRestWaits) {
  Deadlines d;
  ASSERT_GE(d.fd(), 0);
  EXPECT_FALSE(armed(d));
  const auto now = Deadlines::Clock::now();
  // Set out of order, so that the order taken below can only come from the times. The one at
  // exactly two hours counts as due.
  d.set({Due::kSocket, &b}, now + 2h);
  d.set({Due::kKill, &a}, now + 1h);
  d.set({Due::kWake, &c}, now + 3h);
  EXPECT_TRUE(armed(d));
  EXPECT_TRUE(d.take_due(now).empty());
  const std::vector<Due> due = d.take_due(now + 2h);
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0], (Due{Due::kKill, &a}));
  EXPECT_EQ(due[1], (Due{Due::kSocket, &b}));
  EXPECT_FALSE(d.pending({Due::kKill, &a}));
  EXPECT_TRUE(d.pending({Due::kWake, &c}));
  EXPECT_TRUE(d.take_due(now + 2h).empty());
  EXPECT_EQ(d.take_due(now + 4h).size(), 1u);
  EXPECT_FALSE(armed(d));  // nothing left: no wakeup at all
}

TEST(Deadlines, ASetAgainMovesItsTimeAndACancelForgetsIt) {
  Deadlines d;
  const auto now = Deadlines::Clock::now();
  d.set({Due::kSocket, &a}, now + 1h);
  d.set({Due::kSocket, &a}, now + 5h);  // moved later
  d.set({Due::kSocket, &b}, now + 2h);
  d.set({Due::kKill, &b}, now + 3h);  // the same one, something else due
  d.cancel({Due::kSocket, &b});
  d.cancel({Due::kSocket, &c});  // never set: nothing happens
  EXPECT_TRUE(d.take_due(now + 2h).empty());
  const std::vector<Due> due = d.take_due(now + 5h);
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0], (Due{Due::kKill, &b}));
  EXPECT_EQ(due[1], (Due{Due::kSocket, &a}));
  d.set({Due::kWake, &a}, now + 1h);
  d.cancel({Due::kWake, &a});
  EXPECT_FALSE(armed(d));  // the last one cancelled disarms
}

TEST(Deadlines, TheDescriptorBecomesReadableWhenTheEarliestTimeComes) {
  Deadlines d;
  const auto now = Deadlines::Clock::now();
  d.set({Due::kKill, &a}, now + 1h);
  d.set({Due::kWake, &b}, now + 20ms);
  pollfd p{d.fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  // The clock is read again because now was taken before the wait and lies ahead of the 20 ms
  // deadline.
  const std::vector<Due> due = d.take_due(Deadlines::Clock::now());
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0], (Due{Due::kWake, &b}));
  EXPECT_TRUE(armed(d));  // for the one an hour away
  // Taking what was due also ends the readability, or a poll loop would spin.
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  // A time already past still wakes the loop.
  d.set({Due::kWake, &b}, now - 1s);
  EXPECT_EQ(::poll(&p, 1, 5000), 1);
  EXPECT_EQ(d.take_due(Deadlines::Clock::now()).size(), 1u);
}

}  // namespace
}  // namespace zf
