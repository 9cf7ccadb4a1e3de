#include "engine/run/user_text.h"

#include "engine/run/message_texts.h"
#include "engine/run/text_columns.h"

namespace korvelan {

void note_code_page_evidence(Run& run, std::string_view line, std::string_view file) {
    CodePageEvidence& evidence = run.rs.code_page_evidence;
    if (evidence.settled) return;
    // A line as long as the readers keep may end in a character the cut left unfinished: those
    // last bytes are no text of a code page.
    line = line.substr(0, length_without_cut_character(line, kLongestTextLine));
    evidence.add_line(line, file);
    run.rs.code_page = evidence.guess();
}

bool settle_code_page(Run& run) {
    CodePageEvidence& evidence = run.rs.code_page_evidence;
    if (evidence.settled || !evidence.any()) return false;
    evidence.settled = true;
    return true;
}

std::string code_page_line(const Run& run) {
    const CodePageEvidence& evidence = run.rs.code_page_evidence;
    if (!evidence.any()) return {};
    std::string text =
        msg::kTextNotUtf8ReadAs + std::string(code_page_name(run.rs.code_page)) + ":";
    for (std::size_t k = 0; k < evidence.files.size(); ++k)
        text += (k == 0 ? " " : ", ") + evidence.files[k];
    const CodePage tied = evidence.tied_page();
    if (tied != run.rs.code_page)
        text += msg::kCodePageTieWith + std::string(code_page_name(tied)) + msg::kCodePageTieEnd;
    // Files of one run in two pages: those whose own lines read surely in another.
    const auto elsewhere = evidence.files_elsewhere(run.rs.code_page);
    for (std::size_t k = 0; k < elsewhere.size(); ++k)
        text += (k == 0 ? msg::kCodePageFilesElsewhere : ", ") + elsewhere[k].first + " (" +
                std::string(code_page_name(elsewhere[k].second)) + ")";
    return text;
}

std::string user_text(const Run& run, std::string_view line) {
    return utf8_line(line, run.rs.code_page);
}

int compare_user_text(const Run& run, std::string_view a, std::string_view b) {
    if (valid_utf8(a) && valid_utf8(b)) return a.compare(b);
    // Character by character, each read as utf8_line reads it: a byte that is a character of its
    // own stands for the character of the page.
    auto code = [&run](std::string_view s, std::size_t at, std::size_t n) {
        const auto byte = static_cast<unsigned char>(s[at]);
        return n == 1 && byte >= 0x80 ? code_page_character(run.rs.code_page, byte) : character_code(s, at);
    };
    TextCharacters in_a(a), in_b(b);
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t n = in_a.size(i), m = in_b.size(j);
        const char32_t x = code(a, i, n), y = code(b, j, m);
        if (x != y) return x < y ? -1 : 1;
        i += n;
        j += m;
    }
    return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

}  // namespace korvelan
