// Which of the results of a job the method calculated, and why the others
// were not: from the method, the status code its calculation returned and the
// stage at which that code stops the calculation. A result not calculated
// keeps the 0 the calculation starts from; hosts show it as missing, with
// the reason, instead of as a 0 beside real values.
#pragma once

#include <string>

namespace tmet::jobs {

// Why the result `name` (a result name as the component gives it, e.g.
// "Fsu(kN)") was not calculated, or an empty text when it was. proc_no is the
// method (1 tensile, 2 compression, others calculate nothing), status the
// code of its calculation, value what the component reported.
std::string Why_not_computed(int proc_no, int status, const std::string& name, float value);

}  // namespace tmet::jobs

