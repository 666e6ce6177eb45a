/*
 * Builds the packets and moves them over the socket, one packet to a send or receive. The socket
 * keeps message boundaries, so there is no length field and no partial send to resume. Both
 * transfer functions retry when a signal interrupts them.
 */
#include "web/session_packets.hpp"

#include <sys/socket.h>

#include <cerrno>

namespace zf {

std::string screen_frame(const Screen& screen, bool monochrome) {
  // Written in place: appending its 4,004 bytes one by one was a sixth of a session's CPU.
  std::string frame(kScreenFrameSize, '\0');
  // The writes below must add up to kScreenFrameSize: 1 + 2 * 2000 + 3 = 4004.
  char* out = frame.data();
  *out++ = static_cast<char>(PacketKind::kScreen);
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      const Cell& cell = screen.cell(r, c);
      *out++ = static_cast<char>(cell.ch);
      *out++ = static_cast<char>(cell.attr);
    }
  }
  *out++ = static_cast<char>(screen.cursor_row());
  *out++ = static_cast<char>(screen.cursor_column());
  *out = static_cast<char>(monochrome ? 3 : 1);
  return frame;
}

std::string make_packet(PacketKind kind, std::string_view body) {
  std::string packet;
  packet.reserve(body.size() + 1);
  packet += static_cast<char>(kind);
  packet += body;
  return packet;
}

bool send_packet(int fd, std::string_view packet, bool wait) {
  for (;;) {
    // MSG_NOSIGNAL turns a vanished peer into a false return instead of a SIGPIPE.
    if (::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT)) >= 0)
      return true;
    if (errno != EINTR) return false;
  }
}

Received receive_packet(int fd, bool wait, std::string& packet) {
  // recv needs the full room, since the excess of a longer packet would be lost; the string is
  // then cut to the size received.
  packet.resize(kMaxPacket);
  for (;;) {
    const ssize_t n = ::recv(fd, packet.data(), packet.size(), wait ? 0 : MSG_DONTWAIT);
    if (n > 0) {
      packet.resize(static_cast<std::size_t>(n));
      return Received::kPacket;
    }
    if (n == 0) {
      packet.clear();
      return Received::kClosed;
    }
    if (errno == EINTR) continue;
    packet.clear();
    // Errors other than "nothing there" count as the other side being gone.
    return errno == EAGAIN || errno == EWOULDBLOCK ? Received::kNone : Received::kClosed;
  }
}

}  // namespace zf
