// The evidence of the code page from every text file the run reads, gathered before any of the
// run's text leaves (the banner and its title, the menus, the Tables, the output files, the graphs
// work file): text in a one-byte code page then reads alike wherever it stands.
#pragma once

#include <string>

#include "engine/run/run.h"

namespace korvelan {

// Adds to the evidence the rest of the control file from where its reading stands (the item
// labels, then the data records it holds), the files of DATA=, the MFORMS= file and the data
// files it names, and every file a file keyword names (ILFILE=, CFILE=, CLFILE=, the edit, list
// and class files), then settles the decision. The instructions of the control file and of its
// SPFILE= files are evidence as they are read. Work files of the run hold text of these files
// and are not read again. A pipe or device is copied once here and read from its copy after.
void settle_code_page_from_input_files(Run& run);

// Adds the lines of the named input file that are not UTF-8 to the evidence; of a data file, with
// the response columns blank. A file that cannot be read adds nothing (its reader says why).
void add_file_to_code_page_evidence(Run& run, const std::string& name, bool data);

}  // namespace korvelan
