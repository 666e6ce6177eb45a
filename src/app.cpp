/*
 * Turns an argument list into either a one-shot tool run or a whole interactive session. run_app
 * parses the arguments, answers help, version and the exam tools at once, and otherwise opens a
 * headless or a curses front end. run_with then builds a ConsoleSetup from the command line and
 * moves it into run_console_program, which keeps the console for the length of the session and
 * turns a ProgramExit into the exit status. QuietStderr covers all of that, so the closing lines
 * wait until it has ended.
 */
#include "app.hpp"

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "console/command_line.hpp"
#include "console/console.hpp"
#include "console/cups_printer.hpp"
#include "console/curses_front_end.hpp"
#include "console/data_folder.hpp"
#include "console/device_sound.hpp"
#include "console/headless_front_end.hpp"
#include "console/pdf_printer.hpp"
#include "console/quiet_stderr.hpp"
#include "exams/check_tool.hpp"
#include "exams/export_tool.hpp"
#include "exams/import_tool.hpp"
#include "exams/grade_tool.hpp"
#include "frame/context.hpp"
#include "frame/error_screens.hpp"
#include "frame/main_menu.hpp"
#include "frame/prompts.hpp"

namespace zf {

namespace {

// Also returned when the key script cannot be read or the terminal cannot be opened, not just for
// wrong arguments.
constexpr int kUsageError = 64;

// The order of the tests matters: an explicit wav: or log: setting wins over headless, so a
// scripted run can still record its sound. The prefixes are four characters long, so "wav:a.wav"
// gives the path "a.wav".
std::unique_ptr<SoundSink> make_sound(const std::string& setting, bool headless) {
  if (setting == "off") return make_silent_sink(true);
  if (setting.rfind("wav:", 0) == 0) return make_wav_sink(setting.substr(4));
  if (setting.rfind("log:", 0) == 0) return make_log_sink(setting.substr(4));
  if (headless) return make_silent_sink(true);
  if (auto device = make_device_sink()) return device;
  return make_silent_sink(false);  // no device: a beep rings the terminal bell
}

std::unique_ptr<PrinterBackend> make_printer(const std::string& setting, const std::string& paper) {
  if (setting.rfind("file:", 0) == 0) return make_file_printer(setting.substr(5));
  if (setting.rfind("pdf:", 0) == 0) {
    // A recognised paper name wins; otherwise the default size is looked up.
    const auto named = paper_size_named(paper);
    return make_pdf_printer(setting.substr(4), named ? *named : default_paper_size());
  }
  if (setting.rfind("cups:", 0) == 0) return make_cups_printer(setting.substr(5));
  // A setting without one of the three prefixes, the empty one included, ends here with no queue
  // named.
  return make_cups_printer("");
}

DriveMap make_drives(const CommandLine& cl) {
  DriveMap drives;
  drives.map('A', shipped_data_folder());
  drives.map('B', std::filesystem::current_path());
  // Applied after the two defaults, so an option for A or B comes after the folder set above for
  // that letter.
  for (const auto& [letter, folder] : cl.drives) drives.map(letter, folder);
  return drives;
}

std::uint64_t clock_seed() {
  return static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count());
}

int run_with(FrontEnd& front_end, bool monochrome, const CommandLine& cl) {
  ConsoleSetup setup;
  setup.front_end = &front_end;
  setup.sound = make_sound(cl.sound, cl.headless);
  setup.printer = make_printer(cl.printer, cl.paper);
  setup.drives = make_drives(cl);
  // Tests whether a seed was given, not its value, so a seed of 0 is kept.
  setup.seed = cl.seed ? *cl.seed : clock_seed();
  setup.exam_files_utf8 = cl.exam_utf8;
  setup.results_log = cl.results_file;
  return run_console_program(std::move(setup), monochrome);
}

// Every closing line of the program's own, written once the terminal is given back and library
// output is no longer swallowed. After a quit at the terminal, the farewell the quit left on
// the screen stays visible on standard output.
void write_final_lines(bool quit_on_terminal, std::ostream& out, std::ostream& err) {
  if (quit_on_terminal) out << trim_blanks(std::string(kFarewell)) << std::endl;
  err.flush();
}

}  // namespace

int run_console_program(ConsoleSetup setup, bool monochrome) {
  // Taken before setup is moved from, since the front end is needed again for the last screen. The
  // pointer must not be null.
  FrontEnd& front_end = *setup.front_end;
  Console console(std::move(setup));
  Context ctx(console);
  ctx.monochrome = monochrome;
  ErrorScreens errors(ctx);
  console.set_error_reporter(&errors);
  int status = 0;
  bool stopped = false;
  try {
    run_program(ctx);
  } catch (const ProgramExit& exit) {
    status = exit.status;
    stopped = true;
  }
  // errors is destroyed before console, so the console must let go of the pointer first.
  console.set_error_reporter(nullptr);
  // After a stop, a file still being written is dropped with the console (its temporary
  // removed), not completed under its real name.
  if (!stopped) console.close_all_files();
  console.finish();
  front_end.finish(console.screen());
  return status;
}

int run_app(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
            std::ostream& err) {
  std::string error;
  const auto cl = parse_command_line(args, error);
  if (!cl) {
    err << "zanderfell: " << error << "\n" << usage_text();
    return kUsageError;
  }
  if (cl->help) {
    out << help_text();
    return 0;
  }
  if (cl->version) {
    out << "zanderfell " << ZF_VERSION << "\n";
    return 0;
  }
  if (!cl->check_file.empty()) return run_check(cl->check_file, out, err);
  if (!cl->grade_key.empty()) {
    return run_grade(cl->grade_key, cl->grade_answers, cl->grade_out, out, err);
  }
  if (const auto format = export_format_named(cl->export_format)) {
    return run_export(*format, cl->export_file, cl->export_out, out, err);
  }
  if (const auto format = bank_format_named(cl->import_format)) {
    return run_import(*format, cl->import_file, cl->import_out, out, err);
  }
  // Whether this holds a value also tells the code below which kind of session it is running.
  std::optional<HeadlessFrontEnd> headless;
  if (cl->headless) {
    std::string script;
    if (cl->keys_file == "-") {
      // Reads the input to its end before the session starts.
      script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      std::ifstream file(cl->keys_file, std::ios::binary);
      if (!file) {
        err << "zanderfell: cannot read key script '" << cl->keys_file << "'\n";
        return kUsageError;
      }
      script.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    headless = HeadlessFrontEnd::from_script(script, out, error);
    if (!headless) {
      err << "zanderfell: " << error << "\n";
      return kUsageError;
    }
  }
  int status = 0;
  {
    // Sound and printing are shut down inside run_with, while their libraries are still quiet.
    QuietStderr quiet;
    if (headless) {
      status = run_with(*headless, cl->mono, *cl);
    } else {
      auto terminal = make_curses_front_end(cl->mono, quiet, error);
      if (!terminal) {
        // Ends the quiet first, or the message would be swallowed when err writes to standard
        // error.
        quiet.end();
        err << "zanderfell: " << error << "\n";
        return kUsageError;
      }
      status = run_with(*terminal, terminal->monochrome(), *cl);
      terminal->restore();
    }
  }
  // The farewell is for a terminal session that ended with status 0; a headless run or another
  // status gets none.
  write_final_lines(!headless && status == 0, out, err);
  return status;
}

}  // namespace zf
