/*
 * Exercises DriveScript, which applies one script line at a time to a window model and writes a
 * JSON dump of the window's state to its stream for each dump line. apply returns applied,
 * unreadable with a reason left in its error argument, or exit_requested. The helper run applies
 * lines and parses the last printed line, so the tests read state only through dumps, and each
 * dump's recalculations count only those since the previous dump.
 */
#include "tools/drive_script.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace kestrin;

namespace {

// Applies the lines in turn and returns the last dump it printed, parsed.
nlohmann::json run(DriveScript& script, std::ostringstream& out, std::initializer_list<std::string_view> lines)
{
    // Every line must be applied; the closing dump is not checked, and only the last line that out
    // holds is parsed, so out must be the stream the script writes to.
    for (const std::string_view line : lines) {
        std::string error;
        EXPECT_EQ(script.apply(line, error), LineResult::applied) << line << ": " << error;
    }
    std::string error;
    script.apply("dump", error);
    std::string last;
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);)
        last = line;
    return nlohmann::json::parse(last);
}

}

TEST(DriveScript, DumpsEveryCellTheFocusAndTheRecalculationsSinceTheLastDump)
{
    std::ostringstream out;
    DriveScript script(out);
    const auto first = run(script, out, {});
    // A fresh script has recalculated once and starts in the first octet box with a /16 mask.
    EXPECT_EQ(first["recalculations"], 1);
    EXPECT_EQ(first["focus"], "sub_address(0)");
    EXPECT_EQ(first["selection"], nlohmann::json::array({ 0, 0 }));
    EXPECT_EQ(first["scr_mask_bits"], 16);
    EXPECT_EQ(first["class_number"], 1);
    EXPECT_EQ(first["Command2"], "退出");
    EXPECT_EQ(first.size(), 58u); // the 54 controls that are no frame or line, and four entries of state
    EXPECT_FALSE(first.contains("Frame1"));
    EXPECT_FALSE(first.contains("Line1(0)"));

    // Comment and blank lines count as applied; the key with code 8 removes the 2 of 192 before 3
    // is typed.
    const auto second = run(script, out, { "# a comment", "", "type 192", "key #8", "key 3" });
    EXPECT_EQ(second["sub_address(0)"], "193");
    // 1 and 19 run it once each; 192, 19 and 193 each change the class and so the scroll bar as well.
    EXPECT_EQ(second["recalculations"], 1 + 1 + 2 + 2 + 2);
    EXPECT_EQ(second["selection"], nlohmann::json::array({ 3, 0 }));
}

TEST(DriveScript, ReadsEveryKindOfEvent)
{
    std::ostringstream out;
    DriveScript script(out);
    // Expected: after 10. the paste of 300 leaves 255 in the second box, key 7 lands in the third,
    // two backtabs and a focus reach sub_host_bin(2) where 1x is appended, scroll 99 stops the
    // mask at 32, and with a /32 the hosts line shows one address.
    const auto state = run(script, out,
        { "type 10.", "paste 300", "tab", "key 7", "backtab", "backtab", "focus sub_host_bin(2)", "type 1x",
            "focus txt_hosts", "scroll 99", "key #13" });
    EXPECT_EQ(state["sub_address(0)"], "10");
    EXPECT_EQ(state["sub_address(1)"], "255");
    EXPECT_EQ(state["sub_address(2)"], "7");
    EXPECT_EQ(state["sub_host_bin(2)"], "000001111x");
    EXPECT_EQ(state["scr_mask_bits"], 32);
    EXPECT_EQ(state["focus"], "txt_hosts");
    EXPECT_EQ(state["txt_hosts"], " 10. 255. 7. 0 到  10. 255. 7. 0");
}

