// The chat options' defaults as the program answers them: a chat type's default colour row is the
// local player's style record for its mask.
#include <gtest/gtest.h>

#include "game/client/program/ProgramOptionsWindow.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"

TEST(ProgramChatOptionsPort, aChatTypesDefaultIsTheStyleRecordOfItsMaskAndWhiteWithoutOne)
{
    StyleRecordTable& table = GetStyleRecordTable();
    table.Clear();
    ASSERT_TRUE(table.Insert(0x4, StyleRecord{3, Color{0.5f, 0.25f, 1.0f, 1.0f}}));
    ProgramChatOptionsPort port;
    ChatColourValue value;
    EXPECT_TRUE(port.GetChatTypeDefault(0x4, value));
    EXPECT_EQ(value, (ChatColourValue{3, Color{0.5f, 0.25f, 1.0f, 1.0f}}));
    // A row whose mask has no record keeps the table's start, even after a stored one.
    EXPECT_FALSE(port.GetChatTypeDefault(0x100000000ull, value));
    EXPECT_EQ(value, (ChatColourValue{0, Color{1.0f, 1.0f, 1.0f, 1.0f}}));
    table.Clear();
}
