#include "engine/input/record_alignment.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

#include "engine/input/record_format.h"
#include "engine/run/file_units.h"
#include "engine/run/numtext.h"
#include "engine/run/text_columns.h"

namespace korvelan {

namespace {

constexpr char kEndOfDataMark = 26;

void go_to_line(Run& run, int unit, std::int64_t line) {
    rewind_unit(run, unit);
    std::string text;
    for (std::int64_t k = 0; k < line; ++k)
        if (read_unit_line(run, unit, text, kRecordWidth) != 0) return;
}

// Records read through FORMAT=, by one unit.
void read_formatted_record_fits(Run& run, int unit, ColumnUnit columns,
                                std::vector<RecordFit>& fits) {
    const ControlVariables& cv = run.cv;
    RecordLine record(cv);
    DataLineSource source(run, unit, columns);
    const ResponseCoder coder(cv);
    while (record.read(source) == 0) {
        if (record.blank()) continue;
        if (record.first() == kEndOfDataMark) break;
        record.move_responses_to_column_1();
        fits.push_back(judge_record(coder, cv, record.response(1), columns, record.read_unit(),
                                    source.line_columns(), unit_lines_read(run, unit)));
    }
}

// The byte where column `column` (from 0) of a UTF-8 line starts when read by characters or by
// screen columns; npos when that column is the second of a wide character or lies past the end.
std::size_t item_offset(std::string_view line, std::size_t column, ColumnUnit unit) {
    std::size_t at = 0, col = 0;
    while (col < column && at < line.size()) {
        col += unit == ColumnUnit::ScreenColumns
                   ? static_cast<std::size_t>(display_width_at(line, at))
                   : 1;
        at += utf8_character_size(line, at);
    }
    return col == column ? at : std::string::npos;
}

// Records of one line each, in fixed columns: the file read once, each line taken by the three
// units, its responses from ITEM1= on as RecordLine moves them. Most often the line is ASCII from
// its responses on: then only the columns before them need counting.
void read_line_record_fits(Run& run, int unit, std::int64_t first_line, RecordFits& fits) {
    const ControlVariables& cv = run.cv;
    const ResponseCoder coder(cv);
    const auto from = static_cast<std::size_t>(std::max(cv.item1, 1) - 1);
    const std::size_t width = static_cast<std::size_t>(std::max(cv.ni, 0)) *
                              static_cast<std::size_t>(std::max(cv.xwide, 1));
    fits.field_end = static_cast<std::int32_t>(std::min<std::size_t>(from + width, kRecordWidth));
    go_to_line(run, unit, first_line);
    std::string line, responses;
    LineColumns columns;
    columns.span = {from, width};
    while (read_unit_line(run, unit, line, kRecordWidth) == 0) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        if (line[0] == kEndOfDataMark) break;
        cut_at_character_boundary(line, kRecordWidth);
        const LineCoding coding = line_coding(line);
        const bool ascii = coding == LineCoding::Ascii;
        const bool utf8 = line_unit(ColumnUnit::Characters, coding) == ColumnUnit::Characters;
        std::size_t ascii_from = std::string::npos;  // of the characters reading
        for (std::size_t u = 0; u < kUnits.size(); ++u) {
            // An ASCII line reads alike in every unit; by bytes with a character a response, a
            // line ASCII from its responses on reads as by bytes.
            if (ascii && u > 0) {
                fits[u].push_back(fits[0].back());
                continue;
            }
            if (kUnits[u] == ColumnUnit::Mixed &&
                (!utf8 || (from <= line.size() && all_ascii(line.substr(from))))) {
                fits[u].push_back(fits[1].back());
                fits[u].back().own_unit = utf8;
                continue;
            }
            std::string_view cols = line;
            const bool bytes_before =
                kUnits[u] == ColumnUnit::Bytes || kUnits[u] == ColumnUnit::Mixed;
            std::size_t at = bytes_before || !utf8 ? from : item_offset(line, from, kUnits[u]);
            const ColumnUnit read_in = line_unit(kUnits[u], coding);
            std::size_t end = line.size();
            // Screen columns start the responses where characters do when no wide character
            // stands before them: the same reading.
            if (u == 2 && ascii_from != std::string::npos && at == ascii_from) {
                fits[u].push_back(fits[0].back());
                continue;
            }
            if (at <= line.size() && all_ascii(cols.substr(at))) {
                end = from + (line.size() - at);
                if (u == 0) ascii_from = at;
            } else if (!columns.decode(line, kUnits[u], cv.code_characters)) {
                cols = columns.bytes;
                at = from;
                end = cols.size();
            } else {
                at = from;
            }
            responses.assign(cols.substr(std::min(at, cols.size()), width));
            responses.resize(width, ' ');
            fits[u].push_back(judge_record(coder, cv, responses.data(), kUnits[u], read_in, end,
                                           unit_lines_read(run, unit)));
        }
    }
}

// The last column of a line that FORMAT= reads a response from; -1 when it cannot be told.
std::int32_t formatted_field_end(const ControlVariables& cv) {
    const ResponseSpan span = response_span(cv);
    return span.width == 0 ? -1 : static_cast<std::int32_t>(span.from + span.width);
}

void read_data_record_fits(Run& run, int unit, std::int64_t first_line, RecordFits& fits) {
    const ControlVariables& cv = run.cv;
    // Delimited records have fields, not columns: nothing to tell.
    if (cv.delimiter != ' ') return;
    if (trim(cv.format).empty()) {
        read_line_record_fits(run, unit, first_line, fits);
        return;
    }
    fits_by_each_unit(read_formatted_record_fits, true)(run, unit, first_line, fits);
    fits.field_end = formatted_field_end(cv);
}
}  // namespace

