// Writes the files of a whole batch run for timing the korvelan program itself, side by side
// with another build's (bench/whole_run_side_by_side.sh): the control file bench.txt, with
// PFILE= and IFILE=, and the data file bench.dat of dichotomous responses to 100 items, the
// person names in ASCII ("P00000001") or with a Cyrillic letter in UTF-8 ("Ж00000001").
//
//   bench_whole_run_data FOLDER [persons, default 1000000] [ascii|utf8]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [persons] [ascii|utf8]\n", argv[0]);
        return 2;
    }
    const bench::fs::path dir = argv[1];
    const long persons = argc > 2 ? std::atol(argv[2]) : 1000000;
    const bool utf8 = argc > 3 && std::string(argv[3]) == "utf8";
    bench::fs::create_directories(dir);
    bench::write_control_file(dir, "Whole run benchmark", 100, bench::category_codes(2), "PFILE=p.txt\nIFILE=i.txt\n");
    bench::write_data_file(dir, persons, 100, {0.0}, 20260501u, {}, utf8 ? "\xD0\x96" : "P");
    return 0;
}
