// Checks of the specimen values an operator types: each needed value (a, b
// where the shape has one, the gauge length) must be a positive finite
// number, L0 and Lu too when given; an error names the field and what is wrong.
#pragma once

#include <string>
#include <vector>

#include "studio/model/studio_test.h"

namespace tmet::studio {

// The texts of the specimen form, as typed.
struct Specimen_entry {
  std::string shape;
  std::string a, b, gauge, l0, lu;
};

struct Specimen_problem {
  std::string field;    // "a", "b", "gauge", "L0", "Lu", "shape"
  std::string message;  // "a (diameter): \"-3\" is not a positive number"
};

// The shapes offered: round, rectangular, tube, and a given area.
const std::vector<std::string>& Specimen_shapes();

// What the value a means for that shape ("diameter", "thickness", ...).
std::string Meaning_of_a(const std::string& shape);

// Reads and checks the entry; problems lists every wrong field (empty when
// the specimen is sound), the specimen holds what could be read.
Specimen Check_specimen(const Specimen_entry& entry, std::vector<Specimen_problem>& problems);

// The entry a specimen shows in the form.
Specimen_entry Entry_of(const Specimen& specimen);

}  // namespace tmet::studio

