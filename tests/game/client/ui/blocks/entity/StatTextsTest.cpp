/*
 * Builds stat value and count texts in a test world and checks what they show, what they ask for
 * and which notices they hear, with the player arriving after or before the build. Records come
 * from a fake service that a fixture installs while it lives, or from a recorded script call when
 * no service is installed. The record or the script's answer has to be in place before the step
 * that reads it: the player's entry for an element already built, the build itself for a later
 * one.
 */
#include <gtest/gtest.h>

#include "EntityUITestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/blocks/entity/player/StatCountText.h"
#include "game/client/ui/blocks/entity/player/StatTextServices.h"
#include "game/client/ui/blocks/entity/player/StatValueText.h"
#include "support/script/ScriptStubProbe.h"

namespace stat_texts_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x0200000000000081ull;

class FakeStatServices final : public StatTextServices {
public:
    // As a member of the fixture, the fake installs itself before SetUp runs and so before a test
    // builds an element.
    FakeStatServices() { SetStatTextServices(this); }
    // Removing itself keeps the pointer from outliving the fixture and leaves no services
    // installed, which StatRecordFromScript needs when it runs later in the same process.
    ~FakeStatServices() override { SetStatTextServices(nullptr); }
    // The stat id is ignored, so a test changes the answer by editing the record before the next
    // query.
    bool QueryStatRecord(std::int32_t, StatRecord& out) override
    {
        out = record;
        return true;
    }
    bool TestStat(std::int32_t) override { return special; }
    float StatPercentage(float) override { return 0.5f; }
    StatRecord record;
    bool special = false;
};

class StatTexts : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(StatValueText::kStatId, PropertyType::Bitfield32);
        DefineProperty(StatCountText::kStatId, PropertyType::Enum);
        DefineProperty(StatCountText::kSourceStat, PropertyType::Enum);
        DefineProperty(StatCountText::kSourceInstance, PropertyType::InstanceID);
    }
public:
    static std::u16string VariableText(const StringInfo& text, std::uint32_t hash)
    {
        const StringInfoVariable* v = text.FindVariable(hash);
        return v != nullptr ? std::u16string(v->Format(0, 0).GetView()) : u"<none>";
    }

protected:
    FakeStatServices stats;
    gameuitest::ScriptAnswersById scripts;
};

TEST_F(StatTexts, aNegativeValueShowsZeroWhileTheTooltipKeepsTheDifferenceAndOtherIdsAreIgnored)
{
    ElementDesc desc = Desc(0x100, StatValueText::kClassId);
    PropertyValue id(StatValueText::kStatId);
    id.SetBitfield32(4);
    desc.properties.Set(id);
    auto* text = Build<StatValueText>(desc);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetStatId(), 4);
    stats.record.base = 3.0f;
    // 3 - (-2) gives the difference 5 the tooltip must show, and a value under its base picks the
    // lower token.
    stats.record.value = -2.0f;
    stats.record.tooltip = EntityText(u""); // renders empty: the built tooltip shows
    PlayerEnters(kPlayer);
    // The qualified call reads the text held by UIElement itself, here the tooltip, and not a
    // GetText that a derived class may declare.
    const StringInfo& tooltip = text->UIElement::GetText();
    EXPECT_EQ(tooltip.GetToken(), StatValueText::kLowerToken);
    EXPECT_EQ(VariableText(tooltip, StatValueText::kDifferenceVariable), u"5");
    EXPECT_EQ(VariableText(tooltip, StatValueText::kShownVariable), u"-2");

    text->RecvNotice_10000164(5, 1.0f, 0.0f, 9.0f, 0.0f, nullptr);
    EXPECT_EQ(text->UIElement::GetText().GetToken(), StatValueText::kLowerToken) << "another stat's notice";
    // Value 9 against base 1 moves the token from lower to higher, so the same numbers sent for
    // stat 5 were dropped because of the id.
    text->RecvNotice_10000164(4, 1.0f, 0.0f, 9.0f, 0.0f, nullptr);
    EXPECT_EQ(text->UIElement::GetText().GetToken(), StatValueText::kHigherToken);
    stats.special = true;
    // Value and base are both 1, neither higher nor lower, so the special token has to come from
    // TestStat's answer.
    text->RecvNotice_10000164(4, 1.0f, 0.0f, 1.0f, 0.0f, nullptr);
    EXPECT_EQ(text->UIElement::GetText().GetToken(), StatValueText::kSpecialToken);
    text->Refresh(0, 0, 0, 0, EntityText(u"from the record"));
    EXPECT_EQ(RenderedPlain(text->UIElement::GetText()), u"from the record");
}

// A value text built once the player is there (a window opened in the world) shows its stat's
// record and hears the stat notices: the session's notice it would wait for has gone by.
TEST_F(StatTexts, aValueTextBuiltAfterThePlayerArrivedShowsItsRecordAndHearsTheStatNotices)
{
    PlayerEnters(kPlayer);
    stats.record.base = 3.0f;
    stats.record.value = 1.0f;
    ElementDesc desc = Desc(0x110, StatValueText::kClassId);
    PropertyValue id(StatValueText::kStatId);
    id.SetBitfield32(4);
    desc.properties.Set(id);
    auto* text = Build<StatValueText>(desc);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->UIElement::GetText().GetToken(), StatValueText::kLowerToken) << "its record did not show";
    // Sending through the notice class, not calling the element, means the new token proves that
    // the element registered itself during the build.
    EXPECT_TRUE(ECM_Game02::SendNotice_10000164(4, 1.0f, 0.0f, 9.0f, 0.0f, nullptr));
    EXPECT_EQ(text->UIElement::GetText().GetToken(), StatValueText::kHigherToken) << "the stat notice was not heard";
}

