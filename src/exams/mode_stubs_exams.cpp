#include "exams/test_menu.hpp"

namespace zf {
void run_test_mode(Context&) {}
}  // namespace zf
