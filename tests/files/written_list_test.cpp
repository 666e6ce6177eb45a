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

}  // namespace
}  // namespace zf
