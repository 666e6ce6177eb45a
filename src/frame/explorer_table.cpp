/*
 * Copies the constant texts into the table's own strings and gives each group's inclusive record
 * range.
 */
#include "frame/explorer_table.hpp"

namespace zf {

void ExplorerTable::fill_now() const {
  for (int i = 0; i < kPraiseCount; ++i) praise_words_[i] = kPraiseWords[i];
  for (int r = 0; r < kExplorerCount; ++r) {
    for (int f = 0; f < kFieldCount; ++f) records_[r][f] = std::string(kExplorerData[r].fields[f]);
  }
  // Set last, so a copy that throws leaves the next read to fill again.
  filled_ = true;
}

GroupRange group_range(int group) {
  switch (group) {
    case 1: return {1, 13};
    case 2: return {14, 25};
    case 3: return {26, 35};
    case 4: return {36, 45};
    default: return {1, 45};
  }
}

}  // namespace zf
