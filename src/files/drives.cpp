#include "files/drives.hpp"

#include <cctype>
#include <string>
#include <system_error>
#include <vector>

#include "system/errors.hpp"
#include "text/cp437.hpp"

namespace zf {

namespace fs = std::filesystem;

namespace {

// A letter folded to one case: A-Z, and the capitals of the letters CP437 has (Latin-1 and
// Greek), as their small letters.
char32_t folded(char32_t code) {
  if (code >= 'A' && code <= 'Z') return code + 32;
  if (code >= 0xC0 && code <= 0xDE && code != 0xD7) return code + 32;
  if (code >= 0x391 && code <= 0x3A9 && code != 0x3A2) return code + 32;
  return code;
}

// Names compared case-blind; both are UTF-8, as the folder's names are.
bool same_blind(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (folded(next_utf8(a, i)) != folded(next_utf8(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

// The entry of folder whose name equals part, exactly or else case-blind.
std::optional<fs::path> find_entry(const fs::path& folder, const std::string& part) {
  std::error_code ec;
  const fs::path exact = folder / part;
  if (fs::exists(exact, ec)) return exact;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (same_blind(it->path().filename().string(), part)) return it->path();
  }
  return std::nullopt;
}

}  // namespace

bool DriveMap::map(char letter, const fs::path& folder) {
  if (!std::isalpha(static_cast<unsigned char>(letter))) return false;
  folders_[std::toupper(static_cast<unsigned char>(letter)) - 'A'] = folder;
  return true;
}

std::optional<fs::path> DriveMap::folder(char letter) const {
  if (!std::isalpha(static_cast<unsigned char>(letter)) || static_cast<unsigned char>(letter) > 127)
    return std::nullopt;
  return folders_[std::toupper(static_cast<unsigned char>(letter)) - 'A'];
}

void DriveMap::set_read_only(char letter) {
  if (std::isalpha(static_cast<unsigned char>(letter)) && static_cast<unsigned char>(letter) < 128)
    read_only_[std::toupper(static_cast<unsigned char>(letter)) - 'A'] = true;
}

int DriveMap::resolve(std::string_view name, bool for_writing, fs::path& out) const {
  if (name.empty() || name.find('\0') != std::string_view::npos) return kErrFileNotFound;
  fs::path base = ".";
  if (name.size() >= 2 && name[1] == ':') {
    const auto mapped = folder(name[0]);
    if (!mapped) return kErrDiskNotReady;
    if (for_writing && read_only_[std::toupper(static_cast<unsigned char>(name[0])) - 'A'])
      return kErrPermissionDenied;
    base = *mapped;
    name.remove_prefix(2);
  }
  std::error_code ec;
  if (!fs::is_directory(base, ec)) return kErrDiskNotReady;

  // Typed names are CP437; the folder's names are UTF-8.
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(cp437_to_utf8(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (part.empty()) return kErrFileNotFound;  // a folder, not a file
  parts.push_back(cp437_to_utf8(part));

  // As on DOS, ".." at the root of the drive stays there.
  fs::path at = base;
  int depth = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (parts[i] == "." || parts[i] == "..") {
      if (last) return kErrFileNotFound;
      if (parts[i] == ".." && depth > 0) {
        at = at.parent_path();
        --depth;
      }
      continue;
    }
    ++depth;
    const auto found = find_entry(at, parts[i]);
    if (!found) {
      if (!last) return kErrPathNotFound;
      if (!for_writing) return kErrFileNotFound;
      at /= parts[i];
      break;
    }
    at = *found;
    if (!last && !fs::is_directory(at, ec)) return kErrPathNotFound;
  }
  if (!for_writing && fs::is_directory(at, ec)) return kErrFileNotFound;
  out = at;
  return 0;
}

}  // namespace zf
