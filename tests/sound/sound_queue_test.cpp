// The sound queue's timing rules: background play never waits, foreground play waits until
// the queue is quiet, beeps and tones wait only while the queue is full.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sound/sound_probe.hpp"

namespace zf::test {
namespace {

TEST(SoundQueue, BackgroundPlayNeverWaits) {
  std::vector<Queued> log;
  SoundRig rig(std::make_unique<RecordingSink>(log));
  rig.sound().play("MB T120 L4 O2 CDEFGAB");
  rig.sound().play("CDE");  // background stays on for later strings
  EXPECT_TRUE(rig.sound().state().background);
  EXPECT_EQ(rig.clock().now(), 0);
  // Ten notes, each a tone followed by a rest, make 20 events.
  ASSERT_EQ(log.size(), 20u);
  for (const Queued& q : log) EXPECT_EQ(q.at, 0);
}

TEST(SoundQueue, ForegroundPlayWaitsUntilQuiet) {
  std::vector<Queued> log;
  SoundRig rig(std::make_unique<RecordingSink>(log));
  rig.sound().tone(1000, 18.2);  // one second, queued without waiting
  EXPECT_EQ(rig.clock().now(), 0);
  // Two quarters at T120 last half a second each. The wait covers the earlier tone as well, so the
  // clock ends at 1 + 1 = 2 seconds.
  rig.sound().play("T120 L4 O2 CD");  // one more second, then the wait for both
  EXPECT_NEAR(rig.clock().now(), 2.0, 1e-9);
  // MB applies to the string that contains it, so this C is queued and the clock stays put.
  rig.sound().play("MB C");
  EXPECT_NEAR(rig.clock().now(), 2.0, 1e-9);
}

TEST(SoundQueue, TonesWaitOnlyWhileTheQueueIsFull) {
  std::vector<Queued> log;
  // The scripted sink reports itself full until virtual time 0.5, so only the first tone has to
  // wait.
  SoundRig rig(std::make_unique<RecordingSink>(log, true, [](double now) { return now < 0.5; }));
  EXPECT_TRUE(rig.sound().tone(300, 2));
  EXPECT_GE(rig.clock().now(), 0.5);
  // The upper bound requires the wait to poll in small steps, overshooting by less than 0.02
  // seconds.
  EXPECT_LT(rig.clock().now(), 0.52);
  const double then = rig.clock().now();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(rig.sound().tone(100.0 * (i + 1), i + 1));
  rig.sound().beep();
  EXPECT_EQ(rig.clock().now(), then);
  // One tone that waited, five that didn't and the beep make seven.
  ASSERT_EQ(log.size(), 7u);
  for (std::size_t i = 1; i < log.size(); ++i) EXPECT_EQ(log[i].at, then);
}

TEST(SoundQueue, ToneLimits) {
  struct Case {
    double hertz;
    double ticks;
    bool queued;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Both ranges include their ends: 37 to 32767 Hz and 0 to 65535 ticks. A tone of zero ticks is
  // still queued, while NaN in either argument is refused.
  const Case cases[] = {
      {37, 1, true},      {36.9, 1, false},    {0, 1, false},   {-100, 1, false},
      {32767, 1, true},   {32768, 1, false},   {100, 0, true},  {100, -1, false},
      {100, 65535, true}, {100, 65536, false}, {nan, 1, false}, {100, nan, false},
  };
  for (const Case& c : cases) {
    std::vector<Queued> log;
    SoundRig rig(std::make_unique<RecordingSink>(log));
    EXPECT_EQ(rig.sound().tone(c.hertz, c.ticks), c.queued) << c.hertz << " " << c.ticks;
    // A refused tone must also leave the sink untouched, not just return false.
    EXPECT_EQ(log.size(), c.queued ? 1u : 0u) << c.hertz << " " << c.ticks;
  }
}

TEST(SoundQueue, BeepRingsTheBellWithoutADevice) {
  std::vector<Queued> log;
  // With an inaudible sink the beep goes to the front end's bell and nothing is queued. The
  // audible rig below checks the reverse, so a beep is never heard twice.
  SoundRig rig(std::make_unique<RecordingSink>(log, false));
  rig.sound().beep();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(rig.front_end().bells(), 1);

  std::vector<Queued> heard;
  SoundRig with_device(std::make_unique<RecordingSink>(heard, true));
  with_device.sound().beep();
  EXPECT_EQ(with_device.front_end().bells(), 0);
  ASSERT_EQ(heard.size(), 1u);
  // The timer's input clock divided by 1492 is about 799.7 Hz, slightly under a round 800.
  EXPECT_NEAR(heard[0].event.frequency, 1193180.0 / 1492, 0.01);
}

}  // namespace
}  // namespace zf::test
