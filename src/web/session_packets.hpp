#pragma once
// The packets between the classroom server and a session process, over a socket pair of
// SOCK_SEQPACKET (one packet a message): a kind byte, then the body.
#include <cstddef>
#include <string>
#include <string_view>

#include "console/screen.hpp"

namespace zf {

enum class PacketKind : char {
  kScreen = 'S',  // session: the whole screen, as the page's binary frame (kind byte included)
  kSound = 'N',   // session: "F:MS F:MS ...", notes to play in order
  kFile = 'F',    // session: the plain name of a file written in the session's folder
  kResult = 'R',  // session: a results log row (CSV, CR LF ended)
  kMode = 'M',    // session: the mode it is in now ("title", "menu", "name", ...)
  kKey = 'K',     // server: one key value
};

// No packet is larger: a screen frame with room to spare, or a results row.
inline constexpr std::size_t kMaxPacket = 8192;
// Bytes of a screen frame: 'S', 2000 cells of character and attribute, cursor row, column and
// flags.
inline constexpr std::size_t kScreenFrameSize = 1 + 2 * kRows * kColumns + 3;

// The page's frame of the screen: 'S', the cells row by row, cursor row, column, then flags:
// bit 0 the cursor shown (always), bit 1 a monochrome session (--mono).
std::string screen_frame(const Screen& screen, bool monochrome = false);

// A packet of the kind with the body.
std::string make_packet(PacketKind kind, std::string_view body);
// Sends one whole packet (kind byte first); with wait, waits while the socket is full. False
// when it cannot go now or the other side is gone.
bool send_packet(int fd, std::string_view packet, bool wait);

enum class Received { kPacket, kNone, kClosed };
// Receives one packet into packet (kind byte first); kNone when nothing is there and wait is
// false; kClosed when the other side is gone (no packet is ever empty).
Received receive_packet(int fd, bool wait, std::string& packet);

}  // namespace zf
