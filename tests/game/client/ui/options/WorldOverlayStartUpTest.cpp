// The world overlays' start-up set-up: the text ids equal the NameHash of their literals, the
// callback id keeps its first registration, and the tables are made once.
#include <gtest/gtest.h>

#include "core/string/NameHash.h"
#include "game/client/ui/options/OptionTextIds.h"
#include "game/client/ui/options/WorldOverlayStartUp.h"

namespace worldoverlaystartup_test {

bool OtherCallback(WorldEntity*, const PropertyCollection&, ScriptRunParams&, PropertyValue&)
{
    return true;
}

TEST(WorldOverlayStartUp, everyTextIdIsTheNameHashOfItsLiteralAndBothCheckBoxPairsAgree)
{
    const std::pair<std::uint32_t, const char*> ids[] = {
        {optiontext::kNotifyLockQuickslots, "ID_Option_Notify_LockQuickslots"},
        {optiontext::kValueVariable, "VALUE"},
        {optiontext::kKeyMapButtonLabel, "ID_ActionKeyMap_ButtonLabel"},
        {optiontext::kLabelVariable, "LABEL"},
        {optiontext::kOk, "ID_Option_Ok"},
        {optiontext::kCheckBoxOn, "ID_Option_Checkbox_On"},
        {optiontext::kCheckBoxOff, "ID_Option_Checkbox_Off"},
        {optiontext::kFlagCheckBoxOn, "ID_Option_Checkbox_On"},
        {optiontext::kFlagCheckBoxOff, "ID_Option_Checkbox_Off"},
    };
    for (const auto& [id, literal] : ids) EXPECT_EQ(id, NameHash(literal)) << literal;
    EXPECT_EQ(optiontext::kCheckBoxOn, optiontext::kFlagCheckBoxOn);
    EXPECT_EQ(optiontext::kCheckBoxOff, optiontext::kFlagCheckBoxOff);
}

TEST(WorldOverlayStartUp, theFirstCallbackUnderItsIdStaysAndTheTablesAreMadeOnce)
{
    GameCallbackRegistry::ResetForTesting();
    worldoverlays::ResetForTesting();
    const WorldOverlayStartUpReport first = worldoverlays::SetUp();
    EXPECT_TRUE(first.callbackFiled);
    EXPECT_TRUE(first.firstRun);
    ASSERT_NE(worldoverlays::GetTable(), nullptr);
    EXPECT_EQ(worldoverlays::GetTable()->BucketCount(), 23u);
    EXPECT_EQ(worldoverlays::GetTable()->Count(), 0u);
    ASSERT_NE(worldoverlays::GetBuffer(), nullptr);
    auto* table = worldoverlays::GetTable();

    const WorldOverlayStartUpReport second = worldoverlays::SetUp(&OtherCallback);
    EXPECT_FALSE(second.callbackFiled);
    EXPECT_FALSE(second.firstRun);
    EXPECT_EQ(worldoverlays::GetTable(), table);
    EXPECT_EQ(GameCallbackRegistry::Find(worldoverlays::kCallbackId), &worldoverlays::WorldOverlayCallback);
    EXPECT_EQ(first.pages, 3u);
    EXPECT_EQ(first.rows, 99u);
    GameCallbackRegistry::ResetForTesting();
    worldoverlays::ResetForTesting();
}

} // namespace worldoverlaystartup_test
