// The overhead display's program services for the player's options and the pointer: a toggle of
// the options tells the option readers which property changed, and without a player, a pointer
// or the overhead texts' table the answers are "nothing". Chat bubbles pass the chat panes' word
// filter while the player keeps it on, and labels are capped by the floating text opacity.
#include <gtest/gtest.h>

#include <vector>

#include "../../../engine/shared/notice/support/NoticeTestSources.h"
#include "core/console/Console.h"
#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/program/gameplay/ProgramOverheadDisplayServices.h"
#include "game/client/records/plain/EntityTextRecord.h"
#include "support/gameui/GameUITestKit.h"

namespace programoverhead_test {

struct OptionReader final : ECM_Game15 {
    void RecvNotice_10000218(std::int32_t property, NoticeObject*, std::int32_t value, bool show) override
    {
        heard.push_back({property, value, show});
    }
    struct Heard {
        std::int32_t property, value;
        bool show;
    };
    std::vector<Heard> heard;
};

TEST(ProgramOverheadServices, aToggleOfTheOptionsTellsTheirReadersAndNothingAnswersWithoutAPlayer)
{
    NoticeTestSources sources;
    ProgramOverheadDisplayServices services;
    OptionReader reader;
    ECM_Game15::Subscribe(ECM_Game15::kId_10000218, &reader);
    services.SendOptionsToggled();
    ASSERT_EQ(reader.heard.size(), 1u);
    EXPECT_EQ(reader.heard[0].property, 0x1000087A);
    EXPECT_EQ(reader.heard[0].value, 0x1000);
    EXPECT_TRUE(reader.heard[0].show);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_10000218, &reader);
    EXPECT_FALSE(services.RequestPlayerOptions(0x40)) << "no player to ask";
    EXPECT_EQ(services.HoveredElement(), nullptr) << "no pointer";
    EXPECT_TRUE(services.NamePrefix().empty()) << "no table for the prefix";
}

TEST(ProgramOverheadServices, aBubbleTextPassesTheChatWordFilterOnlyWhileThePlayerKeepsItOn)
{
    gameuitest::GameUIEntityWorld world;
    gameuitest::BracketingRunFilter filter;
    ProgramOverheadDisplayServices services;
    EXPECT_FALSE(services.ChatFilterOn()) << "no player, no filter";
    WorldEntity* player = world.Make(0x50000001, 2);
    world.SetLocalPlayer(player);
    EXPECT_TRUE(services.ChatFilterOn()) << "the filter is on unless the player turns it off";
    EXPECT_EQ(services.FilterChat(u"hello there"), u"(hello there)");
    EXPECT_EQ(gameuitest::BracketingRunFilter::lastContext, 8u) << "chat text is filtered in the chat mode";
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, 0x10000DDF, false));
    EXPECT_FALSE(services.ChatFilterOn());
}

TEST(ProgramOverheadServices, labelsAreCappedByTheFloatingTextOpacitySetting)
{
    ProgramOverheadDisplayServices services;
    EXPECT_EQ(services.MaxOverheadOpacity(), 1.0f) << "no element manager: fully opaque";
    gameuitest::GameUIElementWorld world;
    ASSERT_TRUE(Console::SetVariable(RefString("UI.FloatyTextOpacity"), 0.25f));
    EXPECT_FLOAT_EQ(services.MaxOverheadOpacity(), 0.25f);
    ASSERT_TRUE(Console::SetVariable(RefString("UI.FloatyTextOpacity"), 1.0f));
}

// A plate's name takes the entity's name colour code, its vitals the vitals state: a creature of
// rank 1 names in 0x100000F7 while its vitals stay neutral.
TEST(ProgramOverheadServices, aPlatesNameTakesTheNameColourAndItsVitalsTheVitalsState)
{
    gameuitest::GameUIEntityWorld world;
    ProgramOverheadDisplayServices services;
    EXPECT_EQ(services.RelationState(kInvalidEntityInstanceID), 0x100000E4u) << "the default name colour";
    WorldEntity* creature = world.Make(0x0300000000000105ull);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(creature, 294, 0x4));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(creature, 0x100002A7, 1));
    EXPECT_EQ(services.RelationState(creature->instanceID), 0x100000F7u);
    bool flagged = false;
    EXPECT_EQ(services.VitalsState(creature->instanceID, flagged), 0x1000008Au);
}

// The ready-made text notice hands over the entity's text record: its text shows with the floating
// text's own look; no record, or one without text, is no ready-made text.
TEST(ProgramOverheadServices, aReadyMadeTextNoticeShowsItsRecordsTextWithTheFloatingTextsLook)
{
    ProgramOverheadDisplayServices services;
    EntityTextRecord record;
    record.text.SetLiteral(u"Critical!", false);
    record.second.SetLiteral(u"x2", false);
    OverheadText shown;
    shown.duration = 9.0f;
    ASSERT_TRUE(services.NoticeOverheadText(&record, shown));
    EXPECT_EQ(shown.text, u"Critical!");
    const OverheadText look;
    EXPECT_EQ(shown.duration, look.duration);
    EXPECT_EQ(shown.scale, look.scale);
    EXPECT_EQ(shown.spread, look.spread);

    EntityTextRecord empty;
    OverheadText none;
    EXPECT_FALSE(services.NoticeOverheadText(&empty, none));
    EXPECT_FALSE(services.NoticeOverheadText(nullptr, none));
}

} // namespace programoverhead_test
