/*
 * Runs WebFrontEnd against one end of a local socket pair while the test plays the server on the
 * other. Screens and notes leave as packets, and keys arrive as packets. The last test stands
 * apart and covers the random tokens and their comparison.
 */
#include "web/web_front_end.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "web/secrets.hpp"
#include "web/session_packets.hpp"

namespace zf {
namespace {

// SOCK_SEQPACKET keeps message boundaries, so one receive yields one whole packet.
class SocketPair : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds_), 0); }
  void TearDown() override {
    for (const int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }
  // The packet must already have been sent: with the same false argument, an empty socket gives
  // kNone.
  std::string next_packet() {
    std::string packet;
    EXPECT_EQ(receive_packet(fds_[1], false, packet), Received::kPacket);
    return packet;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(SocketPair, TheScreenGoesOutAsTheFramePagesDrawOnlyWhenItChanged) {
  WebFrontEnd fe(fds_[0], false);
  Screen screen;
  screen.move_cursor(3, 5);
  screen.set_colors(14, 1);
  screen.put_text("Hi");
  fe.present(screen);
  const std::string frame = next_packet();
  ASSERT_EQ(frame.size(), kScreenFrameSize);
  EXPECT_EQ(frame[0], 'S');
  // Cells follow the leading S at two bytes each, character then colour, with rows and columns
  // counted from 1. Colours 14 on 1 pack as 1 * 16 + 14 = 0x1e.
  const std::size_t at = 1 + 2 * ((3 - 1) * kColumns + (5 - 1));
  EXPECT_EQ(frame.substr(at, 4), std::string("H\x1ei\x1e"));
  // The frame ends with the cursor row, the column and the flags; two letters moved the column
  // from 5 to 7.
  EXPECT_EQ(frame.substr(kScreenFrameSize - 3), std::string("\x03\x07\x01"));
  fe.present(screen);
  std::string none;
  EXPECT_EQ(receive_packet(fds_[1], false, none), Received::kNone);
  // A monochrome session says so in the frame's flags.
  WebFrontEnd mono(fds_[0], true);
  mono.present(screen);
  EXPECT_EQ(next_packet().back(), '\x03');
}

TEST_F(SocketPair, KeysComeInOrderAndAGoneServerEndsTheRun) {
  WebFrontEnd fe(fds_[0], false);
  Screen screen;
  ASSERT_TRUE(send_packet(fds_[1], make_packet(PacketKind::kKey, "A"), true));
  // The explicit length keeps the leading NUL, which would otherwise end the string at once.
  ASSERT_TRUE(send_packet(fds_[1], make_packet(PacketKind::kKey, std::string("\0D", 2)), true));
  EXPECT_EQ(fe.wait_key(screen), "A");
  EXPECT_EQ(fe.poll_key(screen), std::string("\0D", 2));
  EXPECT_EQ(fe.poll_key(screen), "");
  ::close(fds_[1]);
  // Marks the descriptor as closed so that TearDown does not close it a second time.
  fds_[1] = -1;
  EXPECT_THROW(fe.wait_key(screen), ProgramExit);
}

TEST_F(SocketPair, SoundsGoOutAsNotesBeforeTheNextScreen) {
  WebFrontEnd fe(fds_[0], false);
  auto sink = make_web_sound_sink(fe);
  sink->submit({800, 18.2}, 0);
  sink->submit({0, 9.1}, 0);
  EXPECT_NEAR(sink->pending_seconds(0), 1.5, 1e-9);
  // Durations are in ticks of 18.2 a second and go out in milliseconds, so 9.1 becomes 500.
  EXPECT_EQ(next_packet(), "N800:1000 0:500");
}

TEST(Secrets, TokensAreFreshHexAndCompareWhole) {
  const std::string a = random_hex(16);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, random_hex(16));
  EXPECT_TRUE(same_secret(a, a));
  EXPECT_FALSE(same_secret(a.substr(0, 31), a));
  EXPECT_FALSE(same_secret("", ""));
  std::string b = a;
  // Changes just the last digit, so a comparison that stopped early would wrongly match.
  b[31] = b[31] == '0' ? '1' : '0';
  EXPECT_FALSE(same_secret(b, a));
}

}  // namespace
}  // namespace zf
