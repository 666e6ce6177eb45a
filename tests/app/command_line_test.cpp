// The command line: platform settings only; a wrong option is status 64 before the screen.
#include "app/command_line.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <sstream>

#include "app/app.hpp"
#include "support/exams_support.hpp"
#include "support/headless_run.hpp"

namespace zf {
namespace {

// Spreads a tool run over a returned status and two strings, so a call fits inside EXPECT_EQ. Both
// pointers are written without a check and must not be null; what they held before is replaced, so
// one pair can serve several runs.
int run(const std::vector<std::string>& args, std::string* out, std::string* err) {
  const test::ToolRun r = test::run_tool(args);
  *out = r.out;
  *err = r.err;
  return r.status;
}

TEST(CommandLine, WrongOptionsExit64WithOneLineAndTheUsage) {
  // Covers unknown options, missing or malformed values, and settings that do not go together.
  // "--keys k.txt" is refused here, while the same option passes beside --headless in
  // SettingsAreRead. The last case shows that -h does not excuse a wrong option after it.
  const std::vector<std::vector<std::string>> wrong = {
      {"--bogus"},           {"--seed"},          {"--seed", "x"},        {"--seed", "-1"},
      {"--drive", "1=/tmp"}, {"--drive", "A"},    {"--sound", "loud"},    {"--printer", "lpt1"},
      {"--mono=yes"},        {"A.TST", "B.TST"},  {"--keys", ""},         {"--paper", "a5"},
      {"--printer", "pdf:"}, {"--keys", "k.txt"}, {"--keys=-", "--mono"}, {"-h", "--bogus"}};
  for (const auto& args : wrong) {
    std::string out, err;
    EXPECT_EQ(run(args, &out, &err), 64) << args[0];
    EXPECT_EQ(out, "") << args[0];
    ASSERT_NE(err.find('\n'), std::string::npos);
    // "zanderfell:" is 11 characters long, so the message must open with the program's name.
    EXPECT_EQ(err.substr(0, 11), "zanderfell:") << args[0];
    EXPECT_NE(err.find("usage: zanderfell"), std::string::npos) << args[0];
  }
}

TEST(CommandLine, SettingsAreRead) {
  std::string error;
  // Mixes the two ways to give a value, "--seed 42" and "--keys=k.txt". "--drive=B=." holds two
  // equals signs: the first ends the option's name, the second parts the drive letter from its
  // folder.
  const auto cl = parse_command_line(
      {"--headless", "--keys=k.txt", "--seed", "42", "--mono", "--drive", "c=/tmp", "--drive=B=.",
       "--sound", "wav:x.wav", "--printer", "pdf:out.pdf", "--paper", "letter"},
      error);
  // Stops the test here on a refusal, since the lines below dereference cl.
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(cl->keys_file, "k.txt");
  EXPECT_EQ(cl->seed, 42u);
  EXPECT_TRUE(cl->mono);
  ASSERT_EQ(cl->drives.size(), 2u);
  // The drive was given as a small c; letters are stored as capitals, and the drives keep the
  // order of the command line.
  EXPECT_EQ(cl->drives[0].first, 'C');
  EXPECT_EQ(cl->drives[0].second, "/tmp");
  EXPECT_EQ(cl->drives[1].first, 'B');
  EXPECT_EQ(cl->sound, "wav:x.wav");
  EXPECT_EQ(cl->printer, "pdf:out.pdf");
  EXPECT_EQ(cl->paper, "letter");
}

// Every seed a 64-bit generator takes, 20 digits included; one past it is refused.
TEST(CommandLine, SeedsUpTo2To64Minus1) {
  struct Case {
    std::string text;
    std::optional<std::uint64_t> seed;
  };
  // The limit is on the value, not the digits: three leading zeros make 23 digits and still pass.
  // In 18446744073709551616 the first 19 digits times ten still fit and adding the final 6 goes
  // past the range; twenty nines are already too large at the multiplication. 10000000000000000000
  // fits an unsigned 64-bit number but not a signed one.
  const Case cases[] = {{"0", 0},
                        {"18446744073709551615", 18446744073709551615u},
                        {"00018446744073709551615", 18446744073709551615u},
                        {"10000000000000000000", 10000000000000000000u},
                        {"18446744073709551616", std::nullopt},
                        {"99999999999999999999", std::nullopt},
                        {"184467440737095516150", std::nullopt}};
  for (const Case& c : cases) {
    std::string error;
    const auto cl = parse_command_line({"--seed", c.text}, error);
    // Compares whether there is a value first, so a seed wrongly accepted or refused fails here;
    // the value itself is compared below only when both sides have one.
    EXPECT_EQ(cl.has_value(), c.seed.has_value()) << c.text << ": " << error;
    if (cl && c.seed) {
      EXPECT_EQ(cl->seed, c.seed) << c.text;
    }
  }
}

TEST(CommandLine, ResultsAndGrade) {
  std::string error;
  auto cl = parse_command_line({"--headless", "--results", "class.csv"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->results_file, "class.csv");
  cl = parse_command_line({"--results=log.csv"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->results_file, "log.csv");

  cl = parse_command_line({"--grade", "K.CSV", "A.CSV"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->grade_key, "K.CSV");
  EXPECT_EQ(cl->grade_answers, "A.CSV");
  // With two files the output name stays empty; a third file fills it, as the next parse shows.
  EXPECT_EQ(cl->grade_out, "");
  cl = parse_command_line({"--grade=K.CSV", "A.CSV", "O.CSV"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->grade_key, "K.CSV");
  EXPECT_EQ(cl->grade_out, "O.CSV");

  // --grade takes two or three files and stands alone; --results needs its file.
  const std::vector<std::vector<std::string>> wrong = {
      {"--grade", "K.CSV"},
      {"--grade", "K.CSV", "A.CSV", "O.CSV", "X.CSV"},
      {"--grade", "K.CSV", "--mono"},
      {"--grade", "K.CSV", ""},
      {"--mono", "--grade", "K.CSV", "A.CSV"},
      {"--results"},
      {"--results="}};
  for (const auto& args : wrong) {
    std::string out, err;
    // The last argument labels the case, because several of these lines begin with the same
    // --grade.
    EXPECT_EQ(run(args, &out, &err), 64) << args.back();
    EXPECT_EQ(err.substr(0, 11), "zanderfell:") << args.back();
  }
}

// A test file named on its own is the test of the test menu; one that cannot be read stops the
// start, as two test files do.
TEST(CommandLine, ATestFileOnItsOwn) {
  std::string error;
  auto cl = parse_command_line({"--headless", "EXPL.TST", "--seed", "3"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->test_file, "EXPL.TST");
  // Two test files are refused by the parser itself, with both names in the message. The
  // unreadable file below is tried through a full run instead, to see its status and output.
  EXPECT_FALSE(parse_command_line({"EXPL.TST", "FREN.TST"}, error));
  EXPECT_EQ(error, "one test file at a time, not 'EXPL.TST' and 'FREN.TST'");
  std::string out, err;
  EXPECT_EQ(run({"--headless", "/nowhere/EXPL.TST"}, &out, &err), 64);
  EXPECT_EQ(out, "");
  // The whole of standard error is the path and the reason: no program name in front and no usage
  // after it, unlike a wrong option.
  EXPECT_EQ(err, "/nowhere/EXPL.TST: cannot read: no such file or directory\n");
}

// --results FILE that cannot be opened for appending stops the program before the screen: a
// folder, a folder that is not there, a read-only folder. A log that can be written is not
// created by the check.
TEST(CommandLine, AResultsLogThatCannotBeAppendedToStopsTheStart) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_directory(dir / "locked");
  bool read_only = false;
  // Permission bits do not hold root back, so root needs a read-only file system mounted on the
  // folder. The mount can fail, for instance in a container; read_only then stays false and the
  // locked case is left out.
  if (::geteuid() == 0) {
    read_only = ::mount("tmpfs", (dir / "locked").c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0;
  } else {
    // Read and execute without write: the folder can be entered and listed, but no file can be
    // created in it.
    std::filesystem::permissions(
        dir / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    read_only = true;
  }
  struct Case {
    std::string path;
    std::string why;
  };
  std::vector<Case> cases = {
      {(dir / "folder").string(), "Is a directory"},
      {(dir / "none" / "class.csv").string(), "No such file or directory"},
  };
  // The two ways of locking the folder fail with different system errors, so the expected reason
  // depends on the user as well.
  if (read_only)
    cases.push_back({(dir / "locked" / "class.csv").string(),
                     ::geteuid() == 0 ? "Read-only file system" : "Permission denied"});
  for (const Case& c : cases) {
    const auto r = test::run_headless("{ENTER}", {"--results", c.path});
    EXPECT_EQ(r.status, 64) << c.path;
    EXPECT_EQ(r.output, "") << c.path;  // no screen
    EXPECT_EQ(r.errors, c.path + ": cannot append: " + c.why + "\n");
  }
  // A mount point cannot be removed while something is mounted on it, so this comes before dir is
  // cleaned up. MNT_DETACH takes the mount out of the tree at once, even if it is still in use.
  if (::geteuid() == 0 && read_only) ::umount2((dir / "locked").c_str(), MNT_DETACH);
  // The counterpart to the refusals: a path that can be written lets the run start, and with no
  // result logged the file must still not exist.
  const auto fine = test::run_headless("{ENTER}", {"--results", (dir / "class.csv").string()});
  EXPECT_EQ(fine.status, 2);  // the keys ran out at the main menu
  EXPECT_FALSE(std::filesystem::exists(dir / "class.csv"));
}

TEST(CommandLine, HelpAndVersion) {
  std::string out, err;
  EXPECT_EQ(run({"--version"}, &out, &err), 0);
  EXPECT_EQ(out, "zanderfell 1.2\n");
  for (const char* help : {"--help", "-h"}) {
    EXPECT_EQ(run({help}, &out, &err), 0) << help;
    EXPECT_EQ(err, "") << help;
    // rfind with position 0 looks at the start of the text only, so this asks whether the help
    // begins with the usage.
    EXPECT_EQ(out.rfind(usage_text(), 0), 0u) << help;
    // Then one entry per option, each saying what it does; settings give their default. An
    // entry's further lines start in its description's column.
    std::istringstream lines(out.substr(usage_text().size()));
    std::vector<std::string> option_lines;
    std::size_t column = 0;
    for (std::string line; std::getline(lines, line);) {
      // An entry starts with two spaces and a dash, or with FILE.TST, the one entry that is not an
      // option. Lines before the first entry match neither branch and are skipped.
      if (line.rfind("  -", 0) == 0 || line.rfind("  FILE.TST ", 0) == 0) {
        option_lines.push_back(line);
        // The search starts at 2, past the indent, so it finds the gap after the name. In "
        // --mono    Text" the gap is at 8 and the description at 12.
        const std::size_t gap = line.find("  ", 2);
        ASSERT_NE(gap, std::string::npos) << line;
        const std::size_t at = line.find_first_not_of(' ', gap);
        // The first entry sets the column that the later entries and their further lines are held
        // to.
        if (column == 0) column = at;
        EXPECT_EQ(at, column) << line;
      } else if (!option_lines.empty()) {
        ASSERT_GT(column, 0u);
        // After the first entry a line that starts no entry must continue one; a blank line fails
        // too, as find_first_not_of then gives npos.
        EXPECT_EQ(line.find_first_not_of(' '), column) << line;
        // Joined with single spaces, so a phrase broken over two lines can be found whole in the
        // checks below.
        option_lines.back() += " " + line.substr(column);
      }
    }
    // True asks for a "(default: " in the entry; false leaves that unchecked. A new option needs a
    // row here as well as its help entry.
    const std::pair<const char*, bool> options[] = {
        {"--drive", true},        {"--printer", true},      {"--paper", true},
        {"--sound", true},        {"--mono", true},         {"--seed", true},
        {"--headless", false},    {"--keys", true},         {"--exam-encoding", true},
        {"--results", true},      {"--check", false},       {"--export", false},
        {"--import", false},      {"--grade", false},       {"--help", false},
        {"--version", false},     {"--serve", true},        {"--web-files", true},
        {"--max-sessions", true}, {"--idle-minutes", true}, {"--tls", false},
        {"FILE.TST", false}};
    // Catches an entry the table lacks; the search below catches a table row without an entry.
    EXPECT_EQ(option_lines.size(), std::size(options)) << out;
    for (const auto& [name, has_default] : options) {
      const auto line =
          std::find_if(option_lines.begin(), option_lines.end(), [&](const std::string& l) {
            // The space after the name keeps a longer word that begins with it from matching;
            // ends_with covers a name that closes the entry.
            return l.find(std::string(name) + " ") != std::string::npos || l.ends_with(name);
          });
      ASSERT_NE(line, option_lines.end()) << name;
      EXPECT_GT(line->size(), 40u) << *line;
      if (has_default) {
        EXPECT_NE(line->find("(default: "), std::string::npos) << *line;
      }
    }
    // Works on the joined entries, since this text is too long for one line of 80 columns. Exactly
    // one entry may end with it.
    EXPECT_EQ(std::count_if(option_lines.begin(), option_lines.end(),
                            [](const std::string& l) {
                              return l.ends_with(
                                  "(default: the CUPS default destination when a server "
                                  "answers, else ZANDERFELL.pdf in the current folder)");
                            }),
              1)
        << out;
  }
}

TEST(CommandLine, HelpFitsEightyColumns) {
  std::string out, err;
  ASSERT_EQ(run({"--help"}, &out, &err), 0);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');
  std::istringstream lines(out);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // size() counts bytes, which equals columns as long as the help is plain ASCII; a longer
    // character would count more than once.
    EXPECT_LE(line.size(), 80u) << line;
    // A tab counts as one byte but can fill several columns, which would defeat the width check
    // above.
    EXPECT_EQ(line.find_first_of("\t\r"), std::string::npos) << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
  }
  // Keeps the loop from passing on a help text of only a few lines.
  EXPECT_GT(count, 30);
  // The usage a wrong option prints is the same width.
  EXPECT_EQ(run({"--bogus"}, &out, &err), 64);
  std::istringstream usage(err);
  for (std::string line; std::getline(usage, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(CommandLine, ABadKeyScriptIsRefused) {
  std::string out, err;
  std::istringstream in("{NOSUCHKEY}");
  std::ostringstream o, e;
  // With --headless and no --keys, the key script comes from the input stream. The bad key's name
  // must appear in the error, and the status is the same 64 as for a wrong option.
  EXPECT_EQ(run_app({"--headless"}, in, o, e), 64);
  EXPECT_NE(e.str().find("NOSUCHKEY"), std::string::npos);
}

}  // namespace
}  // namespace zf
