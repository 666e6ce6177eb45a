// The curses calls are looked up when a terminal run starts: the program itself does not
// need the terminal library, and the table loads only from a library that has every call.
#include "terminal/curses_calls.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zf {
namespace {

TEST(CursesCalls, TheTableLoadsFromItsOwnLibraryOnly) {
  std::string error;
  EXPECT_FALSE(load_curses_calls(error, "libzanderfell-no-such-library.so.7").has_value());
  EXPECT_NE(error.find("libzanderfell-no-such-library.so.7"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(load_curses_calls(error, "libm.so.6").has_value());  // there, without curses
  EXPECT_FALSE(error.empty());
  error.clear();
  const auto calls = load_curses_calls(error);
  ASSERT_TRUE(calls.has_value()) << error;
  // The variables come from the terminfo library that libncursesw brings.
  EXPECT_NE(calls->stdscr, nullptr);
  EXPECT_NE(calls->COLORS, nullptr);
}

TEST(CursesCalls, TheProgramStartsWithoutTheTerminalLibrary) {
  // The dynamic loader lists what the program needs before main runs.
  FILE* pipe = ::popen("LD_TRACE_LOADED_OBJECTS=1 '" ZF_PROGRAM_PATH "'", "r");
  ASSERT_NE(pipe, nullptr);
  std::string listed;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) listed += buffer;
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_NE(listed.find("libc.so"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("ncurses"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("tinfo"), std::string::npos) << listed;
}

}  // namespace
}  // namespace zf
