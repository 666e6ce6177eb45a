// Sounds of a quiz: a reward tune after a correct answer only with music on; the two
// wrong-answer tones whatever the options say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/headless_run.hpp"

namespace zf::test {
namespace {

std::vector<std::string> sound_log(bool music, const std::string& log) {
  // Seed 9 asks about Bienville Le Moyne first: "Moyne" is right, "xx" wrong.
  const std::string options = music ? "" : "{F10}{TAB}{ESC}{ENTER}";
  run_headless(kPastTitle + options + "1{ENTER}Moyne{ENTER}{ENTER}xx{ENTER}n",
               {"--seed", "9", "--sound", "log:" + log});
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(QuizSounds, RewardTuneOnlyWithMusicOnWrongTonesAlways) {
  const auto dir = std::filesystem::temp_directory_path();
  const auto on = sound_log(true, (dir / "zf_quiz_music_on.log").string());
  const auto off = sound_log(false, (dir / "zf_quiz_music_off.log").string());
  const std::vector<std::string> wrong = {"tone 150 Hz 5.0 ticks", "tone 50 Hz 10.0 ticks"};
  for (const auto* log : {&on, &off}) {
    ASSERT_GE(log->size(), 2u);
    EXPECT_EQ(std::vector<std::string>(log->end() - 2, log->end()), wrong);
  }
  // Both runs start with the same start-up tune; with music on a reward tune of 20 notes or
  // more (a tone and a rest each) comes before the wrong-answer tones.
  EXPECT_GE(on.size(), off.size() + 40);
  EXPECT_TRUE(std::equal(off.begin(), off.end() - 2, on.begin()));
}

}  // namespace
}  // namespace zf::test
