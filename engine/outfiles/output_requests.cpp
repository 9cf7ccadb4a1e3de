/*
 * Maps one-letter request codes to output files and runs their writers. kRegistry pairs each code
 * with its keyword, dialog title, whether CSV= and HLINES= apply, and a writer of the common
 * OutputWriter signature; the thin wrappers here adapt writers that take other parameters.
 * name_setting finds the file-name setting of a code. write_named_output_files walks
 * kEndOfRunOrder at the end of estimation, skipping unnamed files and paths already written in the
 * same pass. serve_output_file_request writes one file on demand through the host after a save
 * dialog.
 */
#include "engine/outfiles/output_requests.h"

#include <filesystem>

#include "engine/outfiles/correlation_files.h"
#include "engine/outfiles/data_file_requests.h"
#include "engine/outfiles/measure_files.h"
#include "engine/outfiles/step_files.h"
#include "engine/run/file_units.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/numtext.h"

namespace korvelan {

// Adapts the measure-file writer, which needs only the record service, to the registry signature;
// each wrapper below does the same for its writer.
void write_person_measure_file(Run& run, const OutputSettings& s, const AnalysisArrays& a,
                               OutputServices& services) {
    write_measure_file(run, s, a, *services.records, Entity::Person);
}

void write_item_measure_file(Run& run, const OutputSettings& s, const AnalysisArrays& a,
                             OutputServices& services) {
    write_measure_file(run, s, a, *services.records, Entity::Item);
}

// The step files need no services, so the parameter is left unnamed.
void write_step_measure_file_request(Run& run, const OutputSettings& s, const AnalysisArrays& a,
                                     OutputServices&) {
    write_step_measure_file(run, s, a);
}

void write_item_step_file_request(Run& run, const OutputSettings& s, const AnalysisArrays& a,
                                  OutputServices&) {
    write_item_step_file(run, s, a);
}

void write_probability_curve_file_request(Run& run, const OutputSettings& s,
                                          const AnalysisArrays& a, OutputServices& services) {
    write_probability_curve_file(run, s, a, *services.curves);
}

void write_item_correlation_file(Run& run, const OutputSettings& s, const AnalysisArrays&,
                                 OutputServices& services) {
    write_correlation_file(run, s, services, Entity::Item);
}

void write_person_correlation_file(Run& run, const OutputSettings& s, const AnalysisArrays&,
                                   OutputServices& services) {
    write_correlation_file(run, s, services, Entity::Person);
}

namespace {

// Neither 'R' nor 'U' appears in kEndOfRunOrder, so RFILE= and the unfolded file are written only
// on request. 'U' has no keyword or title, and its name lives only in
// OutputSettings::unfolded_file. RFILE=, GUFILE=, SIFILE= and 'U' take neither CSV= nor HLINES=,
// while ICORFILE= and PCORFILE= take CSV= only.
constexpr OutputFileKind kRegistry[] = {
    {'P', "PFILE=", msg::kTitlePfile, true, true, write_person_measure_file},
    {'I', "IFILE=", msg::kTitleIfile, true, true, write_item_measure_file},
    {'S', "SFILE=", msg::kTitleSfile, true, true, write_step_measure_file_request},
    {'J', "ISFILE=", msg::kTitleIsfile, true, true, write_item_step_file_request},
    {'G', "GRFILE=", msg::kTitleGrfile, true, true, write_probability_curve_file_request},
    {'R', "RFILE=", msg::kTitleRfile, false, false, write_scored_response_file_request},
    {'X', "XFILE=", msg::kTitleXfile, true, true, write_observation_file_request},
    {'C', "SCFILE=", msg::kTitleScfile, true, true, write_person_score_file_request},
    {'D', "DISFILE=", msg::kTitleDisfile, true, true, write_distractor_file_request},
    {'1', "ICORFILE=", msg::kTitleIcorfile, true, false, write_item_correlation_file},
    {'2', "PCORFILE=", msg::kTitlePcorfile, true, false, write_person_correlation_file},
    {'Y', "GUFILE=", msg::kTitleGufile, false, false, write_guttmanized_file_request},
    {'Z', "SIFILE=", msg::kTitleSifile, false, false, write_simulated_data_file_request},
    {'U', "", "", false, false, write_unfolded_data_file_request},
};

// Whether the name names a file in the list (written as it stands or by another path); if not,
// the name joins the list.
bool names_taken_file(std::vector<std::string>& taken, const std::string& name) {
    std::error_code ec;
    // Normalizing makes "out/../a.txt" and "a.txt" equal as text. equivalent then catches other
    // spellings of an existing file, and reports false when either path does not exist yet.
    const std::string full = std::filesystem::absolute(name, ec).lexically_normal().string();
    for (const std::string& other : taken) {
        std::error_code e;
        if (other == full || std::filesystem::equivalent(full, other, e)) return true;
    }
    // Only a name not yet taken joins the list, so the first file written under a path keeps it.
    taken.push_back(full);
    return false;
}

// The order in which the estimation writes the files named in the control file.
constexpr std::string_view kEndOfRunOrder = "PISJCGD12YZX";

}  // namespace

std::span<const OutputFileKind> output_file_kinds() { return kRegistry; }

const OutputFileKind* find_output_file_kind(char code) {
    for (const OutputFileKind& k : kRegistry)
        if (k.code == code) return &k;
    return nullptr;
}

namespace {
// Serves both OutputSettings and ControlVariables through their members of the same names. The
// return type follows &s.pfile, so a const settings object gives a pointer to const. 'U' and any
// unknown code give nullptr.
template <typename Settings>
auto name_setting(Settings& s, char code) -> decltype(&s.pfile) {
    switch (code) {
        case 'P': return &s.pfile;
        case 'I': return &s.ifile;
        case 'S': return &s.sfile;
        case 'J': return &s.isfile;
        case 'G': return &s.grfile;
        case 'R': return &s.rfile;
        case 'X': return &s.xfile;
        case 'C': return &s.scfile;
        case 'D': return &s.disfile;
        case '1': return &s.icorfile;
        case '2': return &s.pcorfile;
        case 'Y': return &s.gufile;
        case 'Z': return &s.sifile;
        default: return nullptr;
    }
}
}  // namespace

std::string* output_file_name_setting(OutputSettings& s, char code) {
    // Only OutputSettings holds the unfolded file's name, so 'U' is answered here; the
    // ControlVariables overload gives nullptr for it.
    return code == 'U' ? &s.unfolded_file : name_setting(s, code);
}
std::string* output_file_name_setting(ControlVariables& cv, char code) { return name_setting(cv, code); }

void name_output_files_not_written(Run& run, const OutputSettings& s) {
    for (char code : kEndOfRunOrder) {
        const OutputFileKind* kind = find_output_file_kind(code);
        const std::string* name = name_setting(s, code);
        // Codes without a registry entry or a set name are passed over, and a name of blanks
        // counts as unset.
        if (!kind || !name || trim(*name).empty()) continue;
        const std::string line = std::string(msg::kOutputFileNotWrittenStopped) + kind->keyword +
                                 std::string(trim(*name));
        // In batch mode nobody sees the run go on: the earlier files of these names must not
        // pass for this run's, so the run fails.
        if (run.rs.batch) note_output_file_failure(run, line);
        else show_message_line(run, line);
    }
}

void write_named_output_files(Run& run, const OutputSettings& s, const AnalysisArrays& a,
                              OutputServices& services) {
    if (run.rs.finish_iterating) return;
    // The list starts empty on each call, so collisions are checked only among the files of this
    // pass.
    std::vector<std::string> taken;
    for (char code : kEndOfRunOrder) {
        const OutputFileKind* kind = find_output_file_kind(code);
        const std::string* name = name_setting(s, code);
        if (!kind || !kind->writer || !name || trim(*name).empty()) continue;
        // A second file of a name the run already wrote would silently replace the first.
        if (names_taken_file(taken, std::string(trim(*name)))) {
            // The colliding file is reported and skipped while the remaining codes still run, so
            // one clash costs only that file.
            note_output_file_failure(run, std::string(msg::kOutputOverOutput) + std::string(trim(*name)));
            continue;
        }
        kind->writer(run, s, a, services);
    }
}

bool serve_output_file_request(Run& run, OutputSettings& s, const AnalysisArrays& a,
                               OutputServices& services, char code) {
    const OutputFileKind* kind = find_output_file_kind(code);
    std::string* setting = output_file_name_setting(s, code);
    // Returns false only when the code cannot be served at all: an unknown code, one without a
    // writer or setting, or a run with no host. Every later outcome returns true as handled,
    // including a blank answer or a refused name.
    if (!kind || !kind->writer || !setting || !run.host) return false;
    const std::string answer(trim(run.host->prompt_for_file_name(
        kind->dialog_title, run.host->initial_settings().filter, FilePromptMode::Save)));
    if (answer.empty()) return true;
    // A clash with an input or report file is shown as a message rather than noted as an
    // output-file failure.
    if (names_input_or_report_file(run, answer)) {
        show_message_line(run, std::string(msg::kOutputOverInput) + answer);
        return true;
    }
    run.rs.io_status = run.host->create_output_file(answer);
    if (run.rs.io_status != 0) {
        report_file_error(run, answer, 'O');
        return true;
    }
    *setting = answer;
    const bool report_closed = run.rs.report_closed;
    // Forcing report_closed makes OutputFile::open use the host file just created instead of
    // opening unit 8. The saved value is restored once the writer returns.
    run.rs.report_closed = true;  // the lines go to the host's file
    kind->writer(run, s, a, services);
    run.rs.report_closed = report_closed;
    // The host file is closed here, after the writer, because OutputFile::close closes only a unit
    // it opened itself.
    run.host->close_file_handle();
    run.host->run_program_with_argument(run.host->initial_settings().editor, answer);
    return true;
}

}  // namespace korvelan
