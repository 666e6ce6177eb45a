// The list of what a session wrote: each line once, in order, and a line that holds only part
// of what was meant for it marked with how much.
#include "files/written_list.hpp"

#include <gtest/gtest.h>

namespace zf {
namespace {

TEST(WrittenList, EachLineOnceInOrder) {
  WrittenList list;
  EXPECT_EQ(list.text(), "");
  list.add("/tmp/b");
  list.add("/tmp/a");
  list.add("/tmp/b");
  EXPECT_EQ(list.text(), "/tmp/b\n/tmp/a\n");
}

TEST(WrittenList, APartialLineSaysHowMuchWentThere) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, std::size_t>> marks;  // written, of
    const char* shown;
  };
  const Case cases[] = {
      {"cut after a failed write", {{12288, 17565}}, "/p/lp (partial: 12288 of 17565 bytes)\n"},
      {"stopped between writes", {{4096, 4096}}, "/p/lp (partial: 4096 bytes)\n"},
      {"two runs cut", {{100, 300}, {50, 50}}, "/p/lp (partial: 150 of 350 bytes)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WrittenList list;
    list.add("/p/lp");
    for (const auto& [written, of] : c.marks) list.mark_partial("/p/lp", written, of);
    list.add("/p/FREN_A.EXM");
    EXPECT_EQ(list.text(), std::string(c.shown) + "/p/FREN_A.EXM\n");
  }
}

// A run being written shows as partial with its bytes so far, on top of an earlier cut run,
// until it is done; every change is told.
TEST(WrittenList, ARunBeingWrittenShowsAsPartialUntilItIsDone) {
  WrittenList list;
  int changes = 0;
  list.set_on_change([&] { ++changes; });
  list.add("/p/lp");
  list.mark_writing("/p/lp", 300);
  EXPECT_EQ(list.text(), "/p/lp (partial: 300 bytes)\n");
  list.done_writing("/p/lp");
  EXPECT_EQ(list.text(), "/p/lp\n");
  list.mark_partial("/p/lp", 100, 250);
  list.mark_writing("/p/lp", 40);
  EXPECT_EQ(list.text(), "/p/lp (partial: 140 of 290 bytes)\n");
  list.mark_partial("/p/lp", 40, 90);  // that run is cut too: its bytes so far are in the mark
  EXPECT_EQ(list.text(), "/p/lp (partial: 140 of 340 bytes)\n");
  list.done_writing("/p/lp");  // nothing being written: no change
  EXPECT_EQ(changes, 6);
}

}  // namespace
}  // namespace zf
