#pragma once
#include "frame/context.hpp"

namespace zf {

// The test mode: test menu, group and drive, then the on-screen test or the output.
void run_test_mode(Context& ctx);

}  // namespace zf
