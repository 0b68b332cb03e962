#pragma once
// Command line of generator_figures.
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace figures {

struct Strategy {
  int lab;
  int cmp_mode;
};

struct Options {
  std::string data_dir;                 // default: dat/ beside the program
  std::vector<std::string> param_files; // default: every parameter file of the data folder
  std::vector<int> spaces = {4, 2, 1};  // sRGB, DCI-P3 D65, BT.2020
  std::vector<int> units = {1, 4, 6};
  std::vector<Strategy> strategies = {{0, 0}, {1, 0}, {0, 2}, {1, 2}};
  std::vector<std::pair<std::string, std::string>> overrides;  // --set key=value
  std::array<double, 3> gains{1.0, 1.0, 1.0};  // white-balance gains of the panel and KWP
  bool white_balance = false;                   // balance white and grey tone first
  int retries = 1;  // retry runs after the initial one
  int mode = 0;     // generator run mode and sub-mode
  int sub_mode = 0;
  bool noise = false;
  unsigned long long noise_seed = 0;
  bool detail = false;
  bool per_colour = false;
  bool help = false;
};

extern const char kUsage[];

// False with a message on a bad command line.
bool parse_options(int argc, char** argv, Options* options, std::string* error);

}  // namespace figures
