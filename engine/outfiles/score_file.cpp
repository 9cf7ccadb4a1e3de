#include "engine/outfiles/score_file.h"

#include <algorithm>
#include <string>

#include "engine/outfiles/output_frame.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/numtext.h"
#include "engine/run/report_line.h"

namespace korvelan {

namespace {

constexpr const char* kNormsHeading =
    " TABLE OF SAMPLE NORMS (500/100) AND FREQUENCIES CORRESPONDING TO COMPLETE TEST";
constexpr const char* kColumnHeading =
    ";SCORE   MEASURE    S.E. INFO   NORMED S.E.  FREQUENCY %   CUM.FREQ. %  PERCENTILE";

void write_headings(OutputFile& file, const Run& run, const OutputSettings& s) {
    const std::string word(trim(s.person_word)), title(trim(s.title)), date(trim(run.rs.run_date));
    if (!is_csv(s)) {
        file.write("; " + word + " SCORE FILE FOR");
        file.write(";" + title);
        file.write(";" + date);
        file.write(std::string(";") + kNormsHeading);
        file.write(kColumnHeading);
        return;
    }
    auto quoted_line = [&](std::initializer_list<std::string_view> texts) {
        std::string line;
        for (std::string_view t : texts) {
            if (!line.empty()) line += ',';
            append_quoted(line, t);
        }
        compress_csv_line(line, s.csv);
        file.write(line);
    };
    quoted_line({";", word, "SCORE FILE FOR"});
    quoted_line({";", title});
    quoted_line({";", date});
    std::string norms;
    append_quoted(norms, std::string(";") + kNormsHeading);
    file.write(norms);
    quoted_line({";SCORE", "MEASURE", "S.E.", "INFO", "NORMED", "S.E.", "FREQUENCY", "%", "CUM.FREQ.", "%",
                 "PERCENTILE"});
}

// One row of the score file: the score, its measure, S.E. and information, and the norms and
// frequencies of the row as Table 20.2 shows them.
struct ScoreRow {
    std::int64_t score = 0;
    float measure = 0, error = 0, information = 0;
    ScoreNormRow norms;
};

// The record of a row. Fixed layout: each field right-justified at its columns, the fields
// 1-6, 8-15, 18-24, 25-31, 33-36, 38-41, 44-49, 51-55, 58-63, 65-69 and 76-78, each kept apart
// from the field before it, the norms blank when the S.D. of all persons is 0. CSV: one field
// for each name of the column heading, every number in full, the norm fields empty when they are
// blank in the fixed record.
std::string score_record(const ScoreRow& r, int d, char layout) {
    const bool csv = layout == 'Y' || layout == 'T';
    std::string line;
    auto gap = [&](std::size_t blanks) {
        if (csv) line += ',';
        else line.append(blanks, ' ');
    };
    auto norm = [&](std::int32_t n) {
        if (r.norms.normed) append_integer_field(line, n, 4, csv);
        else if (!csv) line.append(4, ' ');
    };
    const ScoreNormRow& n = r.norms;
    append_integer_field(line, r.score, 6, csv);
    gap(1);
    append_number_field(line, r.measure, 8, d, csv);
    gap(2);
    append_number_field(line, r.error, 7, d, csv);
    gap(0);
    append_number_field(line, r.information, 7, d, csv);
    gap(1);
    norm(n.norm);
    gap(1);
    norm(n.norm_error);
    gap(2);
    append_integer_field(line, n.count, 6, csv);
    gap(1);
    append_number_field(line, n.percent, 5, 1, csv);
    gap(2);
    append_integer_field(line, n.cumulative, 6, csv);
    gap(1);
    append_number_field(line, n.cumulative_percent, 5, 1, csv);
    gap(6);
    append_integer_field(line, n.percentile, 3, csv);
    if (csv) compress_csv_line(line, layout);
    return line;
}

}  // namespace

void write_person_score_file(Run& run, const OutputSettings& s, const AnalysisArrays& a) {
    if (run.host) run.host->write_text_window_line(msg::kCalculatingScoreMeasures);
    const TestScoreRange r = test_score_range(a);
    if (r.range <= 0) return;
    const ScoreRows rows = person_measures_for_scores(run, r);
    if (run.host) run.host->write_text_window_line(msg::kComputingScoreFrequencies);
    const auto frequencies = score_frequencies(a, rows.measure, s.uscale);
    // Measures that do not rise with the score are a fault of the search: the file is not
    // written, so the earlier file of its name stays, and the run names it as not written.
    if (!frequencies) {
        show_message_line(run, msg::kScoreSortSequenceError);
        note_output_file_failure(run, std::string(msg::kScoreTableOutOfOrder) + std::string(trim(s.scfile)));
        return;
    }
    OutputFile file(run, s.scfile);
    if (!file.open(msg::kMenuEditScfile)) return;
    if (heading_lines(s)) write_headings(file, run, s);
    const std::vector<ScoreNormRow> norms = score_norm_rows(a, rows.measure, rows.error, *frequencies);
    const int d = measure_decimals(s);
    for (std::int32_t k = 0; k <= r.range && file.ok(); ++k) {
        const auto at = static_cast<std::size_t>(k);
        const ScoreRow row{r.bottom + k, rows.measure[at], rows.error[at], rows.information[at], norms[at]};
        file.write(score_record(row, d, s.csv));
    }
    file.close();
}

}  // namespace korvelan
