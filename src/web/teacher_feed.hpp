#pragma once
// The teacher page's feed: the sessions and the results log as one JSON text.
#include <string>
#include <vector>

#include "web/class_log.hpp"

namespace zf {

struct SessionSummary {
  std::string id;
  std::string name;
  std::string mode;
  std::string last;  // the last result, "name 0.80"; empty before one
  long idle_seconds = 0;
};

// {"sessions":[{"id":..,"name":..,"mode":..,"last":..,"idle":N},...],"log":[[header],[row],...]}
std::string teacher_feed_json(const std::vector<SessionSummary>& sessions, const ClassLog& log);

}  // namespace zf
