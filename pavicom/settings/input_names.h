#pragma once
// The input names of "CommonASCIIinfo.ini" in the host program's folder: section [INPUT], keys
// INPUT01 ... INPUT100, each the ASCII name of that input number. A name found there wins over the
// built-in names of the command layer; a missing file or key (or an empty name) names nothing.
#include <array>
#include <string>

namespace pavicom {

inline constexpr char kInputNamesFile[] = "CommonASCIIinfo.ini";
inline constexpr int kMaxNamedInput = 100;

class InputNames {
 public:
  // The name of input `number`; empty when the file does not name it (or number is not 1..100).
  const std::string& name(int number) const;
  void set(int number, std::string name);

 private:
  std::array<std::string, kMaxNamedInput + 1> names_;  // index 0 unused
};

// Reads the whole file once.
InputNames read_input_names();

}  // namespace pavicom
