#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/RegisteredGameUIClass.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "support/gameui/GameUIClassProbe.h"
#include "support/gameui/GameUITestKit.h"

namespace element_set_completeness_test {

class CompletenessGlobalSource final : public GlobalNoticeSource {};

// The classes of the timed, notice-fed and small-control displays and the members other panels
// call (the first set), and every constructor row of the game panels, texts, lists and plain
// elements (the second set; some classes are in both).
const std::vector<std::uint32_t> kDisplayClasses = {
    0x10000003, 0x10000004, 0x10000009, 0x10000014, 0x10000019, 0x1000001F, 0x10000023, 0x1000002D, 0x1000002E,
    0x10000035, 0x10000038, 0x10000039, 0x1000003E, 0x10000044, 0x1000004F, 0x10000051, 0x10000052, 0x10000058,
    0x10000059, 0x1000005E, 0x10000063, 0x10000068, 0x10000073, 0x10000074, 0x10000075, 0x10000078, 0x1000007E,
    0x10000080, 0x10000081, 0x10000086, 0x10000087, 0x10000089, 0x1000008A, 0x1000008E, 0x1000008F, 0x10000092,
    0x100000A1, 0x100000A3, 0x100000A5, 0x100000A7, 0x100000AA, 0x100000AC, 0x100000AD, 0x100000B3, 0x100000B4,
    0x100000D3, 0x100000D6, 0x100000DF, 0x100000E0, 0x100000ED, 0x100000EE, 0x100000F1, 0x10000114, 0x1000011A,
    0x10000134, 0x10000136, 0x1000013B, 0x10000142, 0x1000015A, 0x1000016C, 0x10000185, 0x10000187, 0x1000018B,
    0x1000018C, 0x100001A2, 0x100001AD, 0x100001BD, 0x100001C2, 0x100001D1, 0x100001D6, 0x100001D7, 0x100001D8,
    0x100001DF, 0x100001E4, 0x100001F6, 0x1000020F, 0x1000021D, 0x10000230, 0x10000237};
const std::vector<std::uint32_t> kConstructorRows = {
    0x10000006, 0x10000007, 0x10000009, 0x1000000A, 0x1000000B, 0x1000000D, 0x1000000E, 0x10000014, 0x10000019,
    0x1000001E, 0x1000001F, 0x10000023, 0x10000029, 0x1000002B, 0x1000002D, 0x1000002E, 0x10000035, 0x10000036,
    0x10000038, 0x10000039, 0x10000042, 0x10000043, 0x10000044, 0x1000004C, 0x1000004F, 0x10000051, 0x10000052,
    0x10000057, 0x10000058, 0x1000005F, 0x10000060, 0x10000063, 0x10000067, 0x10000068, 0x10000069, 0x1000006D,
    0x10000072, 0x10000073, 0x10000074, 0x10000077, 0x1000007A, 0x1000007B, 0x1000007E, 0x10000080, 0x10000086,
    0x10000089, 0x1000008E, 0x1000008F, 0x10000092, 0x10000096, 0x1000009C, 0x1000009D, 0x100000A1, 0x100000A2,
    0x100000A4, 0x100000A5, 0x100000A6, 0x100000AA, 0x100000AC, 0x100000AD, 0x100000AE, 0x100000AF, 0x100000B3,
    0x100000B4, 0x100000D3, 0x100000D5, 0x100000D6, 0x100000D8, 0x100000D9, 0x100000DF, 0x100000E0, 0x100000E1,
    0x100000E2, 0x100000E8, 0x100000ED, 0x100000EE, 0x100000F1, 0x100000F2, 0x100000F3, 0x100000F6, 0x100000F7,
    0x100000FB, 0x10000113, 0x10000114, 0x10000116, 0x1000013F, 0x10000142, 0x1000014F, 0x1000015A, 0x10000166,
    0x1000016C, 0x1000018B, 0x1000018C, 0x100001A0, 0x100001A2, 0x100001A9, 0x100001AA, 0x100001AD, 0x100001B5,
    0x100001CE, 0x100001D1, 0x100001D6, 0x100001D7, 0x100001D8, 0x100001DA, 0x100001DD, 0x100001DF, 0x100001E2,
    0x1000020F, 0x10000211, 0x10000212, 0x1000021D, 0x10000221, 0x10000224, 0x10000225, 0x10000231, 0x1000023A};

class ElementSetCompleteness : public ::testing::Test {
protected:
    ElementSetCompleteness() { RegisterGameUIFactories(&ui.World().Manager()); }
    static std::set<std::uint32_t> AllClasses()
    {
        std::set<std::uint32_t> all(kDisplayClasses.begin(), kDisplayClasses.end());
        all.insert(kConstructorRows.begin(), kConstructorRows.end());
        return all;
    }
    // How a class's construction treats the login: left to its own operations, waited for both
    // before login and in the world, or waited for only before login while it binds the player in
    // the world.
    enum class Login { kOwn, kWaits, kBinds };
    struct ConstructionRow {
        std::uint32_t id;
        Login login;
        std::set<std::uint32_t> heard; // global notices heard from construction on
        bool hidden;                   // starts hidden
    };
    // Builds each class before login and in the world and checks what its construction heard and
    // whether it started hidden.
    void CheckConstruction(const ConstructionRow* rows, std::size_t count, std::uint64_t playerId)
    {
        WorldEntity* player = entities.Make(playerId);
        for (const ConstructionRow* row = rows; row != rows + count; ++row) {
            SCOPED_TRACE(::testing::Message() << std::hex << row->id);
            entities.SetLocalPlayer(nullptr);
            UIElement* early = ui.World().Build(uitest::MakeDesc(m_next++, row->id, 0, 0, 8, 8));
            ASSERT_NE(early, nullptr);
            if (row->hidden) {
                EXPECT_FALSE(early->IsVisible()) << "built hidden";
            }
            const gameuitest::GameUICreateTwiceReport report =
                gameuitest::CreateRegisteredClassTwice(ui.World(), entities, player, row->id);
            ASSERT_TRUE(report.beforeLogin.built);
            ASSERT_TRUE(report.inWorld.built);
            for (std::uint32_t id : row->heard) {
                EXPECT_EQ(report.beforeLogin.global.count(id), 1u) << "before login, notice " << std::hex << id;
                EXPECT_EQ(report.inWorld.global.count(id), 1u) << "in the world, notice " << std::hex << id;
            }
            if (row->login != Login::kOwn) {
                EXPECT_EQ(report.beforeLogin.global.count(0xF), 1u) << "waits for the login before it";
                EXPECT_EQ(report.inWorld.global.count(0xF), row->login == Login::kWaits ? 1u : 0u) << "in the world";
            }
            if (UIElement* made = ui.World().Root()->FindDescendant(0x7F02)) {
                made->SetParent(nullptr);
                delete made;
            }
        }
    }

