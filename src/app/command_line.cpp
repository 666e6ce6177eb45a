/*
 * Turns the argument list into a CommandLine, or into nullopt with one error sentence, and
 * supplies the usage and help texts. parse_command_line hands a list that starts with a teacher's
 * tool to parse_teacher_tool; otherwise it walks the arguments once, storing each value as it
 * passes its check, and leaves the rules between options to the end, so their order does not
 * matter. sound_file_problem and results_file_problem take the parsed result and try the named
 * files on disk, returning an empty string when there is nothing to report.
 */
#include "app/command_line.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

#include "text/text.hpp"

namespace zf {

namespace {

// The usage and --help keep to the width of a standard terminal.
constexpr std::size_t kHelpColumns = 80;

// The size tests refuse a prefix with nothing after it: "wav:" has four characters and fails,
// "wav:x" has five and passes.
bool valid_sound(const std::string& s) {
  return s == "on" || s == "off" || (s.rfind("wav:", 0) == 0 && s.size() > 4) ||
         (s.rfind("log:", 0) == 0 && s.size() > 4);
}

// An empty value is refused, so a given --printer leaves a non-empty setting. check_serve_options
// relies on that to see that the option was used.
bool valid_printer(const std::string& s) {
  return s == "cups" || (s.rfind("cups:", 0) == 0 && s.size() > 5) ||
         (s.rfind("file:", 0) == 0 && s.size() > 5) || (s.rfind("pdf:", 0) == 0 && s.size() > 4);
}

// A whole number from 0 to 2^64-1 (leading zeros allowed), else nullopt.
std::optional<std::uint64_t> parse_seed(const std::string& s) {
  // Without this test an empty string would skip the loop and come back as 0.
  if (s.empty()) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t v = 0;
  for (char c : s) {
    // Signs and blanks are refused here too, so "-1" and "+5" are not numbers. The cast is needed
    // because isdigit is undefined for negative char values.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests for overflow before multiplying, as unsigned arithmetic would wrap silently. With v at
    // 1844674407370955161, a digit 5 passes and gives exactly 2^64-1, while for a digit 6 the
    // limit drops to 1844674407370955160 and the number is refused.
    if (v > (kMax - digit) / 10) return std::nullopt;
    v = v * 10 + digit;
  }
  return v;
}

// A whole number from low to high, else nullopt.
std::optional<int> parse_bounded(const std::string& s, int low, int high) {
  // low and high must not be negative: they are compared as unsigned values, where -1 would become
  // huge. The range is checked on 64 bits before the value is narrowed to int.
  const auto v = parse_seed(s);
  if (!v || *v < static_cast<std::uint64_t>(low) || *v > static_cast<std::uint64_t>(high))
    return std::nullopt;
  return static_cast<int>(*v);
}

// [HOST:]PORT of --serve; false when it is neither.
bool parse_serve_address(const std::string& value, CommandLine& cl) {
  // Starts from the host already in cl, so a bare port such as "9000" changes the port alone.
  std::string host = cl.serve_host;
  std::string port = value;
  // Splits at the last colon, because an IPv6 host has colons of its own: "[::1]:8080" gives
  // "[::1]" and "8080", and the brackets are then dropped to leave "::1". A value such as ":8080"
  // has an empty host and is refused.
  if (const auto colon = value.rfind(':'); colon != std::string::npos) {
    host = value.substr(0, colon);
    port = value.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
      host = host.substr(1, host.size() - 2);
    if (host.empty()) return false;
  }
  const auto number = parse_bounded(port, 0, 65535);
  if (!number) return false;
  // Both fields are written after host and port have passed, so a refused value leaves cl as it
  // was.
  cl.serve_host = host;
  cl.serve_port = *number;
  return true;
}

// The options that go only with --serve, and the printer and sound it does not take.
bool check_serve_options(const CommandLine& cl, bool serve_setting_given, std::string& error) {
  // Without --serve the one question is whether a setting that depends on it was given; the other
  // tests do not apply.
  if (!cl.serve) {
    if (serve_setting_given)
      error = "--web-files, --max-sessions, --idle-minutes and --tls go with --serve";
    return !serve_setting_given;
  }
  if (cl.headless) {
    error = "--serve and --headless are two front ends: give one";
    return false;
  }
  if (!cl.printer.empty()) {
    error = "--serve prints each session's forms as a PDF in its folder: no --printer";
    return false;
  }
  // This refuses the wav: and log: settings, which valid_sound lets through.
  if (cl.sound != "on" && cl.sound != "off") {
    error = "--serve takes --sound on or off: the pages play the sound";
    return false;
  }
  return true;
}

bool is_teacher_tool(const std::string& arg) {
  // Cuts at the first equals sign, so "--check=FILE" counts as the tool just as "--check" does.
  // Without an equals sign the whole argument is the name.
  const std::string name = arg.substr(0, arg.find('='));
  return name == "--check" || name == "--export" || name == "--import" || name == "--grade";
}

// FORMAT FILE [OUT] of --export and --import, into the three fields it names.
struct FormatFileOut {
  // Borrowed pointers to fields of the caller's CommandLine, which must outlive the call; they are
  // written after the values have passed.
  std::string* format;
  std::string* file;
  std::string* out;
};

// Shared by --export and --import. The name, input and use arguments shape the error text and do
// not affect what is accepted; empty_value is the caller's verdict on the whole list.
bool take_format_file_out(const std::string& name, const std::vector<std::string>& values,
                          bool empty_value, const std::string& input, const std::string& use,
                          FormatFileOut to, std::string& error) {
  // The count is tested first, which makes values[0] and values[1] below valid.
  if (values.size() < 2 || values.size() > 3 || empty_value) {
    error = name + " takes a format, " + input +
            " and an output file if any, and stands alone: " + name + " " + use;
    return false;
  }
  if (values[0] != "gift" && values[0] != "aiken") {
    error = name + " needs gift or aiken, not '" + values[0] + "'";
    return false;
  }
  *to.format = values[0];
  *to.file = values[1];
  // With two values the output field is left untouched.
  if (values.size() == 3) *to.out = values[2];
  return true;
}

// --check FILE, --export FORMAT FILE [OUT], --import FORMAT FILE [OUT] and --grade KEY ANSWERS
// [OUT] stand alone: nothing comes before or after them.
std::optional<CommandLine> parse_teacher_tool(const std::vector<std::string>& args,
                                              std::string& error) {
  // args must not be empty; parse_command_line checks that before calling.
  const std::string& first = args[0];
  const auto eq = first.find('=');
  const std::string name = first.substr(0, eq);
  std::vector<std::string> values;
  // A value joined by an equals sign becomes the first one, so "--export=gift A.TST" and "--export
  // gift A.TST" give the same list.
  if (eq != std::string::npos) values.push_back(first.substr(eq + 1));
  values.insert(values.end(), args.begin() + 1, args.end());
  // An empty value, or another option where a value belongs, is a wrong use.
  const bool empty_value = std::any_of(values.begin(), values.end(), [](const std::string& v) {
    // Without the second test "--export gift --mono" would have the right number of values and
    // take --mono for the file.
    return v.empty() || v.rfind("--", 0) == 0;
  });
  CommandLine cl;
  if (name == "--check") {
    if (values.size() != 1 || empty_value) {
      error = "--check takes one test file and stands alone: --check FILE.TST";
      return std::nullopt;
    }
    cl.check_file = values[0];
    return cl;
  }
  if (name == "--import") {
    if (!take_format_file_out(name, values, empty_value, "a question bank",
                              "gift|aiken FILE [OUT.TST]",
                              {&cl.import_format, &cl.import_file, &cl.import_out}, error))
      return std::nullopt;
    return cl;
  }
  if (name == "--grade") {
    if (values.size() < 2 || values.size() > 3 || empty_value) {
      error =
          "--grade takes a key manifest, an answers file and an output file if any, and stands "
          "alone: --grade KEY.CSV ANSWERS.CSV [OUT.CSV]";
      return std::nullopt;
    }
    cl.grade_key = values[0];
    cl.grade_answers = values[1];
    if (values.size() == 3) cl.grade_out = values[2];
    return cl;
  }
  // The caller lets four tool names in and three have returned by now, so this is --export.
  if (!take_format_file_out(name, values, empty_value, "a test file", "gift|aiken FILE.TST [OUT]",
                            {&cl.export_format, &cl.export_file, &cl.export_out}, error))
    return std::nullopt;
  return cl;
}

}  // namespace

// Tries the file at the start, so a bad path is reported before a session begins. There is no
// O_TRUNC, so what an existing file holds is left alone here, but a missing file is created empty.
// Settings that name no file have no problem to report.
std::string sound_file_problem(const CommandLine& cl) {
  if (cl.sound.rfind("wav:", 0) != 0 && cl.sound.rfind("log:", 0) != 0) return {};
  const std::string path = cl.sound.substr(4);
  // Without waiting: a pipe whose reader has not come yet is a place the sound can go.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  // With O_NONBLOCK, opening a FIFO that has no reader fails with ENXIO instead of waiting, and
  // that is accepted.
  if (errno == ENXIO) return {};
  return "--sound: cannot create '" + path + "': " + std::strerror(errno);
}

// Tries the log for appending, without O_CREAT: unlike the sound check, this one leaves no empty
// file behind.
std::string results_file_problem(const CommandLine& cl) {
  if (cl.results_file.empty()) return {};
  const std::string& path = cl.results_file;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  // Saved at once, since the calls below can change errno.
  int why = errno;
  if (why == ENOENT) {
    // A log that is not there yet is created by its first row: its folder must take it.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "log.csv" has an empty parent path and belongs to the current folder.
    if (folder.empty()) folder = ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
      // Something that exists but is no folder is reported as ENOTDIR, an absent folder as ENOENT.
      // The error_code forms are used so that a failing lookup does not throw.
      why = std::filesystem::exists(folder, ec) ? ENOTDIR : ENOENT;
    } else if (::access(folder.c_str(), W_OK | X_OK) == 0) {
      // Making a new file takes both write and search permission on its folder, hence the two
      // access bits.
      return {};
    } else {
      why = errno;
    }
  }
  return path + ": cannot append: " + std::strerror(why);
}

