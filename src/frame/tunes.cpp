/*
 * Empties each tune in the context, leaving the slots in place.
 */
#include "frame/tunes.hpp"

namespace zf {

void load_tunes(Context& ctx) {
  for (auto& tune : ctx.tunes) tune.clear();
}

}  // namespace zf