    CompletenessGlobalSource global;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;

private:
    UIElementID m_next = 0x6E00;
};

} // namespace element_set_completeness_test

using namespace element_set_completeness_test;

TEST_F(ElementSetCompleteness, everyClassIsBuiltWithExactlyOneFactory)
{
    EXPECT_EQ(kConstructorRows.size(), 117u) << "the 118 rows name 117 classes: one class has two rows";
    for (std::uint32_t id : AllClasses()) {
        const GameUIClassRow* row = FindGameUIClassRow(id);
        ASSERT_NE(row, nullptr) << std::hex << id;
        EXPECT_FALSE(row->standIn) << std::hex << id;
        int factories = 0;
        for (std::uint32_t i = 0; i < kGameUIFactoryCount; ++i)
            factories += kGameUIFactories[i].id == id ? 1 : 0;
        EXPECT_EQ(factories, 1) << std::hex << id;
        EXPECT_NE(ui.World().Manager().FindFactory(id), nullptr) << std::hex << id;
    }
}

// Made before login and again in the world, each class builds, answers its own id and the
// families the class table gives it, and destroying one instance leaves the other's
// subscriptions alone.
TEST_F(ElementSetCompleteness, everyClassConstructsBeforeLoginAndInTheWorldAndAnswersItsFamilies)
{
    WorldEntity* player = entities.Make(0x0200000000000A01ull);
    UIElementID next = 0x6A00;
    for (std::uint32_t id : AllClasses()) {
        SCOPED_TRACE(::testing::Message() << std::hex << id);
        const GameUIClassRow* row = FindGameUIClassRow(id);
        ASSERT_NE(row, nullptr);
        entities.SetLocalPlayer(nullptr);
        const gameuitest::GameUICreateTwiceReport report =
            gameuitest::CreateRegisteredClassTwice(ui.World(), entities, player, id);
        EXPECT_TRUE(report.beforeLogin.built);
        EXPECT_TRUE(report.inWorld.built);
        EXPECT_EQ(report.beforeLogin.classNumber, id);
        EXPECT_EQ(report.inWorldAfterFirstDestroyed.global, report.inWorld.global);
        UIElement* element = ui.World().Build(uitest::MakeDesc(next++, id, 0, 0, 8, 8));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->IsA(id), element);
        for (std::uint32_t number : row->numbers) {
            if (number == 0) break;
            EXPECT_EQ(element->IsA(number), element) << number;
        }
        for (std::uint32_t also : row->also) {
            if (also == 0) break;
            EXPECT_EQ(element->IsA(also), element) << also;
        }
    }
}

