#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/input/record_alignment.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/numtext.h"
#include "engine/run/report_line.h"
#include "engine/run/text_columns.h"
#include "engine/run/user_text.h"

namespace korvelan {

namespace {

constexpr unsigned kEveryUnit = 15;

std::string number(std::int64_t n) {
    return std::string(trim(int_to_text_left(n)));
}

// ---- the decision from the fits

// The unit of a set that is read when the set allows several: characters first, as documented.
std::size_t preferred(unsigned set) {
    return set & 1u ? 0 : set & 2u ? 1 : set & 4u ? 2 : 3;
}

bool votes_at_all(const RecordFits& fits, std::size_t r) {
    for (const auto& f : fits)
        if (!f[r].own_unit) return false;
    return true;
}

// Where the records end: the line end the most records share in one unit (the ASCII records
// share theirs in every unit); between units where as many share an end, the one where the
// layout ends the responses, else the one whose readings show the fewest columns that rule them
// out, else the one whose readings leave the fewest responses blank.
std::int32_t common_end(const RecordFits& fits, std::size_t records) {
    std::int32_t best_end = -1, best_count = 0;
    std::int64_t best_blanks = 0, best_evidence = 0;
    std::vector<std::int32_t> count;
    for (const auto& f : fits) {
        count.assign(static_cast<std::size_t>(kRecordWidth) + 1, 0);
        std::int64_t blanks = 0, evidence = 0;
        std::int32_t end = -1, most = 0;
        for (std::size_t r = 0; r < records; ++r) {
            if (!votes_at_all(fits, r)) continue;
            blanks += f[r].blanks;
            evidence += f[r].evidence;
            const auto e = static_cast<std::size_t>(std::clamp(f[r].end, 0, kRecordWidth));
            if (++count[e] > most) {
                most = count[e];
                end = static_cast<std::int32_t>(e);
            }
        }
        const bool better_tie = (end == fits.field_end) != (best_end == fits.field_end)
                                    ? end == fits.field_end
                                : evidence != best_evidence ? evidence < best_evidence
                                                            : blanks < best_blanks;
        if (most > best_count || (most == best_count && better_tie)) {
            best_end = end;
            best_count = most;
            best_blanks = blanks;
            best_evidence = evidence;
        }
    }
    return best_end;
}

// Whether a record ends short of the common end however it is read: the file holds lines cut
// short, so a line that ends short in one reading may be one of them.
bool cut_short(const RecordFits& fits, std::size_t r, std::int32_t end) {
    for (const auto& f : fits)
        if (f[r].end >= end) return false;
    return true;
}

// What a record says: the units it allows (every unit when it cannot tell), and those it allows
// without counting a reading that ends short against its unit.
struct Vote {
    unsigned units = kEveryUnit;
    unsigned firm = kEveryUnit;
    // What the end says of a record whose responses read alike in every unit it allows (names
    // after the items): it tells only the unit of its label, so it only chooses among the units
    // the responses of every record leave open.
    unsigned by_end_alone = kEveryUnit;
    // Every reading shows a column no right reading shows, and as many in readings that show
    // different responses.
    bool fits_none = false;
};

// The units among `among` that the end of the record leaves open: a reading whose line runs
// past the common end is ruled out firmly; one that ends short of it is ruled out when another
// reading ends there with its first response given (with a blank first response, the other
// reading may as well be one of a line whose last responses were cut).
Vote vote_by_end(const RecordFits& fits, std::size_t r, std::int32_t end, unsigned among) {
    bool clean_fit = false;
    for (std::size_t u = 0; u < fits.size(); ++u)
        if ((among >> u & 1u) && fits[u][r].end == end && !fits[u][r].lead_blank) clean_fit = true;
    Vote vote{0, 0};
    for (std::size_t u = 0; u < fits.size(); ++u) {
        if (!(among >> u & 1u)) continue;
        const std::int32_t e = fits[u][r].end;
        if (e > end) continue;
        vote.firm |= 1u << u;
        if (e == end || !clean_fit) vote.units |= 1u << u;
    }
    if (vote.firm == 0) vote.firm = among;
    if (vote.units == 0) vote.units = vote.firm;
    return vote;
}

// Whether every record whose line reads alike in every unit (an ASCII line) ends at the common
// end: where the ASCII lines end apart, the lines are not padded to one end and where they end
// says nothing.
bool ascii_lines_end_alike(const RecordFits& fits, std::size_t records, std::int32_t end) {
    for (std::size_t r = 0; r < records; ++r) {
        if (!votes_at_all(fits, r) || fits[0][r].end != fits[1][r].end ||
            fits[0][r].end != fits[2][r].end)
            continue;
        if (fits[0][r].end != end) return false;
    }
    return true;
}

// Whether the readings of record r in the units of `set` score alike.
bool score_alike(const RecordFits& fits, std::size_t r, unsigned set) {
    const std::size_t first = preferred(set);
    for (std::size_t u = 0; u < fits.size(); ++u)
        if ((set >> u & 1u) && fits[u][r].scored != fits[first][r].scored) return false;
    return true;
}

// ends_tell: the ASCII lines end where the records end, so that the line end can tell between
// readings.
Vote record_vote(const RecordFits& fits, std::size_t r, std::int32_t end, bool ends_tell) {
    if (!votes_at_all(fits, r)) return {};
    std::int32_t least = fits[0][r].evidence;
    for (const auto& f : fits) least = std::min(least, f[r].evidence);
    unsigned set = 0;
    for (std::size_t u = 0; u < fits.size(); ++u)
        if (fits[u][r].evidence == least) set |= 1u << u;
    // Readings that show the same responses cannot be told apart by where the line ends.
    bool differ = false;
    const std::size_t first = preferred(set);
    for (std::size_t u = 0; u < fits.size(); ++u)
        if ((set >> u & 1u) && fits[u][r].field != fits[first][r].field) differ = true;
    if (!differ) return Vote{set, set, vote_by_end(fits, r, end, set).units};
    Vote vote = vote_by_end(fits, r, end, set);
    // Where every reading shows a column no right reading shows, the record fits no unit when
    // its readings score apart and the line end does not leave readings that score alike.
    vote.fits_none =
        least > 0 && !score_alike(fits, r, set) && !(ends_tell && score_alike(fits, r, vote.units));
    return vote;
}

// Of the units `among` that the records' responses leave open, the one every record's end
// allows where they all allow one; else the first of them.
ColumnUnit unit_of_ends(const RecordFits& fits, const std::vector<Vote>& votes, std::int32_t end,
                        unsigned among) {
    if (!ascii_lines_end_alike(fits, votes.size(), end)) return kUnits[preferred(among)];
    unsigned agreed = among;
    for (const Vote& vote : votes)
        if (vote.by_end_alone != 0) agreed &= vote.by_end_alone;
    return kUnits[preferred(agreed == 0 ? among : agreed)];
}

[[noreturn]] void stop_not_alike(Run& run, const std::string& name, const RecordFits& fits,
                                 std::size_t r, unsigned set, std::size_t other,
                                 unsigned other_set) {
    fatal_message(run, msg::kRecordsNotAlignedAlike + number(static_cast<std::int64_t>(r) + 1) +
                           msg::kRecordsNotAlignedLine + number(fits[0][r].line) +
                           msg::kRecordsNotAlignedOf + name + msg::kRecordsNotAlignedLinesUp +
                           msg::kColumnUnitWords[preferred(set)] + msg::kRecordsNotAlignedOther +
                           number(static_cast<std::int64_t>(other) + 1) +
                           msg::kRecordsNotAlignedLine + number(fits[0][other].line) +
                           msg::kRecordsNotAlignedIn + msg::kColumnUnitWords[preferred(other_set)] +
                           msg::kRecordsNotAlignedPad);
}

// What rules out each unit the record was read in: how many item columns hold no code, and of
// them how many a piece of a character.
[[noreturn]] void stop_fits_none(Run& run, const std::string& name, const RecordFits& fits,
                                 std::size_t r) {
    std::string text = msg::kRecordNotUtf8 + number(static_cast<std::int64_t>(r) + 1) +
                       msg::kRecordNotUtf8Line + number(fits[0][r].line) + msg::kRecordNotUtf8Of +
                       name + msg::kRecordFitsNoUnit;
    for (std::size_t u = 0; u < (fits.mixed_read ? fits.size() : fits.size() - 1); ++u) {
        const RecordFit& f = fits[u][r];
        text += (u == 0 ? msg::kFitsNoUnitReadBy : msg::kFitsNoUnitBy) +
                std::string(msg::kColumnUnitWords[u]) + ", " + number(f.evidence) +
                msg::kFitsNoUnitNoCode;
        if (f.splits > 0)
            text += msg::kFitsNoUnitPieces + number(f.splits) + msg::kFitsNoUnitPiecesTail;
    }
    fatal_message(run, text + msg::kFitsNoUnitMend);
}

// Once on the screen and once in the report (show_message_line would write a batch run's report
// line too).
void say(Run& run, const std::string& text) {
    if (run.host) run.host->write_text_window_line(text);
    write_report_text(run, text);
}

// " RECORD n (line l) OF name" and the tail.
void say_record(Run& run, const std::string& name, std::int64_t record, std::int64_t line,
                const char* tail) {
    say(run, msg::kRecordNotUtf8 + number(record) + msg::kRecordNotUtf8Line + number(line) +
                 msg::kRecordNotUtf8Of + name + tail);
}

std::string unit_words(std::size_t u) {
    std::string words = msg::kColumnUnitWords[u];
    uppercase_whole_string(words);
    return words;
}

// Where no record tells the unit, the file is read in the common one; the first record whose
// responses read otherwise in another unit is named once, with the units it reads otherwise in
// (by bytes with a character a response only where that reading differs from the bytes one).
void warn_cannot_tell(Run& run, const std::string& name, const RecordFits& fits,
                      std::size_t records, ColumnUnit chosen) {
    const auto c = static_cast<std::size_t>(chosen);
    for (std::size_t r = 0; r < records; ++r) {
        if (!votes_at_all(fits, r)) continue;
        std::vector<std::size_t> differ;
        for (std::size_t u = 0; u < (fits.mixed_read ? fits.size() : fits.size() - 1); ++u)
            if (u != c && fits[u][r].scored != fits[c][r].scored &&
                (u != 3 || fits[3][r].scored != fits[1][r].scored))
                differ.push_back(u);
        if (differ.empty()) continue;
        std::string text = msg::kRecordCannotTellWarning +
                           number(static_cast<std::int64_t>(r) + 1) + msg::kRecordNotUtf8Line +
                           number(fits[0][r].line) + msg::kRecordNotUtf8Of + name +
                           msg::kRecordCannotTellUnit + unit_words(c);
        for (std::size_t k = 0; k < differ.size(); ++k)
            text += (k == 0                   ? msg::kCannotTellBy
                     : k + 1 == differ.size() ? msg::kCannotTellAndBy
                                              : msg::kCannotTellOtherBy) +
                    unit_words(differ[k]);
        say(run, text + msg::kCannotTellDiffer);
        return;
    }
}

// The unit every vote allows; with none that all allow, the one the most votes allow. In a file
// that holds lines cut short, a record that tells only by ending short in one reading gives way
// to the records that tell firmly.
ColumnUnit unit_of_votes(Run& run, const std::string& name, const RecordFits& fits) {
    const std::size_t records =
        std::min({fits[0].size(), fits[1].size(), fits[2].size(), fits[3].size()});
    const std::int32_t end = common_end(fits, records);
    const bool ends_tell = ascii_lines_end_alike(fits, records, end);
    std::vector<Vote> votes(records);
    bool cut = false;
    unsigned firmly = kEveryUnit;
    for (std::size_t r = 0; r < records; ++r) {
        votes[r] = record_vote(fits, r, end, ends_tell);
        cut = cut || (votes_at_all(fits, r) && cut_short(fits, r, end));
        if (votes[r].units == votes[r].firm) firmly &= votes[r].firm;
    }
    // The first record of each set of units voted for.
    std::array<std::size_t, kEveryUnit + 1> first_of;
    first_of.fill(records);
    std::array<std::int64_t, 4> allowed{};
    unsigned agreed = kEveryUnit;
    bool told = false;
    for (std::size_t r = 0; r < records; ++r) {
        unsigned set = votes[r].units;
        if (cut && set != votes[r].firm && (set & firmly) == 0) set = votes[r].firm;
        if (votes[r].fits_none || set == kEveryUnit || set == 0) continue;
        told = true;
        for (unsigned other = 1; other < kEveryUnit; ++other)
            if ((other & set) == 0 && first_of[other] < records)
                stop_not_alike(run, name, fits, r, set, first_of[other], other);
        if (first_of[set] == records) first_of[set] = r;
        for (std::size_t u = 0; u < allowed.size(); ++u) allowed[u] += set >> u & 1u;
        agreed &= set;
    }
    // A record that fits no unit is read in the unit the other records tell, where its line
    // end allows it (among units the others allow alike, one it allows); else it stops the run.
    for (const Vote& vote : votes)
        if (vote.fits_none && (agreed & vote.units) != 0) agreed &= vote.units;
    ColumnUnit chosen = agreed != 0 ? unit_of_ends(fits, votes, end, agreed) : kUnits[0];
    if (agreed == 0) {
        std::size_t best = 0;
        for (std::size_t u = 1; u < allowed.size(); ++u)
            if (allowed[u] > allowed[best]) best = u;
        chosen = kUnits[best];
    }
    for (std::size_t r = 0; r < records; ++r)
        if (votes[r].fits_none &&
            (!told || !(votes[r].units >> static_cast<unsigned>(chosen) & 1u)))
            stop_fits_none(run, name, fits, r);
    if (!told) warn_cannot_tell(run, name, fits, records, chosen);
    return chosen;
}

// What the UTF-8 records of a file in a one-byte code page tell: the first read by characters
// (its readings tell so), and whether one tells bytes or reads otherwise by characters without
// telling. A line of a code page can be valid UTF-8 by chance (Windows-1250 "ÓŁ", Windows-1252
// "É" and a no-break space): read by characters it shows its responses off or ends short of the
// other records, and tells bytes.
struct Utf8Records {
    std::size_t by_characters;  // the first, or the count of records
    std::size_t untold;         // the first that reads otherwise by characters without telling
    bool by_bytes = false;
};

Utf8Records utf8_records(const RecordFits& fits) {
    const std::size_t records = std::min(fits[0].size(), fits[1].size());
    const std::int32_t end = common_end(fits, records);
    const bool ends_tell = ascii_lines_end_alike(fits, records, end);
    Utf8Records told{records, records};
    for (std::size_t r = 0; r < records; ++r) {
        const RecordFit &c = fits[0][r], &b = fits[1][r];
        if (!votes_at_all(fits, r) || (c.field == b.field && c.end == b.end)) continue;
        const Vote vote = record_vote(fits, r, end, ends_tell);
        unsigned units = vote.fits_none ? 0u : vote.units;
        if (c.field == b.field) units = ends_tell ? vote.by_end_alone : kEveryUnit;
        const bool characters = (units & 1u) != 0 && (units & 2u) == 0;
        const bool bytes = (units & 2u) != 0 && (units & 1u) == 0;
        told.by_bytes = told.by_bytes || bytes;
        if (!characters && !bytes && c.scored != b.scored && told.untold == records)
            told.untold = r;
        if (characters && told.by_characters == records) told.by_characters = r;
    }
    return told;
}

[[noreturn]] void stop_two_codings(Run& run, const std::string& name, const FileSurvey& survey,
                                   std::int64_t utf8_record, std::int64_t utf8_line) {
    fatal_message(
        run, msg::kRecordsInTwoCodings + name + msg::kTwoCodingsHolds + number(survey.valid) +
                 msg::kTwoCodingsUtf8 + number(survey.invalid) + msg::kTwoCodingsOther +
                 number(utf8_record) + msg::kRecordsNotAlignedLine + number(utf8_line) +
                 msg::kTwoCodingsInUtf8 + number(survey.other_record) +
                 msg::kRecordsNotAlignedLine + number(survey.other_line) + msg::kTwoCodingsNot);
}

// The unit of a file in a one-byte code page: a byte a column as it always was, but for its
// UTF-8 records where they tell they are read a character a column (the first named once).
// Where UTF-8 records tell characters and others bytes, no unit reads both: the run stops. A
// UTF-8 record that cannot tell keeps the file a byte a column, named where its responses read
// otherwise by characters.
ColumnUnit code_page_unit(Run& run, const std::string& name, const FileSurvey& survey,
                          const RecordFits& fits) {
    const Utf8Records told = utf8_records(fits);
    const std::size_t records = std::min(fits[0].size(), fits[1].size()), r = told.by_characters;
    if (r < records && told.by_bytes)
        stop_two_codings(run, name, survey, static_cast<std::int64_t>(r) + 1, fits[0][r].line);
    if (told.untold < records) {
        say(run, msg::kRecordCannotTellWarning +
                     number(static_cast<std::int64_t>(told.untold) + 1) + msg::kRecordNotUtf8Line +
                     number(fits[0][told.untold].line) + msg::kRecordNotUtf8Of + name +
                     msg::kRecordCannotTellUnit + unit_words(1) + msg::kCannotTellBy +
                     unit_words(0) + msg::kCannotTellDiffer);
        return ColumnUnit::Bytes;
    }
    if (r == records) return ColumnUnit::Bytes;
    const std::int64_t line = fits[0][r].line;
    if (line != survey.stray_line)
        say_record(run, name, static_cast<std::int64_t>(r) + 1, line, msg::kRecordUtf8Tail);
    if (survey.stray > 0)
        say_record(run, name, survey.stray_record, survey.stray_line, msg::kRecordStrayBytesTail);
    return ColumnUnit::CodePage;
}

void read_all_fits(Run& run, int unit, std::int64_t first_line, const RecordFitReader& read_fits,
                   std::int32_t field_end, RecordFits& fits) {
    read_fits(run, unit, first_line, fits);
    // A reader that cannot read by bytes with a character a response reads that way as by bytes.
    fits.mixed_read = fits[3].size() == fits[1].size();
    if (!fits.mixed_read) fits[3] = fits[1];
    if (fits.field_end < 0) fits.field_end = field_end;
}

}  // namespace

void say_code_page(Run& run) {
    const std::string text = code_page_line(run);
    if (!text.empty()) say(run, text);
}

ColumnUnit decide_column_unit(Run& run, int unit, std::int64_t first_line, const std::string& name,
                              const RecordFitReader& read_fits, std::int32_t field_end,
                              std::int32_t lines_per_record) {
    const FileSurvey survey = survey_file(run, unit, first_line, lines_per_record);
    // A one-byte code page reads a byte a column, as it always has; but where near as many lines
    // are UTF-8 (a code page's letters read as UTF-8 only now and then), no count tells the
    // file's coding.
    if (survey.code == FileSurvey::Code::OneByte) {
        if (survey.valid * 3 >= survey.invalid * 2)
            stop_two_codings(run, name, survey, survey.utf8_record, survey.utf8_line);
        if (survey.valid == 0) return ColumnUnit::Bytes;
        RecordFits fits;
        read_all_fits(run, unit, first_line, read_fits, field_end, fits);
        return code_page_unit(run, name, survey, fits);
    }
    if (survey.code == FileSurvey::Code::Ascii) return ColumnUnit::Characters;
    if (survey.odd_record > 0)
        say_record(run, name, survey.odd_record, survey.odd_line, msg::kRecordNotUtf8Tail);
    if (survey.stray > 0)
        say_record(run, name, survey.stray_record, survey.stray_line, msg::kRecordStrayBytesTail);
    RecordFits fits;
    read_all_fits(run, unit, first_line, read_fits, field_end, fits);
    const ColumnUnit chosen = unit_of_votes(run, name, fits);
    if (chosen != ColumnUnit::Characters)
        say(run, (label_unit(chosen) == ColumnUnit::Bytes ? msg::kRecordsAlignedInBytes
                                                          : msg::kRecordsAlignedInScreenColumns) +
                     name);
    return chosen;
}

}  // namespace korvelan
