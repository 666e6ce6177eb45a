#pragma once
// The page's static files (src/web/page/), built into the program so a classroom needs nothing
// but the program: the build makes their table.
#include <span>
#include <string_view>

namespace zf {

struct PageFile {
  std::string_view name;  // a plain file name: "index.html", "zanderfell.js", ...
  std::string_view bytes;
};

std::span<const PageFile> page_files();

}  // namespace zf
