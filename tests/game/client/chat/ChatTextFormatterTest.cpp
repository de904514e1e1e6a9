/*
 * Follows the single shared chat formatter through its life: none after a release, a fresh one at
 * the default level after a reset, and none of the old level carried over.
 */
#include <gtest/gtest.h>

#include "game/client/chat/ChatTextFormatter.h"

TEST(ChatTextFormatter, aResetMakesAFreshFormatterAtTheDefaultLevelAndAReleaseLeavesNone)
{
    // Clears whatever an earlier test in the process left behind.
    ChatTextFormatter::Release();
    EXPECT_EQ(ChatTextFormatter::Get(), nullptr);
    EXPECT_FALSE(ChatTextFormatter::SetFilterLevel(3)) << "no formatter to take it";

    ChatTextFormatter::Reset();
    ASSERT_NE(ChatTextFormatter::Get(), nullptr);
    EXPECT_EQ(ChatTextFormatter::Get()->GetFilterLevel(), ChatTextFormatter::kDefaultFilterLevel);
    EXPECT_TRUE(ChatTextFormatter::SetFilterLevel(3));
    EXPECT_EQ(ChatTextFormatter::Get()->GetFilterLevel(), 3u);

    // The next session's formatter keeps nothing of the last one.
    ChatTextFormatter::Reset();
    ASSERT_NE(ChatTextFormatter::Get(), nullptr);
    EXPECT_EQ(ChatTextFormatter::Get()->GetFilterLevel(), ChatTextFormatter::kDefaultFilterLevel);

    ChatTextFormatter::Release();
    EXPECT_EQ(ChatTextFormatter::Get(), nullptr);
    // Releasing again with no formatter must do nothing.
    ChatTextFormatter::Release();
}
