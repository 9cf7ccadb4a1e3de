// Number reading: the numbers of control values, edit-file lines and Table requests.
#include "engine/run/numtext.h"

#include <algorithm>
#include <cstdlib>

namespace korvelan {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Keeps only "0123456789-." up to the given length; every other character becomes a blank.
void keep_number_characters(std::string& line, std::size_t upto) {
    // Bounded by both upto and the line's size, so an upto past the end is harmless; replacing
    // characters with blanks in place keeps every column where it was, and the caller's line
    // changes too.
    for (std::size_t i = 0; i < upto && i < line.size(); ++i) {
        char c = line[i];
        if (!is_digit(c) && c != '-' && c != '.') line[i] = ' ';
    }
}
}  // namespace

// Leading non-digits are skipped, and a blank after a digit does not end the number: "ab12 3x"
// gives value 123, and pos 7, one past the "x" that ended the scan.
void parse_first_integer(std::string_view text, int& pos, int& value) {
    value = 0;
    bool seen = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (is_digit(c)) {
            // Saturate rather than overflow on absurdly long digit runs.
            if (value < 214748364) value = value * 10 + (c - '0');
            seen = true;
        } else if (!seen) {
            continue;
        } else if (c == ' ') {
            continue;
        } else {
            pos = static_cast<int>(i) + 1;
            return;
        }
    }
    // The text ran out without an ending character: pos is one past its end when a digit was seen,
    // and -1 when none was.
    pos = seen ? static_cast<int>(text.size()) + 1 : -1;
}

namespace {
// Reads an unsigned decimal integer; blanks inside are ignored (as a formatted integer read
// does); anything else fails. Returns false on failure.
bool read_unsigned(std::string_view t, std::string& digits) {
    // Empty or all-blank text succeeds with no digits, which the callers read as 0.
    digits.clear();
    for (char c : t) {
        if (c == ' ') continue;
        if (!is_digit(c)) return false;
        digits.push_back(c);
    }
    return true;
}
}  // namespace

// Trace of "-0012.500": the sign is removed, the integer digits are "0012" and the fraction digits
// "500". Stripping gives "12" and "5", so the value is 12 + 5/10, returned as -12.5. A lone "-" or
// "." reads as 0. A second point fails, because the fraction reader rejects it.
int parse_real_from_text(std::string_view text, float& value) {
    value = 0.0f;
    std::string_view t = trim(text);
    bool negative = false;
    if (!t.empty() && t.front() == '-') {
        negative = true;
        t.remove_prefix(1);
    }
    std::size_t p = t.find('.');
    std::string int_digits, frac_digits;
    if (!read_unsigned(t.substr(0, p == std::string_view::npos ? t.size() : p), int_digits))
        return kNumericInputError;
    if (p != std::string_view::npos && !read_unsigned(t.substr(p + 1), frac_digits))
        return kNumericInputError;
    // Trailing zeros of the fraction add nothing.
    while (!frac_digits.empty() && frac_digits.back() == '0') frac_digits.pop_back();
    std::size_t lead = int_digits.find_first_not_of('0');
    int_digits = lead == std::string::npos ? "" : int_digits.substr(lead);
    float v;
    // Nine digits always fit a long for atol, and the scale stays at most 1e9.
    if (int_digits.size() <= 9 && frac_digits.size() <= 9) {
        // Ordinary numbers: integer part plus fraction, both in single precision.
        float ip = int_digits.empty() ? 0.0f : static_cast<float>(std::atol(int_digits.c_str()));
        float fp = 0.0f;
        if (!frac_digits.empty()) {
            float k = static_cast<float>(std::atol(frac_digits.c_str()));
            float scale = 1.0f;
            for (std::size_t i = 0; i < frac_digits.size(); ++i) scale *= 10.0f;
            fp = k / scale;
        }
        v = ip + fp;
    } else {
        // Long numbers are converted with full precision.
        std::string s = (int_digits.empty() ? "0" : int_digits) + "." + frac_digits;
        v = static_cast<float>(std::strtod(s.c_str(), nullptr));
    }
    // Negating only a nonzero value keeps "-0" from giving a negative zero.
    value = negative && v != 0.0f ? -v : v;
    return 0;
}

int parse_integer_from_text(std::string_view text, std::int64_t& value) {
    value = 0;
    std::string_view t = trim(text);
    bool negative = false;
    if (!t.empty() && t.front() == '-') {
        negative = true;
        t.remove_prefix(1);
    }
    std::string digits;
    if (!read_unsigned(t, digits)) return kNumericInputError;
    // At most 18 digits, so the magnitude stays below 10^18 and fits std::int64_t. An empty text
    // reads as 0 with success.
    if (digits.size() > 18) return kNumericInputError;
    std::int64_t v = digits.empty() ? 0 : std::atoll(digits.c_str());
    value = negative ? -v : v;
    return 0;
}

