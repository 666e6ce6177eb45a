// Monkey runs: the whole program driven by a seeded stream of 20,000 keys weighted toward
// each mode's meaningful keys, then a way back out. It must end by itself, status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "support/headless_run.hpp"

namespace zf::test {
namespace {

namespace fs = std::filesystem;

std::string monkey_keys(std::uint32_t seed, int count) {
  std::mt19937 gen(seed);
  struct Weighted {
    int weight;
    std::vector<std::string> keys;
  };
  const std::vector<Weighted> table = {
      {30, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {14, {"a", "b", "c", "d", "s", "t", "y", "n", "Y", "N", "A", "B", "C", "D", "x"}},
      {20, {"{ENTER}"}},
      {4, {"{ESC}", "/"}},
      {5, {"@", "?"}},
      {8, {"{UP}", "{DOWN}", "{LEFT}", "{RIGHT}", "{HOME}", "{END}", "{PGUP}", "{PGDN}"}},
      {2, {"{F10}", "{TAB}", "{F11}", "{F12}", "{BS}", "{CTRLJ}", "{DEL}"}},
      {3, {" ", ",", ".", "-", "=", ">", "<", "\"", "{{"}},
      {2, {"Smith", "Leon", "1521", "1598-1605", "gold", "eng"}},
  };
  int total = 0;
  for (const auto& w : table) total += w.weight;
  std::uniform_int_distribution<int> pick_weight(0, total - 1);
  std::string keys = "{ENTER}";
  for (int i = 0; i < count; ++i) {
    int r = pick_weight(gen);
    for (const auto& w : table) {
      if (r < w.weight) {
        std::uniform_int_distribution<std::size_t> pick(0, w.keys.size() - 1);
        keys += w.keys[pick(gen)];
        break;
      }
      r -= w.weight;
    }
  }
  // Out of any mode and through the quit confirmation: "/" leaves a mode or asks to quit, an
  // empty answer confirms, ENTER ends any pause.
  for (int i = 0; i < 400; ++i) keys += "/{ENTER}";
  return keys;
}

class Monkey : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(Monkey, RunsToTheQuitWithoutCrashOrHang) {
  const std::uint32_t seed = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("zf_monkey_" + std::to_string(seed));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto run = run_headless(monkey_keys(seed, 20000),
                                {"--seed", std::to_string(seed), "--drive",
                                 "B=" + dir.string(), "--drive", "C=" + dir.string(),
                                 "--printer", "file:" + (dir / "printer.out").string(),
                                 "--sound", "off"});
  EXPECT_EQ(run.status, 0) << run.last();
  EXPECT_EQ(screen_text(run.last(), 10, 15, 20), "END OF EXPLORER QUIZ") << run.last();
  // No temporary exam file is ever left behind.
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, ::testing::Values(1u, 2u, 3u, 20261220u));

}  // namespace
}  // namespace zf::test
