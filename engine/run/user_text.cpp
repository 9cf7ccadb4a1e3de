#include "engine/run/user_text.h"

namespace korvelan {

void note_code_page_evidence(Run& run, std::string_view line, std::string_view file) {
    // A line as long as the readers keep may end in a character the cut left unfinished: those
    // last bytes are no text of a code page.
    line = line.substr(0, length_without_cut_character(line, kLongestTextLine));
    CodePageEvidence& evidence = run.rs.code_page_evidence;
    evidence.add_line(line, file);
    run.rs.code_page = evidence.guess();
}

std::string user_text(const Run& run, std::string_view line) {
    return utf8_line(line, run.rs.code_page);
}

}  // namespace korvelan
