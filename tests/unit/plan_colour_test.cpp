// Colours: every named shade readable under its text at WCAG AA in both themes, the file's forms read and
// written, and the named colour nearest to any other.
#include "plan/colour.h"

#include <gtest/gtest.h>

using namespace kestrin::plan;

TEST(Colour, EveryNamedShadeMeetsTheContrastWithItsText)
{
    for (const NamedColour named : named_colours) {
        for (const Theme theme : { Theme::light, Theme::dark }) {
            SCOPED_TRACE(std::string { colour_name(named) } + (theme == Theme::light ? " light" : " dark"));
            const Colour colour { named };
            EXPECT_GE(contrast_ratio(colour.background(theme), colour.text_on(theme)), 4.5);
            // Pale rows in a light theme, deep ones in a dark theme.
            EXPECT_EQ(colour.text_on(theme), theme == Theme::light ? black : white);
        }
    }
}

TEST(Colour, ContrastFollowsWcag)
{
    EXPECT_DOUBLE_EQ(contrast_ratio(black, white), 21.0);
    EXPECT_DOUBLE_EQ(contrast_ratio(white, black), 21.0);
    EXPECT_DOUBLE_EQ(contrast_ratio({ 0x77, 0x77, 0x77 }, { 0x77, 0x77, 0x77 }), 1.0);
    // #767676 on white is the classic grey at the AA limit, #777777 just below it.
    EXPECT_GE(contrast_ratio({ 0x76, 0x76, 0x76 }, white), 4.5);
    EXPECT_LT(contrast_ratio({ 0x77, 0x77, 0x77 }, white), 4.5);
}

TEST(Colour, ReadsANameOrSixHexDigitsAndWritesTheCanonicalForm)
{
    struct Case {
        std::string_view text;
        std::optional<std::string_view> canonical;
    };
    const Case cases[] = {
        { "blue", "blue" },
        { "Grey", "grey" },
        { "#1A2b3C", "#1a2b3c" },
        { "#000000", "#000000" },
        { "#12345", std::nullopt },
        { "#1234567", std::nullopt },
        { "#12345g", std::nullopt },
        { "123456", std::nullopt },
        { "navy", std::nullopt },
        { " blue", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto colour = Colour::read(c.text);
        ASSERT_EQ(colour.has_value(), c.canonical.has_value());
        if (colour) {
            EXPECT_EQ(colour->text(), *c.canonical);
            EXPECT_EQ(Colour::read(colour->text()), colour);
        }
    }
    EXPECT_EQ(Colour::read("teal")->named(), NamedColour::teal);
    EXPECT_FALSE(Colour::read("#008080")->named());
}

TEST(Colour, ACustomColourIsItselfInBothThemes)
{
    const Colour yellow = Colour::custom({ 0xff, 0xff, 0x00 });
    EXPECT_EQ(yellow.background(Theme::light), (Rgb { 0xff, 0xff, 0x00 }));
    EXPECT_EQ(yellow.background(Theme::dark), (Rgb { 0xff, 0xff, 0x00 }));
    EXPECT_EQ(yellow.text_on(Theme::dark), black);
    EXPECT_EQ(Colour::custom({ 0x00, 0x00, 0x80 }).text_on(Theme::light), white);
}

TEST(Colour, NearestNamedFindsTheColourThatLooksClosest)
{
    for (const NamedColour named : named_colours) {
        const Colour colour { named };
        EXPECT_EQ(nearest_named(colour.background(Theme::light)), named) << colour_name(named);
        EXPECT_EQ(nearest_named(colour.background(Theme::dark)), named) << colour_name(named);
    }
    struct Case {
        Rgb rgb;
        NamedColour nearest;
    };
    const Case cases[] = {
        // CSS colours whose names are not a matter of taste (pure #0000ff, say, lies between this palette's
        // blue and indigo).
        { { 0xff, 0x00, 0x00 }, NamedColour::red },
        { { 0xff, 0x8c, 0x00 }, NamedColour::orange },
        { { 0xff, 0xd7, 0x00 }, NamedColour::yellow },
        { { 0x00, 0x80, 0x00 }, NamedColour::green },
        { { 0x00, 0x80, 0x80 }, NamedColour::teal },
        { { 0x1e, 0x90, 0xff }, NamedColour::blue },
        { { 0x80, 0x00, 0x80 }, NamedColour::purple },
        { { 0xff, 0x69, 0xb4 }, NamedColour::pink },
        { { 0x8b, 0x45, 0x13 }, NamedColour::brown },
        { { 0x80, 0x80, 0x80 }, NamedColour::grey },
    };
    for (const Case& c : cases)
        EXPECT_EQ(colour_name(nearest_named(c.rgb)), colour_name(c.nearest)) << Colour::custom(c.rgb).text();
}
