#include <gtest/gtest.h>

#include <string>

#include "game/client/ui/chat/ChatRepeatGuard.h"

namespace chatui {
namespace {

// Types the characters, each `step` seconds after the last, into `text` (caret at its end);
// the verdict of the last one.
ChatRepeatGuard::Verdict TypeRun(ChatRepeatGuard& guard, std::u16string& text, char16_t c, int count, double step)
{
    ChatRepeatGuard::Verdict last;
    double now = 10.0;
    for (int i = 0; i < count; ++i, now += step) {
        last = guard.Type(c, now, text);
        if (last.swallow)
            text.erase(text.size() - last.deleteBefore);
        else
            text += c;
    }
    return last;
}

TEST(ChatRepeatGuardTest, TheTwelfthQuickLetterIsSwallowedAndTheElevenBeforeDeleted)
{
    ChatRepeatGuard guard;
    std::u16string text = u"hi ";
    const auto verdict = TypeRun(guard, text, u'a', 12, 0.05);
    EXPECT_TRUE(verdict.swallow);
    EXPECT_EQ(verdict.deleteBefore, 11u);
    EXPECT_EQ(text, u"hi ");
}

TEST(ChatRepeatGuardTest, SlowLettersAndControlCharactersPass)
{
    ChatRepeatGuard slow;
    std::u16string text;
    EXPECT_FALSE(TypeRun(slow, text, u'a', 12, 0.2).swallow);
    EXPECT_EQ(text.size(), 12u);
    ChatRepeatGuard control;
    std::u16string none;
    for (char16_t c : {char16_t(8), char16_t(30), char16_t(127)}) {
        none.clear();
        EXPECT_FALSE(TypeRun(control, none, c, 20, 0.01).swallow);
    }
}

TEST(ChatRepeatGuardTest, ABrokenRunDeletesOnlyWhatStandsBeforeTheCaret)
{
    ChatRepeatGuard guard;
    double now = 1.0;
    std::u16string text;
    for (int i = 0; i < 11; ++i, now += 0.01)
        ASSERT_FALSE(guard.Type(u'x', now, text).swallow);
    // The player removed most of them (backspace does not reach the guard), three remain.
    text = u"ab xxx";
    const auto verdict = guard.Type(u'x', now, text);
    EXPECT_TRUE(verdict.swallow);
    EXPECT_EQ(verdict.deleteBefore, 3u);
    // Nothing before the caret: nothing deleted, never before position 0.
    ChatRepeatGuard empty;
    for (int i = 0; i < 11; ++i)
        empty.Type(u'y', 1.0 + i * 0.01, u"");
    EXPECT_EQ(empty.Type(u'y', 1.2, u"").deleteBefore, 0u);
}

} // namespace
} // namespace chatui
