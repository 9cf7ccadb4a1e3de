#include "engine/input/code_page_survey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "engine/input/data_records.h"
#include "engine/input/item_labels.h"
#include "engine/input/mforms.h"
#include "engine/run/file_units.h"
#include "engine/run/keyword_table.h"
#include "engine/run/text_columns.h"
#include "engine/run/user_text.h"

namespace korvelan {

namespace {

constexpr char kEndOfDataMark = 26;
constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

// Whether the file holds nothing but UTF-8 from the byte at `from` on: its lines then tell
// nothing of a code page and need not be read one by one (a large ASCII data file is passed in
// blocks). A read error says no, so that the lines are read.
bool utf8_from(int fd, off_t from) {
    std::vector<char> block(kBlockBytes);
    std::string held;  // a character the last block cut, and the block after it
    for (off_t at = from;;) {
        const ssize_t got = ::pread(fd, block.data(), block.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return held.empty();
        at += got;
        const std::string_view read(block.data(), static_cast<std::size_t>(got));
        if (held.empty() && all_ascii(read)) continue;
        held.append(read);
        const std::size_t whole = length_without_cut_character(held, held.size());
        if (!valid_utf8(std::string_view(held).substr(0, whole))) return false;
        held.erase(0, whole);
    }
}

// Adds the lines `next` gives to the evidence until the file has given all it is scored by. A
// line the readers would refuse (NUL bytes, no line end) ends the reading: its reader says so.
template <typename Next>
void add_lines(Run& run, Next next, const std::string& name, bool data) {
    std::string line;
    while (!run.rs.code_page_evidence.full(name) && next(line) == 0) {
        if (data && !line.empty() && line[0] == kEndOfDataMark) break;
        if (valid_utf8(line)) continue;
        if (data) {
            cut_at_character_boundary(line, kRecordWidth);
            line = without_responses(run.cv, std::move(line));
        }
        note_code_page_evidence(run, line, name);
    }
}

// The rest of the control file: its item labels up to "END LABELS", then the data records it
// holds when no data file is named. The reading is put back where it stood.
void add_rest_of_control_file(Run& run) {
    auto it = run.units.open.find(unit::kControl);
    if (it == run.units.open.end() || !unit_can_rewind(run, unit::kControl)) return;
    std::FILE* f = it->second.file;
    const long at = std::ftell(f);
    if (at < 0) return;
    TextLinePosition position = it->second.lines;
    auto next = [&](std::string& line) { return read_text_line(f, position, line, kRecordWidth); };
    const std::string& name = run.rs.control_file;
    std::string line;
    if (run.cv.item_numbering != 'Y')
        while (next(line) == 0 && !is_end_of_labels_line(line)) note_code_page_evidence(run, line, name);
    const long data_at = std::ftell(f);
    if (trim(run.cv.data_file).empty() && trim(run.cv.mforms).empty() && data_at >= 0 &&
        !utf8_from(::fileno(f), data_at))
        add_lines(run, next, name, true);
    std::clearerr(f);
    std::fseek(f, at, SEEK_SET);
}

// The MFORMS= file and the data files its D= lines name.
void add_mforms_files(Run& run) {
    const std::string mforms(trim(run.cv.mforms));
    add_file_to_code_page_evidence(run, mforms, false);
    const std::string path = readable_input_path(run, mforms);
    TextLineFile in;
    if (path.empty() || is_run_work_file(run, mforms) || !in.open(path)) return;
    std::string line;
    while (in.next(line) == 0)
        for (const std::string& name : names_of_file_list(mforms_data_files(mforms_instruction_text(line))))
            add_file_to_code_page_evidence(run, name, true);
}

}  // namespace

void add_file_to_code_page_evidence(Run& run, const std::string& name, bool data) {
    if (name.empty() || run.rs.code_page_evidence.settled || is_run_work_file(run, name)) return;
    const std::string path = readable_input_path(run, name);
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool utf8 = plain && utf8_from(fd, 0);
    ::close(fd);
    TextLineFile in;
    if (!plain || utf8 || !in.open(path)) return;
    add_lines(run, [&](std::string& line) { return in.next(line, kRecordWidth); }, name, data);
}

void settle_code_page_from_input_files(Run& run) {
    add_rest_of_control_file(run);
    for (const std::string& name : names_of_file_list(run.cv.data_file))
        add_file_to_code_page_evidence(run, name, true);
    if (!trim(run.cv.mforms).empty()) add_mforms_files(run);
    for (const KeywordRule& rule : keyword_table()) {
        const bool names_file = rule.stage == ChainStage::File &&
                                (rule.action == StoreAction::FileName || rule.action == StoreAction::ListFile);
        if (names_file && rule.field.text != &ControlVariables::mforms)
            add_file_to_code_page_evidence(run, std::string(trim(run.cv.*rule.field.text)), false);
    }
    settle_code_page(run);
}

}  // namespace korvelan
