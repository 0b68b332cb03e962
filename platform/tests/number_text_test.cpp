/*
 * Checks strict number reading in two styles. The first style takes a text only if all of it is a
 * number within range, with no spaces or leading plus; the second reads a number at the start of a
 * text and reports how many characters it used. Values that do not fit the target type give no
 * result rather than a clamped or rounded-off one.
 */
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
    // The same text goes through both readers, so "-5" is refused as unsigned but accepted as an
    // integer, whose range starts at -5.
    EXPECT_EQ(platform::read_unsigned(c.text, 1000), c.as_unsigned) << '"' << c.text << '"';
    EXPECT_EQ(platform::read_integer(c.text, -5, 1000), c.as_integer) << '"' << c.text << '"';
  }
  EXPECT_EQ(platform::read_unsigned("18446744073709551615"), UINT64_MAX);
  // The line above holds the largest 64-bit value, 2^64 - 1; this is one more and must be refused
  // instead of wrapping to 0.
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
  // Compares exactly, without a tolerance: the reader has to give the same double as the compiler
  // does for the literal.
  for (const Case& c : cases) EXPECT_EQ(platform::read_real(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberTextTest, LeadingNumbersOfEachKind) {
  using platform::NumberKind;
  struct Case {
    const char* text;
    NumberKind kind;
    std::optional<double> value;
    size_t length;
  };
  // The length tells where the number stops: "-7.9" as an integer gives -7 from 2 characters, and
  // "0x10" gives 0 from the first one only. The kind also sets the limits: 1e-40 is a normal
  // double but lies below the smallest normal float, about 1.18e-38, so only kReal takes it.
  const Case cases[] = {
      {"1.25x", NumberKind::kReal, 1.25, 4},
      {"+2e3,", NumberKind::kReal, 2000.0, 4},  // a '+' as the C conversions take it
      {"-7.9", NumberKind::kInteger, -7.0, 2},
      {"0x10", NumberKind::kInteger, 0.0, 1},
      {"0x10", NumberKind::kReal, 0.0, 1},      // no hexadecimal form
      {"1e", NumberKind::kReal, 1.0, 1},        // an exponent without digits is not part of it
      {"0.1", NumberKind::kSingleReal, static_cast<double>(0.1f), 3},
      {"+-1", NumberKind::kReal, std::nullopt, 0},
      {" 1", NumberKind::kReal, std::nullopt, 0},
      {"x1", NumberKind::kInteger, std::nullopt, 0},
      {"", NumberKind::kInteger, std::nullopt, 0},
      {"9223372036854775808", NumberKind::kInteger, std::nullopt, 0},
      {"1e39", NumberKind::kSingleReal, std::nullopt, 0},   // beyond float
      {"1e-40", NumberKind::kSingleReal, std::nullopt, 0},  // a subnormal float
      {"1e-40", NumberKind::kReal, 1e-40, 5},
      {"infinity", NumberKind::kReal, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const std::optional<platform::LeadingNumber> n = platform::read_leading_number(c.text, c.kind);
    // Must be an ASSERT, since a number found where none is expected would make the code below
    // dereference an empty c.value. The length of 0 in such cases is not compared.
    ASSERT_EQ(n.has_value(), c.value.has_value()) << '"' << c.text << '"';
    if (!n) continue;
    EXPECT_EQ(n->value, *c.value) << '"' << c.text << '"';
    EXPECT_EQ(n->length, c.length) << '"' << c.text << '"';
  }
}

}  // namespace
