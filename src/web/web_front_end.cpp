/*
 * Carries a session's output to the server as packets and brings the page's keys back through a
 * queue. Notes gather in one string, which goes out before a screen, when it grows large, or when
 * the sound's remaining time is asked. A failed send or a closed socket sets one flag; later sends
 * are then skipped, and the key calls throw ProgramExit once the queue is empty.
 */
#include "web/web_front_end.hpp"

#include <algorithm>
#include <cmath>

#include "sound/music.hpp"
#include "text/rounding.hpp"
#include "web/session_packets.hpp"

namespace zf {

namespace {

constexpr auto kPresentInterval = std::chrono::milliseconds(16);
// Notes waiting are sent once they would fill most of a packet.
constexpr std::size_t kNotesFlushSize = kMaxPacket / 2;

class WebSoundSink final : public SoundSink {
 public:
  explicit WebSoundSink(WebFrontEnd& front_end) : front_end_(front_end) {}

  void submit(const SoundEvent& event, double now) override {
    const double seconds = event.ticks / kTicksPerSecond;
    // Sounds follow one another: with end_ at 5.0 and now at 4.0, half a second more ends at 5.5.
    // After a silence the sound starts from now instead.
    end_ = std::max(now, end_) + seconds;
    const long hertz = round_to_long(event.frequency);
    const long ms = round_to_long(seconds * 1000);
    front_end_.queue_notes(std::to_string(hertz) + ":" + std::to_string(ms));
  }
  // Asked before the program waits for the sound to end: the notes go out first.
  double pending_seconds(double now) const override {
    front_end_.send_notes();
    return std::max(0.0, end_ - now);
  }

 private:
  WebFrontEnd& front_end_;
  double end_ = 0;
};

class WebResultsStore final : public ResultsStore {
 public:
  explicit WebResultsStore(WebFrontEnd& front_end) : front_end_(front_end) {}
  bool append(std::string_view header, std::string_view row, std::string& why) override {
    (void)header;  // the server's log has its own
    (void)why;
    front_end_.send_result(std::string(row));
    return true;
  }
  bool read_all(std::string& text, std::string& why) const override {
    text.clear();
    why = "the log is the server's";
    return false;
  }

 private:
  WebFrontEnd& front_end_;
};

}  // namespace

void WebFrontEnd::send(const std::string& packet) {
  if (!gone_ && !send_packet(fd_, packet, true)) gone_ = true;
}

void WebFrontEnd::send_notes() {
  if (notes_.empty()) return;
  send(make_packet(PacketKind::kSound, notes_));
  notes_.clear();
}

void WebFrontEnd::queue_notes(const std::string& notes) {
  if (!notes_.empty()) notes_ += ' ';
  notes_ += notes;
  // Sound plays while the program goes on: a tune goes out at once, not at the next key wait.
  if (notes_.size() >= kNotesFlushSize) send_notes();
}

void WebFrontEnd::present(const Screen& screen) {
  send_notes();
  // Stamped even when the frame turns out unchanged, so present_if_due spaces out the building of
  // frames as well as their sending.
  last_present_ = std::chrono::steady_clock::now();
  std::string frame = screen_frame(screen, monochrome_);
  if (frame == last_frame_) return;
  send(frame);
  last_frame_ = std::move(frame);
}

void WebFrontEnd::present_if_due(const Screen& screen) {
  if (present_due()) present(screen);
}

bool WebFrontEnd::present_due() const {
  return std::chrono::steady_clock::now() - last_present_ >= kPresentInterval;
}

bool WebFrontEnd::take_packets(bool wait) {
  std::string packet;
  for (;;) {
    // With wait, packets that are not keys are passed over until a key comes; without it, the loop
    // empties the socket and returns at kNone.
    const Received got = receive_packet(fd_, wait && keys_.empty(), packet);
    if (got == Received::kClosed) {
      gone_ = true;
      return false;
    }
    if (got == Received::kNone) return true;
    // The first byte is the packet's kind and the rest is the key, so a packet of one byte holds
    // no key.
    if (packet.size() > 1 && packet[0] == static_cast<char>(PacketKind::kKey))
      keys_.push_back(packet.substr(1));
    if (!wait) continue;
    if (!keys_.empty()) return true;
  }
}

std::string WebFrontEnd::wait_key(const Screen& screen) {
  present(screen);
  while (keys_.empty()) {
    if (gone_ || !take_packets(true)) throw ProgramExit{1};
  }
  // Keys received before the server went are still handed out; the loop above throws only on an
  // empty queue.
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::string WebFrontEnd::poll_key(const Screen& screen) {
  present_if_due(screen);
  if (keys_.empty() && !gone_) take_packets(false);
  if (keys_.empty()) {
    if (gone_) throw ProgramExit{1};
    // An empty string means no key is waiting, which is why take_packets must not queue an empty
    // one.
    return {};
  }
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void WebFrontEnd::discard_pending_keys() {
  // Keys still in the socket are read first; otherwise they would turn up after the clear.
  if (!gone_) take_packets(false);
  keys_.clear();
}

// In the notes' form: 800 hertz for 250 milliseconds.
void WebFrontEnd::bell() { queue_notes("800:250"); }

void WebFrontEnd::mode_changed(const std::string& mode) {
  send(make_packet(PacketKind::kMode, mode));
}

void WebFrontEnd::announce_file(const std::string& name) {
  send(make_packet(PacketKind::kFile, name));
}

void WebFrontEnd::send_result(const std::string& row) {
  send(make_packet(PacketKind::kResult, row));
}

std::unique_ptr<SoundSink> make_web_sound_sink(WebFrontEnd& front_end) {
  return std::make_unique<WebSoundSink>(front_end);
}

std::unique_ptr<ResultsStore> make_web_results_store(WebFrontEnd& front_end) {
  return std::make_unique<WebResultsStore>(front_end);
}

}  // namespace zf
