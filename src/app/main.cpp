#include <exception>
#include <iostream>

#include "app/app.hpp"
#include "system/checked_output.hpp"

int main(int argc, char** argv) {
  // Nothing the program meets should end it through std::terminate; should something throw
  // all the same, the terminal is given back on the way out and the failure said in one line.
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Standard output through a stream that keeps the reason of a failed write, so a full
    // disk or a closed descriptor is told rather than passed over.
    const bool output_closed = zf::hold_standard_descriptors();
    zf::CheckedOutput output(1, output_closed);
    std::ostream out(&output);
    return zf::run_app(args, std::cin, out, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "zanderfell: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "zanderfell: an unexpected failure\n";
  }
  return 70;
}
