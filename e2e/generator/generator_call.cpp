/*
 * Turns one generator request into a single call of the C-style function Quadrell and gathers what
 * it writes. Both entry points end in one shared helper, which checks table sizes, flattens the
 * colours into rows of three doubles and passes raw pointers into vectors that it keeps alive
 * until the call returns. An initial run and a retry differ in the loop code, the re-measurement
 * and the starting LUT.
 */
#include "generator_call.h"

#include <stdexcept>

#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "quadrell/quadrell.h"
#include "testsupport/silenced_stdout.h"

namespace generator_e2e {

using lutcore::Xyz;

namespace {

// The casts between LUT entries and rows of three uint16_t are only possible without padding; a
// larger entry would shift every row after the first.
static_assert(sizeof(sim::LutEntry) == 3 * sizeof(uint16_t), "LUT entries are three packed codes");

constexpr char kInitialRun = static_cast<char>(0xFF);
constexpr char kRetryRun = 0;

// Flattens colours to X, Y, Z triples, so 125 colours give 375 doubles. The exact count is
// required because the generator receives bare pointers without lengths.
std::vector<double> rows_of(const std::vector<Xyz>& colours, int count, const char* name) {
  if (static_cast<int>(colours.size()) != count) {
    throw std::invalid_argument(std::string(name) + " needs " + std::to_string(count) + " colours");
  }
  std::vector<double> rows;
  rows.reserve(3 * colours.size());
  for (const Xyz& c : colours) rows.insert(rows.end(), {c.X, c.Y, c.Z});
  return rows;
}

// The result points into the vector's own storage, so the vector must outlive its use and must not
// be resized meanwhile.
const double (*as_rows(const std::vector<double>& v))[3] {
  return reinterpret_cast<const double(*)[3]>(v.data());
}

GeneratorResult call(const GeneratorInputs& in, char loop_code, const std::vector<Xyz>& meas125,
                     const std::vector<Xyz>* meas125_re, const Lut& current) {
  if (static_cast<int>(current.size()) != lutcore::kNodes) {
    throw std::invalid_argument("the current LUT needs 4913 entries");
  }
  const std::vector<double> meas = rows_of(meas125, lutcore::kTestColours, "Meas125");
  // Stays empty on an initial run, where the generator gets a null pointer instead of rows.
  const std::vector<double> remeas =
      meas125_re != nullptr ? rows_of(*meas125_re, lutcore::kTestColours, "Meas125_re")
                            : std::vector<double>();
  const std::vector<double> target = rows_of(in.targets, lutcore::kNodes, "Target3D");

  GeneratorResult result;
  // Starting from the input LUT means that entries the generator leaves unwritten keep their
  // previous codes.
  result.lut = current;
  result.image.assign(lutcore::kImageBytes, 0);
  // Must stay in scope across the call below, as it covers output printed during it.
  const testsupport::SilencedStdout silenced;
  result.code = Quadrell(in.mode, in.sub_mode, loop_code, as_rows(meas),
                         meas125_re != nullptr ? as_rows(remeas) : nullptr, in.base3d_path.c_str(),
                         as_rows(target), reinterpret_cast<const uint16_t(*)[3]>(current.data()),
                         in.param_path.c_str(), reinterpret_cast<uint16_t(*)[3]>(result.lut.data()),
                         result.image.data(), in.kwp.data(), in.set_cd);
  return result;
}

}  // namespace

GeneratorResult run_initial(const GeneratorInputs& in, const std::vector<Xyz>& meas125) {
  return call(in, kInitialRun, meas125, nullptr, sim::identity_lut3d());
}

GeneratorResult run_retry(const GeneratorInputs& in, const std::vector<Xyz>& meas125,
                          const std::vector<Xyz>& meas125_re, const Lut& current) {
  return call(in, kRetryRun, meas125, &meas125_re, current);
}

}  // namespace generator_e2e
