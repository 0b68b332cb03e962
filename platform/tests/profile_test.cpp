/*
 * Checks settings in INI form at three levels: looking up a key in a text, changing a key in a
 * text, and doing both on a file. Reads are forgiving and fall back to the caller's default, while
 * writes refuse whatever would not read back the same. A file write must keep all other bytes,
 * leave the old file as it was on failure, and take turns with other processes through a lock on
 * the folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>

#include "platform/profile.h"
#include "platform/unique_fd.h"
#include "testsupport/forked_child.h"
#include "testsupport/temp_dir.h"

namespace {

using platform::profile_int;
using platform::profile_value;
using platform::set_profile_value;

TEST(ProfileRead, KeysFollowTheWindowsRules) {
  // Starts with a UTF-8 byte order mark and mixes both line endings. Orphan stands before the
  // first header, so no section finds it, not even the empty name. The second [Common] carries on
  // the first, so Later is found, while for the repeated Twice the first line wins. Quotes are
  // removed only as a matching pair, so Unmatched keeps both of its own.
  const std::string text =
      "\xEF\xBB\xBF"
      "Orphan=before any section\r\n"
      "[Common]\r\n"
      "OpenTimeout = 30 \r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Single='x'\r\n"
      "Unmatched=\"x'\r\n"
      "Empty=\r\n"
      "; Commented=1\r\n"
      "NoEquals\r\n"
      "Twice=first\r\n"
      "Twice=second\r\n"
      "  [ com ]  \r\n"
      "\tBaudRate\t=\t19200\t\r\n"
      "[Common]\r\n"
      "Later=from the second Common\r\n"
      "[Last]\n"
      "NoLineEnd=tail";
  const struct {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"Common", "OpenTimeout", "30"},
      {"COMMON", "opentimeout", "30"},     // names without regard to case
      {"Common", "Quoted", "  spaced  "},  // quotes removed, the text inside kept
      {"Common", "Single", "x"},
      {"Common", "Unmatched", "\"x'"},
      {"Common", "Empty", ""},
      {"Common", "Commented", std::nullopt},
      {"Common", "NoEquals", std::nullopt},
      {"Common", "Twice", "first"},
      {"COM", "BaudRate", "19200"},  // spaces around the section name and tabs around the key
      {"Common", "Later", "from the second Common"},
      {"Last", "NoLineEnd", "tail"},
      {"Common", "Orphan", std::nullopt},
      {"", "Orphan", std::nullopt},
      {"Missing", "OpenTimeout", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(profile_value(text, c.section, c.key), c.value) << c.section << "/" << c.key;
  }
}

TEST(ProfileRead, IntegersAreTheLeadingDecimalNumber) {
  // Digits count up to the first other character, so "0x10" gives 0 and "1.9" gives 1. A sign must
  // touch its digits, which makes "- 3" give 0, and values too large for an int stop at INT_MAX or
  // INT_MIN.
  const struct {
    const char* value;
    int expected;
  } cases[] = {
      {"60", 60},
      {"-5", -5},
      {"+7", 7},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"0x10", 0},
      {"1.9", 1},
      {"- 3", 0},
      {"007", 7},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"-2147483648", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(profile_int(c.value), c.expected) << c.value;

  // The default is for a missing key only; MaxSize is there with an empty value, which counts as
  // 0.
  const platform::Profile profile("[Log]\nMaxSize=\nFolderRelative=2\n");
  EXPECT_EQ(profile.read_int("Log", "MaxSize", 5), 0);  // present but empty: not the default
  EXPECT_EQ(profile.read_int("Log", "FolderRelative", 0), 2);
  EXPECT_EQ(profile.read_int("Log", "Missing", 5), 5);
  EXPECT_EQ(profile.read_string("Log", "Missing", "dflt"), "dflt");
}

TEST(ProfileWrite, ChangesOnlyTheKeysLine) {
  // A replaced line keeps its indent and key spelling but loses the spaces around the equals sign.
  // A new key goes after the last non-blank line of the first section of that name, so blank lines
  // before the next header stay there. Added lines use the line ending the text already has, and
  // an empty text gets CRLF.
  const struct {
    const char* label;
    const char* before;
    const char* section;
    const char* key;
    const char* after;
  } cases[] = {
      {"replace, keeping the key's spelling and indent",
       "; c\r\n[Pavicom]\r\n  Power = 1 \r\nx=y\r\n", "pavicom", "POWER",
       "; c\r\n[Pavicom]\r\n  Power=V\r\nx=y\r\n"},
      {"add to the end of its section", "[Pavicom]\r\na=1\r\n\r\n[Other]\r\nb=2\r\n", "Pavicom",
       "k", "[Pavicom]\r\na=1\r\nk=V\r\n\r\n[Other]\r\nb=2\r\n"},
      {"add after a last line without line ending", "[Pavicom]\na=1", "Pavicom", "k",
       "[Pavicom]\na=1\nk=V\n"},
      {"add to the first of two sections", "[S]\na=1\n[T]\n[S]\nb=2\n", "S", "k",
       "[S]\na=1\nk=V\n[T]\n[S]\nb=2\n"},
      {"new section after a blank line", "[Other]\r\nb=2\r\n", "Pavicom", "k",
       "[Other]\r\nb=2\r\n\r\n[Pavicom]\r\nk=V\r\n"},
      {"new section in a file without line ending", "[Other]\nb=2", "Pavicom", "k",
       "[Other]\nb=2\n\n[Pavicom]\nk=V\n"},
      {"new file", "", "Pavicom", "k", "[Pavicom]\r\nk=V\r\n"},
  };
  for (const auto& c : cases) {
    std::string text = c.before;
    std::string error;
    ASSERT_TRUE(set_profile_value(text, c.section, c.key, "V", &error)) << c.label << ": " << error;
    EXPECT_EQ(text, c.after) << c.label;
    EXPECT_EQ(profile_value(text, c.section, c.key), "V") << c.label;
  }
}

TEST(ProfileWrite, RefusesWhatWouldNotReadBackAsWritten) {
  const struct {
    const char* section;
    const char* key;
    // A std::string rather than a pointer, so that the last case can carry a zero byte in the
    // middle.
    std::string value;
  } cases[] = {
      {"", "k", "v"},
      {"a]b", "k", "v"},
      {" S", "k", "v"},
      {"S", "", "v"},
      {"S", "a=b", "v"},
      {"S", "[k", "v"},
      {"S", ";k", "v"},
      {"S", "k\n", "v"},
      {"S", "k", "v\r\nInjected=1"},
      {"S", "k", std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    // Each refused case would change its meaning on reading: "a=b" would split at the first equals
    // sign, ";k" would become a comment, " S" would lose its space, and a line break in the value
    // would add a key of its own.
    std::string text = "[S]\nk=old\n";
    std::string error;
    EXPECT_FALSE(set_profile_value(text, c.section, c.key, c.value, &error)) << c.key;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(text, "[S]\nk=old\n");
  }
}

class ProfileFile : public testing::Test {
 protected:
  testsupport::TempDir dir_;
};

TEST_F(ProfileFile, WriteKeepsTheRestOfTheFileByteForByte) {
  const std::string path = dir_.write(
      "Pavicom.ini", "\xEF\xBB\xBF; kept\r\n[Pavicom]\r\npower=0\r\n\r\n[X]\r\n y = z \r\n");
  ASSERT_TRUE(platform::write_profile_string(path, "Pavicom", "power", "1"));
  // This key is new, so it lands after power and before the blank line that ends the section.
  ASSERT_TRUE(platform::write_profile_string(path, "Pavicom", "input", "10"));
  EXPECT_EQ(testsupport::read_file(path),
            "\xEF\xBB\xBF; kept\r\n[Pavicom]\r\npower=1\r\ninput=10\r\n\r\n[X]\r\n y = z \r\n");
  EXPECT_EQ(platform::read_profile_string(path, "pavicom", "INPUT", ""), "10");
  EXPECT_EQ(testsupport::list_dir(dir_.path()).size(), 1u);  // nothing left beside it
}

TEST_F(ProfileFile, MissingFileReadsAsDefaultsAndIsCreatedByAWrite) {
  const std::string path = dir_.file("new.ini");
  EXPECT_EQ(platform::read_profile_int(path, "COM", "BaudRate", 9600), 9600);
  ASSERT_TRUE(platform::write_profile_string(path, "Pavicom", "model", "X-1"));
  EXPECT_EQ(testsupport::read_file(path), "[Pavicom]\r\nmodel=X-1\r\n");
}

TEST_F(ProfileFile, WriteRefusesALinkAndLeavesItsTargetAlone) {
  const std::string target = dir_.write("target.ini", "[Pavicom]\npower=0\n");
  const std::string link = dir_.file("Pavicom.ini");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  std::string error;
  EXPECT_FALSE(platform::write_profile_string(link, "Pavicom", "power", "1", &error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  EXPECT_EQ(testsupport::read_file(target), "[Pavicom]\npower=0\n");
  struct stat st {};
  // lstat looks at the link itself where stat would follow it, so this shows that the link was not
  // replaced by a regular file.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // Reading settings follows links as usual.
  EXPECT_EQ(platform::read_profile_int(link, "Pavicom", "power", 7), 0);
}

TEST_F(ProfileFile, FailedWriteKeepsTheOldFile) {
  const std::string path = dir_.write("sub/Pavicom.ini", "[Pavicom]\npower=0\n");
  // Three ways to fail follow: a folder standing at the file's name, a parent folder that does not
  // exist, and a value with a line break.
  ASSERT_EQ(::mkdir(dir_.file("folder.ini").c_str(), 0700), 0);
  std::string error;
  EXPECT_FALSE(platform::write_profile_string(dir_.file("folder.ini"), "S", "k", "v", &error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(platform::write_profile_string(dir_.file("missing/x.ini"), "S", "k", "v", &error));
  EXPECT_FALSE(platform::write_profile_string(path, "Pavicom", "power", "1\n", &error));
  EXPECT_EQ(testsupport::read_file(path), "[Pavicom]\npower=0\n");
}

}  // namespace

namespace {

TEST_F(ProfileFile, WritesOfTwoProcessesAtOnceLoseNoKey) {
  const std::string path = dir_.file("Pavicom.ini");
  // Each process writes this many keys, 300 in all. A write reads the file, changes it and stores
  // it, so two writes overlapping without a lock could drop each other's key.
  constexpr int kKeys = 150;
  auto writer = [&path](char prefix) {
    // This lambda outlives the call that makes it, so prefix is copied; path belongs to the test
    // and may be held by reference.
    return [&path, prefix](const testsupport::ForkedChild::Ready& ready) {
      ready();
      for (int k = 0; k < kKeys; ++k) {
        const std::string key = prefix + std::to_string(k);
        if (!platform::write_profile_string(path, "Pavicom", key, key + "-value")) return 1;
      }
      return 0;
    };
  };
  testsupport::ForkedChild first(writer('a'));
  testsupport::ForkedChild second(writer('b'));
  // Neither child waits for the other after reporting ready; the overlap comes from the length of
  // the two loops.
  ASSERT_TRUE(first.wait_ready());
  ASSERT_TRUE(second.wait_ready());
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(second.wait(), 0);
  const platform::Profile profile = platform::Profile::load(path);
  int lost = 0;
  for (const char prefix : {'a', 'b'}) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = prefix + std::to_string(k);
      // A missing key reads as the empty default, so lost and altered values are both counted.
      lost += profile.read_string("Pavicom", key, "") != key + "-value" ? 1 : 0;
    }
  }
  EXPECT_EQ(lost, 0);
}

TEST_F(ProfileFile, AFolderHeldByAnotherWriterFailsTheWriteAfterTheWaitAndChangesNothing) {
  const std::string path = dir_.write("Pavicom.ini", "[Pavicom]\r\npower=0\r\n");
  testsupport::ForkedChild holder([&](const testsupport::ForkedChild::Ready& ready) {
    // The lock is an flock on the folder, not on the settings file, and the child keeps it for as
    // long as this descriptor is open.
    const platform::UniqueFd folder(::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY));
    if (::flock(folder.get(), LOCK_EX) != 0) return 1;
    ready();
    ::pause();
    return 0;
  });
  ASSERT_TRUE(holder.wait_ready());
  platform::ManualClock clock;
  std::string error;
  EXPECT_FALSE(platform::write_profile_string(path, "Pavicom", "power", "1", &error, clock));
  EXPECT_NE(error.find("locked"), std::string::npos) << error;
  // The wait is measured on the manual clock, so the exact value can be compared.
  EXPECT_EQ(clock.slept(), platform::kProfileLockWait);
  EXPECT_EQ(testsupport::read_file(path), "[Pavicom]\r\npower=0\r\n");
  holder.kill();
  // The same write succeeds once the holder is gone, so the failure came from the lock alone.
  EXPECT_TRUE(platform::write_profile_string(path, "Pavicom", "power", "1", &error, clock));
}

}  // namespace