TEST(DriveScript, UpAndDownMoveTheMaskFromAnOctetBoxOnly)
{
    std::ostringstream out;
    DriveScript script(out);
    auto state = run(script, out, { "type 172.16" });
    EXPECT_EQ(state["scr_mask_bits"], 16);
    // From the second octet box up, up, down, up moves the mask from 16 to 18 with one
    // recalculation each.
    state = run(script, out, { "up", "up", "down", "up" });
    EXPECT_EQ(state["scr_mask_bits"], 18);
    EXPECT_EQ(state["recalculations"], 4);
    EXPECT_EQ(state["focus"], "sub_address(1)");
    EXPECT_EQ(state["selection"], nlohmann::json::array({ 2, 0 }));

    state = run(script, out, { "focus txt_hosts", "up", "down" });
    EXPECT_EQ(state["scr_mask_bits"], 18);
    // From txt_hosts up and down change nothing, so the count since the last dump is 0.
    EXPECT_EQ(state["recalculations"], 0);
}

TEST(DriveScript, RejectsLinesItCannotRead)
{
    const std::string_view bad[] = { "jump", "key", "key ab", "key #x", "key #-1", "key #1114112", "key #55296",
        "scroll", "scroll 1.5", "scroll ten", "focus lbl_sub2", "focus sub_address(4)", "focus", "tab now", "dump all",
        "exit later", "type \xFF", "up 2", "down now", "escape please" };
    for (const std::string_view line : bad) {
        std::ostringstream out;
        // Each line gets a fresh script, so one refusal cannot affect the next.
        DriveScript script(out);
        std::string error;
        EXPECT_EQ(script.apply(line, error), LineResult::unreadable) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(DriveScript, IgnoresBlankLinesAndBlanksAfterAnEventThatTakesNoText)
{
    std::ostringstream plain_out;
    DriveScript plain(plain_out);
    const auto expected = run(plain, plain_out,
        { "type 172.16", "tab", "backtab", "up", "down", "up", "focus sub_address(3)", "scroll 20",
            "focus txt_hosts" });
    EXPECT_EQ(expected["scr_mask_bits"], 20);

    std::ostringstream out;
    DriveScript script(out);
    const auto state = run(script, out,
        { " ", "\t \t", " \r", "type 172.16", "tab ", "backtab\t", "up  ", "down \t", "up \r", "focus sub_address(3) ",
            "scroll 20\t", "focus txt_hosts \t" });
    // Trailing blanks and blank lines must leave the same dump as the plain run, whose mask
    // reaches 20.
    EXPECT_EQ(state, expected);

    const std::string printed = out.str();
    std::string error;
    EXPECT_EQ(script.apply("dump  ", error), LineResult::applied) << error;
    // Only the text printed after the earlier output is parsed; its recalculations are 0 because
    // the dump just before reset the count, so that field is copied over before comparing.
    auto dumped = nlohmann::json::parse(out.str().substr(printed.size()));
    EXPECT_EQ(dumped["recalculations"], 0);
    dumped["recalculations"] = state["recalculations"];
    EXPECT_EQ(dumped, state);
    EXPECT_EQ(script.apply("exit\t", error), LineResult::exit_requested) << error;
}

TEST(DriveScript, KeepsTheTextOfTypePasteAndKeyAsWritten)
{
    std::ostringstream out;
    DriveScript script(out);
    const auto before = run(script, out, { "focus sub_host_bin(2)" });
    // The text of `paste` is the rest of the line after one blank, as it is for `type`.
    const auto after = run(script, out, { "type 1 ", "paste  \t", "key  " });
    // One blank after each command is dropped: type adds 1 and a blank, paste adds a blank and a
    // tab, key adds a space.
    EXPECT_EQ(after["sub_host_bin(2)"], before["sub_host_bin(2)"].get<std::string>() + "1 " + " \t" + " ");
}

TEST(DriveScript, ExitEndsTheProgram)
{
    std::ostringstream out;
    DriveScript script(out);
    std::string error;
    EXPECT_EQ(script.apply("exit", error), LineResult::exit_requested);
    EXPECT_TRUE(script.model().ended());
}

TEST(DriveScript, EscapeEndsTheProgramAsExitDoes)
{
    std::ostringstream out;
    DriveScript script(out);
    std::string error;
    EXPECT_EQ(script.apply("type 9", error), LineResult::applied);
    EXPECT_EQ(script.apply("escape", error), LineResult::exit_requested);
    EXPECT_TRUE(script.model().ended());
}
