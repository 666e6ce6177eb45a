#pragma once
// The program's own body of facts: 45 explorer records and ten praise words.
#include <array>
#include <string_view>

namespace zf {

inline constexpr int kExplorerCount = 45;
inline constexpr int kFieldCount = 10;
inline constexpr int kPraiseCount = 10;

// Field indexes of a record, in table order.
enum ExplorerField : int {
  kName = 0,
  kBirthplace = 1,
  kRepresented = 2,
  kBorn = 3,
  kDied = 4,
  kActive = 5,
  kEvent1 = 6,
  kEvent2 = 7,
  kEvent3 = 8,
  kEvent4 = 9,
};

struct ExplorerRecord {
  std::array<std::string_view, kFieldCount> fields;
};

// Record 1 is element 0. Texts are plain ASCII (a subset of CP437).
extern const std::array<ExplorerRecord, kExplorerCount> kExplorerData;
// Praise word 1 is element 0.
extern const std::array<std::string_view, kPraiseCount> kPraiseWords;

}  // namespace zf
