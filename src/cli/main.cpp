// corvane-ctl: the command-line companion of Corvane.
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/ctl_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return corvane::cli::run_ctl(std::move(args), std::cout, std::cerr);
}
