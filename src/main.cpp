/*
 * Passes the arguments after the program name and the standard streams to run_app, whose result is
 * the exit status.
 */
#include <iostream>

#include "app.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zf::run_app(args, std::cin, std::cout, std::cerr);
}
