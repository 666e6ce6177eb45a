/*
 * Maps a request path to one of a fixed set of routes, and a file name to its content type.
 * route_of() first refuses malformed paths, then tries the exact paths, then session files, and
 * last the table of built-in files. A path that fits none keeps the default kNotFound. It checks
 * only the form of a session's id and file name, so whether they exist is left to the caller.
 */
#include "web/routes.hpp"

#include <cctype>

#include "web/page_files.hpp"

namespace zf {

namespace {

// Lower case only, the form random_hex() produces; at most 64 digits.
bool hex_text(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) ||
        std::isupper(static_cast<unsigned char>(c)))
      return false;
  }
  return true;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// With no slash allowed and no leading dot, neither ".." nor a path into another folder can pass.
bool plain_file_name(std::string_view name) {
  if (name.empty() || name.size() > 100 || name[0] == '.') return false;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-' &&
        c != '~')
      return false;
  }
  return true;
}

Route route_of(std::string_view path) {
  Route route;
  // The empty test comes before path[0] is read.
  if (path.size() > kMaxPath || path.empty() || path[0] != '/') {
    route.kind = Route::kBadRequest;
    return route;
  }
  for (const char c : path) {
    // No path of ours is encoded, has a backslash or anything outside printable ASCII.
    const auto b = static_cast<unsigned char>(c);
    // Refusing '%' means the path needs no decoding: what is compared below is exactly what was
    // sent.
    if (c == '%' || c == '\\' || b <= 0x20 || b >= 0x7F) {
      route.kind = Route::kBadRequest;
      return route;
    }
  }
  if (path == "/") {
    route.kind = Route::kPageFile;
    route.name = "index.html";
  } else if (path == "/teacher") {
    route.kind = Route::kTeacherPage;
    route.name = "teacher.html";
  } else if (path == "/teacher/results.csv") {
    route.kind = Route::kTeacherCsv;
  } else if (path == "/session") {
    route.kind = Route::kStudentSocket;
  } else if (path == "/teacher-feed") {
    route.kind = Route::kTeacherSocket;
  } else if (path.substr(0, 7) == "/files/") {
    const std::string_view rest = path.substr(7);
    const auto slash = rest.find('/');
    // "/files/abc" has no second slash and stays kNotFound.
    if (slash == std::string_view::npos) return route;
    const std::string_view session = rest.substr(0, slash);
    // Any further slash lands in the name, where plain_file_name() refuses it: "/files/ab/c/d"
    // gives the name "c/d".
    const std::string_view name = rest.substr(slash + 1);
    if (!hex_text(session) || !plain_file_name(name)) return route;
    route.kind = Route::kSessionFile;
    route.session = session;
    route.name = name;
  } else {
    const std::string_view name = path.substr(1);
    // These two pages are reached only as "/" and "/teacher", so the teacher's page cannot be had
    // as a plain page file.
    if (!plain_file_name(name) || name == "index.html" || name == "teacher.html") return route;
    for (const PageFile& file : page_files()) {
      if (file.name == name) {
        route.kind = Route::kPageFile;
        route.name = name;
      }
    }
  }
  return route;
}

// Matches the end of the name without regard to case, so "EXAM.PDF" is application/pdf. The views
// returned point at string literals and stay valid after name is gone.
std::string_view content_type_of(std::string_view name) {
  struct Type {
    std::string_view end;
    std::string_view type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".pdf", "application/pdf"},
      {".csv", "text/csv; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
  };
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Type& t : kTypes) {
    if (ends_with(lower, t.end)) return t.type;
  }
  // Exam files and the rest are downloads, never shown as anything the browser runs.
  return "application/octet-stream";
}

}  // namespace zf
