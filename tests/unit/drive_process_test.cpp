// Runs the kestrin-drive executable end to end: standard input in, JSON lines and exit status out.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct DriveRun {
    int status;
    std::vector<nlohmann::json> dumps;
    std::string errors;
};

// Writes the script to a temporary file, runs the executable at KESTRIN_DRIVE_PATH through the
// shell with that file as standard input and standard error sent to a sibling .err file, reads
// standard output through the pipe, then removes both files. Each output line must parse as one
// JSON dump; status is the exit code, or -1 if the process did not exit normally.
DriveRun drive(const std::string& script)
{
    // mkstemp replaces the trailing XXXXXX in place, so the name must be a writable array.
    char input_name[] = "/tmp/kestrin-drive-in-XXXXXX";
    const int input = mkstemp(input_name);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_GE(input, 0);
    EXPECT_EQ(write(input, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    close(input);
    const std::string errors_name = std::string(input_name) + ".err";
    const std::string command = std::string(KESTRIN_DRIVE_PATH) + " < " + input_name + " 2> " + errors_name;
    FILE* pipe = popen(command.c_str(), "r");
    DriveRun run {};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    // nlohmann::json::parse throws on a line that is not JSON, which fails the test.
    for (std::string line; std::getline(lines, line);)
        run.dumps.push_back(nlohmann::json::parse(line));
    std::ifstream errors(errors_name);
    run.errors.assign(std::istreambuf_iterator<char>(errors), {});
    std::remove(input_name);
    std::remove(errors_name.c_str());
    return run;
}

}

TEST(DriveProcess, PrintsTheResultsOfATypedAddressAndAScroll)
{
    const DriveRun run = drive("type 192.168.1.77\nscroll 26\ndump\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.dumps.size(), 1u);
    const auto& state = run.dumps[0];
    EXPECT_EQ(state["lbl_the_subnet"], " 192. 168. 1. 64");
    EXPECT_EQ(state["lbl_the_broad"], " 192. 168. 1. 127");
    EXPECT_EQ(state["txt_hosts"], " 192. 168. 1. 65 到  192. 168. 1. 126");
    EXPECT_EQ(state["lbl_sub2"], "Subnetting");
}

TEST(DriveProcess, AnUnreadableLineStopsWithStatusTwoAfterWhatWasPrinted)
{
    const DriveRun run = drive("dump\ntype 5\nfrobnicate 3\ndump\n");
    // Status 2 comes after the one dump already printed; the error names the line by its number
    // and by its text.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.dumps.size(), 1u);
    EXPECT_NE(run.errors.find("line 3"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("frobnicate 3"), std::string::npos) << run.errors;
}

TEST(DriveProcess, ExitEndsAtOnceWithStatusZero)
{
    const DriveRun run = drive("paste 10\ndump\nexit\ndump\nnonsense\n");
    // The dump after exit and the nonsense line are never reached.
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["sub_address(0)"], "10");
}

TEST(DriveProcess, WritesNulAndOtherControlCharactersAsValidJson)
{
    // The explicit length 11 is needed because of the NUL: seven bytes of paste 1, then NUL, 0x01,
    // a quote and a backslash.
    const DriveRun run = drive(std::string("paste 1\0\x01\"\\", 11) + "\ndump\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["sub_address(0)"], std::string("1\0\x01\"\\", 5));
}

TEST(DriveProcess, APastedWholeAddressShowsWhatTypingItAndMovingTheBarShows)
{
    // The click back into the first box gives the typed run the paste's focus, but its focus event selects
    // the octet, where the paste leaves the caret at the end; and typing recalculates once a key.
    const DriveRun pasted = drive("paste 192.168.1.77/26\ndump\n");
    const DriveRun typed = drive("type 192.168.1.77\nscroll 26\nfocus sub_address(0)\ndump\n");
    ASSERT_EQ(pasted.dumps.size(), 1u);
    ASSERT_EQ(typed.dumps.size(), 1u);
    nlohmann::json pasted_state = pasted.dumps[0];
    nlohmann::json typed_state = typed.dumps[0];
    EXPECT_LT(pasted_state["recalculations"], typed_state["recalculations"]);
    EXPECT_EQ(pasted_state["selection"], nlohmann::json::array({ 3, 0 }));
    EXPECT_EQ(typed_state["selection"], nlohmann::json::array({ 0, 3 }));
    // Removing the two expected differences from both dumps lets every other field be compared at
    // once.
    for (const char* differing : { "recalculations", "selection" }) {
        pasted_state.erase(differing);
        typed_state.erase(differing);
    }
    EXPECT_EQ(pasted_state, typed_state);
    EXPECT_EQ(pasted_state["sub_address(3)"], "77");
    EXPECT_EQ(pasted_state["scr_mask_bits"], 26);
}
