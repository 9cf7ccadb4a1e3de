/*
 * Counts the subsets of persons and items that their responses link, and, when there is more than
 * one, reports the lowest-numbered person and item of each. SubsetWalk takes each unplaced person
 * as the seed of a new subset and records, for each item, which end of its scale the subset has
 * seen. It then sweeps the later unplaced persons again and again, adding each one whose responses
 * compare with the subset both upward and downward, or who is anchored with an anchored subset,
 * and widens the marks with that person's responses. An item joins the subset in which its mark
 * first becomes kBoth. Responses come from the in-memory image when it holds them, else from the
 * work file, one person at a time.
 */
#include "engine/estimation/subsets.h"

#include <algorithm>
#include <new>

#include "engine/estimation/entry_marks.h"
#include "engine/run/message_texts.h"
#include "engine/run/messages.h"
#include "engine/run/report_line.h"

namespace korvelan {

namespace {

// What the current subset has seen of an item: nothing yet, its bottom category, its top
// category, or both ends or a middle category.
constexpr char kNoMark = ' ';
constexpr char kLow = 'L';
constexpr char kHigh = 'H';
// kBoth is final: update_marks never changes it and the item has its subset.
constexpr char kBoth = 'B';

class SubsetWalk {
  public:
    // All arrays are 1-based with element 0 unused; scores_ is the work-file buffer of layout.ni
    // scores (at least 1), filled with kMissingScore.
    SubsetWalk(Run& run, WorkFiles& files, const ConnectivityInputs& in, std::int32_t ni)
        : run_(run),
          files_(files),
          in_(in),
          ni_(ni),
          person_subset_(static_cast<std::size_t>(in.np) + 1, 0),
          item_subset_(static_cast<std::size_t>(ni) + 1, 0),
          mark_(static_cast<std::size_t>(ni) + 1, kNoMark),
          scores_(static_cast<std::size_t>(std::max(files.layout.ni, 1)), kMissingScore) {}

    std::int32_t run_walk();
    void report(std::int32_t subsets);

  private:
    std::int8_t person_status(std::int32_t p) const {
        // The prox mark is stripped before the status is tested for being above 0.
        return status_without_prox_mark(in_.person_status[static_cast<std::size_t>(p)]);
    }
    bool person_takes_part(std::int32_t p) const { return person_status(p) > 0; }
    bool item_takes_part(std::int32_t i) const {
        return in_.item_status[static_cast<std::size_t>(i)] > 0;
    }
    std::int32_t group(std::int32_t i) const { return in_.item_group[static_cast<std::size_t>(i)]; }
    std::int32_t top(std::int32_t i) const {
        const std::int32_t g = group(i);
        // A group number outside group_top_category gives top -1.
        if (g < 1 || static_cast<std::size_t>(g) >= in_.group_top_category.size()) return -1;
        return in_.group_top_category[static_cast<std::size_t>(g)];
    }
    // Recoded category of the loaded person's response to item i; -1 when it takes no part.
    std::int32_t recoded(std::int32_t i) const {
        // loaded_ holds the scores 0-based, item i at i - 1.
        const std::uint8_t x = loaded_[static_cast<std::size_t>(i - 1)];
        const std::int32_t g = group(i);
        if (x == kMissingScore || g < 1 ||
            static_cast<std::size_t>(g) >= in_.group_first_slot.size())
            return -1;
        // Worked in 64 bits so the first slot plus the score cannot overflow; a recoded value
        // below -1 reads as -1.
        const std::int64_t slot =
            static_cast<std::int64_t>(in_.group_first_slot[static_cast<std::size_t>(g)]) + x;
        if (slot < 1 || slot >= static_cast<std::int64_t>(in_.category_recoded.size())) return -1;
        return std::max(in_.category_recoded[static_cast<std::size_t>(slot)], -1);
    }
    // The person's scores: from the image when it holds them, else read from the work file.
    void load(std::int32_t p) {
        const auto ni = static_cast<std::size_t>(std::max(ni_, 0));
        const std::size_t at = static_cast<std::size_t>(p - 1) * ni;
        // The image serves only when it holds all ni scores of person p at (p - 1) × ni: ni 20,
        // person 3 at 40..59.
        if (ni > 0 && at + ni <= files_.scored_response_image.size()) {
            loaded_ = files_.scored_response_image.data() + at;
            return;
        }
        // loaded_ then stays valid only until the next load overwrites scores_.
        read_person_scores_record(run_, files_, p, scores_);
        loaded_ = scores_.data();
    }
    void seed_marks(std::int32_t subset);
    bool links_up_and_down();
    bool update_marks(std::int32_t subset);
    void both_lines(const std::string& line);

