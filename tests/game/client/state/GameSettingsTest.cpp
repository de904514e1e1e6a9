// Game settings without their objects: every reading answers false or its neutral value and
// leaves the caller's output as it was.
#include "game/client/state/GameSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(GameSettings, aKeyWithoutASettingAnswersFalseAndLeavesTheOutputUnchanged)
{
    PropertyValue out;
    EXPECT_FALSE(GetGameSetting(131, out));
    EXPECT_EQ(out.GetPropertyID(), 0u);
    EXPECT_EQ(out.GetType(), PropertyType::None);
    EXPECT_FALSE(GetGameSettingByDID(0x78000001, out));
    EXPECT_FALSE(IsGameSettingAtDefault(0x78000001));
    EXPECT_EQ(ReadGameSettingInt(251), 0);
}

TEST(GameSettings, anEmptyHolderIsNotReadOnlyAndHasNoValue)
{
    DBPropertiesRef holder;
    EXPECT_FALSE(GameSetting::Load(InvalidDID, holder));
    EXPECT_FALSE(GameSetting::IsReadOnly(holder));
    EXPECT_EQ(GameSetting::GetKind(holder), 0u);
    EXPECT_EQ(GameSetting::GetPropertyID(holder), 0u);
    RefWString name(u"kept");
    EXPECT_FALSE(GameSetting::GetName(holder, name));
    EXPECT_EQ(name, RefWString(u"kept"));
    PropertyValue value;
    EXPECT_FALSE(GameSetting::GetValue(holder, value));
    EXPECT_FALSE(GameSetting::IsAtDefault(holder));
}

} // namespace
