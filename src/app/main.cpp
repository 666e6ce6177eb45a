#include <exception>
#include <iostream>

#include "app/app.hpp"

int main(int argc, char** argv) {
  // Nothing the program meets should end it through std::terminate; should something throw
  // all the same, the terminal is given back on the way out and the failure said in one line.
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    return zf::run_app(args, std::cin, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "zanderfell: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "zanderfell: an unexpected failure\n";
  }
  return 70;
}
