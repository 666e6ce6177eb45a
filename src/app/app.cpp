#include "app/app.hpp"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/command_line.hpp"
#include "app/main_menu.hpp"
#include "app/web_mode.hpp"
#include "console/console.hpp"
#include "exams/file_names.hpp"
#include "exams/reader.hpp"
#include "files/data_folder.hpp"
#include "files/temporary_files.hpp"
#include "files/whole_file.hpp"
#include "files/written_list.hpp"
#include "frame/context.hpp"
#include "frame/error_screens.hpp"
#include "frame/prompts.hpp"
#include "headless/headless_front_end.hpp"
#include "printing/cups_printer.hpp"
#include "printing/default_printer.hpp"
#include "printing/pdf_printer.hpp"
#include "sound/device_sound.hpp"
#include "system/checked_output.hpp"
#include "system/quiet_stderr.hpp"
#include "terminal/curses_front_end.hpp"
#include "tools/check_tool.hpp"
#include "tools/export_tool.hpp"
#include "tools/grade_tool.hpp"
#include "tools/import_tool.hpp"

namespace zf {

namespace {

constexpr int kUsageError = 64;
constexpr int kToolFailure = 2;
constexpr int kOutputError = 74;

std::unique_ptr<SoundSink> make_sound(const std::string& setting, bool headless) {
  if (setting == "off") return make_silent_sink(true);
  if (setting.rfind("wav:", 0) == 0) return make_wav_sink(setting.substr(4));
  if (setting.rfind("log:", 0) == 0) return make_log_sink(setting.substr(4));
  if (headless) return make_silent_sink(true);
  if (auto device = make_device_sink()) return device;
  return make_silent_sink(false);  // no device: a beep rings the terminal bell
}

constexpr const char* kDefaultPdf = "ZANDERFELL.pdf";

std::unique_ptr<PrinterBackend> make_printer(const std::string& setting, const std::string& paper) {
  if (setting.rfind("file:", 0) == 0) return make_file_printer(setting.substr(5));
  if (setting.rfind("cups:", 0) == 0) return make_cups_printer(setting.substr(5));
  if (setting == "cups") return make_cups_printer("");
  // Only a PDF has a paper size; the system's is looked up only when none is named.
  const auto named = paper_size_named(paper);
  const PaperSize size = named ? *named : default_paper_size();
  if (setting.rfind("pdf:", 0) == 0) return make_pdf_printer(setting.substr(4), size);
  std::error_code ec;
  return make_default_printer((std::filesystem::current_path(ec) / kDefaultPdf).string(), size);
}

// The key script named on the command line: only a regular file of bounded size is read.
bool read_key_script(const std::string& path, std::string& script, std::ostream& err) {
  const WholeFileStatus status = read_whole_file(path, script);
  if (status == WholeFileStatus::kRead) return true;
  err << "zanderfell: cannot read key script '" << path << "': " << whole_file_reason(status)
      << "\n";
  return false;
}

DriveMap make_drives(const CommandLine& cl) {
  DriveMap drives;
  drives.map('A', shipped_data_folder());
  drives.map('B', std::filesystem::current_path());
  for (const auto& [letter, folder] : cl.drives) drives.map(letter, folder);
  return drives;
}

std::uint64_t clock_seed() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// The options that print and the teacher's tools; nullopt when the command line names none.
std::optional<int> run_tool(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  if (cl.help) {
    out << help_text();
    return 0;
  }
  if (cl.version) {
    out << "zanderfell " << ZF_VERSION << "\n";
    return 0;
  }
  if (!cl.check_file.empty()) return run_check(cl.check_file, out, err);
  if (!cl.grade_key.empty()) {
    return run_grade(cl.grade_key, cl.grade_answers, cl.grade_out, out, err);
  }
  if (const auto format = export_format_named(cl.export_format)) {
    return run_export(*format, cl.export_file, cl.export_out, out, err);
  }
  if (const auto format = bank_format_named(cl.import_format)) {
    return run_import(*format, cl.import_file, cl.import_out, out, err);
  }
  return std::nullopt;
}

int run_with(FrontEnd& front_end, bool monochrome, const CommandLine& cl, WrittenList& written,
             std::string& sound_failure) {
  ConsoleSetup setup;
  setup.sound_failure = &sound_failure;
  setup.front_end = &front_end;
  setup.written = &written;
  setup.sound = make_sound(cl.sound, cl.headless);
  setup.printer = make_printer(cl.printer, cl.paper);
  setup.drives = make_drives(cl);
  setup.seed = cl.seed ? *cl.seed : clock_seed();
  setup.exam_files_utf8 = cl.exam_utf8;
  setup.results_log = cl.results_file;
  return run_console_program(std::move(setup), monochrome, cl.test_file);
}

// Every closing line of the program's own, written once the terminal is given back and library
// output is no longer swallowed. After a quit at the terminal, the farewell the quit left on
// the screen stays visible on standard output.
void write_final_lines(bool quit_on_terminal, const WrittenList& written, std::ostream& out,
                       std::ostream& err) {
  if (quit_on_terminal) out << blank_trimmed(kFarewell) << std::endl;
  // What the session wrote, once the terminal is back.
  err << written.text();
  err.flush();
}

}  // namespace

int run_console_program(ConsoleSetup setup, bool monochrome, const std::string& test_file) {
  FrontEnd& front_end = *setup.front_end;
  Console console(std::move(setup));
  Context ctx(console);
  ctx.monochrome = monochrome;
  if (!test_file.empty()) name_test_file(ctx.test_mode, test_file);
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
  // Stop and crash signals remove the temporaries of files being written: set up before any
  // tool or screen writes, and before the terminal's own handlers, which pass such signals on.
  guard_temporaries();
  std::string error;
  const auto cl = parse_command_line(args, error);
  if (!cl) {
    err << "zanderfell: " << error << "\n" << usage_text();
    return kUsageError;
  }
  if (const auto status = run_tool(*cl, out, err)) {
    // Whatever a tool wrote to standard output, all of it went or the run says why.
    if (const std::string why = output_failure(out); !why.empty()) {
      err << "zanderfell: standard output: " << why << "\n";
      return kToolFailure;
    }
    return *status;
  }
  if (const std::string problem = sound_file_problem(*cl); !problem.empty()) {
    err << "zanderfell: " << problem << "\n";
    return kUsageError;
  }
  if (const std::string problem = results_file_problem(*cl); !problem.empty()) {
    err << problem << "\n";
    return kUsageError;
  }
  if (!cl->test_file.empty()) {
    FileBytes bytes;
    const WholeFileStatus read = read_input_file(cl->test_file, bytes);
    if (read != WholeFileStatus::kRead) {
      err << cl->test_file << ": cannot read: " << input_file_reason(read) << "\n";
      return kUsageError;
    }
  }
  if (cl->serve) return run_serve(*cl, out, err);
  if (cl->web_session_fd >= 0) return run_web_session(*cl);
  WrittenList written;
  std::optional<HeadlessFrontEnd> headless;
  if (cl->headless) {
    if (cl->keys_file == "-") {
      headless = HeadlessFrontEnd::from_stream(in, out);
    } else {
      std::string script;
      if (!read_key_script(cl->keys_file, script, err)) return kUsageError;
      headless = HeadlessFrontEnd::from_text(std::move(script), out, error);
      if (!headless) {
        err << "zanderfell: " << error << "\n";
        return kUsageError;
      }
    }
  }
  int status = 0;
  std::string sound_failure;
  // A signal that ends the run still lists what it wrote; before the quiet, on the real
  // standard error.
  list_on_signal("");
  written.set_on_change([&written] { list_on_signal(written.text()); });
  {
    // Sound and printing are shut down inside run_with, while their libraries are still quiet.
    QuietStderr quiet;
    if (headless) {
      status = run_with(*headless, cl->mono, *cl, written, sound_failure);
    } else {
      auto terminal = make_curses_front_end(cl->mono, quiet, error);
      if (!terminal) {
        quiet.end();
        err << "zanderfell: " << error << "\n";
        return kUsageError;
      }
      status = run_with(*terminal, terminal->monochrome(), *cl, written, sound_failure);
      terminal->restore();
    }
  }
  stop_listing_on_signal();
  write_final_lines(!headless && status == 0, written, out, err);
  if (headless && !headless->script_error().empty()) {
    err << "zanderfell: " << headless->script_error() << "\n";
    return kUsageError;
  }
  // A sound file that lost sound, or headless screens that did not all go out, is an output
  // error of the run, unless a signal ended it.
  bool lost = false;
  if (headless) {
    if (const std::string why = output_failure(out); !why.empty()) {
      err << "zanderfell: standard output: " << why << "\n";
      lost = true;
    }
  }
  if (!sound_failure.empty()) {
    err << "zanderfell: " << sound_failure << "\n";
    lost = true;
  }
  if (lost && status < 128) status = kOutputError;
  return status;
}

}  // namespace zf
