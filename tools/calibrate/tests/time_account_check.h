#pragma once
// Checks of a whole run's time account against the instrument's own account file: the line
// before the summary line, the Device steps table's instrument column and the report's total.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "formats/instrument_account.h"
#include "testsupport/temp_dir.h"

namespace calibrate_test {

// The run's output `out` and report `html` against the account in `account_dir`; the readings of
// each stage from the console's table, by label.
inline std::map<std::string, unsigned long long> expect_time_account(const std::string& out, const std::string& html,
                                                                     const std::string& account_dir) {
  formats::InstrumentAccount account;
  std::string error;
  EXPECT_TRUE(formats::parse_instrument_account(testsupport::read_file(formats::instrument_account_path(account_dir)),
                                            &account, &error))
      << error;
  const long long whole = std::llround(account.total_s());
  char time[32];
  std::snprintf(time, sizeof time, "%lld:%02lld", whole / 60, whole % 60);
  const std::string in_all = std::to_string(account.readings) + " readings, " + time + " of instrument time (model)";

  // The line just before the summary line.
  const size_t summary = out.rfind("\ncalibration: ");
  const size_t start = out.rfind('\n', summary - 1) + 1;
  const std::string line = out.substr(start, summary - start);
  int up_m = -1, up_s = -1;
  EXPECT_EQ(line.rfind("instrument: " + in_all + ", uploads ", 0), 0u) << line;
  EXPECT_EQ(std::sscanf(line.c_str() + line.rfind("uploads "), "uploads %d:%d", &up_m, &up_s), 2) << line;
  EXPECT_TRUE(up_m >= 0 && up_s >= 0 && up_s < 60) << line;
  EXPECT_NE(html.find("<p>In all: " + in_all), std::string::npos);

  // The stages' shares add up to the account.
  std::map<std::string, unsigned long long> stages;
  const size_t header = out.find("\nstage           ");
  EXPECT_NE(header, std::string::npos) << out;
  if (header == std::string::npos) return stages;
  std::istringstream table(out.substr(header));
  std::string row;
  std::getline(table, row);
  std::getline(table, row);
  unsigned long long sum = 0;
  while (std::getline(table, row) && !row.empty()) {
    if (row.rfind("    sent: ", 0) == 0) continue;
    const size_t in = row.rfind(" in ");
    EXPECT_NE(in, std::string::npos) << row;
    if (in == std::string::npos) break;
    const size_t number = row.find_last_of(' ', in - 1) + 1;
    const unsigned long long readings = std::stoull(row.substr(number, in - number));
    stages[row.substr(0, 14).erase(row.substr(0, 14).find_last_not_of(' ') + 1)] = readings;
    sum += readings;
  }
  EXPECT_EQ(sum, account.readings) << out;
  return stages;
}

}  // namespace calibrate_test