// The construction rules of the rows built with these displays: which global notices each waits
// for before login and in the world, and whether it starts hidden.
TEST_F(ElementSetCompleteness, theRowsOfTheseDisplaysSubscribeAndHideAsTheirFamiliesSay)
{
    struct Rule {
        std::uint32_t id;
        std::set<std::uint32_t> beforeLogin, inWorld;
        bool hidden;
    };
    const Rule rules[] = {
        // Bound to the player or waiting for LoginFinished, and hidden.
        {0x1000015A, {0xF}, {}, true},
        {0x100001D1, {0xF}, {}, true},
        {0x10000073, {0xF}, {}, true},
        // Waits for LoginFinished only while no player exists; in the world it subscribes to nothing.
        {0x100000F2, {0xF}, {}, false},
        // Always waits for LoginFinished.
        {0x1000000A, {0xF}, {0xF}, false},
        // Hears its game notice from construction on, and binds to the player or waits; hidden
        // while no choice is pending.
        {0x10000007, {0x1000004D, 0xF}, {0x1000004D}, true},
        // Hears the selection notice from construction on, and always waits for LoginFinished.
        {0x10000060, {0x1000007F, 0xF}, {0x1000007F, 0xF}, false},
        // Hears the shortcut set's refresh from construction on; with a player, every notice of
        // the set and the key-binding change.
        {0x10000039,
         {0x1000012F, 0xF},
         {0xF, 0x1000000B, 0x1000005F, 0x10000093, 0x100000E7, 0x10000101, 0x1000012F, 0x1000015A, 0x10000167,
          0x1000018E, 0x10000199, 0x100001C9, 0x100004E9},
         false},
    };
    WorldEntity* player = entities.Make(0x0200000000000A02ull);
    for (const Rule& rule : rules) {
        SCOPED_TRACE(::testing::Message() << std::hex << rule.id);
        const gameuitest::GameUICreateTwiceReport report =
            gameuitest::CreateRegisteredClassTwice(ui.World(), entities, player, rule.id);
        ASSERT_TRUE(report.beforeLogin.built);
        ASSERT_TRUE(report.inWorld.built);
        EXPECT_EQ(report.beforeLogin.global, rule.beforeLogin);
        EXPECT_EQ(report.inWorld.global, rule.inWorld);
        UIElement* made = ui.World().Root()->FindDescendant(0x7F02);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->IsVisible(), !rule.hidden);
        made->SetParent(nullptr);
        delete made;
    }
}

