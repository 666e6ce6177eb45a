#include "frame/explorer_table.hpp"

namespace zf {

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
