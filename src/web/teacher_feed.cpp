/*
 * Builds one JSON object by appending to a string: the session summaries first, then the log as an
 * array of string arrays with the header as its first element.
 */
#include "web/teacher_feed.hpp"

#include "web/json_text.hpp"

namespace zf {

namespace {

void append_fields(std::string& out, const std::vector<std::string>& fields) {
  out += '[';
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += json_string(fields[i]);
  }
  out += ']';
}

}  // namespace

std::string teacher_feed_json(const std::vector<SessionSummary>& sessions, const ClassLog& log) {
  std::string out = "{\"sessions\":[";
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const SessionSummary& s = sessions[i];
    if (i) out += ',';
    out += "{\"id\":" + json_string(s.id) + ",\"name\":" + json_string(s.name) +
           ",\"mode\":" + json_string(s.mode) + ",\"last\":" + json_string(s.last) +
           ",\"idle\":" + std::to_string(s.idle_seconds) + "}";
  }
  out += "],\"log\":[";
  append_fields(out, log.header());
  // The header already stands in the array, so a comma goes before each row without a test; a log
  // without rows gives [[header]].
  for (const auto& row : log.rows()) {
    out += ',';
    append_fields(out, row);
  }
  out += "]}";
  return out;
}

}  // namespace zf
