#include "engine/run/user_text.h"

namespace korvelan {

namespace {

// A line as long as the readers keep may end in a character the cut left unfinished: those last
// bytes are no text of a code page.
std::string_view without_cut_character(std::string_view line) {
    if (line.size() < kLongestTextLine) return line;
    for (std::size_t back = 1; back <= 3 && back <= line.size(); ++back) {
        const auto b = static_cast<unsigned char>(line[line.size() - back]);
        if ((b & 0xC0) == 0x80) continue;
        const std::size_t need = b >= 0xF0 && b <= 0xF4   ? 4
                                 : b >= 0xE0 && b <= 0xEF ? 3
                                 : b >= 0xC2 && b <= 0xDF ? 2
                                                          : 1;
        return need > back ? line.substr(0, line.size() - back) : line;
    }
    return line;
}

}  // namespace

void note_code_page_evidence(Run& run, std::string_view line, std::string_view file) {
    line = without_cut_character(line);
    CodePageEvidence& evidence = run.rs.code_page_evidence;
    evidence.add_line(line, file);
    run.rs.code_page = evidence.guess();
}

std::string user_text(const Run& run, std::string_view line) {
    return utf8_line(line, run.rs.code_page);
}

}  // namespace korvelan
