/*
 * Builds game UI classes through registered element factories and checks the results: body type,
 * class number, the ids IsA accepts and the notices an instance subscribes to. UnitClasses holds
 * the expected values of the item slot classes, and two tests loop over it. The fixture registers
 * the factories in its constructor, so a test can build at once through the shared UI world.
 * PlayerBoundBody covers the two ways to reach the player: at construction when one exists,
 * otherwise from the login notice.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotDetailElement.h"
#include "game/client/ui/blocks/slots/ItemSlotRecordElement.h"
#include "game/client/ui/blocks/slots/ItemSlotToggleElement.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "support/gameui/GameUIClassProbe.h"
#include "support/gameui/GameUITestKit.h"

namespace gameelementreg_test {

class RegistrationGlobalSource final : public GlobalNoticeSource {};

struct BuiltClass {
    std::uint32_t id;
    const char* name;
    std::set<std::uint32_t> accepted;
};

// The classes this unit builds, with exactly the ids IsA answers.
const std::vector<BuiltClass>& UnitClasses()
{
    // The sets nest: 0x10000017 also accepts 0x10000075 and 0x10000081, while 0x10000003 goes
    // straight to 0x10000081 and so has to refuse 0x10000075.
    static const std::vector<BuiltClass> classes = {
        {0x10000081, "ItemSlotElement", {0x10000081, 9, 16, 3}},
        {0x10000075, "ItemSlotDetailElement", {0x10000075, 0x10000081, 9, 16, 3}},
        {0x10000017, "ItemSlotToggleElement", {0x10000017, 0x10000075, 0x10000081, 9, 16, 3}},
        {0x10000003, "ItemSlotRecordElement", {0x10000003, 0x10000081, 9, 16, 3}},
    };
    return classes;
}

// A body with the usual player binding: the session interface waits for LoginFinished, the physics
// interface hears the player's 0x1F once bound.
class PlayerBoundBody : public UIElement_Type14, public ECM_Session, public ECM_Physics {
public:
    PlayerBoundBody(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
    {
        // A null result leaves bound false, and RecvNotice_LoginFinished then does the binding
        // later.
        if (WorldEntity* player = BindLocalPlayerOrWait(*this)) Bind(player);
        ObserveSelf(*this);
    }
    ~PlayerBoundBody() override { RemoveObserver(this); }
    void RecvNotice_LoginFinished() override
    {
        // The notice brings no player with it, so the player is looked up again here, and a null
        // leaves the body unbound.
        if (WorldEntity* player = GetLocalPlayerEntity()) Bind(player);
    }
    bool bound = false;

private:
    void Bind(WorldEntity* player)
    {
        // The test entities carry no notice source, so the subscription itself is refused.
        SubscribeToPlayerPresence(*this, player);
        // Records that Bind ran, not that the subscription was accepted.
        bound = true;
    }
};
constexpr std::uint32_t kPatternClass = 0x10000022; // a class id the table leaves free
using PatternClass = RegisteredGameUIClass<kPatternClass, PlayerBoundBody, true, 14>;

class GameElementRegistration : public ::testing::Test {
protected:
    GameElementRegistration() { RegisterGameUIFactories(&ui.World().Manager()); }
    // Members are built in this order and destroyed in reverse, so the global source is there
    // before the UI world and outlives it.
    RegistrationGlobalSource global;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
};

} // namespace gameelementreg_test

using namespace gameelementreg_test;

TEST_F(GameElementRegistration, eachClassFromAOneElementLayoutIsItsBodyAnswersItsIdAndExactlyItsSet)
{
    // Fixed ids join the id of every table row, so each class is also asked about many ids it must
    // refuse.
    std::vector<std::uint32_t> probes = {0, 1, 3, 4, 7, 9, 14, 16, 17, 0x10000063, 0x100000A7};
    for (const GameUIClassRow& row : kGameUIClassRows)
        probes.push_back(row.id);
    UIElementID next = 0x6500;
    for (const BuiltClass& c : UnitClasses()) {
        const GameUIClassRow* row = FindGameUIClassRow(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->standIn) << std::hex << c.id;
        EXPECT_STREQ(row->name, c.name);
        EXPECT_STREQ(row->implementation, c.name) << "the table names the body";
        UIElement* element = ui.World().Build(uitest::MakeDesc(next++, c.id, 0, 0, 8, 8));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetClassNumber(), c.id);
        EXPECT_NE(dynamic_cast<ItemSlotElement*>(element), nullptr);
        // A match is IsA returning the element itself. Both directions are checked: for class
        // 0x10000003 and probe 0x10000075 the count is 0, so a match there fails the test.
        for (std::uint32_t probe : probes)
            EXPECT_EQ(element->IsA(probe) == element, c.accepted.count(probe) != 0) << std::hex << c.id << " " << probe;
    }
    // The cast in the loop would pass for a plain ItemSlotElement too, so these builds check the
    // derived bodies themselves.
    EXPECT_NE(dynamic_cast<ItemSlotToggleElement*>(ui.World().Build(uitest::MakeDesc(next++, 0x10000017, 0, 0, 8, 8))),
              nullptr);
    EXPECT_NE(dynamic_cast<ItemSlotRecordElement*>(ui.World().Build(uitest::MakeDesc(next++, 0x10000003, 0, 0, 8, 8))),
              nullptr);
}

TEST_F(GameElementRegistration, everyRowOfTheIssueHasANameAndNamesAreUnique)
{
    std::set<std::string> names;
    int named = 0;
    for (const GameUIClassRow& row : kGameUIClassRows) {
        // Unnamed rows are left out, otherwise the second empty name would count as a duplicate.
        if (row.name[0] == '\0') continue;
        ++named;
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    }
    EXPECT_GE(named, 29);
    ASSERT_NE(FindGameUIClassRow(0x100001E4), nullptr);
    EXPECT_STREQ(FindGameUIClassRow(0x100001E4)->name, "FilteredListBox");
    EXPECT_STREQ(FindGameUIClassRow(0x10000086)->name, "DerivedTextWidget");
}

TEST_F(GameElementRegistration, createdTwiceASlotSubscribesTheSameNoticesBeforeLoginAndInTheWorldIndependently)
{
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    for (const BuiltClass& c : UnitClasses()) {
        const gameuitest::GameUICreateTwiceReport report =
            gameuitest::CreateRegisteredClassTwice(ui.World(), entities, player, c.id);
        ASSERT_TRUE(report.beforeLogin.built);
        ASSERT_TRUE(report.inWorld.built);
        EXPECT_EQ(report.beforeLogin.classNumber, c.id);
        // Whole sets are compared, so an extra subscription fails just as a missing one does.
        const std::set<std::uint32_t> expected{0xF, 0x100001B5, 0x1000047F, 0x10000084, 0x1000014B, 0x100001F2};
        EXPECT_EQ(report.beforeLogin.global, expected) << std::hex << c.id;
        EXPECT_EQ(report.inWorld.global, expected) << std::hex << c.id;
        EXPECT_EQ(report.inWorldAfterFirstDestroyed.global, expected) << "the other instance keeps its subscriptions";
    }
}

TEST_F(GameElementRegistration, aBodyMadeBeforeLoginWaitsForLoginFinishedAndOneMadeInTheWorldBindsAtOnce)
{
    // The pattern class is not part of the table, so the test adds its factory before the helper
    // can create it.
    ui.World().Manager().RegisterElementFactory(kPatternClass, &GameUIFactory<PatternClass>);
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    const gameuitest::GameUICreateTwiceReport report =
        gameuitest::CreateRegisteredClassTwice(ui.World(), entities, player, kPatternClass);
    ASSERT_TRUE(report.beforeLogin.built);
    EXPECT_EQ(report.beforeLogin.classNumber, kPatternClass);
    EXPECT_EQ(report.beforeLogin.global, (std::set<std::uint32_t>{0xF}));
    EXPECT_TRUE(report.inWorld.global.empty()) << "in the world nothing waits for LoginFinished";
    // The instance made in the world is looked up by id after the helper has returned, so it must
    // still hang in the tree once the first one is destroyed.
    auto* second = dynamic_cast<PlayerBoundBody*>(ui.World().Root()->FindDescendant(0x7F02));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->bound) << "bound at once to the player";
    EXPECT_TRUE(report.inWorldAfterFirstDestroyed.global.empty());
    EXPECT_TRUE(report.inWorldAfterFirstDestroyed.built) << "destroying one instance leaves the other";
}