// Leaves out --web-session and --web-folder, which the parser accepts but which a user is not
// meant to type.
std::string usage_text() {
  return "usage: zanderfell [--headless [--keys FILE|-]] [--seed N] [--mono]\n"
         "                  [--drive X=DIR]... [--sound on|off|wav:FILE|log:FILE]\n"
         "                  [--printer cups|cups:QUEUE|file:PATH|pdf:PATH]\n"
         "                  [--paper a4|letter] [--exam-encoding cp437|utf8]\n"
         "                  [--results FILE] [FILE.TST]\n"
         "       zanderfell --serve [HOST:]PORT [--web-files DIR] [--max-sessions N]\n"
         "                  [--idle-minutes M] [--tls CERT KEY] [other options as above]\n"
         "       zanderfell --check FILE.TST\n"
         "       zanderfell --export gift|aiken FILE.TST [OUT]\n"
         "       zanderfell --import gift|aiken FILE [OUT.TST]\n"
         "       zanderfell --grade KEY.CSV ANSWERS.CSV [OUT.CSV]\n"
         "       zanderfell --help | -h | --version\n";
}

std::string help_text() {
  struct OptionHelp {
    std::string_view option;
    std::string_view text;
  };
  // One entry per option: what it does and its default. The usage above spells out the values.
  static constexpr OptionHelp kOptions[] = {
      {"--headless", "run without a terminal: screens as text on standard output, virtual time"},
      {"--keys FILE|-", "the key script of --headless; - is standard input (default: -)"},
      {"--seed N", "fix the random generator so a run repeats (default: from the clock)"},
      {"--mono", "monochrome colours (default: colour unless the terminal has none or NO_COLOR)"},
      {"--drive X=DIR",
       "map drive letter X to folder DIR, repeatable (default: A: the shipped tests, B: the "
       "current folder)"},
      {"--sound MODE",
       "on: the audio device, off: silence, wav:FILE: a WAV file of all sound, log:FILE: a list "
       "of tones (default: on)"},
      {"--printer WHERE",
       "cups, cups:QUEUE, file:PATH or pdf:PATH (default: the CUPS default destination when a "
       "server answers, else ZANDERFELL.pdf in the current folder)"},
      {"--paper a4|letter", "page size of PDF output (default: from the locale, else a4)"},
      {"--exam-encoding ENC",
       "cp437 or utf8, the character set of exam files; key manifests are UTF-8 either way "
       "(default: cp437)"},
      {"--results FILE",
       "append one CSV row per finished quiz or test to FILE; one that cannot be appended to "
       "stops the start (default: none; with --serve: zanderfell-results.csv)"},
      {"FILE.TST",
       "a test of your own: the test menu takes it instead of a group and a drive, and names its "
       "forms after it (EXPL_A.EXM, EXPL_KEY.CSV)"},
      {"--serve [HOST:]PORT",
       "serve a classroom: each student plays in a browser; port 0: any free port "
       "(default: 127.0.0.1:8080)"},
      {"--web-files DIR",
       "with --serve: the sessions' folders go in DIR and stay (default: a temporary folder)"},
      {"--max-sessions N", "with --serve: students at once (default: 64)"},
      {"--idle-minutes M", "with --serve: a session without a key this long ends (default: 30)"},
      {"--tls CERT KEY", "with --serve: HTTPS and WSS with the PEM certificate and key"},
      {"--check FILE.TST", "list what to fix in a test file, then exit"},
      {"--export FMT FILE [OUT]",
       "a test file as Moodle gift or aiken (standard output without OUT)"},
      {"--import FMT FILE [OUT]",
       "a test file from a Moodle gift or aiken file (standard output without OUT)"},
      {"--grade KEY ANSWERS [OUT]",
       "grade answer sheets of printed forms against their key manifest, with an item "
       "analysis"},
      {"-h, --help", "show this help"},
      {"--version", "show the version"},
  };
  // The longest option sets the column, so the padding below cannot go under zero: a lead has at
  // most 2 + width characters and the column is at 4 + width. "--grade KEY ANSWERS [OUT]" has 25,
  // which puts the descriptions at column 29 and leaves them 51 characters.
  std::size_t width = 0;
  for (const OptionHelp& o : kOptions) width = std::max(width, o.option.size());
  // The descriptions start in one column and are wrapped at blanks to kHelpColumns; a
  // description's further lines start in that column too.
  const std::size_t column = 2 + width + 2;
  std::string text = usage_text() + "\noptions:\n";
  for (const OptionHelp& o : kOptions) {
    std::string lead = "  " + std::string(o.option);
    for (const std::string& line : wrap_words(o.text, kHelpColumns - column)) {
      text += lead + std::string(column - lead.size(), ' ') + line + "\n";
      // With the lead empty, a wrapped line is padded by the full column.
      lead.clear();
    }
  }
  return text;
}

