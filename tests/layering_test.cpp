// The rooms of src/ and the order src/README.md gives them: no file includes a header of a room
// above its own or beside it, every file stands in a listed room, tests/ has the same folders,
// and no program source is named like a unit test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Room name -> rank, from the numbered lines of the order ("4. `sound/`, `printing/`: ...").
std::map<std::string, int> read_order(const fs::path& readme) {
  // The map stays empty when the file cannot be opened or holds no numbered line naming a room;
  // layering_faults() answers that with one fault and goes no further.
  std::map<std::string, int> rank;
  std::ifstream in(readme);
  // Must match the whole line: "2. `left/`, `right/`: side by side." gives 2 and the text after
  // it, while headings and wrapped lines that start without a number are skipped.
  const std::regex numbered(R"(^\s*([0-9]+)\.\s+(.*)$)");
  const std::regex room(R"(`([a-z_]+)/`)");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, numbered)) continue;
    const int r = std::stoi(m[1]);
    const std::string rest = m[2];
    // Only the rooms named before the line's colon: the description may name others.
    const std::string names = rest.substr(0, rest.find("`:") + 1);
    // The + 1 keeps the closing backtick that the room pattern needs: "`low/`: the base, used by
    // `high/`." is cut to "`low/`". With no "`:" in the line, npos + 1 wraps to 0 and no room is
    // taken. A room named on two lines keeps the later number.
    for (std::sregex_iterator it(names.begin(), names.end(), room), end; it != end; ++it)
      rank[(*it)[1]] = r;
  }
  return rank;
}

bool is_source(const fs::path& p) { return p.extension() == ".cpp" || p.extension() == ".hpp"; }

