#pragma once
// The test name of each explorer group: it names the group's test file and its exam files; a
// test named on the command line names them itself.
#include <string>
#include <string_view>

#include "frame/loaded.hpp"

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

// Takes a test file of this system's path for the test mode: its name without the extension,
// in CP437, names its forms.
void name_test_file(TestModeState& mode, const std::string& path);

// The name of the test being given: the named file's own name, else the group's.
inline std::string current_test_name(const TestModeState& mode) {
  return mode.named_test.empty() ? std::string(test_name(mode.test_group)) : mode.named_test;
}

// The exam file of one form of a test, and the key manifest of its forms: "FREN_A.EXM",
// "FREN_KEY.CSV". The writer of the forms and --grade both name them so.
inline std::string exam_file_base(std::string_view test, char version_letter) {
  return std::string(test) + "_" + version_letter + ".EXM";
}
inline constexpr std::string_view kKeyManifestEnd = "_KEY.CSV";
inline std::string key_manifest_base(std::string_view test) {
  return std::string(test) + std::string(kKeyManifestEnd);
}

}  // namespace zf
