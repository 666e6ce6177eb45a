#pragma once
// Drive letters mapped to folders, and DOS-style names ("A:SPAN.TST", "C:\TESTS\FREN.TST")
// resolved to paths on this system, each part matched case-blind against what exists.
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace zf {

class DriveMap {
 public:
  // Maps a letter A-Z (either case) to a folder; false for anything else.
  bool map(char letter, const std::filesystem::path& folder);
  std::optional<std::filesystem::path> folder(char letter) const;
  // A drive that names resolved for writing refuse (70 permission denied): a classroom
  // session writes only its own folder.
  void set_read_only(char letter);

  // Resolves name to a path; returns 0 or the error number (53 file not found, 71 drive not
  // ready, 76 path not found). The last part need not exist when for_writing.
  int resolve(std::string_view name, bool for_writing, std::filesystem::path& out) const;

 private:
  std::array<std::optional<std::filesystem::path>, 26> folders_;
  std::array<bool, 26> read_only_{};
};

}  // namespace zf
