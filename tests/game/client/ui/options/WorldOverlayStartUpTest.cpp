// The world overlays' start-up set-up: the text ids equal the NameHash of their literals, the
// callback id keeps its first registration, and the tables are made once.
#include <gtest/gtest.h>

#include <vector>

#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/options/OptionTextIds.h"
#include "game/client/ui/options/WorldOverlayStartUp.h"

namespace worldoverlaystartup_test {

// Does nothing but return true; its use is to have another address than WorldOverlayCallback, so
// the registry lookup can tell which of the two was kept.
bool OtherCallback(WorldEntity*, const PropertyCollection&, ScriptRunParams&, PropertyValue&)
{
    return true;
}

TEST(WorldOverlayStartUp, everyTextIdIsTheNameHashOfItsLiteralAndBothCheckBoxPairsAgree)
{
    // The on and off literals occur twice because two pairs of constants stand for the same texts,
    // and each constant is checked on its own.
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
    // The registry and the overlay tables are static state shared by the tests in the process.
    // Both are reset before the first SetUp, or firstRun and callbackFiled could be false because
    // of an earlier test.
    GameCallbackRegistry::ResetForTesting();
    worldoverlays::ResetForTesting();
    const WorldOverlayStartUpReport first = worldoverlays::SetUp();
    EXPECT_TRUE(first.callbackFiled);
    EXPECT_TRUE(first.firstRun);
    ASSERT_NE(worldoverlays::GetTable(), nullptr);
    EXPECT_EQ(worldoverlays::GetTable()->BucketCount(), 23u);
    // The table starts with its 23 buckets and no entries, so set-up makes the container without
    // filling it.
    EXPECT_EQ(worldoverlays::GetTable()->Count(), 0u);
    ASSERT_NE(worldoverlays::GetBuffer(), nullptr);
    // Kept to compare addresses after the second run: an equal pointer shows that the table was
    // not made anew.
    auto* table = worldoverlays::GetTable();

    // Offers a different callback under the same id. The report says it was not filed, and the
    // lookup below still finds the first one.
    const WorldOverlayStartUpReport second = worldoverlays::SetUp(&OtherCallback);
    EXPECT_FALSE(second.callbackFiled);
    EXPECT_FALSE(second.firstRun);
    EXPECT_EQ(worldoverlays::GetTable(), table);
    EXPECT_EQ(GameCallbackRegistry::Find(worldoverlays::kCallbackId), &worldoverlays::WorldOverlayCallback);
    // The counts are read from the first report, the run that did the work: 3 pages with 99 rows
    // in total.
    EXPECT_EQ(first.pages, 3u);
    EXPECT_EQ(first.rows, 99u);
    // Clears the shared state again, so that a later test does not find this one's callback and
    // tables.
    GameCallbackRegistry::ResetForTesting();
    worldoverlays::ResetForTesting();
}

// A script node that calls the game callback filed at start-up raises notice 0x100004C1 on the
// entity it runs on, and reports success.
TEST(WorldOverlayStartUp, theFiledCallbackShouldRaiseItsNoticeOnTheEntityItRunsOn)
{
    // Records the source of each notice it receives, so the test sees both how often it was raised
    // and for which entity.
    struct Listener final : ECM_Game67 {
        void RecvNotice_100004C1(Entity* source) override { sources.push_back(source); }
        std::vector<Entity*> sources;
    };
    GameCallbackRegistry::ResetForTesting();
    worldoverlays::ResetForTesting();
    NoticeTestSources notices;
    worldoverlays::SetUp();
    GameCallback callback = GameCallbackRegistry::Find(worldoverlays::kCallbackId);
    ASSERT_NE(callback, nullptr);
    // Two entities are needed to show that the callback uses its first argument: the listener
    // subscribes to one and the callback runs on the other first.
    WorldEntity entity, other;
    Listener listener;
    // The subscription is bound to this source and this notice id, so a notice raised on other
    // does not reach the listener.
    ASSERT_TRUE(ECM_Game67::SubscribeToSource(AsNoticeEntity(&entity), ECM_Game67::kId_100004C1, &listener));
    PropertyCollection parameters;
    ScriptRunParams run;
    PropertyValue output;
    // The callback reports success here as well; the empty list shows merely that this listener
    // was not told.
    EXPECT_TRUE(callback(&other, parameters, run, output));
    EXPECT_TRUE(listener.sources.empty()) << "another entity's notice";
    EXPECT_TRUE(callback(&entity, parameters, run, output));
    EXPECT_EQ(listener.sources, std::vector<Entity*>{AsNoticeEntity(&entity)});
    // Ends the subscription while the entity and the listener, both locals of this test, still
    // exist.
    ECM_Game67::UnsubscribeFromSource(AsNoticeEntity(&entity), ECM_Game67::kId_100004C1, &listener);
    GameCallbackRegistry::ResetForTesting();
    worldoverlays::ResetForTesting();
}

} // namespace worldoverlaystartup_test
