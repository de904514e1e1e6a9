// The markup split and the taboo filter over plain runs only.
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

#include <gtest/gtest.h>

#include <random>

#include "support/gameui/GameUITestKit.h"

namespace markup_taboo_filter_test {

TEST(MarkupSplit, plainRunsElementsEscapesAndUnfinishedElements)
{
    // An element counts only with its closing tag, and then runs from the first tag to the end of
    // the closing one. A lone "<a>" stays plain text. The escape "<<>" ends the plain run it
    // belongs to, so "x<<>y<z>" gives "x<<>" and leaves "y<z>" for the next pass.
    const struct {
        const char16_t* text;
        const char16_t* before;
        const char16_t* element;
        const char16_t* rest;
    } cases[] = {
        {u"no markup", u"no markup", u"", u""},
        {u"a<rgb=#FFFF00>b</rgb>c", u"a", u"<rgb=#FFFF00>b</rgb>", u"c"},
        {u"x<<>y<z>", u"x<<>", u"", u"y<z>"},
        {u"one > only <b>", u"one > only <b>", u"", u""},
        {u"<a>", u"<a>", u"", u""},
        {u"<a>t</a>", u"", u"<a>t</a>", u""},
        {u"<<>", u"<<>", u"", u""},
        {u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        const MarkupSplit split = SplitAtMarkup(std::u16string_view(c.text));
        EXPECT_EQ(split.before, std::u16string_view(c.before)) << std::u16string(c.text).size();
        EXPECT_EQ(split.element, std::u16string_view(c.element));
        EXPECT_EQ(split.rest, std::u16string_view(c.rest));
    }
    // The ref-counted form leaves the outputs the rules do not set as they were.
    const RefWString text(u"plain");
    // The marker text tells an output that was left alone from one that was set to empty.
    RefWString before, element(u"keep"), rest(u"keep");
    SplitAtMarkup(&text, &before, &element, &rest);
    EXPECT_EQ(std::u16string(before.CStr()), u"plain");
    EXPECT_EQ(std::u16string(element.CStr()), u"keep");
}

TEST(MarkupSplit, theSplitEndsForAnyInput)
{
    // The fixed seed draws the same texts on every run, so a failing round can be repeated.
    std::mt19937 draw(7);
    // u'<' is listed twice to make openings, escapes and unfinished elements frequent; 0xD800 adds
    // unpaired surrogates.
    const char16_t alphabet[] = {u'<', u'>', u'a', u' ', 0xD800, u'<'};
    for (int round = 0; round < 500; ++round) {
        std::u16string text;
        const int length = static_cast<int>(draw() % 40);
        for (int i = 0; i < length; ++i) text += alphabet[draw() % 6];
        // The views point into `text`, which therefore must not change until the loop is done.
        std::u16string_view remaining = text;
        std::u16string rebuilt;
        int passes = 0;
        while (!remaining.empty()) {
            const MarkupSplit split = SplitAtMarkup(remaining);
            // The shrinking rest is what ends the loop. An assertion is needed here, since with a
            // mere expectation a split that consumed nothing would loop on.
            ASSERT_LT(split.rest.size(), remaining.size()) << "every pass consumes something";
            rebuilt.append(split.before).append(split.element);
            remaining = split.rest;
            // Each pass takes at least one code unit, so a text of `length` units needs at most
            // `length` passes.
            ASSERT_LE(++passes, length + 1);
        }
        EXPECT_EQ(rebuilt, text) << "nothing lost";
    }
}

TEST(MarkupTabooFilter, onlyPlainRunsAreFilteredAndTheTextBecomesALiteral)
{
    gameuitest::BracketingRunFilter filter;
    StringInfo text;
    text.SetLiteral(RefWString(u"hi <rgb=#FF0000>red</rgb> there <<>x"), false);
    EXPECT_TRUE(ApplyTabooFilterToText(16, &text));
    // The fake puts brackets around each run it is given. The element is copied through
    // unfiltered, its inner "red" included. The escape closes a run, so "x" is filtered apart from
    // " there <<>", which makes three runs.
    EXPECT_EQ(std::u16string(text.GetRawLiteral().CStr()), u"(hi )<rgb=#FF0000>red</rgb>( there <<>)(x)");
    ASSERT_EQ(gameuitest::BracketingRunFilter::runs.size(), 3u);
    // The first argument reaches the run filter unchanged.
    EXPECT_EQ(gameuitest::BracketingRunFilter::lastContext, 16u);

    StringInfo table;
    table.SetTokenAndTable(0x1234, 0x10000001);
    ApplyTabooFilterToText(8, &table);
    EXPECT_TRUE(table.IsLiteral()) << "a table text comes back as a literal";
}

TEST(MarkupTabooFilter, withoutALocalPlayerTheTextIsLeftInItsForm)
{
    // The filter is installed, so only the absent player can stop it. The test above has no player
    // either and still filters: the player check belongs to `ApplyTabooFilter`, not to
    // `ApplyTabooFilterToText`.
    gameuitest::BracketingRunFilter filter;
    StringInfo table;
    table.SetTokenAndTable(0x1234, 0x10000001);
    ApplyTabooFilter(8, &table);
    EXPECT_FALSE(table.IsLiteral());
    EXPECT_TRUE(gameuitest::BracketingRunFilter::runs.empty());
}

} // namespace markup_taboo_filter_test