    Run& run_;
    WorkFiles& files_;
    const ConnectivityInputs& in_;
    std::int32_t ni_;
    // Subset number of each person; 0 while unplaced.
    std::vector<std::int32_t> person_subset_;
    // Subset number of each item, set when its mark first becomes kBoth; 0 when it never does.
    std::vector<std::int32_t> item_subset_;
    // Marks of the current subset, reset for each seed.
    std::vector<char> mark_;
    std::vector<std::uint8_t> scores_;
    const std::uint8_t* loaded_ = nullptr;
    std::int32_t open_marks_ = 0;  // items taking part whose mark is not yet kBoth
};

// The marks of the seed person's responses.
void SubsetWalk::seed_marks(std::int32_t subset) {
    open_marks_ = 0;
    for (std::int32_t i = ni_; i >= 1; --i) {
        char& m = mark_[static_cast<std::size_t>(i)];
        m = kNoMark;
        if (!item_takes_part(i)) continue;
        // Counted open even when the seed's response is missing, whose mark stays kNoMark.
        ++open_marks_;
        const std::int32_t r = recoded(i);
        if (r < 0) continue;
        // r is 0: the bottom. Below top is a middle category, which covers both directions, so the
        // item joins now; at or above top (every category when top is -1) is kHigh.
        if (r < 1) {
            m = kLow;
        } else if (r < top(i)) {
            m = kBoth;
            --open_marks_;
            item_subset_[static_cast<std::size_t>(i)] = subset;
        } else {
            m = kHigh;
        }
    }
}

// The loaded person answers some marked item above a category the subset has seen, and some
// marked item below one: the person is compared with the subset in both directions.
bool SubsetWalk::links_up_and_down() {
    bool up = false, down = false;
    // Stops once both directions are found; items the subset has not seen give no link.
    for (std::int32_t i = ni_; i >= 1 && !(up && down); --i) {
        const char m = mark_[static_cast<std::size_t>(i)];
        if (m == kNoMark || !item_takes_part(i)) continue;
        const std::int32_t r = recoded(i);
        if (r < 0) continue;
        // Example: marks L on item 1 and H on item 2 (top 2), the person answers 1 and 0: item 1
        // gives up, item 2 gives down.
        if (r > 0 && m != kHigh) up = true;
        if (r < top(i) && m != kLow) down = true;
    }
    return up && down;
}

// Adds the loaded person's responses to the marks; true when a mark changed.
bool SubsetWalk::update_marks(std::int32_t subset) {
    bool changed = false;
    // Stops once every item taking part is kBoth, since no mark can change after that.
    for (std::int32_t i = ni_; i >= 1 && open_marks_ > 0; --i) {
        char& m = mark_[static_cast<std::size_t>(i)];
        if (m == kBoth || !item_takes_part(i)) continue;
        const std::int32_t r = recoded(i);
        if (r < 0) continue;
        char next;
        // Bottom after low stays low; a middle category, or the top after low, gives both; the top
        // after high or nothing gives high.
        if (r < 1)
            next = m == kHigh ? kBoth : kLow;  // the bottom after the top: both ends
        else if (r < top(i) || m == kLow)
            next = kBoth;
        else
            next = kHigh;
        // open_marks_ falls once per item, since kBoth items are skipped above.
        if (next == kBoth) item_subset_[static_cast<std::size_t>(i)] = subset, --open_marks_;
        if (next != m) {
            m = next;
            changed = true;
        }
    }
    return changed;
}

std::int32_t SubsetWalk::run_walk() {
    std::int32_t subsets = 0;
    for (std::int32_t p = 1; p <= in_.np; ++p) {
        // p is the lowest unplaced person taking part, so every earlier one is placed or out.
        if (!person_takes_part(p) || person_subset_[static_cast<std::size_t>(p)] != 0) continue;
        const std::int32_t s = ++subsets;
        person_subset_[static_cast<std::size_t>(p)] = s;
        std::int8_t seed_status = person_status(p);
        load(p);
        seed_marks(s);
        // Starts at p only to enter the loop; afterwards it is the last person who changed the
        // subset in a pass, 0 when none did.
        std::int32_t last_changer = p;
        bool everyone_placed = false;
        while (last_changer > 0) {
            last_changer = 0;
            std::int32_t first_outsider = 0;
            for (std::int32_t q = p + 1; q <= in_.np; ++q) {
                if (!person_takes_part(q) || person_subset_[static_cast<std::size_t>(q)] != 0)
                    continue;
                const std::int8_t q_status = person_status(q);
                load(q);
                // Two anchored persons are connected whatever their responses.
                const bool connected =
                    (seed_status == status::kAnchored && q_status == status::kAnchored) ||
                    links_up_and_down();
                if (!connected) {
                    if (first_outsider == 0) first_outsider = q;
                    continue;
                }
                person_subset_[static_cast<std::size_t>(q)] = s;
                // An anchored member makes the subset anchored from here on, which can connect
                // anchored outsiders already passed, so it counts as a change.
                if (seed_status != status::kAnchored && q_status == status::kAnchored) {
                    seed_status = status::kAnchored;
                    last_changer = q;
                }
                // A widened mark can link persons passed earlier in this pass, so another pass may
                // be needed.
                if (update_marks(s)) last_changer = q;
            }
            // No unplaced person is left after p: no later seed remains, and the whole walk ends.
            if (first_outsider == 0) {
                everyone_placed = true;
                break;
            }
            // Every outsider was tested after the last change: another pass would find no more.
            if (last_changer < first_outsider) break;
        }
        if (everyone_placed) break;
    }
    return subsets;
}

void SubsetWalk::both_lines(const std::string& line) {
    // To the host's text window when there is one, always to the report.
    if (run_.host) run_.host->write_text_window_line(line);
    write_report_text(run_, line);
}

void SubsetWalk::report(std::int32_t subsets) {
    const std::string count = std::string(trim(int_to_text_left(subsets)));
    both_lines(std::string(msg::kAmbiguouslyConnected) + count + msg::kSubsetsEnd);
    both_lines(msg::kSubsetMembers);
    std::string label;
    // label is captured by reference and read when the line is built, after the record read fills
    // it.
    auto member_line = [&](std::int32_t k, std::string_view word, std::int32_t n) {
        return std::string(msg::kSubsetWord) + std::string(trim(int_to_text_left(k))) +
               msg::kSubsetSeparator + std::string(trim(word)) + msg::kSubsetSeparator +
               std::string(trim(int_to_text_left(n))) + "  " + std::string(trim(label));
    };
    for (std::int32_t k = 1; k <= subsets; ++k) {
        // The lowest-numbered person of subset k (its seed) is listed, then its lowest-numbered
        // item; no item line appears when no item of the subset reached kBoth.
        const auto p = std::find(person_subset_.begin() + 1, person_subset_.end(), k);
        if (p != person_subset_.end()) {
            const auto n = static_cast<std::int32_t>(p - person_subset_.begin());
            read_person_name_record(run_, files_, n, label);
            both_lines(member_line(k, in_.person_word, n));
        }
        const auto i = std::find(item_subset_.begin() + 1, item_subset_.end(), k);
        if (i != item_subset_.end()) {
            const auto n = static_cast<std::int32_t>(i - item_subset_.begin());
            read_item_label_record(run_, files_, n, label);
            both_lines(member_line(k, in_.item_word, n));
        }
    }
    const std::string closing =
        std::string(msg::kAmbiguouslyConnected) + count + msg::kSubsetsListedAbove;
    both_lines(closing);
    // The closing line also becomes the run's closing note, through character_prefix with 80.
    run_.rs.closing_note = character_prefix(closing, 80);
}

}  // namespace

std::int32_t check_subset_connectivity(Run& run, WorkFiles& files, const ConnectivityInputs& in) {
    const std::int32_t ni = files.layout.ni;
    // Each array is read 1-based up to np or ni, so it must reach that index.
    const bool fits = in.np >= 0 && ni >= 0 &&
                      in.person_status.size() > static_cast<std::size_t>(in.np) &&
                      in.item_status.size() > static_cast<std::size_t>(ni) &&
                      in.item_group.size() > static_cast<std::size_t>(ni);
    if (!fits) {
        show_message_line(run, std::string(msg::kSubsetCheckNotDone) + msg::kArraysTooShort);
        // 0 means no check here, the same value a walk with no person taking part returns.
        return 0;
    }
    try {
        SubsetWalk walk(run, files, in, ni);
        const std::int32_t subsets = walk.run_walk();
        // One subset, or none, is connected and nothing is reported.
        if (subsets > 1) walk.report(subsets);
        return subsets;
    } catch (const std::bad_alloc&) {
        // Without the walk's arrays there is no check; the run must not look connected.
        show_message_line(run, std::string(msg::kSubsetCheckNotDone) + msg::kNotEnoughMemory);
        return 0;
    }
}

}  // namespace korvelan
