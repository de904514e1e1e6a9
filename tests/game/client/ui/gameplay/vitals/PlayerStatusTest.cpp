// The player's status elements: the level progress bar's fill, state, text and tooltip, the
// player it follows (flag 3 only), and a value below the level's start.
#include <gtest/gtest.h>

#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/gameplay/vitals/LevelProgressBar.h"
#include "game/client/ui/gameplay/vitals/VitalsPanelScripts.h"
#include "VitalTestKit.h"

namespace player_status_test {

constexpr InstanceID kFlaggedPlayer = 0x0200080000000001ull; // kind 2, flag 3
// Ids of the player's properties for this test. The bar does not know them by itself; Build hands
// them over in the bar's description.
constexpr PropertyID kLevel = 0x10007101, kValue = 0x10007102;

class LevelScripts : public VitalsPanelScripts {
public:
    std::uint32_t MaxLevel() override { return 50; }
    // Each level spans 1000 points starting at 1000 times its number, so level 3 runs from 3000 to
    // 4000. The unsigned 64-bit factor keeps the products in the type of the results.
    bool LevelRange(std::uint32_t level, std::uint64_t& start, std::uint64_t& end) override
    {
        start = 1000ull * level;
        end = 1000ull * (level + 1);
        return true;
    }
};

// Factory for the element manager, which takes a plain function pointer. The fixture itself does
// not delete the bar.
UIElement* MakeLevelBar(LayoutDesc* layout, const ElementDesc& desc) { return new LevelProgressBar(layout, desc); }

class LevelBar : public ::testing::Test {
protected:
    LevelBar()
    {
        if (MasterProperty* table = MasterProperty::Get()) {
            // These two properties hold the ids of other properties, not amounts, hence the Enum
            // type. They are added just when the table does not have them yet.
            for (PropertyID id : {LevelProgressBar::kLevelPropertyId, LevelProgressBar::kValuePropertyId})
                if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
            table->AddDefinition(proptest::MakeDefinition(kLevel, PropertyType::Int));
            table->AddDefinition(proptest::MakeDefinition(kValue, PropertyType::Int64));
        }
        SetVitalsPanelScripts(&scripts);
        elements.World().Manager().RegisterElementFactory(LevelProgressBar::kClassId, &MakeLevelBar);
    }
    // The scripts are declared after the elements and so die before them. Clearing the global
    // pointer here, ahead of any member's destruction, keeps a dying bar from reaching them.
    ~LevelBar() override { SetVitalsPanelScripts(nullptr); }
    // Makes the local player first, then the parent and its text, and the bar last, so that all it
    // refers to exists when it is built. The text is a sibling of the bar under that parent, whose
    // own text serves as the tooltip.
    LevelProgressBar* Build(InstanceID playerId)
    {
        player = entities.Make(playerId);
        entities.SetLocalPlayer(player);
        UIElement* parent = elements.Plain(0x500, 0, 0, 200, 40);
        text = elements.Text(LevelProgressBar::kTextElement, u"", parent);
        ElementDesc desc = uitest::MakeDesc(0x501, LevelProgressBar::kClassId, 0, 20, 200, 10);
        uitest::AddStates(desc, {LevelProgressBar::kMaxLevelState, LevelProgressBar::kProgressState});
        PropertyValue level(LevelProgressBar::kLevelPropertyId), value(LevelProgressBar::kValuePropertyId);
        // Points the bar at the property that holds the player's level; the next line does the
        // same for the value.
        level.SetEnum(kLevel);
        value.SetEnum(kValue);
        desc.properties.Set(level);
        desc.properties.Set(value);
        UIElement* element = elements.World().Build(desc, parent);
        return element != nullptr ? dynamic_cast<LevelProgressBar*>(element) : nullptr;
    }
    // Writes the value before the level, so the new value is already in place when the level
    // changes.
    void Progress(std::int32_t level, std::int64_t value)
    {
        PropertyValue v(kValue);
        v.SetInt64(value);
        EntityProperties::Set(player, v);
        gameuitest::GameUIEntityWorld::SetInt(player, kLevel, level);
    }
    static float Fill(UIElement* bar)
    {
        // No case expects -1, so a fill that was not set cannot pass for an empty bar.
        float fill = -1.0f;
        bar->GetFloatProperty(LevelProgressBar::kFill, fill);
        return fill;
    }
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld elements;
    LevelScripts scripts;
    WorldEntity* player = nullptr;
    UIElement_Text* text = nullptr;
};

struct FillCase {
    std::int32_t level;
    std::int64_t value;
    float fill;
    std::uint32_t state;
};
// The base fixture is a test already, so just the parameter interface is added to give access to
// GetParam.
class LevelBarFill : public LevelBar, public ::testing::WithParamInterface<FillCase> {};

TEST_P(LevelBarFill, theFillShouldFollowTheValueWithinTheLevel)
{
    LevelProgressBar* bar = Build(kFlaggedPlayer);
    ASSERT_NE(bar, nullptr);
    // The player changes after the bar is built, so the bar has to follow property changes and not
    // just read them once.
    Progress(GetParam().level, GetParam().value);
    EXPECT_EQ(bar->GetLevel(), static_cast<std::uint32_t>(GetParam().level));
    EXPECT_FLOAT_EQ(Fill(bar), GetParam().fill);
    EXPECT_EQ(bar->GetState(), GetParam().state);
    // The tooltip of the parent: the highest level's, or the one with the value and what is left.
    EXPECT_EQ(bar->GetParent()->GetText().GetToken(), GetParam().level == 50 ? LevelProgressBar::kMaxTooltip
                                                                                     : LevelProgressBar::kTooltip);
}

// Value 3250 in level 3 is 250 of 1000 points, a fill of 0.25. At 4000 the level is full but the
// state stays progress, since the level decides it. For 2500 an unsigned 2500 - 3000 would wrap to
// a huge number. At level 50 the fill is 0, although 51000 is the end of that level's range.
INSTANTIATE_TEST_SUITE_P(LevelBar, LevelBarFill,
                         ::testing::Values(FillCase{3, 3250, 0.25f, LevelProgressBar::kProgressState},
                                           FillCase{3, 4000, 1.0f, LevelProgressBar::kProgressState},
                                           // Below the level's start: nothing filled, not a full bar.
                                           FillCase{3, 2500, 0.0f, LevelProgressBar::kProgressState},
                                           FillCase{50, 51000, 0.0f, LevelProgressBar::kMaxLevelState}));

TEST_F(LevelBar, aPlayerWithoutFlagThreeShouldLeaveTheBarAsItIs)
{
    // This id differs from the flagged player's in a single bit, so the flag alone makes the
    // difference.
    LevelProgressBar* bar = Build(0x0200000000000001ull);
    ASSERT_NE(bar, nullptr);
    // For a followed player this would mean level 3 and half a bar.
    Progress(3, 3500);
    EXPECT_EQ(bar->GetLevel(), 0u);
    // The scripts would answer 50, so 0 shows that the bar did not take over even the highest
    // level.
    EXPECT_EQ(bar->GetMaxLevel(), 0u);
    EXPECT_EQ(bar->GetParent()->GetText().GetToken(), 0u);
}

} // namespace player_status_test
