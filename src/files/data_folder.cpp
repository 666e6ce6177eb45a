/*
 * Tries candidate folders in order and returns the last one without checking that it exists.
 */
#include "files/data_folder.hpp"

#include <system_error>

namespace zf {

std::filesystem::path shipped_data_folder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // An executable at /opt/bin/x leads to /opt/share/zanderfell.
    const fs::path installed = exe.parent_path().parent_path() / "share" / "zanderfell";
    if (fs::is_directory(installed, ec)) return installed;
  }
  if (fs::is_directory(ZF_SOURCE_DATA_DIR, ec)) return ZF_SOURCE_DATA_DIR;
  return ZF_INSTALL_DATA_DIR;
}

}  // namespace zf
