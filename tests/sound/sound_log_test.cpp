// The sound log (--sound log:FILE) and the sounds the program frame makes: the start-up tune in
// the background, the warning's beep and five random tones, the error screens' beep.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "app/main_menu.hpp"
#include "frame/error_screens.hpp"
#include "sound/sound_probe.hpp"
#include "support/headless_run.hpp"

namespace zf::test {
namespace {

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SoundLog, OneLinePerToneOrRest) {
  const std::string path = temp_path("calls.log");
  {
    SoundRig rig(make_log_sink(path));
    rig.sound().beep();
    rig.sound().tone(4000, 6);
    rig.sound().play("T120 L4 O2 A");  // a quarter: seven eighths sound, the rest is silent
    rig.sound().play("P8");
    rig.sound().tone(37, 0.04);
    rig.sound().finish();
  }
  const std::vector<std::string> expected = {
      "tone 800 Hz 4.6 ticks", "tone 4000 Hz 6.0 ticks", "tone 440 Hz 8.0 ticks",
      "rest 1.1 ticks",        "rest 4.6 ticks",         "tone 37 Hz 0.0 ticks",
  };
  EXPECT_EQ(read_lines(path), expected);
  std::filesystem::remove(path);
}

TEST(SoundLog, WarningAfterTheStartUpTune) {
  const std::string path = temp_path("warning.log");
  // ENTER passes the title; "6" is no menu choice and draws a warning.
  const auto run = run_headless(kPastTitle + "6", {"--sound", "log:" + path});
  EXPECT_EQ(run.status, 2);
  const auto lines = read_lines(path);
  std::filesystem::remove(path);
  ASSERT_EQ(lines.size(), 56u);  // 25 notes, each with its rest; a beep; five tones
  const std::regex note("tone [0-9]+ Hz [0-9.]+ ticks");
  const std::regex rest("rest [0-9.]+ ticks");
  for (std::size_t i = 0; i < 50; i += 2) {
    EXPECT_TRUE(std::regex_match(lines[i], note)) << lines[i];
    EXPECT_TRUE(std::regex_match(lines[i + 1], rest)) << lines[i + 1];
  }
  EXPECT_EQ(lines[50], "tone 800 Hz 4.6 ticks");
  const std::regex warning_tone("tone [1-5]00 Hz [1-5]\\.0 ticks");
  for (std::size_t i = 51; i < 56; ++i) {
    EXPECT_TRUE(std::regex_match(lines[i], warning_tone)) << lines[i];
  }
}

// The whole program on a console whose sounds are recorded with the time they were queued.
class ProgramSounds {
 public:
  explicit ProgramSounds(const std::string& keys, std::uint64_t seed = 7) {
    std::string error;
    front_end_.emplace(*HeadlessFrontEnd::from_script(keys, out_, error));
    ConsoleSetup setup;
    setup.front_end = &*front_end_;
    setup.sound = std::make_unique<RecordingSink>(log_);
    setup.seed = seed;
    console_ = std::make_unique<Console>(std::move(setup));
    ctx_ = std::make_unique<Context>(*console_);
    errors_ = std::make_unique<ErrorScreens>(*ctx_);
    console_->set_error_reporter(errors_.get());
  }
  ~ProgramSounds() { console_->set_error_reporter(nullptr); }

  // Runs the program until the keys run out.
  void run() {
    try {
      run_program(*ctx_);
    } catch (const ProgramExit&) {
    }
  }

  Console& console() { return *console_; }
  Context& ctx() { return *ctx_; }
  const std::vector<Queued>& log() const { return log_; }

 private:
  std::ostringstream out_;
  std::optional<HeadlessFrontEnd> front_end_;
  std::vector<Queued> log_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Context> ctx_;
  std::unique_ptr<ErrorScreens> errors_;
};

TEST(ProgramSounds, StartUpTunePlaysInTheBackground) {
  ProgramSounds p("");
  p.run();
  EXPECT_TRUE(p.console().sound().state().background);
  EXPECT_EQ(p.console().clock().now(), 0) << "nothing waited for the tune";
  int notes = 0;
  for (const Queued& q : p.log()) {
    EXPECT_EQ(q.at, 0);
    notes += q.event.frequency > 0 ? 1 : 0;
  }
  EXPECT_EQ(notes, 25);
}

TEST(ProgramSounds, WarningBeepsThenQueuesFiveRandomTones) {
  std::set<double> heard;
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    ProgramSounds p(kPastTitle + "x", seed);  // "x" is no menu choice: a warning
    p.run();
    const auto& log = p.log();
    ASSERT_EQ(log.size(), 56u);
    EXPECT_NEAR(log[50].event.frequency, 800, 1);
    for (std::size_t i = 51; i < 56; ++i) {
      const double hz = log[i].event.frequency;
      const double ticks = log[i].event.ticks;
      EXPECT_TRUE(hz == 100 || hz == 200 || hz == 300 || hz == 400 || hz == 500) << hz;
      EXPECT_TRUE(ticks == 1 || ticks == 2 || ticks == 3 || ticks == 4 || ticks == 5) << ticks;
      EXPECT_EQ(log[i].at, log[50].at) << "the tones never make the program wait";
      heard.insert(hz * 10 + ticks);
    }
  }
  EXPECT_GT(heard.size(), 3u) << "fifteen tones drawn at random";
}

TEST(ProgramSounds, ErrorScreenBeepsOnce) {
  ProgramSounds p("{ENTER}");
  run_error_screen(p.ctx(), ErrorScreen::kTestFile, kErrFileNotFound);
  EXPECT_TRUE(p.ctx().error_seen);
  ASSERT_EQ(p.log().size(), 1u);
  EXPECT_NEAR(p.log()[0].event.frequency, 800, 1);
}

}  // namespace
}  // namespace zf::test
