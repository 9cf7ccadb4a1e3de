/*
 * Parses the Graphs program's start-up arguments and keeps a session over one work file.
 * GraphsSession rereads the file only when its stamp differs from the one last read. It then
 * computes curves for the current group and resets the graph settings and the view range from
 * them. curves_drawn and current_label index the groups with current_group as clamped by the last
 * load_and_compute.
 */
#include "graphs/session.h"

#include <algorithm>

#include "engine/run/numtext.h"

namespace korvelan::graphs {

// Arguments are joined with single blanks. None gives the default path and a single word is the
// path. Otherwise the first word's leading number gives the graph type, rounded by round_half_even
// within 1 and kGraphTypes, and the rest is the path. So "2  my file.txt" gives type 2 and path
// "my file.txt".
StartRequest parse_command_line(const std::vector<std::string>& args, const std::string& default_path) {
    StartRequest r;
    std::string line;
    for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
    if (line.empty()) {
        r.path = default_path;
        return r;
    }
    // Trimming first keeps a leading blank from making an empty first word.
    const std::string trimmed(korvelan::trim(line));
    const std::size_t blank = trimmed.find(' ');
    if (blank == std::string::npos) {
        r.path = trimmed;
        return r;
    }
    r.graph_type = round_half_even(leading_number(std::string_view(trimmed).substr(0, blank)), 1, kGraphTypes);
    r.path = std::string(korvelan::trim_left(std::string_view(trimmed).substr(blank)));
    return r;
}

std::string start_up_message(const StartRequest& request, bool arguments_given) {
    // An existing file, one that has a stamp, gives an empty message.
    if (file_stamp(request.path)) return "";
    if (!arguments_given) return "Please start this with the Graphs menu in Korvelan or Sorvante";
    return "Korvelan Graphs: File not found: " + request.path;
}

std::string graphs_title(const std::string& path) {
    // The last nine characters of the path.
    const std::size_t count = korvelan::character_count(path);
    // Counts characters, not bytes, so "/tmp/work/graph.txt" gives "Graphs graph.txt" and a
    // multibyte character is not split.
    return "Graphs " + path.substr(count > 9 ? korvelan::character_offset(path, count - 9) : 0);
}

GraphsSession::GraphsSession(std::string path, int type) : graph_type(type), path_(std::move(path)) {}

bool GraphsSession::file_changed() const {
    const std::optional<FileStamp> now = file_stamp(path_);
    // A file without a stamp counts as unchanged, so the old data stays. Before the first read
    // stamp_ is empty, so any existing file counts as changed.
    return now && now != stamp_;
}

std::string GraphsSession::load_and_compute() {
    if (file_changed()) {
        // The stamp is taken before reading, so a write during the read leaves a different stamp
        // and the file is read again next time.
        const std::optional<FileStamp> before = file_stamp(path_);
        GraphsData read;
        UnreadableLine unreadable;
        const ReadOutcome outcome = read_work_file(path_, read, &unreadable);
        // On failure the previous data and stamp are kept and the message is returned.
        if (outcome != ReadOutcome::Read) return read_outcome_message(outcome, path_, unreadable);
        data_ = std::move(read);
        stamp_ = before;
    }
    // With no groups nothing is computed and computed_ keeps its old value.
    if (data_.groups.empty()) return "";
    current_group = std::clamp(current_group, 1, group_count());
    curves_ = compute_group_curves(data_, current_group);
    computed_ = true;
    const GraphsGroup& g = data_.groups[static_cast<std::size_t>(current_group - 1)];
    // Every call resets the settings and the view range, replacing any the user changed.
    reset_graph_type_settings(settings, g, curves_.grid.maximum_information);
    view_low = x_low_value = curves_.grid.view_low;
    view_high = x_high_value = curves_.grid.view_high;
    view_division = curves_.grid.view_division;
    return "";
}

bool GraphsSession::curves_drawn() const {
    return computed_ && !data_.groups.empty() &&
           group_computed(data_.groups[static_cast<std::size_t>(current_group - 1)]);
}

const std::string& GraphsSession::current_label() const {
    // Returned by reference when there is no label, so it must outlive every caller.
    static const std::string none;
    if (!computed_ || data_.groups.empty()) return none;
    return data_.groups[static_cast<std::size_t>(current_group - 1)].label;
}

}  // namespace korvelan::graphs
