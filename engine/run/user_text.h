// Text of the run on its way to the user. Text read from a file in a one-byte code page stays
// bytes inside the run (a byte a column); the report, the Table files, the output files, the
// screen and the graphs work file get it in UTF-8, read in the code page the run guessed.
// Work files the run reads back keep the bytes.
#pragma once

#include <string>
#include <string_view>

#include "engine/run/run.h"

namespace korvelan {

// Adds a line read from the control file or a data file to the evidence of the code page, and
// sets the run's code page to the one the evidence now favours.
void note_code_page_evidence(Run& run, std::string_view line, std::string_view file);
// The line in UTF-8 (utf8_line in the run's code page): a valid UTF-8 line unchanged.
std::string user_text(const Run& run, std::string_view line);

}  // namespace korvelan
