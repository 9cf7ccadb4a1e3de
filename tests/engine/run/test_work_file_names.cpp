// The names of a run's work files: a code of three characters, or "Q" and the number of a pipe's
// copy from the 100th on, then the run id and "kv.txt". Only such names are a run's, and a set
// left by a run that is gone is removed whole, its pipe copies included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/run/leftover_files.h"
#include "tests/support/test_files.h"

using namespace korvelan;
using namespace korvelan::testing;

TEST(WorkFileNames, CodeLengthOfEveryFormAndNothingElse) {
    const std::vector<std::pair<std::string, std::size_t>> names = {
        {"ZIN123kv.txt", 3},   {"03-123kv.txt", 3},    {"Q00123kv.txt", 3}, {"Q99123kv.txt", 3},
        {"Q100123kv.txt", 4},  {"Q12345123kv.txt", 6}, {"ZIN12kv.txt", 0},  {"ZINabckv.txt", 0},
        {"X100123kv.txt", 0},  {"Q1a0123kv.txt", 0},   {"Q100123kv.tx", 0}, {"report123kv.txt", 0},
        {"ZIN123kv.txt.bak", 0}, {"123kv.txt", 0}};
    for (const auto& [name, code] : names) EXPECT_EQ(work_file_code_length(name.data(), name.size()), code) << name;
}

TEST(WorkFileNames, ALeftSetIsRemovedWithItsPipeCopiesAndNothingElse) {
    ScratchDir temp;
    for (const char* name : {"ZIN777kv.txt", "ZMF777kv.txt", "Q00777kv.txt", "Q100777kv.txt", "Q1234777kv.txt",
                             "X100777kv.txt", "notes777kv.txt", "Q100778kv.txt"})
        write_file(temp.file(name), "x");
    LeftoverCount removed;
    remove_orphaned_work_files(temp.path, removed);
    EXPECT_EQ(removed.work_files, 5u);
    // Another run's copy (its set has no ZIN, so it may live) and the user's files stay.
    std::vector<std::string> left = list_dir(temp.path);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Q100778kv.txt", "X100777kv.txt", "notes777kv.txt"}));
}
