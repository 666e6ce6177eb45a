#pragma once
// What libraries (SDL, ALSA, fontconfig, CUPS) print on their own is not for the user. While
// a QuietStderr is active, standard error goes nowhere; with ZANDERFELL_DEBUG=1 it goes to a
// temporary file whose text is copied to the real standard error when the quiet ends. The
// program's own messages are written after end().
namespace zf {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr() { end(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

  // Standard error back where it was, with what was kept for debugging (idempotent).
  void end();
  // The real standard error while the quiet lasts (-1 when it could not be set up).
  int real_fd() const { return real_; }
  // The file of what was kept for debugging, or -1.
  int kept_fd() const { return kept_; }

 private:
  int real_ = -1;
  int kept_ = -1;
};

}  // namespace zf
