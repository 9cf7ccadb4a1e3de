// Files of data records opened on a unit: a FIFO is read through into a copy the unit then reads
// as a file on disk (again from its start), under the FIFO's own name; the copy goes with the
// unit, the FIFO stays. A file on disk is read in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/run/file_units.h"
#include "tests/engine/run/control_test_run.h"
#include "tests/support/test_files.h"

using namespace korvelan;
using namespace korvelan::testing;

namespace {

std::vector<std::string> lines_of_unit(Run& run, int unit) {
    std::vector<std::string> lines;
    std::string line;
    while (read_unit_line(run, unit, line) == 0) lines.push_back(line);
    return lines;
}

// The files of the folder other than those the test put there.
std::vector<std::string> made_files(const ControlTestRun& r) {
    std::vector<std::string> made;
    for (const std::string& name : list_dir(r.dir.path))
        if (name != "ctl.txt" && name != "data.fifo" && name != "d.txt") made.push_back(name);
    return made;
}

}  // namespace

TEST(DataUnits, AFifoIsReadFromAPrivateCopyThatGoesWithTheUnit) {
    ControlTestRun r;
    const std::string fifo = r.dir.file("data.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        const std::string text = "one\r\ntwo\nthree";
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
    });
    ASSERT_EQ(open_data_unit(r.run, unit::kControl, fifo), 0);
    writer.join();
    EXPECT_EQ(unit_path(r.run, unit::kControl), fifo);  // messages name what the user named
    EXPECT_TRUE(unit_can_rewind(r.run, unit::kControl));
    const std::vector<std::string> copies = made_files(r);
    ASSERT_EQ(copies.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(r.dir.file(copies[0]).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(is_run_work_file(r.run, r.dir.file(copies[0])));
    const std::vector<std::string> lines{"one", "two", "three"};
    EXPECT_EQ(lines_of_unit(r.run, unit::kControl), lines);
    ASSERT_EQ(rewind_unit(r.run, unit::kControl), 0);
    EXPECT_EQ(lines_of_unit(r.run, unit::kControl), lines);
    EXPECT_EQ(close_unit(r.run, unit::kControl, true), 0);
    EXPECT_EQ(made_files(r), std::vector<std::string>{});
    EXPECT_TRUE(file_exists(fifo));

    // Left open when the run ends, the copy goes with the others.
    std::thread again([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        ::close(fd);
    });
    ASSERT_EQ(open_data_unit(r.run, unit::kControl, fifo), 0);
    again.join();
    EXPECT_EQ(made_files(r).size(), 1u);
    close_all_units(r.run);
    EXPECT_EQ(made_files(r), std::vector<std::string>{});
}

TEST(DataUnits, AFileOnDiskIsReadInPlaceAndAMissingOneMakesNothing) {
    ControlTestRun r;
    write_file(r.dir.file("d.txt"), "a\nb\n");
    ASSERT_EQ(open_data_unit(r.run, unit::kControl, r.dir.file("d.txt")), 0);
    EXPECT_EQ(made_files(r), std::vector<std::string>{});
    EXPECT_EQ(lines_of_unit(r.run, unit::kControl), (std::vector<std::string>{"a", "b"}));
    close_unit(r.run, unit::kControl);
    EXPECT_TRUE(file_exists(r.dir.file("d.txt")));
    EXPECT_EQ(open_data_unit(r.run, unit::kControl, r.dir.file("none.txt")), 2);
    EXPECT_FALSE(unit_is_open(r.run, unit::kControl));
    EXPECT_EQ(made_files(r), std::vector<std::string>{});
}