FileSurvey survey_file(Run& run, int unit, std::int64_t first_line, std::int32_t lines_per_record) {
    go_to_line(run, unit, first_line);
    std::string line;
    std::int64_t records = 0;
    FileSurvey survey;
    // The record in hand and its first line.
    auto place = [&](std::int64_t& record, std::int64_t& at) {
        record = records;
        at = unit_lines_read(run, unit);
        if (lines_per_record > 0) {
            record = (at - first_line - 1) / lines_per_record + 1;
            at = first_line + (record - 1) * lines_per_record + 1;
        }
    };
    while (read_unit_line(run, unit, line, kRecordWidth) == 0) {
        if (!line.empty() && line[0] == kEndOfDataMark) break;
        if (line.find_first_not_of(' ') != std::string::npos) ++records;
        if (all_ascii(line)) continue;
        cut_at_character_boundary(line, kRecordWidth);
        // A UTF-8 line is one a code-page file would read by characters (stray bytes and all).
        const LineCoding coding = line_coding(line);
        if (line_unit(ColumnUnit::CodePage, coding) == ColumnUnit::Characters) {
            if (coding == LineCoding::Utf8Stray && survey.stray++ == 0)
                place(survey.stray_record, survey.stray_line);
            if (survey.valid++ == 0) place(survey.utf8_record, survey.utf8_line);
        } else {
            if (survey.invalid++ == 0) place(survey.other_record, survey.other_line);
        }
    }
    if (survey.valid == 0 && survey.invalid == 0) return survey;
    survey.code =
        survey.valid > survey.invalid ? FileSurvey::Code::Utf8 : FileSurvey::Code::OneByte;
    if (survey.code == FileSurvey::Code::Utf8 && survey.invalid > 0) {
        survey.odd_record = survey.other_record;
        survey.odd_line = survey.other_line;
    }
    return survey;
}

RecordFit judge_record(const ResponseCoder& coder, const ControlVariables& cv,
                       const char* responses, ColumnUnit asked, ColumnUnit read_in, std::size_t end,
                       std::int64_t line) {
    // Bytes that can tell a unit when they are no code: letters, digits and the bytes of
    // characters that are not ASCII. Other marks ("." and the like) stand for missing answers.
    static const std::array<bool, 256> kTelling = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = b >= 0x80 || (b >= '0' && b <= '9') ||
                                             (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        return t;
    }();
    const auto x = static_cast<std::size_t>(std::max(cv.xwide, 1));
    const auto n = static_cast<std::size_t>(std::max(cv.ni, 0)) * x;
    // Read by bytes, a byte of a UTF-8 character is a piece of it; read by screen columns, the
    // filler is the second half of a wide character.
    // Read by bytes with a character a response, the filler is a byte of a character before or
    // after the responses.
    const unsigned split_from = read_in == ColumnUnit::Bytes ? 0x80 : 0x100;
    const unsigned filler = read_in == ColumnUnit::ScreenColumns || read_in == ColumnUnit::Mixed
                                ? cv.code_characters.filler_byte()
                                : 0x100;
    RecordFit fit;
    fit.end = static_cast<std::int32_t>(std::min<std::size_t>(end, kRecordWidth));
    fit.own_unit = read_in == asked;
    fit.line = line;
    fit.field =
        static_cast<std::uint32_t>(std::hash<std::string_view>{}(std::string_view(responses, n)));
    // The responses as scored: every column that holds no code blank.
    std::string scored(n, ' ');
    if (const std::int32_t* codes = coder.byte_codes()) {
        for (std::size_t at = 0; at < n; ++at) {
            const auto b = static_cast<unsigned char>(responses[at]);
            if (codes[b] != 0 && b < split_from && b != filler) scored[at] = static_cast<char>(b);
            if (b == ' ') {
                ++fit.blanks;
                fit.lead_blank = fit.lead_blank || at == 0;
            } else if (b >= split_from || b == filler) {
                ++fit.evidence;
                ++fit.splits;
            } else if (kTelling[b] && codes[b] == 0) {
                ++fit.evidence;
            }
        }
        fit.scored = static_cast<std::uint32_t>(std::hash<std::string_view>{}(scored));
        return fit;
    }
    for (std::size_t at = 0; at < n; at += x) {
        bool blank = true, split = false, telling = false;
        for (std::size_t k = 0; k < x; ++k) {
            const auto b = static_cast<unsigned char>(responses[at + k]);
            blank = blank && b == ' ';
            split = split || b >= split_from || b == filler;
            telling = telling || kTelling[b];
        }
        if (blank) {
            ++fit.blanks;
            fit.lead_blank = fit.lead_blank || at == 0;
        } else if (split) {
            ++fit.evidence;
            ++fit.splits;
        } else if (telling && coder.code(responses + at) == 0) {
            ++fit.evidence;
        }
        if (!blank && !split && coder.code(responses + at) != 0)
            scored.replace(at, x, responses + at, x);
    }
    fit.scored = static_cast<std::uint32_t>(std::hash<std::string_view>{}(scored));
    return fit;
}

RecordFitReader fits_by_each_unit(
    std::function<void(Run& run, int unit, ColumnUnit columns, std::vector<RecordFit>& fits)> read,
    bool mixed) {
    return [read, mixed](Run& run, int unit, std::int64_t first_line, RecordFits& fits) {
        for (std::size_t u = 0; u < (mixed ? kUnits.size() : kUnits.size() - 1); ++u) {
            go_to_line(run, unit, first_line);
            read(run, unit, kUnits[u], fits[u]);
        }
    };
}

ColumnUnit decide_data_record_columns(Run& run, int unit, std::int64_t first_line,
                                      const std::string& name) {
    return decide_column_unit(run, unit, first_line, name, read_data_record_fits);
}

}  // namespace korvelan