// Every way the tree at `top` (holding src/ and tests/) breaks its order, one line each.
std::vector<std::string> layering_faults(const fs::path& top) {
  std::vector<std::string> faults;
  const fs::path src = top / "src";
  const auto rank = read_order(src / "README.md");
  // Without ranks each folder would be reported as unlisted, so this one fault stands for them
  // all.
  if (rank.empty()) return {"src/README.md lists no rooms"};

  // Sorted sets, because directory_iterator gives no fixed order and the tests compare the list of
  // faults in sequence.
  std::set<std::string> src_rooms, test_rooms;
  for (const auto& entry : fs::directory_iterator(src)) {
    if (entry.is_directory())
      src_rooms.insert(entry.path().filename().string());
    else if (is_source(entry.path()))
      faults.push_back("src/" + entry.path().filename().string() + " stands in no room");
  }
  for (const auto& [name, r] : rank)
    if (!src_rooms.count(name)) faults.push_back("src/" + name + "/ is listed but not there");

  // Captures the first folder of a quoted path: "high/piece.hpp" gives high. Angle-bracket
  // includes and quoted names without a folder do not match, so they are not held to the order.
  const std::regex include(R"(^\s*#\s*include\s+"([^"/]+)/[^"]+")");
  const std::regex test_name(R"((^test_.*|.*_test)\.(cpp|hpp)$)");
  for (const auto& room : src_rooms) {
    const auto own = rank.find(room);
    // An unlisted room has no rank to compare with, so its files are not read.
    if (own == rank.end()) {
      faults.push_back("src/" + room + "/ is not in the order of src/README.md");
      continue;
    }
    // Files in subfolders count as part of the room at the top of their path.
    for (const auto& entry : fs::recursive_directory_iterator(src / room)) {
      if (!entry.is_regular_file() || !is_source(entry.path())) continue;
      const std::string file = fs::relative(entry.path(), top).string();
      if (std::regex_match(entry.path().filename().string(), test_name))
        faults.push_back(file + " is named like a unit test");
      std::ifstream in(entry.path());
      std::string line;
      // The number goes up for lines without an include too, so a fault points at the real line in
      // the file.
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string to = m[1];
        const auto other = rank.find(to);
        const std::string where = file + ":" + std::to_string(number) + ": ";
        // Equal rank is a fault as well: left/ and right/ both have rank 2, and neither may
        // include the other. A room's own headers are exempted first, since their rank is equal
        // too; high/ (3) including left/ (2) passes.
        if (other == rank.end())
          faults.push_back(where + "includes " + to + "/, which is no room");
        else if (to != room && other->second >= own->second)
          faults.push_back(where + room + "/ includes " + to + "/, which is not below it");
      }
    }
  }

  for (const auto& entry : fs::directory_iterator(top / "tests"))
    if (entry.is_directory()) test_rooms.insert(entry.path().filename().string());
  // Goes by the folders found, not by the list, so an unlisted room without a tests folder gets a
  // second fault here.
  for (const auto& room : src_rooms)
    if (!test_rooms.count(room)) faults.push_back("tests/" + room + "/ is missing");
  for (const auto& room : test_rooms)
    if (!src_rooms.count(room) && room != "support" && room != "fuzz")
      faults.push_back("tests/" + room + "/ has no room in src/");
  return faults;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

// The tree under test: this source tree, or another one named by ZF_LAYERING_SOURCE (to hold an
// older checkout to the order).
fs::path source_tree() {
  // An empty variable counts as unset.
  const char* other = std::getenv("ZF_LAYERING_SOURCE");
  return other && *other ? fs::path(other) : fs::path(ZF_TEST_SOURCE_DIR).parent_path();
}

TEST(Layering, EveryIncludePointsDownTheOrder) {
  const auto faults = layering_faults(source_tree());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

// A small tree of three rooms, to show each fault the check finds.
class LayeringCheck : public ::testing::Test {
 protected:
  // Starts from an empty folder each time, which lets a test call it again for a fresh tree. The
  // test's name in the path keeps the fixture's tests out of each other's folders.
  void SetUp() override {
    top_ = fs::temp_directory_path() /
           ("zf-layering-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(top_);
    write("src/README.md",
          "Rooms:\n\n1. `low/`: the base, used by `high/`.\n2. `left/`, `right/`: side by side.\n"
          "3. `high/`: the top.\n");
    for (const char* room : {"low", "left", "right", "high"}) {
      write(std::string("src/") + room + "/piece.hpp", "#pragma once\n#include <string>\n");
      fs::create_directories(top_ / "tests" / room);
    }
    // Both includes are allowed, one within the room and one downward, so the untouched tree has
    // no fault.
    write("src/high/top.cpp", "#include \"high/piece.hpp\"\n#include \"left/piece.hpp\"\n");
  }
  void TearDown() override { fs::remove_all(top_); }
  // Makes missing folders on the way, so a case can add a whole new room by naming a file in it.
  void write(const std::string& name, const std::string& text) {
    fs::create_directories((top_ / name).parent_path());
    std::ofstream(top_ / name) << text;
  }

  fs::path top_;
};

TEST_F(LayeringCheck, ATreeInOrderHasNoFault) { EXPECT_EQ(joined(layering_faults(top_)), ""); }

TEST_F(LayeringCheck, EachFaultIsNamedWithItsPlace) {
  struct Case {
    std::string file, text;
    std::vector<std::string> faults;
  };
  const std::vector<Case> cases = {
      {"src/low/up.cpp",
       "// a higher room\n#include \"high/piece.hpp\"\n",
       {"src/low/up.cpp:2: low/ includes high/, which is not below it"}},
      {"src/left/beside.hpp",
       "#include \"right/piece.hpp\"\n",
       {"src/left/beside.hpp:1: left/ includes right/, which is not below it"}},
      {"src/low/stray.cpp",
       "#include \"nowhere/piece.hpp\"\n",
       {"src/low/stray.cpp:1: includes nowhere/, which is no room"}},
      {"src/main.cpp", "int main() {}\n", {"src/main.cpp stands in no room"}},
      {"src/extra/piece.cpp",
       "\n",
       {"src/extra/ is not in the order of src/README.md", "tests/extra/ is missing"}},
      {"src/high/test_writer.cpp", "\n", {"src/high/test_writer.cpp is named like a unit test"}},
      {"tests/odd/x_test.cpp", "\n", {"tests/odd/ has no room in src/"}},
  };
  for (const auto& c : cases) {
    // Rebuilds the tree for each case; otherwise the files of earlier cases would stay and add
    // their faults to the exact list expected.
    SetUp();
    write(c.file, c.text);
    const auto faults = layering_faults(top_);
    EXPECT_EQ(faults, c.faults) << c.file;
  }
}

TEST_F(LayeringCheck, ARoomWithoutItsTestsFolderIsNamed) {
  fs::remove_all(top_ / "tests" / "right");
  EXPECT_EQ(layering_faults(top_), std::vector<std::string>{"tests/right/ is missing"});
}

}  // namespace
