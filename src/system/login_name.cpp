/*
 * Tries each source in turn and takes the first non-empty name.
 */
#include "system/login_name.hpp"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace zf {

std::string login_name() {
  char name[256];
  if (::getlogin_r(name, sizeof name) == 0 && name[0] != '\0') return name;
  const uid_t uid = ::getuid();
  // The entry's strings live in this buffer, so the name is copied into the result before it goes.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && found->pw_name[0] != '\0')
    return found->pw_name;
  return "uid " + std::to_string(uid);
}

}  // namespace zf
