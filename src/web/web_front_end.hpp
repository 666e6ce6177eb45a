#pragma once
// The front end of a classroom session: the session process talks over a socket to the
// server, which passes screens, sounds and file notices on to the student's page and the
// page's keys back. Time is real, as at the terminal.
#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "console/front_end.hpp"
#include "files/results_store.hpp"
#include "sound/sound_sink.hpp"

namespace zf {

class WebFrontEnd final : public FrontEnd {
 public:
  // fd: the session's end of the socket pair (SOCK_SEQPACKET), owned by the caller;
  // monochrome: the page shows the session in the monochrome look.
  WebFrontEnd(int fd, bool monochrome) : fd_(fd), monochrome_(monochrome) {}

  void present(const Screen& screen) override;
  std::string wait_key(const Screen& screen) override;
  std::string poll_key(const Screen& screen) override;
  void discard_pending_keys() override;
  void bell() override;
  void present_if_due(const Screen& screen) override;
  bool present_due() const override;
  void finish(const Screen& screen) override { present(screen); }
  void mode_changed(const std::string& mode) override;

  // A file of the session's folder was written: the page offers it.
  void announce_file(const std::string& name);
  // Notes to play, "F:MS" each; sent with the next screen or key wait, or by send_notes.
  void queue_notes(const std::string& notes);
  void send_notes();
  // A results log row for the server's log.
  void send_result(const std::string& row);

 private:
  // Reads the packets waiting (or waits for one); false when the server is gone.
  bool take_packets(bool wait);
  void send(const std::string& packet);

  int fd_;
  bool monochrome_;
  bool gone_ = false;
  std::string last_frame_;
  std::string notes_;
  std::deque<std::string> keys_;
  std::chrono::steady_clock::time_point last_present_{};
};

// The sound sink of a session: every tone and rest goes to the page, on the time line the
// audio device would keep.
std::unique_ptr<SoundSink> make_web_sound_sink(WebFrontEnd& front_end);
// The results log of a session: its rows go to the server, which keeps the class's log.
std::unique_ptr<ResultsStore> make_web_results_store(WebFrontEnd& front_end);

}  // namespace zf