namespace {
struct Field {
    std::size_t begin, end;  // [begin, end)
};

// Parses "a" or "a-b" (mark "-", or also "." when dot_is_mark) into first and last.
bool parse_entry_range(std::string_view f, bool dot_is_mark, int& first, int& last) {
    // "5" gives 5-5 and "3-" gives 3-3. A leading mark, a second mark or any other character fails
    // with 0-0. Each part stops taking digits once it reaches 100000000, so it stays below 10^9
    // and fits an int.
    first = last = 0;
    bool after_mark = false, any_first = false, any_last = false;
    long long a = 0, b = 0;
    for (char c : f) {
        if (is_digit(c)) {
            long long& v = after_mark ? b : a;
            if (v < 100000000) v = v * 10 + (c - '0');
            (after_mark ? any_last : any_first) = true;
        } else if ((c == '-' || (dot_is_mark && c == '.')) && !after_mark) {
            after_mark = true;
        } else {
            return false;
        }
    }
    if (!any_first) return false;
    first = static_cast<int>(a);
    last = any_last ? static_cast<int>(b) : first;
    // A range written high to low, such as "7-3", is rejected and zeroed.
    if (first > last) {
        first = last = 0;
        return false;
    }
    return true;
}
}  // namespace

namespace {
// Fields of an edit-file line looked at: the entry or range (up to three fields), the value, and
// whether more numbers follow.
constexpr std::size_t kMostLineFields = 8;

bool all_digits(std::string_view f) {
    return !f.empty() && std::all_of(f.begin(), f.end(), [](char c) { return is_digit(c); });
}

// The text of the entry field and how many fields it takes: "3-7" one; "3 - 7" and "3- 7", a
// range written with blanks, where a "-" standing alone is no number, three and two.
std::size_t entry_fields(const std::string& line, const std::vector<Field>& fields,
                         std::string& entry) {
    auto text = [&](std::size_t k) {
        return std::string_view(line.data() + fields[k].begin, fields[k].end - fields[k].begin);
    };
    entry = std::string(text(0));
    // Only a field of digits, or of digits followed by a single "-", can join the fields after it.
    // Anything else, "3-7" included, is the entry by itself.
    if (!all_digits(entry) && !(entry.size() > 1 && entry.back() == '-' &&
                                all_digits(std::string_view(entry).substr(0, entry.size() - 1))))
        return 1;
    // The form "3 - 7": the three fields are joined into "3-7".
    if (all_digits(entry) && fields.size() > 2 && text(1) == "-" && all_digits(text(2))) {
        entry += "-" + std::string(text(2));
        return 3;
    }
    // The form "3- 7": the trailing dash of the first field joins the digits of the next.
    if (entry.back() == '-' && fields.size() > 1 && all_digits(text(1))) {
        entry += text(1);
        return 2;
    }
    return 1;
}
}  // namespace

// Trace of "3 - 7, 1.5 2": the fields are "3", "-", "7", "1.5" and "2". The entry is "3-7", the
// value field is the fourth field at 1.5, and more is true because "2" follows.
NumbersInLine read_numbers_in_line(std::string& line) {
    // Letters and commas become blanks here, so the line the caller holds changes.
    keep_number_characters(line, line.size());
    NumbersInLine r;
    std::vector<Field> fields;
    std::size_t i = 0;
    // Fields after the eighth are not looked at, so more can miss a number that stands later in a
    // long line.
    while (i < line.size() && fields.size() < kMostLineFields) {
        while (i < line.size() && (line[i] == ' ' || line[i] == ',')) ++i;
        if (i >= line.size()) break;
        std::size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != ',') ++i;
        fields.push_back({b, i});
    }
    if (fields.empty()) return r;
    std::string entry;
    std::size_t v = entry_fields(line, fields, entry);
    // With the dot as a mark, an entry of "3.7" is the range 3-7.
    if (!parse_entry_range(entry, true, r.first, r.last)) {
        r.first = r.last = 0;
        return r;
    }
    // A "-" standing alone between the entry and the value, or after the value, is no number.
    auto lone_dash = [&](std::size_t k) {
        return fields[k].end - fields[k].begin == 1 && line[fields[k].begin] == '-';
    };
    while (v < fields.size() && lone_dash(v)) ++v;
    // With no value field, first and last are kept but status stays -1.
    if (fields.size() <= v) return r;
    std::string_view f2(line.data() + fields[v].begin, fields[v].end - fields[v].begin);
    float value;
    if (parse_real_from_text(f2, value) != 0) return r;
    r.value = value;
    r.status = 0;
    r.value_begin = fields[v].begin;
    r.value_end = fields[v].end;
    // Only fields that are not a lone dash count as a following number.
    for (std::size_t k = v + 1; k < fields.size() && !r.more; ++k) r.more = !lone_dash(k);
    return r;
}

