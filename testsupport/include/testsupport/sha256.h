#pragma once
// SHA-256 of a byte string (FIPS 180-4), as 64 lower-case hex digits: a fingerprint for tests
// that must notice any change in a file or a log.
#include <string>
#include <string_view>

namespace testsupport {

std::string sha256_hex(std::string_view bytes);

}  // namespace testsupport
