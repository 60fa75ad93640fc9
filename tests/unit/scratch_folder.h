// A fresh folder under the system's temporary folder for one test, removed with everything in it after.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace kestrin::testing {

class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp replaces the trailing six X's with unique characters and creates the folder for
        // the owner only.
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrin-test-XXXXXX").string();
        // mkdtemp edits the string's buffer in place, so path_ is read from it only after success.
        // If it throws, no destructor runs.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted, so two objects can never remove the same folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string file_text(const std::filesystem::path& path)
{
    // Binary mode returns the bytes exactly as stored, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_text(const std::filesystem::path& path, std::string_view text)
{
    // The temporary stream truncates the file, writes and closes by the end of the statement, so
    // the file is complete on return.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace kestrin::testing
