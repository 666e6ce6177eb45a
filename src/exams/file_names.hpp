#pragma once
// The test name of each explorer group: it names the group's test file and its exam files.
#include <string_view>

namespace zf {

// Groups 1 to 4; any other group (0 for an empty entry) has the empty name.
inline std::string_view test_name(int group) {
  switch (group) {
    case 1:
      return "SPAN";
    case 2:
      return "FREN";
    case 3:
      return "ENGL";
    case 4:
      return "AMER";
    default:
      return "";
  }
}

}  // namespace zf