// Stops at the first error. A repeated option overwrites its earlier value, except that --drive
// entries add up and a second test file is an error.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args,
                                              std::string& error) {
  if (!args.empty() && is_teacher_tool(args[0])) return parse_teacher_tool(args, error);
  CommandLine cl;
  // The fields alone cannot show that an option was given: "--max-sessions 64" names the default,
  // yet it still has to be refused without --serve.
  bool keys_given = false;
  bool serve_setting_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (is_teacher_tool(arg)) {
      error = arg.substr(0, arg.find('=')) + " stands alone, without other options";
      return std::nullopt;
    }
    std::string value;
    bool has_value = false;
    // Splits long options at the first equals sign, so "--drive=C=/tests" gives the value
    // "C=/tests". A test file name with an equals sign in it stays whole, as it does not start
    // with two dashes.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_value = true;
    }
    // Gives the joined value if there is one, else takes the next argument and moves i past it so
    // that the loop does not read it again. The next argument is taken whatever it looks like,
    // which lets "--keys -" work.
    auto take_value = [&]() -> bool {
      if (has_value) return true;
      if (i + 1 >= args.size()) {
        error = "option " + arg + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    // Sets the error for a joined value such as "--mono=1"; a separate word after the option is
    // read as an argument of its own.
    auto no_value = [&]() -> bool {
      if (has_value) error = "option " + arg + " takes no value";
      return !has_value;
    };
    if (arg == "--headless") {
      if (!no_value()) return std::nullopt;
      cl.headless = true;
    } else if (arg == "--mono") {
      if (!no_value()) return std::nullopt;
      cl.mono = true;
    } else if (arg == "--help" || arg == "-h") {
      if (!no_value()) return std::nullopt;
      cl.help = true;
    } else if (arg == "--version") {
      if (!no_value()) return std::nullopt;
      cl.version = true;
    } else if (arg == "--keys") {
      if (!take_value()) return std::nullopt;
      if (value.empty()) {
        error = "--keys needs a file name or -";
        return std::nullopt;
      }
      cl.keys_file = value;
      keys_given = true;
    } else if (arg == "--seed") {
      if (!take_value()) return std::nullopt;
      cl.seed = parse_seed(value);
      if (!cl.seed) {
        error = "--seed needs a whole number, not '" + value + "'";
        return std::nullopt;
      }
    } else if (arg == "--drive") {
      if (!take_value()) return std::nullopt;
      // The size test comes first and makes the two index reads valid. It also refuses "C=", which
      // names no folder.
      if (value.size() < 3 || value[1] != '=' ||
          !std::isalpha(static_cast<unsigned char>(value[0]))) {
        error = "--drive needs X=DIR with a drive letter X, not '" + value + "'";
        return std::nullopt;
      }
      // Letters are stored in upper case, so "c=/tests" becomes C with "/tests". Entries keep the
      // order in which they were given.
      cl.drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(value[0]))),
                             value.substr(2));
    } else if (arg == "--sound") {
      if (!take_value()) return std::nullopt;
      if (!valid_sound(value)) {
        error = "--sound needs on, off, wav:FILE or log:FILE, not '" + value + "'";
        return std::nullopt;
      }
      cl.sound = value;
    } else if (arg == "--printer") {
      if (!take_value()) return std::nullopt;
      if (!valid_printer(value)) {
        error = "--printer needs cups, cups:QUEUE, file:PATH or pdf:PATH, not '" + value + "'";
        return std::nullopt;
      }
      cl.printer = value;
    } else if (arg == "--paper") {
      if (!take_value()) return std::nullopt;
      if (value != "a4" && value != "letter") {
        error = "--paper needs a4 or letter, not '" + value + "'";
        return std::nullopt;
      }
      cl.paper = value;
    } else if (arg == "--exam-encoding") {
      if (!take_value()) return std::nullopt;
      if (value != "cp437" && value != "utf8") {
        error = "--exam-encoding needs cp437 or utf8, not '" + value + "'";
        return std::nullopt;
      }
      cl.exam_utf8 = value == "utf8";
    } else if (arg == "--results") {
      if (!take_value()) return std::nullopt;
      if (value.empty()) {
        error = "--results needs a file name";
        return std::nullopt;
      }
      cl.results_file = value;
    } else if (arg == "--serve") {
      if (!take_value()) return std::nullopt;
      if (!parse_serve_address(value, cl)) {
        error = "--serve needs [HOST:]PORT with a port from 0 to 65535, not '" + value + "'";
        return std::nullopt;
      }
      cl.serve = true;
    } else if (arg == "--web-files") {
      if (!take_value()) return std::nullopt;
      if (value.empty()) {
        error = "--web-files needs a folder";
        return std::nullopt;
      }
      cl.web_files = value;
      serve_setting_given = true;
    } else if (arg == "--max-sessions" || arg == "--idle-minutes") {
      if (!take_value()) return std::nullopt;
      // Zero is refused for both options, and so is a value above the limit, such as 10001
      // sessions.
      const auto number = parse_bounded(value, 1, arg == "--max-sessions" ? 10000 : 100000);
      if (!number) {
        error = arg + " needs a whole number from 1, not '" + value + "'";
        return std::nullopt;
      }
      (arg == "--max-sessions" ? cl.max_sessions : cl.idle_minutes) = *number;
      serve_setting_given = true;
    } else if (arg == "--tls") {
      // Takes two separate arguments, so the joined form is refused. Both must exist: with five
      // arguments, --tls at index 2 uses 3 and 4, while at index 3 it has just one left.
      if (has_value || i + 2 >= args.size() || args[i + 1].empty() || args[i + 2].empty()) {
        error = "--tls needs a certificate file and a key file: --tls CERT KEY";
        return std::nullopt;
      }
      cl.tls_cert = args[++i];
      cl.tls_key = args[++i];
      serve_setting_given = true;
    } else if (arg == "--web-session") {
      // Given only by the classroom server to the sessions it starts.
      if (!take_value()) return std::nullopt;
      // Starts at 3 because descriptors 0, 1 and 2 are the standard streams.
      const auto fd = parse_bounded(value, 3, 1000);
      if (!fd) {
        error = "--web-session needs a descriptor";
        return std::nullopt;
      }
      cl.web_session_fd = *fd;
    } else if (arg == "--web-folder") {
      if (!take_value()) return std::nullopt;
      cl.web_folder = value;
    } else if (!args[i].empty() && args[i][0] != '-' && !has_value) {
      // An argument without a leading dash is the test file. An empty argument or a lone dash goes
      // on to the unknown option below.
      if (!cl.test_file.empty()) {
        error = "one test file at a time, not '" + cl.test_file + "' and '" + args[i] + "'";
        return std::nullopt;
      }
      cl.test_file = args[i];
    } else {
      // Quotes args[i] rather than arg, which may have lost its value: "--foo=1" is shown whole.
      error = "unknown option '" + args[i] + "'";
      return std::nullopt;
    }
  }
  // Runs after the loop, so that --tls may stand before --serve.
  if (!check_serve_options(cl, serve_setting_given, error)) return std::nullopt;
  // The two sides differ when just one of the pair was given. A --web-folder with an empty value
  // counts as not given.
  if ((cl.web_session_fd >= 0) != !cl.web_folder.empty()) {
    error = "--web-session and --web-folder go together";
    return std::nullopt;
  }
  // Help and version are let through, so "--keys FILE --help" still shows the help.
  if (keys_given && !cl.headless && !cl.help && !cl.version) {
    error = "--keys goes with --headless";
    return std::nullopt;
  }
  return cl;
}

}  // namespace zf
