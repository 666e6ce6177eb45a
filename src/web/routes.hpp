#pragma once
// The paths the classroom serves; nothing else is served, and no path names a file on disk.
#include <string>
#include <string_view>

namespace zf {

inline constexpr std::size_t kMaxPath = 512;

struct Route {
  enum Kind {
    kNotFound,
    kBadRequest,  // too long, or bytes no path of ours has
    kPageFile,    // a built-in file of the page (name)
    kTeacherPage,
    kTeacherCsv,
    kSessionFile,  // /files/SID/NAME (session, name)
    kStudentSocket,
    kTeacherSocket,
  } kind = kNotFound;
  std::string name;
  std::string session;
};

// The route of a request's path (without its query).
Route route_of(std::string_view path);

// True for a name a session's file may have and a URL may carry as it is: letters, digits,
// '.', '_', '-' and '~', not starting with '.', at most 100 bytes.
bool plain_file_name(std::string_view name);

// The content type a page file or a session's file is served with.
std::string_view content_type_of(std::string_view name);

}  // namespace zf
