#include "frame/load_explorer_table.hpp"

namespace zf {

void load_explorer_table(Context& ctx) {
  for (int i = 0; i < kPraiseCount; ++i) ctx.table.praise_words[i] = kPraiseWords[i];
  for (int r = 0; r < kExplorerCount; ++r) {
    for (int f = 0; f < kFieldCount; ++f) {
      ctx.table.records[r][f] = std::string(kExplorerData[r].fields[f]);
    }
  }
}

}  // namespace zf
