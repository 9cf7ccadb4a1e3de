/*
 * Carries each person's label, response codes, scored responses and work record to and from
 * fixed-length records on numbered record units, and each item's label likewise. When the analysis
 * driver supplies in-memory images, the scored responses and work records are served from them.
 * Writers fill the scratch records held in WorkFiles and hand them to write_record; every person
 * transfer passes its status to check, which reports a failure through stop_with_file_error. The
 * files must be opened by open_person_work_files before any person transfer. The person label file
 * may be reopened once mid-run with wider records. The column unit of each label is kept in
 * run.input beside the files.
 */
#include "engine/input/work_files.h"

#include <algorithm>
#include <cstring>

#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/numtext.h"

namespace korvelan {

namespace {

// A buffer smaller than the record it should hold: the transfer is refused.
constexpr int kBufferShorterThanRecord = 10038;

// A person work file with the texts of its failures.
struct PersonFile {
    // The record unit every transfer of this file goes through.
    int unit;
    const char* write_name;
    const char* write_failure;
    const char* read_name;
    const char* read_failure;
};
constexpr PersonFile kNames{unit::kPersonLabels, msg::kNameFile, msg::kNameWriteFailure,
                            msg::kNameFile, msg::kNameReadFailure};
constexpr PersonFile kCodes{unit::kCodes, msg::kCodesFile, msg::kCodesWriteFailure,
                            msg::kCodesFile, msg::kCodesReadFailure};
// Only the scored file names itself differently for a write than for a read; the other three use
// one name for both.
constexpr PersonFile kScores{unit::kScores, msg::kScoredFile, msg::kScoredWriteFailure,
                             msg::kScoresFile, msg::kScoresReadFailure};
constexpr PersonFile kWork{unit::kPersonRecords, msg::kWorkFile, msg::kWorkWriteFailure,
                           msg::kWorkFile, msg::kWorkReadFailure};

// The failure text with the record number appended, trimmed and left-aligned: record 12 adds "12".
std::string failure_at(const char* text, std::int64_t record) {
    return std::string(text) + std::string(trim(int_to_text_left(record)));
}

// A failed transfer stops the run. Records are gathered before they are written, so the write
// that failed may come to light at a later read or write of the file: it is reported as the
// write it was, at the first record it lost, with the file's path and disk.
void check(Run& run, int status, const PersonFile& file, std::int64_t record, char mode) {
    if (status == 0) return;
    // A write lost earlier outranks the current transfer: even during a read, the report names
    // that write and its first lost record, not the record now in hand.
    if (const std::int64_t lost = record_unit_failed_write(run, file.unit))
        stop_with_file_error(run, failure_at(file.write_failure, lost), file.write_name, 'W',
                             record_unit_path(run, file.unit));
    // A write failing with no earlier loss is reported at the current record.
    if (mode == 'W')
        stop_with_file_error(run, failure_at(file.write_failure, record), file.write_name, 'W',
                             record_unit_path(run, file.unit));
    // Any other mode is passed through as given, with the read name and read failure text.
    stop_with_file_error(run, failure_at(file.read_failure, record), file.read_name, mode,
                         record_unit_path(run, file.unit));
}

// Sets and returns 10038 without touching the file, so check reports the short buffer as a failed
// transfer of that record.
int refuse_short_buffer(Run& run) {
    return run.rs.io_status = kBufferShorterThanRecord;
}

// The image record of person n, or null when the image is absent or does not reach n.
std::uint8_t* image_record(const WorkFiles& files, std::int64_t n) {
    const auto ni = static_cast<std::size_t>(files.layout.ni);
    if (n < 1 || ni == 0) return nullptr;
    // Record n starts at (n - 1) x NI: with NI = 4, person 3 is bytes 8 to 11, and null comes back
    // unless the image holds at least 12 bytes.
    const std::size_t at = static_cast<std::size_t>(n - 1) * ni;
    if (at + ni > files.scored_response_image.size()) return nullptr;
    return files.scored_response_image.data() + at;
}

PersonWorkFields* work_image_record(const WorkFiles& files, std::int64_t n) {
    if (files.person_record_image.empty()) return nullptr;
    if (n < 1 || static_cast<std::size_t>(n) > files.person_record_image.size()) return nullptr;
    // The span is const but its elements are not, so callers may write through the pointer. Person
    // n is element n - 1.
    return &files.person_record_image[static_cast<std::size_t>(n - 1)];
}

void open_or_stop(Run& run, int unit, const char* code, std::int32_t length, const char* name,
                  RecordOpen how) {
    if (open_record_unit(run, unit, work_file_path(run, code), length, how) != 0) {
        // The open's status is saved around the message and put back, so fail_on_file_error sees
        // the status of the open itself.
        const int status = run.rs.io_status;
        show_message_line(run, msg::kUnableToOpenWorkFile);
        run.rs.io_status = status;
        fail_on_file_error(run, name, 'O');
    }
}

}  // namespace

// Both missing records are person_record_length bytes, NI but at least 1. The name record is
// name_bytes when set, else NAMLEN= but at least 1.
WorkFiles::WorkFiles(const WorkFileLayout& l)
    : layout(l),
      missing_codes(static_cast<std::size_t>(person_record_length()), kNoResponseCode),
      missing_scores(static_cast<std::size_t>(person_record_length()), kMissingScore),
      name_record(static_cast<std::size_t>(name_record_length()), ' ') {}

void open_person_work_files(Run& run, const WorkFileLayout& layout, RecordOpen how) {
    // NI below 1 still opens records of one byte, matching person_record_length.
    const std::int32_t items = std::max(layout.ni, 1);
    open_or_stop(run, unit::kScores, "ZMM", items, msg::kScoresWorkFileName, how);
    open_or_stop(run, unit::kCodes, "ZNN", items, msg::kCodesWorkFileName, how);
    // A temporary WorkFiles derives the name record length from the layout by the same rule the
    // readers and writers use.
    open_or_stop(run, unit::kPersonLabels, "ZPP", WorkFiles(layout).name_record_length(),
                 msg::kNamesWorkFileName, how);
    // ZQQ records are the raw bytes of PersonWorkFields.
    open_or_stop(run, unit::kPersonRecords, "ZQQ",
                 static_cast<std::int32_t>(sizeof(PersonWorkFields)), msg::kPersonWorkFileName,
                 how);
}

// Unlike the person files, a failed open is returned rather than reported.
int open_item_label_work_file(Run& run, std::int32_t record_length, RecordOpen how) {
    return open_record_unit(run, unit::kItemLabels, work_file_path(run, "ZJJ"), record_length, how);
}

void blank_label_text(std::string& label) {
    // A label longer than kLabelTextWidth keeps its length; only shorter ones grow. Every column
    // becomes blank.
    if (label.size() < static_cast<std::size_t>(kLabelTextWidth)) label.resize(kLabelTextWidth);
    std::fill(label.begin(), label.end(), ' ');
}

namespace {
// The number in at least five digits with leading zeros, from the label's first column.
void put_number(std::int64_t n, std::string& label) {
    char digits[24];
    int len = 0;
    // Negative numbers are written as 0.
    std::uint64_t v = n < 0 ? 0 : static_cast<std::uint64_t>(n);
    do {
        digits[len++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (len < 5) digits[len++] = '0';
    // One column is kept after the digits for the suffix the caller adds.
    if (label.size() < static_cast<std::size_t>(len + 1))
        label.resize(static_cast<std::size_t>(len + 1), ' ');
    for (int k = 0; k < len; ++k) label[static_cast<std::size_t>(k)] = digits[len - 1 - k];
}
}  // namespace

void make_person_number_label(std::int64_t person, std::string& label) {
    blank_label_text(label);
    put_number(person, label);
    // Everything after the digits is blank, so the trimmed length is the column after the last
    // digit: 17 becomes "00017P".
    label[trim_right(label).size()] = 'P';
}

void make_item_number_label(std::int64_t item, std::int32_t ni, std::string& label) {
    blank_label_text(label);
    put_number(item, label);
    // The first zero gives way to the letter: item 7 with NI = 20 gives "I0007".
    if (ni < 10000) label[0] = 'I';
}

// ---- writers -----------------------------------------------------------------------------------

namespace {
// ZPP rewritten with records of four bytes a character, room for any NAMLEN= characters, keeping
// the labels of the persons before `person`. Done at most once a run, for the first label that
// needs more bytes than its characters.
void widen_person_name_records(Run& run, WorkFiles& files, std::int64_t person) {
    const std::size_t old_length = files.name_record.size();
    // kept holds the labels of persons 1 to person - 1 at the old record length across the reopen.
    std::vector<char> kept(old_length *
                           static_cast<std::size_t>(std::max<std::int64_t>(person - 1, 0)));
    for (std::int64_t p = 1; p < person; ++p)
        check(run, read_record(run, unit::kPersonLabels, p, kept.data() + (p - 1) * old_length),
              kNames, p, 'R');
    // Four bytes per column, at least 4: NAMLEN = 30 gives records of 120 bytes.
    const std::int32_t bytes = 4 * std::max(files.layout.namlen, 1);
    open_or_stop(run, unit::kPersonLabels, "ZPP", bytes, msg::kNamesWorkFileName,
                 RecordOpen::Fresh);
    // Both the layout and the run take the new length, so name_record_length and every later
    // reader size records by it.
    files.layout.name_bytes = bytes;
    run.input.person_label_bytes = bytes;
    files.name_record.assign(static_cast<std::size_t>(bytes), ' ');
    // Each kept label is rewritten blank-padded to the wider record.
    for (std::int64_t p = 1; p < person; ++p) {
        std::fill(files.name_record.begin(), files.name_record.end(), ' ');
        std::copy_n(kept.data() + (p - 1) * old_length, old_length, files.name_record.begin());
        check(run, write_record(run, unit::kPersonLabels, p, files.name_record.data()), kNames, p,
              'W');
    }
}
}  // namespace

void write_person_name_record(Run& run, WorkFiles& files, std::int64_t person,
                              std::string_view label, ColumnUnit unit) {
    if (files.layout.namlen < 1) return;
    // The label's NAMLEN= columns (a label of at most NAMLEN= bytes has no more).
    const auto namlen = static_cast<std::size_t>(files.layout.namlen);
    // The cut falls at the byte offset where column NAMLEN+1 begins in the record's unit, so a
    // label counted in characters is not split inside a character.
    if (label.size() > namlen) label = label.substr(0, UnitColumns(label, unit).offset(namlen));
    // The unit is recorded before the write, so person_label_unit reports how this label's columns
    // count.
    keep_person_label_unit(run, person, unit);
    // Trailing blanks do not count: widening happens only when the label's visible bytes exceed
    // the record.
    if (trim_right(label).size() > files.name_record.size())
        widen_person_name_records(run, files, person);
    std::fill(files.name_record.begin(), files.name_record.end(), ' ');
    // At most the record's bytes are copied; the rest stays blank from the fill above.
    label.substr(0, files.name_record.size())
        .copy(files.name_record.data(), files.name_record.size());
    check(run, write_record(run, unit::kPersonLabels, person, files.name_record.data()), kNames,
          person, 'W');
}

void write_person_codes_record(Run& run, WorkFiles& files, std::int64_t person,
                               std::span<const std::uint8_t> codes) {
    // The span must hold a whole record, else refuse_short_buffer makes check report a failed
    // write of this person.
    const bool fits = codes.size() >= static_cast<std::size_t>(files.person_record_length());
    check(run,
          fits ? write_record(run, unit::kCodes, person, codes.data()) : refuse_short_buffer(run),
          kCodes, person, 'W');
}

void write_person_scores_record(Run& run, WorkFiles& files, std::int64_t person,
                                std::span<const std::uint8_t> scores) {
    const bool fits = scores.size() >= static_cast<std::size_t>(files.person_record_length());
    check(run,
          fits ? write_record(run, unit::kScores, person, scores.data()) : refuse_short_buffer(run),
          kScores, person, 'W');
    // The disk write is mirrored into the image when the image covers this person, so later reads
    // from the image see it.
    if (std::uint8_t* image = image_record(files, person))
        std::memcpy(image, scores.data(), static_cast<std::size_t>(files.layout.ni));
}

void write_missing_codes_record(Run& run, WorkFiles& files, std::int64_t person) {
    // missing_codes is sized to the record length, so it always fits.
    write_person_codes_record(run, files, person, files.missing_codes);
}

void write_missing_scores_record(Run& run, WorkFiles& files, std::int64_t person) {
    write_person_scores_record(run, files, person, files.missing_scores);
}

void write_person_work_record(Run& run, WorkFiles& files, std::int64_t person,
                              const PersonWorkFields& fields) {
    // When the image covers the person, the record goes only to memory and ZQQ is left unwritten.
    if (PersonWorkFields* image = work_image_record(files, person)) {
        *image = fields;
        return;
    }
    check(run, write_record(run, unit::kPersonRecords, person, &fields), kWork, person, 'W');
}

void flush_person_scores_records(Run& run) {
    // Record 0 stands for the flush; a write lost while records were gathered is reported at its
    // own first lost record.
    check(run, flush_record_unit(run, unit::kScores), kScores, 0, 'W');
}

int write_item_label_record(Run& run, WorkFiles& files, std::int64_t item, std::string_view line) {
    const auto length = static_cast<std::size_t>(record_unit_length(run, unit::kItemLabels));
    // The status of that call is what the caller gets back.
    if (length == 0) return write_record(run, unit::kItemLabels, item, nullptr);  // not open
    // Reset to blanks on each call, so a shorter line leaves no bytes of the previous label.
    files.item_label_record.assign(length, ' ');
    // A record of fixed bytes: the label's whole characters that fit, blanks after them.
    const std::string_view kept = utf8_prefix(line, length);
    kept.copy(files.item_label_record.data(), kept.size());
    return write_record(run, unit::kItemLabels, item, files.item_label_record.data());
}

// ---- readers -----------------------------------------------------------------------------------

void read_person_name_record(Run& run, WorkFiles& files, std::int64_t person, std::string& label) {
    // Blanking first means NAMLEN below 1 yields an all-blank label of kLabelTextWidth columns.
    blank_label_text(label);
    if (files.layout.namlen < 1) return;
    const std::size_t length = files.name_record.size();
    check(run, read_record(run, unit::kPersonLabels, person, files.name_record.data()), kNames,
          person, 'R');
    // A record wider than the label text grows it: widened records with NAMLEN above 75 exceed 300
    // bytes. The whole record, blanks included, is copied to the front.
    if (label.size() < length) label.resize(length, ' ');
    std::memcpy(label.data(), files.name_record.data(), length);
}

void read_person_codes_record(Run& run, WorkFiles& files, std::int64_t person,
                              std::span<std::uint8_t> codes) {
    const bool fits = codes.size() >= static_cast<std::size_t>(files.person_record_length());
    check(run,
          fits ? read_record(run, unit::kCodes, person, codes.data()) : refuse_short_buffer(run),
          kCodes, person, 'R');
}

void read_person_scores_record(Run& run, WorkFiles& files, std::int64_t person,
                               std::span<std::uint8_t> scores) {
    const auto ni = static_cast<std::size_t>(files.layout.ni);
    // The image serves the read only when it covers the person and the buffer holds NI bytes;
    // otherwise ZMM on disk is read.
    if (const std::uint8_t* image = image_record(files, person); image && scores.size() >= ni) {
        std::memcpy(scores.data(), image, ni);
        return;
    }
    const bool fits = scores.size() >= static_cast<std::size_t>(files.person_record_length());
    check(run,
          fits ? read_record(run, unit::kScores, person, scores.data()) : refuse_short_buffer(run),
          kScores, person, 'R');
}

void load_person_scores_record_to_memory(Run& run, WorkFiles& files, std::int64_t person,
                                         std::span<std::uint8_t> scores) {
    // Unlike read_person_scores_record, this always reads the disk, then fills the image from what
    // was read.
    const bool fits = scores.size() >= static_cast<std::size_t>(files.person_record_length());
    check(run,
          fits ? read_record(run, unit::kScores, person, scores.data()) : refuse_short_buffer(run),
          kScores, person, 'R');
    if (std::uint8_t* image = image_record(files, person))
        std::memcpy(image, scores.data(), static_cast<std::size_t>(files.layout.ni));
}

void read_person_work_record(Run& run, WorkFiles& files, std::int64_t person,
                             PersonWorkFields& fields) {
    // When the image covers the person, ZQQ is not read at all.
    if (const PersonWorkFields* image = work_image_record(files, person)) {
        fields = *image;
        return;
    }
    check(run, read_record(run, unit::kPersonRecords, person, &fields), kWork, person, 'R');
}

void read_item_label_record(Run& run, WorkFiles& files, std::int64_t item, std::string& label) {
    blank_label_text(label);
    // With numbered items the file is never consulted and the number label is produced directly.
    if (!files.layout.items_numbered) {
        const auto length = static_cast<std::size_t>(record_unit_length(run, unit::kItemLabels));
        // A unit of record length 0 is taken as not open: status 10000 goes into io_status and
        // falls to the message below.
        int status = 10000;  // not open for read
        if (length > 0) {
            files.item_label_record.resize(length);
            status = read_record(run, unit::kItemLabels, item, files.item_label_record.data());
        } else {
            run.rs.io_status = status;
        }
        if (status == 0) {
            // The label is the record's first ITLEN= columns.
            const std::string_view record(files.item_label_record.data(), length);
            // n is the byte offset of ITLEN= columns in this item's unit; a negative ITLEN= counts
            // as 0.
            const std::size_t n = UnitColumns(record, item_label_unit(run, item))
                                      .offset(static_cast<std::size_t>(std::max(files.layout.itlen, 0)));
            if (label.size() < n) label.resize(n, ' ');
            std::memcpy(label.data(), files.item_label_record.data(), n);
            return;
        }
        show_message_line(run, std::string(msg::kItemLabelReadFailure) +
                                   std::string(trim(int_to_text_left(item))));
        run.rs.io_status = 0;  // handled: the number label stands in and the run goes on
    }
    make_item_number_label(item, files.layout.ni, label);
}

// ---- the units of the labels ----------------------------------------------------------------------

namespace {

ColumnUnit unit_of(const std::vector<ColumnUnit>& units, std::int64_t n) {
    // A negative or out-of-range number counts in characters, so an empty vector means every label
    // is counted by characters.
    return n >= 0 && static_cast<std::size_t>(n) < units.size() ? units[static_cast<std::size_t>(n)]
                                                                : ColumnUnit::Characters;
}

}  // namespace

ColumnUnit person_label_unit(const Run& run, std::int64_t person) {
    return unit_of(run.input.person_label_units, person);
}

ColumnUnit item_label_unit(const Run& run, std::int64_t item) {
    return unit_of(run.input.item_label_units, item);
}

void keep_item_label_units(Run& run, ColumnUnit unit) {
    std::vector<ColumnUnit>& units = run.input.item_label_units;
    // Cleared first, so a file read by characters leaves no units behind from an earlier one.
    units.clear();
    // NI + 1 entries, so items 1 to NI index directly and entry 0 goes unused. A negative NI gives
    // a single entry.
    if (unit != ColumnUnit::Characters)
        units.assign(static_cast<std::size_t>(std::max(run.cv.ni, 0)) + 1, unit);
}

void keep_person_label_unit(Run& run, std::int64_t person, ColumnUnit unit) {
    std::vector<ColumnUnit>& units = run.input.person_label_units;
    // A label counted in characters needs no entry while nothing else has been kept, since unit_of
    // defaults to characters.
    if (person < 1 || (units.empty() && unit == ColumnUnit::Characters)) return;
    const auto p = static_cast<std::size_t>(person);
    // Growth is to at least p + 1 and at least double the size, with new entries in characters:
    // size 0 and person 1 give 2, size 2 and person 2 give 4.
    if (units.size() <= p) units.resize(std::max(p + 1, 2 * units.size()), ColumnUnit::Characters);
    units[p] = unit;
}

}  // namespace korvelan
