#pragma once
// The five error screens. A step that can fail arms one; when the step fails the armed screen
// sets error_seen, shows its lines and waits for ENTER, and the program goes on with the step
// after the failed one.
#include "frame/context.hpp"
#include "system/errors.hpp"

namespace zf {

void arm_error_screen(Context& ctx, ErrorScreen screen);
void disarm_error_screen(Context& ctx);
void run_error_screen(Context& ctx, ErrorScreen screen, int number);

// Receives every failure of the console services.
class ErrorScreens final : public ErrorReporter {
 public:
  explicit ErrorScreens(Context& ctx) : ctx_(ctx) {}
  void raise_error(int number) override;

 private:
  Context& ctx_;
  bool active_ = false;
};

}  // namespace zf
