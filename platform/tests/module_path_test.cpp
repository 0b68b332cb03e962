/*
 * Checks that an address is traced back to the loaded file containing it: the program itself or a
 * shared library. A null address gives an empty path.
 */
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "platform/module_path.h"

namespace {

// Has static storage in the test program, so its address belongs to the executable.
const int kInThisProgram = 0;

TEST(ModulePath, NamesTheLoadedFileThatHoldsAnAddress) {
  EXPECT_EQ(platform::module_path_of(&kInThisProgram), platform::executable_path());
  // A function of the C++ library: its file, absolute.
  const std::string library =
      platform::module_path_of(reinterpret_cast<const void*>(&std::terminate));
  ASSERT_FALSE(library.empty());
  EXPECT_EQ(library.front(), '/');
  EXPECT_NE(library.find("libstdc++"), std::string::npos) << library;
  EXPECT_EQ(platform::module_path_of(nullptr), "");
}

}  // namespace
