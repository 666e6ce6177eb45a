#pragma once
// Whether a test's title fits where the program shows it: on the confirmation screen, whose
// count line must end inside its frame, and beside "Page" in a printed form's header.
#include <string>
#include <string_view>
#include <vector>

namespace zf {

// The longest title whose confirmation line stays inside the frame with this question count:
// 22 for counts of up to two digits, one less for each digit more.
int confirm_title_limit(double question_count);

// The longest title whose form title ("TITLE Form A") leaves a blank before "Page".
inline constexpr int kFormTitleLimit = 47;

// One message for each place the title does not fit; none when it fits both.
std::vector<std::string> title_fit_warnings(std::string_view title, double question_count);

}  // namespace zf
