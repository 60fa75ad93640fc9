// kestrin-drive: runs the calculator's window model without a window, reading one event a line from
// standard input. kestrin-drive(1) lists the events it reads.
#include "tools/drive_script.h"

#include <iostream>
#include <string>

int main()
{
    std::ios::sync_with_stdio(false);
    kestrin::DriveScript script(std::cout);
    std::string line;
    for (long line_number = 1; std::getline(std::cin, line); ++line_number) {
        std::string error;
        switch (script.apply(line, error)) {
        case kestrin::LineResult::applied:
            break;
        case kestrin::LineResult::exit_requested:
            std::cout.flush();
            return 0;
        case kestrin::LineResult::unreadable:
            std::cout.flush();
            std::cerr << "kestrin-drive: line " << line_number << ": " << error << ": " << line << '\n';
            return 2;
        }
    }
    return 0;
}