// A count text built once the player is there asks the scripts for its count and hears the
// player's count notices for its id; a second login of the same player does not make it hear twice.
TEST_F(StatTexts, aCountTextBuiltAfterThePlayerArrivedShowsItsCountAndHearsThePlayersNotices)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    scripts.Answer(0x01C80002, 12);
    ElementDesc desc = Desc(0x210, StatCountText::kClassId);
    DescEnum(desc, StatCountText::kStatId, 6);
    auto* text = Build<StatCountText>(desc);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(scripts.called.size(), 1u) << "its count was not asked for";
    text->RecvNotice_LoginFinished();
    ASSERT_EQ(scripts.called.size(), 2u);
    // One more call, from 2 to 3, means one registration. A second one left by the repeated login
    // would make it 4.
    EXPECT_TRUE(ECM_Game02::SendNoticeToSource_10000055(AsNoticeEntity(player), 6));
    EXPECT_EQ(scripts.called.size(), 3u) << "the player's notice was not heard, or heard twice";
}

TEST_F(StatTexts, theCountTextShowsTheScriptsCountAndMarksItselfAsTheTooltipSource)
{
    scripts.Answer(0x01C80002, 12);
    ElementDesc desc = Desc(0x200, StatCountText::kClassId);
    DescEnum(desc, StatCountText::kStatId, 6);
    auto* text = Build<StatCountText>(desc);
    ASSERT_NE(text, nullptr);
    // The single call counted below belongs to this entry: the build, with no player yet, asked
    // for nothing.
    PlayerEnters(kPlayer);
    std::uint32_t marked = 0;
    EXPECT_TRUE(text->GetEnumProperty(StatCountText::kSourceStat, marked));
    EXPECT_EQ(marked, 6u);
    std::uint64_t source = 0;
    EXPECT_TRUE(text->GetInstanceIDProperty(StatCountText::kSourceInstance, source));
    EXPECT_EQ(source, kPlayer);
    EXPECT_EQ(scripts.called.size(), 1u);
    // Both notices carry a null entity, so the id alone tells them apart: 7 is dropped and 6 asks
    // again.
    text->RecvNotice_10000055(nullptr, 7);
    EXPECT_EQ(scripts.called.size(), 1u) << "another id: nothing asked";
    text->RecvNotice_10000055(nullptr, 6);
    EXPECT_EQ(scripts.called.size(), 2u);
}

// Without services of its own installed, the value text takes its stat's record from the game's
// script: the numbers the script leaves in the record's variables are the ones shown.
class StatRecordFromScript : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(StatValueText::kStatId, PropertyType::Bitfield32);
    }
    ScriptCallRecorder recorder;
};

TEST_F(StatRecordFromScript, theValueTextShowsTheRecordTheScriptGivesForItsStat)
{
    // The record's variables, as the call leaves them: the tooltip, extra, value, bonus, base.
    recorder.variableSlots = 5;
    recorder.editVariables = [](InterpValue* variables) {
        variables[1] = InterpValue::MakeFloat(0.0f);
        variables[2] = InterpValue::MakeFloat(42.0f);
        variables[3] = InterpValue::MakeFloat(5.0f);
        variables[4] = InterpValue::MakeFloat(30.0f);
    };
    ElementDesc desc = Desc(0x300, StatValueText::kClassId);
    PropertyValue id(StatValueText::kStatId);
    id.SetBitfield32(4);
    desc.properties.Set(id);
    auto* text = Build<StatValueText>(desc);
    ASSERT_NE(text, nullptr);
    PlayerEnters(kPlayer);
    EXPECT_EQ(recorder.calledId, 0x01830003u);
    const StringInfo& tooltip = text->UIElement::GetText();
    EXPECT_EQ(tooltip.GetToken(), StatValueText::kHigherToken);
    EXPECT_EQ(StatTexts::VariableText(tooltip, StatValueText::kShownVariable), u"42");
    // 42 - 30 - 5 = 7: the bonus is taken off together with the base before the difference is
    // shown.
    EXPECT_EQ(StatTexts::VariableText(tooltip, StatValueText::kDifferenceVariable), u"7");
    EXPECT_EQ(StatTexts::VariableText(tooltip, StatValueText::kBaseVariable), u"30");
    EXPECT_EQ(StatTexts::VariableText(tooltip, StatValueText::kBonusVariable), u"5");

    // A failed call leaves nothing of the script's: an empty record shows.
    recorder.status = RunStatus::Failed;
    // A repeated login makes the text ask the script again, so the failure meets a text that was
    // showing 42.
    text->RecvNotice_LoginFinished();
    EXPECT_EQ(StatTexts::VariableText(text->UIElement::GetText(), StatValueText::kShownVariable), u"0");
}

} // namespace stat_texts_test
