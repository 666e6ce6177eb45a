#pragma once
// Key values: a plain key is its CP437 character; an extended key is character 0 followed by
// the PC scan code. No key pending is the empty text.
#include <string>

namespace zf {

inline constexpr char kKeyEnter = 13;
inline constexpr char kKeyEscape = 27;
inline constexpr char kKeyTab = 9;
inline constexpr char kKeyBackspace = 8;
inline constexpr char kKeyCtrlJ = 10;

enum ScanCode : int {
  kScanF1 = 59,
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPgDn = 81,
  kScanIns = 82,
  kScanDel = 83,
  kScanF11 = 133,
  kScanF12 = 134,
};

inline std::string plain_key(char c) { return std::string(1, c); }
inline std::string extended_key(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}
inline bool is_extended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }

}  // namespace zf
