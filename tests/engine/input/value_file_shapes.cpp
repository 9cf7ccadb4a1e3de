/*
 * Builds every variant of a value file for one content, and records what each variant should set.
 * Each content's four wanted lines are written under every first line, separator, number form and
 * label placement. Each row is joined with its separator and ended with CRLF. Each recorded line
 * carries its 1-based line number in the file and the value read back from its own printed text.
 * With 6 separators, 6 forms (minus decimal comma with the 2 comma separators), 5 label places and
 * 12 first lines, each content gives 34 × 5 × 12 = 2040 files.
 */
#include "tests/engine/input/value_file_shapes.h"

#include <cstdio>
#include <cstdlib>

namespace korvelan::testing {

namespace {

// The lines each content gives: entry (or item), category, value.
std::vector<ShapedFile::Line> content_lines(ShapeContent c) {
    // Each triple is entry (or item), category (-1 when the content has none) and value. The
    // leading 0 is the line number, filled in as the file is written.
    switch (c) {
    case ShapeContent::Anchors: return {{0, 3, -1, 1.5}, {0, 5, -1, -0.25}, {0, 11, -1, 0.00005}, {0, 14, -1, 12}};
    case ShapeContent::Weights: return {{0, 3, -1, 2}, {0, 5, -1, 0.5}, {0, 11, -1, 0.05}, {0, 14, -1, 1.25}};
    case ShapeContent::Steps: return {{0, 1, -1, -1.25}, {0, 2, -1, -0.05}, {0, 3, -1, 0.5}, {0, 4, -1, 1.5}};
    case ShapeContent::ItemSteps: return {{0, 1, 1, -1.25}, {0, 1, 2, 0.05}, {0, 6, 1, 0.5}, {0, 6, 3, -12}};
    }
    return {};
}

// An empty first line writes no title line at all. "names" is replaced by the names row built to
// match the separator and label place.
const char* const kFirstLines[] = {"",
                                   "; values for form B",
                                   "Anchors",
                                   "Values for form B",
                                   "Measure anchors",
                                   "MEASURE OF THE ITEMS",
                                   "Weight for items",
                                   "Step anchors",
                                   "Item anchors",
                                   "Anchor values",
                                   "Entry values",
                                   "names"};  // a row that names the fields
// Indexed in step with kSeparatorNames, as the form and label name tables are with their enums.
const char* const kSeparators[] = {" ", "  ", "\t", ",", ", ", ";"};
const char* const kSeparatorNames[] = {"blank", "two blanks", "tab", "comma", "comma and blank", "semicolon"};
// The loop walks the values from 0 up to DecimalComma by cast, so the order here and in kFormNames
// must agree.
enum class Form { Plain, TwoDecimals, NoLeadingZero, E, G, DecimalComma };
const char* const kFormNames[] = {"plain", "2 decimals", "no leading 0", "%e", "%g", "decimal comma"};
enum class Label { None, After, Before, First, Numbered };
const char* const kLabelNames[] = {"no label", "label after", "label before the value", "label first",
                                   "label with the entry's number"};
// Chosen by line index modulo 3, so the fourth line reuses "Apple". "Pear tree" holds a blank, so
// it splits into two fields where a blank separates them.
const char* const kLabels[] = {"Apple", "Pear tree", "Plum"};

std::string printed(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Example under NoLeadingZero: -0.25 prints "-0.25", "0." is found at 1 after a minus, and one
// character is erased to give "-.25". For 12, "12.00" holds no "0." and stays as is.
std::string number_text(double v, Form form) {
    switch (form) {
    case Form::TwoDecimals: return printed("%.2f", v);
    case Form::NoLeadingZero: {
        std::string t = printed("%.2f", v);
        const std::size_t zero = t.find("0.");
        if (zero == 0 || (zero == 1 && t[0] == '-')) t.erase(zero, 1);
        return t;
    }
    case Form::E: return printed("%e", v);
    case Form::G: return printed("%g", v);
    case Form::Plain:
    case Form::DecimalComma: {
        // Plain trims trailing zeros and then a bare point: 1.5 gives "1.500000" and then "1.5",
        // 12 gives "12." and then "12". 0.00005 keeps "0.00005".
        std::string t = printed("%.6f", v);
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
        if (form == Form::DecimalComma)
            for (char& c : t) c = c == '.' ? ',' : c;
        return t;
    }
    }
    return {};
}

// An entry or a category: whole, written with decimals by a statistics package, or in exponent
// form by numpy.
std::string whole_text(int n, Form form) {
    // Only TwoDecimals and E change an entry. The other forms, including NoLeadingZero and
    // DecimalComma, write plain digits.
    if (form == Form::TwoDecimals) return std::to_string(n) + ".00";
    if (form == Form::E) return printed("%e", n);
    return std::to_string(n);
}

// Reads the written text back, turning commas into points first, so "-0,25" gives -0.25.
double value_of(std::string text) {
    for (char& c : text) c = c == ',' ? '.' : c;
    return std::strtod(text.c_str(), nullptr);
}

// The name column sits where the label field sits, so both rows line up. For ItemSteps with the
// label before the value this gives item, name, category, value. Numbered adds no name column,
// because its label takes the entry's field.
std::string names_row(ShapeContent c, Label label, const std::string& sep) {
    std::vector<std::string> names;
    names.push_back(c == ShapeContent::Steps ? "category" : c == ShapeContent::ItemSteps ? "item" : "entry");
    if (c == ShapeContent::ItemSteps) names.push_back("category");
    names.push_back(c == ShapeContent::Anchors ? "measure" : c == ShapeContent::Weights ? "weight" : "value");
    if (label == Label::After) names.push_back("name");
    if (label == Label::Before) names.insert(names.begin() + 1, "name");
    if (label == Label::First) names.insert(names.begin(), "name");
    std::string row;
    for (const std::string& n : names) row += (row.empty() ? "" : sep) + n;
    return row;
}

}  // namespace

std::vector<ShapedFile> shaped_value_files(ShapeContent content) {
    std::vector<ShapedFile> files;
    const std::vector<ShapedFile::Line> wanted = content_lines(content);
    for (std::size_t s = 0; s < std::size(kSeparators); ++s) {
        const std::string sep = kSeparators[s];
        for (int f = 0; f <= static_cast<int>(Form::DecimalComma); ++f) {
            const Form form = static_cast<Form>(f);
            // A decimal comma where a comma separates the fields cannot be told from one.
            if (form == Form::DecimalComma && sep.find(',') != std::string::npos) continue;
            for (int l = 0; l <= static_cast<int>(Label::Numbered); ++l) {
                const Label label = static_cast<Label>(l);
                for (const char* first : kFirstLines) {
                    ShapedFile file;
                    file.content = content;
                    file.name = std::string("first line '") + first + "', " + kSeparatorNames[s] + ", " +
                                kFormNames[f] + ", " + kLabelNames[l];
                    // Counts every file line, the first line included, so value lines start at 2
                    // under a title.
                    int number = 0;
                    if (*first) {
                        file.text += (std::string(first) == "names" ? names_row(content, label, sep) : first) + "\r\n";
                        ++number;
                    }
                    for (std::size_t k = 0; k < wanted.size(); ++k) {
                        ShapedFile::Line line = wanted[k];
                        std::vector<std::string> fields;
                        // A numbered label replaces the entry with "C3" or "I3". Its category, if
                        // any, is still written as a number.
                        const char prefix = content == ShapeContent::Steps ? 'C' : 'I';
                        fields.push_back(label == Label::Numbered ? prefix + std::to_string(line.entry)
                                                                  : whole_text(line.entry, form));
                        if (line.category >= 0) fields.push_back(whole_text(line.category, form));
                        const std::string value = number_text(line.value, form);
                        fields.push_back(value);
                        // The expectation follows the printed text: 0.00005 under two decimals
                        // prints "0.00" and so expects 0.
                        line.value = value_of(value);
                        const std::string text = kLabels[k % std::size(kLabels)];
                        if (label == Label::After) fields.push_back(text);
                        if (label == Label::Before) fields.insert(fields.begin() + 1, text);
                        if (label == Label::First) fields.insert(fields.begin(), text);
                        std::string row;
                        for (const std::string& t : fields) row += (row.empty() ? "" : sep) + t;
                        file.text += row + "\r\n";
                        line.number = ++number;
                        file.lines.push_back(line);
                    }
                    files.push_back(std::move(file));
                }
            }
        }
    }
    return files;
}

}  // namespace korvelan::testing
