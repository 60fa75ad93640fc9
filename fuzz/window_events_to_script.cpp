// Prints a fuzzer input (a saved crash, or a corpus file) as the kestrin-drive script of the same actions,
// so that a finding can be replayed and shortened by hand without the fuzzer.
#include "fuzz/window_events.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_events_to_script INPUT_FILE > SCRIPT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "window_events_to_script: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    for (const kestrin::UserAction& action : kestrin::fuzz::decode_actions(bytes))
        std::cout << kestrin::fuzz::script_line(action) << '\n';
    std::cout << "dump\n";
    return 0;
}
