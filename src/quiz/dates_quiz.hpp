#pragma once
#include <string>

#include "frame/context.hpp"

namespace zf {

void show_dates_intro(Context& ctx);
void build_dates_question(Context& ctx);

// The expected answer of a dates question about the record: phrasing 1 the active period,
// 2 the year of birth, 3 the year of death, 4 the age at death.
std::string dates_expected_answer(const ExplorerTable& table, int record, int phrasing);

}  // namespace zf
