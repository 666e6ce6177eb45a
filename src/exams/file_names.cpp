/*
 * Keeps a named test's path as given and shrinks its stem from UTF-8 to CP437 in place.
 */
#include "exams/file_names.hpp"

#include <filesystem>

#include "text/cp437.hpp"

namespace zf {

void name_test_file(TestModeState& mode, const std::string& path) {
  mode.named_file = path;
  std::string name = std::filesystem::path(path).stem().string();
  name.resize(utf8_to_cp437_in_place(name.data(), name.size()));
  mode.named_test = name;
}

}  // namespace zf