// The same reading as read_numbers_in_line, without the value's columns or the more flag.
void parse_numbers_in_line(std::string& line, int& first, float& value, int& status, int& last) {
    const NumbersInLine r = read_numbers_in_line(line);
    first = r.first;
    last = r.last;
    value = r.value;
    status = r.status;
}

void split_entry_and_value(std::string& line, int& first, std::vector<float>& values, int& status,
                           std::string& rest, int& last) {
    // Commas become blanks, so fields here are separated by blanks only.
    keep_number_characters(line, line.size());
    first = last = 0;
    status = 0;
    rest.assign(line.size(), ' ');
    // values keeps its caller-chosen size n; every entry is zeroed first. Field k is stored at
    // index k - 1, so index 0 is never written by the loop.
    std::fill(values.begin(), values.end(), 0.0f);
    const std::size_t n = values.size();
    const std::size_t len = line.size();
    std::size_t i = 0;
    std::size_t f = 0;
    // A "-" or "." starts a field only when a digit, point or dash follows it; a dash standing
    // alone is passed over.
    auto starts_field = [&](std::size_t k) {
        char c = line[k];
        if (is_digit(c)) return true;
        if (c == '.' || c == '-')
            return k + 1 < len && (is_digit(line[k + 1]) || line[k + 1] == '.' || line[k + 1] == '-');
        return false;
    };
    while (i < len) {
        if (!starts_field(i)) {
            ++i;
            continue;
        }
        std::size_t b = i;
        while (i < len && line[i] != ' ') ++i;
        std::string_view field(line.data() + b, i - b);
        ++f;
        if (f == 1) {
            if (!parse_entry_range(field, false, first, last)) {
                first = last = 0;
                // status -1 marks an entry that is not "a" or "a-b" (a dot is no mark here).
                status = -1;
                return;
            }
        } else {
            // More value fields than the array holds are not stored.
            if (f > n) return;
            float v;
            int st = parse_real_from_text(field, v);
            if (st != 0) {
                status = st;
                return;
            }
            values[f - 1] = v;
            // Once the field stored at index f - 1 satisfies f + 1 >= n, the text after it is
            // left-justified and padded to the line's length as rest.
            if (f + 1 >= n) {
                std::string r = line.substr(i);
                left_justify_in_place(r);
                rest = pad_bytes(r, line.size());
                return;
            }
        }
    }
}

bool parse_entry_field(std::string_view field, bool dot_is_mark, int& first, int& last) {
    return parse_entry_range(field, dot_is_mark, first, last);
}

// "" gives 0, and "12a" gives -1. Digits are dropped past the same cap as parse_first_integer.
int parse_digit_string(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (!is_digit(c)) return -1;
        if (value < 214748364) value = value * 10 + (c - '0');
    }
    return value;
}

// Trace of "5.2 3 - 1": table 5, selectors[0] = 2 with letter 'U', and selectors[1] = 3 with 'U'.
// The "-" uses up slot 2 and leaves it blank, and selectors[3] = 1. The fraction is read as its
// own digit string, so "5.02" also gives selector 2.
void parse_numeric_input_line(std::string& line, TableRequest& request) {
    std::size_t last = trim_right(line).size();
    keep_number_characters(line, last);
    request.letters.fill(' ');
    request.selectors.fill(0.0f);
    std::size_t i = 0;
    // At most eight fields are read; each one takes the next slot, even when it is skipped.
    for (int k = 0; k < 8 && i < last; ++k) {
        while (i < last && line[i] == ' ') ++i;
        std::size_t b = i;
        while (i < last && line[i] != ' ' && line[i] != ',') ++i;
        std::string_view field(line.data() + b, i - b);
        if (i < last && line[i] == ',') ++i;
        if (field.empty() || field == "-") continue;
        float v = 0.0f;
        if (k == 0) {
            // The float is cast toward zero, so "-3.5" gives table -3.
            if (parse_real_from_text(field, v) == 0) request.table = static_cast<std::int32_t>(v);
            std::size_t p = field.find('.');
            if (p != std::string_view::npos) {
                float s = 0.0f;
                if (parse_real_from_text(field.substr(p + 1), s) == 0) {
                    request.selectors[0] = s;
                    // A zero selector gets its letter only for Table 1, as in "1.0".
                    if (s > 0.0f || (s == 0.0f && request.table == 1)) request.letters[0] = 'U';
                }
            }
        } else if (parse_real_from_text(field, v) == 0) {
            request.selectors[k] = v;
            request.letters[k] = 'U';
        } else {
            // An unreadable field leaves its letter blank.
            request.selectors[k] = 0.0f;
        }
    }
}

}  // namespace korvelan
