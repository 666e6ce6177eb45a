#pragma once
// The explorer table and praise words as the program reads them, with the group ranges.
#include <array>
#include <string>

#include "frame/explorer_data.hpp"

namespace zf {

// The records are copied in when a field or praise word is first asked for: a run that only
// shows the menus and quits never needs them.
class ExplorerTable {
 public:
  const std::string& field(int record, int index) const {
    fill();
    return records_.at(record - 1).at(index);
  }
  const std::string& praise_word(int number) const {
    fill();
    return praise_words_.at(number - 1);
  }
  // The praise words and then the 45 records, each record's fields in order; once.
  void fill() const {
    if (!filled_) fill_now();
  }

 private:
  void fill_now() const;

  mutable bool filled_ = false;
  // records_[n - 1][field]: field 0-9 of record n.
  mutable std::array<std::array<std::string, kFieldCount>, kExplorerCount> records_;
  mutable std::array<std::string, kPraiseCount> praise_words_;
};

struct GroupRange {
  int first_record;
  int last_record;
};

// Groups 1 Spanish, 2 French, 3 English, 4 American; any other number is all 45.
GroupRange group_range(int group);

}  // namespace zf
