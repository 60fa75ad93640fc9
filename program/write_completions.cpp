// Writes kestrin's shell completions into a folder, for the build: kestrin (bash), _kestrin (zsh) and
// kestrin.fish (fish), from cli/completions.h.
#include "cli/completions.h"

#include <cstdio>
#include <string>

namespace {

bool write_file(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

}

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: write_completions FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    using namespace kestrin::cli;
    if (!write_file(folder + "/kestrin", bash_completion()) || !write_file(folder + "/_kestrin", zsh_completion())
        || !write_file(folder + "/kestrin.fish", fish_completion())) {
        std::fprintf(stderr, "write_completions: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
