/*
 * Keeps the lines of the text window in one fixed byte buffer with a table of where each line
 * starts. Positions are 1-based: line k is the bytes from starts_[k] up to starts_[k + 1], stored
 * from text_[starts_[k] - 1], so each line's end is the next line's start and starts_[n_ + 1]
 * marks the end of the text. Edits move the bytes behind the changed spot with memmove and shift
 * every later start by the same amount. When the line table or the buffer would overflow, earlier
 * lines are dropped or the store starts over.
 */
#include "shell/window/text_store.h"

#include <algorithm>
#include <cstring>

namespace korvelan {

// Every start begins at 1, so each line not yet written is empty; index 0 is never used.
TextStore::TextStore()
    : text_(static_cast<std::size_t>(kCapacity)), starts_(static_cast<std::size_t>(kMaxLines) + 2, 1) {}

void TextStore::note_width(int width) { widest_ = std::max(widest_, width); }

std::string_view TextStore::line(int number) const {
    // Lines outside 1..n_ read as empty; the view points into the buffer, so later edits change
    // what it shows.
    if (number < 1 || number > n_) return {};
    const int start = starts_[static_cast<std::size_t>(number)];
    const int end = starts_[static_cast<std::size_t>(number) + 1];
    return {text_.data() + start - 1, static_cast<std::size_t>(end - start)};
}

// Only the count and the first start are reset; old bytes stay in the buffer until overwritten.
void TextStore::clear() {
    n_ = 0;
    widest_ = 0;
    starts_[1] = 1;
}

void TextStore::advance_line_count() {
    ++n_;
    if (n_ > kMaxLines) {
        n_ = 1;
        widest_ = 0;
        starts_[1] = 1;
    }
}

void TextStore::start_new_line() {
    advance_line_count();
    // The new line is empty: its end equals its start.
    starts_[static_cast<std::size_t>(n_) + 1] = starts_[static_cast<std::size_t>(n_)];
}

void TextStore::make_room(int extra, bool keep_last_line) {
    if (used() + extra <= kCapacity) return;
    // The buffer is smaller than 999 full lines: when the next text would not fit, the
    // store is emptied as it is at the 1000th line.
    if (keep_last_line && n_ > 0) {
        // Only the last line is kept, moved to the buffer's front, so the widest line is now that
        // one.
        keep_lines_from(n_);
        widest_ = static_cast<int>(last_line().size());
    } else {
        // Otherwise the store holds one empty line, so the text written next lands at the buffer's
        // start.
        n_ = 1;
        widest_ = 0;
        starts_[1] = 1;
        starts_[2] = 1;
    }
}

void TextStore::keep_lines_from(int first) {
    const int from = starts_[static_cast<std::size_t>(first)];
    const int shift = from - 1;
    std::memmove(text_.data(), text_.data() + shift, static_cast<std::size_t>(used() - shift));
    const int kept = n_ - first + 1;
    for (int i = 1; i <= kept + 1; ++i)
        starts_[static_cast<std::size_t>(i)] = starts_[static_cast<std::size_t>(first + i - 1)] - shift;
    n_ = kept;
    widest_ = 0;
}

void TextStore::insert_line(int before, std::string_view text) {
    if (before < 1 || before > n_) return;
    const int length = std::min(static_cast<int>(text.size()), kMaxLineBytes);
    if (n_ + 1 > kMaxLines || used() + length > kCapacity) {
        keep_lines_from(before);
        before = 1;
        if (used() + length > kCapacity) return;
    }
    const int at = starts_[static_cast<std::size_t>(before)];
    char* place = text_.data() + at - 1;
    std::memmove(place + length, place, static_cast<std::size_t>(used() - (at - 1)));
    if (length > 0) std::memcpy(place, text.data(), static_cast<std::size_t>(length));
    // Runs downward from the end mark so that each start is read before it is overwritten; it also
    // moves starts_[before], which the next line sets back because the new text begins there.
    for (int i = n_ + 1; i >= before; --i)
        starts_[static_cast<std::size_t>(i) + 1] = starts_[static_cast<std::size_t>(i)] + length;
    starts_[static_cast<std::size_t>(before)] = at;
    ++n_;
}

void TextStore::append_to_last_line(std::string_view text) {
    if (n_ == 0) start_new_line();
    const int length = std::min(static_cast<int>(text.size()), kMaxLineBytes);
    // With no room the store restarts with one empty line, so the text still goes in.
    make_room(length, false);
    const int start = starts_[static_cast<std::size_t>(n_)];
    // The text is written at the last line's start and its end set to start + length, so it takes
    // the place of what that line held: a last line "ab" given "xyz" becomes "xyz".
    if (length > 0) std::memcpy(text_.data() + start - 1, text.data(), static_cast<std::size_t>(length));
    starts_[static_cast<std::size_t>(n_) + 1] = start + length;
}

void TextStore::store_char_at_column(char c, int column) {
    if (n_ == 0) start_new_line();
    const int length = static_cast<int>(last_line().size());
    // A column past the end is ignored; the column just after the end lengthens the line by one,
    // any other overwrites a character.
    if (column < 0 || column > length) return;
    if (column == length) {
        // make_room may move the line to the buffer's front, so its start is read only after this.
        make_room(1, true);
        ++starts_[static_cast<std::size_t>(n_) + 1];
    }
    text_[static_cast<std::size_t>(starts_[static_cast<std::size_t>(n_)] - 1 + column)] = c;
}

void TextStore::insert_blank_at_column(int column) {
    if (n_ == 0) start_new_line();
    const int length = static_cast<int>(last_line().size());
    column = std::clamp(column, 0, length);
    make_room(1, true);
    char* start = text_.data() + starts_[static_cast<std::size_t>(n_)] - 1;
    // Only the last line's bytes after the column move: "abc" with column 1 gives "a bc".
    std::memmove(start + column + 1, start + column, static_cast<std::size_t>(length - column));
    start[column] = ' ';
    ++starts_[static_cast<std::size_t>(n_) + 1];
}

void TextStore::delete_chars(int line_number, int column, int count) {
    if (line_number < 1 || line_number > n_ || count <= 0) return;
    const int length = static_cast<int>(line(line_number).size());
    if (column < 0 || column >= length) return;
    // Example: "hello" with column 1 and count 10 deletes 4 and leaves "h".
    count = std::min(count, length - column);
    const int from = starts_[static_cast<std::size_t>(line_number)] - 1 + column;
    const int end = used();
    std::memmove(text_.data() + from, text_.data() + from + count, static_cast<std::size_t>(end - from - count));
    // Every later line start, and the end mark, moves back by the deleted count.
    for (int i = line_number + 1; i <= n_ + 1; ++i) starts_[static_cast<std::size_t>(i)] -= count;
}

std::vector<PrintPage> paginate(int line_count, int lines_per_page, int from_page, int to_page) {
    lines_per_page = std::max(lines_per_page, 1);
    int first = 1;
    int last = line_count;
    if (from_page > 0) {
        first = (from_page - 1) * lines_per_page + 1;
        last = std::min(line_count, std::max(to_page, from_page) * lines_per_page);
    }
    std::vector<PrintPage> pages;
    for (int line = first; line <= last; line += lines_per_page)
        pages.push_back({line, std::min(last, line + lines_per_page - 1)});
    // No lines still give one empty page, its last line one before its first.
    if (pages.empty()) pages.push_back({first, first - 1});
    return pages;
}

}  // namespace korvelan
