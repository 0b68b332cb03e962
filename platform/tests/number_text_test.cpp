#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(NumberTextTest, WholeNumbersInPlainDecimalForm) {
  struct Case {
    const char* text;
    std::optional<uint64_t> as_unsigned;  // with max 1000
    std::optional<int64_t> as_integer;    // from -5 to 1000
  };
  const Case cases[] = {
      {"0", 0, 0},
      {"1000", 1000, 1000},
      {"007", 7, 7},
      {"1001", std::nullopt, std::nullopt},  // above the range
      {"-5", std::nullopt, -5},
      {"-6", std::nullopt, std::nullopt},    // below the range
      {"", std::nullopt, std::nullopt},
      {"+5", std::nullopt, std::nullopt},
      {" 5", std::nullopt, std::nullopt},
      {"5 ", std::nullopt, std::nullopt},
      {"5x", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"1.0", std::nullopt, std::nullopt},
      {"99999999999999999999999", std::nullopt, std::nullopt},  // beyond 64 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::read_unsigned(c.text, 1000), c.as_unsigned) << '"' << c.text << '"';
    EXPECT_EQ(platform::read_integer(c.text, -5, 1000), c.as_integer) << '"' << c.text << '"';
  }
  EXPECT_EQ(platform::read_unsigned("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(platform::read_unsigned("18446744073709551616"), std::nullopt);
  EXPECT_EQ(platform::read_unsigned("-1"), std::nullopt);  // never wrapped round
}

TEST(NumberTextTest, FiniteRealNumbers) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1.5", 1.5},    {"-.5", -0.5},          {"2e-3", 0.002},        {"0", 0.0},
      {"1.", 1.0},     {"", std::nullopt},     {"+1", std::nullopt},   {" 1", std::nullopt},
      {"1,5", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e400", std::nullopt},
      {"1e-400", std::nullopt},  // would be read as zero
      {"1e-310", std::nullopt},  // subnormal
      {"0x1p3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::read_real(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
