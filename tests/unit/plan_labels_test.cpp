// The limits of a name, a note and a title, counted in Unicode characters of valid UTF-8, and the line each
// refusal says.
#include "plan/labels.h"

#include <gtest/gtest.h>

using namespace kestrin::plan;

// Each case runs one of the three checks on a text and expects either no refusal or exactly the
// given line. The limits count characters, not bytes: 200 characters of three UTF-8 bytes each
// pass, and 201 characters fail.
TEST(Labels, RefuseWhatTheFileCouldNotHold)
{
    // Made by appending one character 200 times, so the text is 600 bytes but 200 characters long.
    const std::string chinese_200 = [] {
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += "网";
        return text;
    }();
    // check is one of name_refusal, note_refusal or title_refusal. A reason of nullopt means the
    // text must pass.
    struct Case {
        const char* label;
        std::optional<std::string> (*check)(std::string_view);
        std::string text;
        std::optional<std::string_view> reason;
    };
    const Case cases[] = {
        { "empty name", name_refusal, "", std::nullopt },
        { "200 Chinese characters", name_refusal, chinese_200, std::nullopt },
        { "201 characters", name_refusal, chinese_200 + "a", "名称有 201 个字符，最多 200 个" },
        { "a line feed", name_refusal, "一\n二", "名称只能有一行" },
        { "a carriage return", name_refusal, "一\r", "名称只能有一行" },
        { "a line separator", name_refusal, "一\u2028二", "名称只能有一行" },
        { "a tab stays", name_refusal, "一\t二", std::nullopt },
        { "a stray continuation byte", name_refusal, "\x80", "名称不是有效的 UTF-8 文本" },
        { "a surrogate", name_refusal, "\xED\xA0\x80", "名称不是有效的 UTF-8 文本" },
        { "a note with lines", note_refusal, "一楼\n二楼\r\n三楼", std::nullopt },
        { "a note of 4000", note_refusal, std::string(4000, 'n'), std::nullopt },
        { "a note of 4001", note_refusal, std::string(4001, 'n'), "备注有 4001 个字符，最多 4000 个" },
        { "a note not UTF-8", note_refusal, "\xC0\xAF", "备注不是有效的 UTF-8 文本" },
        { "a title", title_refusal, "华东数据中心", std::nullopt },
        { "a title on two lines", title_refusal, "华东\n数据中心", "标题只能有一行" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The expected reason is widened to an owned string so that it compares with the check's
        // optional<string> result.
        EXPECT_EQ(c.check(c.text), c.reason ? std::optional<std::string> { *c.reason } : std::nullopt);
    }
}

TEST(Labels, KnowWhetherTheyNameABlock)
{
    // Labels with no name, note or colour are empty. A note with an empty name is not named, and a
    // colour alone makes the labels non-empty.
    EXPECT_TRUE((Labels {}).empty());
    EXPECT_FALSE((Labels { "", "备注", std::nullopt }).named());
    EXPECT_FALSE((Labels { "", "", NamedColour::red }).empty());
    EXPECT_TRUE((Labels { "办公", "", std::nullopt }).named());
}