// The construction of the game panels built on element class 14 (a class whose construction
// leaves the login to its own operations is not checked for it).
TEST_F(ElementSetCompleteness, thePanelsOnClass14HearBindAndHideAsTheirConstructionSays)
{
    using L = Login;
    const ConstructionRow rows[] = {
        {0x100001E2, L::kWaits, {}, true},
        {0x1000000D, L::kOwn, {}, false},
        {0x1000018C, L::kOwn, {}, false},
        {0x10000057, L::kOwn, {}, false},
        {0x1000000E, L::kWaits, {}, false},
        {0x10000072, L::kBinds, {}, true},
        {0x100000AA, L::kBinds, {}, true},
        {0x10000019, L::kWaits, {}, false},
        {0x10000113, L::kBinds, {}, false},
        {0x100000FB, L::kWaits, {}, false},
        {0x100000F6, L::kWaits, {}, false},
        {0x100000F3, L::kWaits, {}, false},
        {0x100000ED, L::kWaits, {0x15}, false},
        {0x1000014F, L::kOwn, {}, false},
        {0x10000166, L::kWaits, {0x100001B9, 0x10000184, 0x100000AF, 0x100003C2}, false},
        {0x100001A0, L::kWaits, {}, false},
        {0x10000043, L::kWaits, {}, false},
        {0x100001D8, L::kOwn, {}, false},
        // Its own construction hears the login notice in every case.
        {0x10000042, L::kOwn, {}, false},
        {0x1000007B, L::kBinds, {}, false},
        {0x10000052, L::kBinds, {0x15}, true},
        {0x1000002E, L::kBinds, {}, true},
        {0x1000006D, L::kWaits, {}, true},
        {0x100000F7, L::kWaits, {0x15}, false},
        {0x1000001F, L::kWaits, {}, false},
        {0x10000036, L::kWaits, {}, false},
        {0x100000DF, L::kBinds, {}, false},
        {0x1000016C, L::kWaits, {}, false},
        // The interface option that shows or hides it.
        {0x100000D3, L::kWaits, {0x10000238}, false},
        {0x100001A2, L::kOwn, {}, false},
        {0x1000008F, L::kBinds, {}, false},
        {0x100001DD, L::kOwn, {}, false},
        // The two pointer panels bind through their shared base and hear the link and pointer
        // notices: the anchor the two close requests (and the link naming its object), the popup
        // the anchor's placing and withdrawal and the two close requests.
        {0x10000023, L::kOwn, {0x1000007F, 0x100000D1, 0x10000195}, false},
        {0x1000018B, L::kOwn, {0x100003B8, 0x1000046F, 0x100000D1, 0x1000007F}, false},
        {0x100000E8, L::kOwn, {0x10000248}, false},
    };
    EXPECT_EQ(std::size(rows), 35u);
    CheckConstruction(rows, std::size(rows), 0x0200000000000A03ull);
}

// The construction of the game texts and sortable lists.
TEST_F(ElementSetCompleteness, theTextsAndSortableListsHearBindAndHideAsTheirConstructionSays)
{
    using L = Login;
    const ConstructionRow rows[] = {
        {0x100000B3, L::kBinds, {}, false},
        {0x100001A9, L::kOwn, {}, false},
        {0x10000029, L::kWaits, {}, false},
        // The announcement text: display allowed on leaving portal space, blocked by the game.
        {0x10000068, L::kWaits, {0x100000B0, 0x10000123}, true},
        // The notice record list and the keyed record list wait for the login in every case.
        {0x10000069, L::kWaits, {}, false},
        {0x1000000B, L::kWaits, {}, false},
        {0x1000009C, L::kOwn, {}, false},
        {0x100000D9, L::kWaits, {}, false},
        {0x100001CE, L::kOwn, {}, false},
        {0x100000A6, L::kWaits, {}, false},
        {0x100001B5, L::kWaits, {}, false},
        {0x100001DA, L::kBinds, {0x100001B5, 0x10000452, 0x10000453}, false},
        {0x1000007E, L::kWaits, {}, false},
        {0x100001AA, L::kBinds, {}, false},
        {0x100000AD, L::kWaits, {}, false},
        {0x100000D6, L::kOwn, {}, false},
        {0x100000AC, L::kWaits, {}, false},
        {0x100000B4, L::kWaits, {}, false},
    };
    CheckConstruction(rows, std::size(rows), 0x0200000000000A04ull);
}
