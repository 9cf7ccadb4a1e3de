// Text of the run on its way to the user. Text read from a file in a one-byte code page stays
// bytes inside the run (a byte a column); the report, the Table files, the output files, the
// screen, the menus and the graphs work file get it in UTF-8, read in the one code page the run
// decided on. Every text file the run reads adds its lines to the evidence before any text
// leaves; the decision is then settled. Work files the run reads back keep the bytes.
#pragma once

#include <string>
#include <string_view>

#include "engine/run/run.h"

namespace korvelan {

// Adds a line read from one of the run's text files to the evidence of the code page and sets
// the run's code page to the one the evidence now favours, while the decision is not settled.
void note_code_page_evidence(Run& run, std::string_view line, std::string_view file);
// Settles the decision when there is evidence: from now on the run's text leaves in its page.
// True when this call settled it.
bool settle_code_page(Run& run);
// The line that names the decision and the files it was read from (" TEXT THAT IS NOT UTF-8 READ
// AS WINDOWS-1251: c.txt, d.txt"), with a note where another page reads them as well; empty
// without evidence.
std::string code_page_line(const Run& run);
// The line in UTF-8 (utf8_line in the run's code page): a valid UTF-8 line unchanged.
std::string user_text(const Run& run, std::string_view line);
// Orders two texts as their user_text would order (by the characters the user sees, so that
// labels in a code page sort as their UTF-8 twins): below 0, 0 or above 0.
int compare_user_text(const Run& run, std::string_view a, std::string_view b);

}  // namespace korvelan
