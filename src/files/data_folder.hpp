#pragma once
#include <filesystem>

namespace zf {

// The folder of the test files that ship with the program: the installed data folder beside
// the executable's prefix, else the source tree's when run from a build.
std::filesystem::path shipped_data_folder();

}  // namespace zf
