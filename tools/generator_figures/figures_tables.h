#pragma once
// The Markdown tables of generator_figures.
#include <string>
#include <vector>

#include "calibration_sequence.h"

namespace figures {

// One road of one LUT: parameter set, strategy, target space, unit and what it gave.
struct Row {
  std::string params;
  int lab, cmp_mode, space, unit;
  generator_e2e::SequenceResult result;
};

const char* space_name(int space);

// Per (parameter set, LAB, CMPmode, space): means over the units, largest maxima.
void print_summary(const std::vector<Row>& rows);
// Per (parameter set, LAB, CMPmode, space): the non-grey mean after each step.
void print_successive_retries(const std::vector<Row>& rows, int retries);
// Every run, and every run's 69 colour differences.
void print_detail(const std::vector<Row>& rows);
void print_per_colour(const std::vector<Row>& rows);

}  // namespace figures
