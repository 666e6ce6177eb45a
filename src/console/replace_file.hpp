#pragma once
// Writing a whole output file of a teacher's tool: the bytes go to a temporary beside the real
// name, which is renamed into place only when every byte is written, so a failed write leaves
// the old file as it was and never a half file under the real name.
#include <string>
#include <string_view>

namespace zf {

// Writes bytes to path through a temporary in path's folder. Returns true when the file stands
// complete under its name; otherwise false with a short reason in why, and no temporary left.
// A symlink at path is replaced by the file, never followed.
bool replace_file(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace zf
