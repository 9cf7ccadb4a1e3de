/*
 * Builds control-file text for the Table tests and cuts one Table out of a report. Each set
 * splices the caller's settings between its fixed header and &END, then adds item labels, END
 * LABELS and data rows. keyed_choice_set generates its rows from a seeded generator, so the same
 * seed always gives the same file. table_block scans a report's lines for Table headings and keeps
 * the nth block whose id matches.
 */
#include "tests/support/data_sets.h"

#include <cctype>
#include <cmath>

#include "tests/support/test_files.h"

namespace korvelan::testing {

std::string dichotomous_set(const std::string& settings) {
    return "TITLE=Entry statistics\nNI=8\nITEM1=1\nNAME1=10\nNAMLEN=6\nCODES=01\nIDFILE=*\n3\n*\n"
           "IAFILE=*\n5 0.5\n*\n" + settings +
           "&END\nApple\nBread\nCider\nDates\nEggs\nFigs\nGrape\nHoney\nEND LABELS\n"
           "11001001 P01\n10101011 P02\n11101 01 P03\n11010001 P04\n01101011 P05\n"
           "11110001 P06\n11011001 P07\n10101111 P08\n11110101 P09\n0111 111 P10\n"
           "10000001 P11\n11100011 P12\n";
}

std::string rating_scale_set(const std::string& settings) {
    return "TITLE=Rating scale\nNI=6\nITEM1=1\nNAME1=8\nNAMLEN=4\nCODES=0123\n"
           "CFILE=*\n0 Never\n1 Sometimes\n2 Often\n3 Always\n*\n" + settings +
           "&END\nA\nB\nC\nD\nE\nF\nEND LABELS\n"
           "321121 R01\n231212 R02\n210121 R03\n322311 R04\n31 201 R05\n333223 R06\n"
           "333333 R07\n120111 R08\n223132 R09\n3 2112 R10\n332332 R11\n102001 R12\n"
           "221201 R13\n2111 1 R14\n322222 R15\n1 1011 R16\n";
}

std::string class_set(const std::string& settings) {
    return "TITLE=Classes\nNI=6\nITEM1=1\nNAME1=8\nNAMLEN=4\nCODES=01\n" + settings +
           "&END\nA1\nA2\nB1\nB2\nC1\nC2\nEND LABELS\n"
           "110100 FA01\n111010 MA02\n101100 FB03\n110011 MB04\n111010 FA05\n101011 MA06\n"
           "111100 FB07\n011101 MB08\n100100 FA09\n111111 MC10\n110000 FB11\n100110 MA12\n"
           "011100 FB13\n110101 MB14\n";
}

std::string keyed_choice_set(const std::string& settings, int persons, std::uint32_t seed,
                             const std::vector<std::string>& rows) {
    const char* key = "ABCDABCD";
    std::string c = "TITLE=Choices\nNI=8\nITEM1=1\nNAME1=10\nNAMLEN=4\nCODES=ABCD\nKEY1=" + std::string(key) +
                    "\n" + settings + "&END\n";
    for (int i = 1; i <= 8; ++i) c += "Q" + std::to_string(i) + "\n";
    c += "END LABELS\n";
    std::uint32_t state = seed;
    const auto draw = [&] {
        state = state * 69069u + 1u;
        // The state wraps modulo 2^32; its top 24 bits divided by 2^24 give a value in [0, 1).
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    for (int p = 0; p < persons; ++p) {
        // With 5 persons the abilities are -2.5, -1.25, 0, 1.25 and 2.5.
        const double ability = -2.5 + 5.0 * p / (persons - 1.0);
        std::string row;
        for (int i = 0; i < 8; ++i) {
            // Item 1 has difficulty -2 and item 8 has difficulty 2, in steps of 4/7.
            const double difficulty = -2.0 + 4.0 * i / 7.0;
            // When ability equals difficulty, the chance of a right answer is 0.5.
            const bool right = draw() < 1.0 / (1.0 + std::exp(difficulty - ability));
            // The offset is 1 to 3 letters past the key, mod 4, so a wrong answer never equals the
            // key: for key D it is A, B or C. The second draw is taken only for wrong answers, so
            // later draws depend on earlier outcomes.
            row += right ? key[i] : static_cast<char>('A' + (key[i] - 'A' + 1 + static_cast<int>(draw() * 3)) % 4);
        }
        c += row + " P" + std::to_string(100 + p) + "\n";
    }
    // The caller's rows follow the generated ones exactly as given.
    for (const std::string& row : rows) c += row + "\n";
    return c;
}

std::vector<std::string> table_block(const std::string& report, const std::string& id, int nth) {
    std::vector<std::string> block;
    bool inside = false;
    for (std::string line : crlf_lines(report)) {
        // The form feed is dropped only for matching; the stored line keeps it.
        const std::string bare = !line.empty() && line[0] == '\f' ? line.substr(1) : line;
        // A heading is "TABLE" and a number; body lines such as "TABLE OF POORLY FITTING" are not.
        const bool heading = bare.rfind("TABLE ", 0) == 0 && bare.size() > 6 &&
                             std::isdigit(static_cast<unsigned char>(bare[6]));
        // Any heading or banner line ends a block that is open; otherwise it decides whether a new
        // block starts.
        if (heading || bare.rfind("*****", 0) == 0) {
            if (inside) break;
            // The trailing space keeps "10.1" from matching "10.10". nth is decremented only for
            // headings with a matching id, so nth=2 opens the second one.
            inside = bare.rfind("TABLE " + id + " ", 0) == 0 && --nth == 0;
        }
        if (inside) block.push_back(line);
    }
    return block;
}

}  // namespace korvelan::testing
