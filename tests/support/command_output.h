// The standard output of a shell command, for tests that read files back
// with other programs (pdfinfo, pdftotext).
#pragma once

#include <string>

// What the command wrote on its standard output ("" when it cannot be run).
std::string Output_of(const std::string& command);
