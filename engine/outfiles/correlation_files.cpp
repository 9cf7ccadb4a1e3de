/*
 * Writes the person or item correlation file, with one record per pair that the correlation
 * service passes to the callback: two entry numbers and their correlation. In the fixed layout
 * each number takes ten columns. The CSV layout separates the fields by commas and then compresses
 * the line. Nothing is written when the service is absent, cannot prepare the side, or the file
 * does not open.
 */
#include "engine/outfiles/correlation_files.h"

#include "engine/outfiles/output_frame.h"
#include "engine/run/message_texts.h"
#include "engine/run/numtext.h"

namespace korvelan {

std::string correlation_file_line(const OutputSettings& s, std::int32_t i, std::int32_t j, double r) {
    const bool csv = is_csv(s);
    std::string line;
    append_entry_number(line, i, csv ? 1 : 10);
    if (csv) line += ',';
    append_entry_number(line, j, csv ? 1 : 10);
    if (csv) line += ',';
    // The correlation is narrowed to float and shown with 2 decimals in a 10-column field.
    append_number_field(line, static_cast<float>(r), 10, 2, csv);
    if (csv) compress_csv_line(line, s.csv);
    return line;
}

void write_correlation_file(Run& run, const OutputSettings& s, OutputServices& services, Entity side) {
    if (!services.correlations || !services.correlations->prepare(side)) return;
    const bool persons = side == Entity::Person;
    const std::string word(trim(persons ? s.person_word : s.item_word));
    if (!run.rs.report_closed && run.host)
        run.host->write_text_window_line(msg::kWritingPrefix + word + msg::kCorrelationFileDots);
    OutputFile file(run, persons ? s.pcorfile : s.icorfile);
    if (!file.open(msg::kMenuEdit + word + (persons ? msg::kMenuEditPcorfile : msg::kMenuEditIcorfile))) return;
    // The callback returns each write's result to for_each_pair.
    services.correlations->for_each_pair(side, [&](std::int32_t i, std::int32_t j, double r) {
        return file.write(correlation_file_line(s, i, j, r));
    });
    file.close();
}

}  // namespace korvelan
