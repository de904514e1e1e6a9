/*
 * Drives UI elements that mirror the local player's properties, and checks their tooltip,
 * visibility, state or checked mark after each change. The fixture registers the property types,
 * then a test builds an element from a description, sets properties on a live player entity and
 * reads the element back. Nothing refreshes the elements by hand between a set and a check, so the
 * expectations hold only if they follow the player's changes themselves. Clicks are handed
 * straight to HandleMessage as UIMessage records. Where a test sends the player away, it does so
 * before destroying the entity, so that listening can still be queried on a live one.
 */
#include <gtest/gtest.h>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/blocks/entity/player/PlayerFlagStateElement.h"
#include "game/client/ui/blocks/entity/player/PlayerFlagsVisibilityElement.h"
#include "game/client/ui/blocks/entity/player/PlayerPropertyCheckbox.h"
#include "game/client/ui/blocks/entity/player/PlayerStatPercentText.h"
#include "game/client/ui/blocks/entity/player/PlayerStatPercentTextGated.h"

namespace player_elements_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x0200000000000051ull;
constexpr PropertyID kBase = 0x7D01, kCurrent = 0x7D02, kFlag = 0x7D03;

// Fixture shared by the tests. Several element properties here hold the id of another property: an
// element given kBase under kBaseProperty shows whatever the player has at 0x7D01. That is why
// those are defined as Enum, while kBase and kCurrent themselves are Float.
class PlayerElements : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        for (PropertyID id : {kBase, kCurrent}) DefineProperty(id, PropertyType::Float);
        // The literal 0x10001738 is the gate that PlayerStatPercentTextGatedA reports through
        // GetGate. It needs a Bool definition beside the named gate, as the gated test sets both.
        for (PropertyID id : {kFlag, PlayerStatPercentTextGated::kGate, PlayerFlagsVisibilityElement::kShownFlag,
                              PlayerFlagsVisibilityElement::kAllowedFlag, PropertyID{0x10001738}})
            DefineProperty(id, PropertyType::Bool);
        for (PropertyID id : {PlayerStatPercentText::kBaseProperty, PlayerStatPercentText::kCurrentProperty,
                              PlayerFlagStateElement::kWatched, PlayerFlagStateElement::kStateWhenSet,
                              PlayerFlagStateElement::kStateWhenClear, PlayerPropertyCheckbox::kBoundProperty})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(PlayerStatPercentText::kExtraText, PropertyType::StringInfo);
        DefineProperty(buttonprop::kChecked, PropertyType::Bool);
        DefineProperty(PlayerStatPercentText::kPlayerLevel, PropertyType::Int);
    }

    // Builds a stat text of the given class that compares kBase with kCurrent. The counter is
    // raised before use, so the ids run 0x401, 0x402 and so on, and the three texts of the gated
    // test do not share one.
    template <class T> T* StatText(std::uint32_t classId)
    {
        ElementDesc desc = Desc(0x400 + (++m_made), classId);
        DescEnum(desc, PlayerStatPercentText::kBaseProperty, kBase);
        DescEnum(desc, PlayerStatPercentText::kCurrentProperty, kCurrent);
        return Build<T>(desc);
    }

    // The tooltip as set, resolvable or not.
    static const StringInfo& Tip(UIElement* element) { return element->UIElement::GetText(); }

    // Reads a tooltip variable back as a number by formatting it and parsing the text. An absent
    // variable gives -1.0, which cannot be mistaken for an amount as long as amounts are not
    // negative. Text that does not start with a number makes std::stod throw.
    static double Variable(const StringInfo& text, std::uint32_t hash)
    {
        const StringInfoVariable* v = text.FindVariable(hash);
        RefWString shown;
        if (v != nullptr) shown = v->Format(0, 0);
        return v != nullptr ? std::stod(RefString::FromWide(shown, 0).CStr()) : -1.0;
    }

    int m_made = 0;
};

TEST_F(PlayerElements, theTooltipSaysHigherLowerOrUnchangedAndNeverANegativeAmount)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    auto* text = StatText<PlayerStatPercentText>(PlayerStatPercentText::kClassId);
    ASSERT_NE(text, nullptr);
    // The token carries the direction and the variable only the size: 0.5 to 0.25 is a change of
    // -25 points, expected as kLowerToken with 25. These fractions are exact in binary, so the
    // comparison after the trip through text needs no wider tolerance.
    struct Case {
        float base, current;
        std::uint32_t token;
        double difference; // -1: none
    } cases[] = {{0.5f, 0.5f, PlayerStatPercentText::kSameToken, -1.0},
                 {0.5f, 0.75f, PlayerStatPercentText::kHigherToken, 25.0},
                 {0.5f, 0.25f, PlayerStatPercentText::kLowerToken, 25.0}};
    // One element serves all cases, so each pass also proves that the previous token and
    // difference are replaced: the last goes from higher by 25 to lower by 25.
    for (const Case& c : cases) {
        SetFloat(player, kBase, c.base);
        SetFloat(player, kCurrent, c.current);
        const StringInfo tooltip = Tip(text);
        EXPECT_EQ(tooltip.GetToken(), c.token) << c.base << " " << c.current;
        EXPECT_DOUBLE_EQ(Variable(tooltip, PlayerStatPercentText::kDifferenceVariable), c.difference);
        EXPECT_DOUBLE_EQ(Variable(tooltip, PlayerStatPercentText::kCurrentVariable), c.current * 100.0);
    }
}

TEST_F(PlayerElements, aGatedTextGreysOutWhileItsGateIsFalseAndIsThePlainTextOtherwise)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    // The values are in place before the texts are built, so the elements must read what the
    // player already has and not just wait for a change.
    SetFloat(player, kBase, 0.5f);
    SetFloat(player, kCurrent, 0.5f);
    gameuitest::GameUIEntityWorld::SetBool(player, PlayerStatPercentTextGated::kGate, true);
    gameuitest::GameUIEntityWorld::SetBool(player, 0x10001738, true);
    ElementDesc plainDesc = Desc(0x480, PlayerStatPercentText::kClassId);
    auto* plain = StatText<PlayerStatPercentText>(PlayerStatPercentText::kClassId);
    auto* gated = StatText<PlayerStatPercentTextGated>(PlayerStatPercentTextGated::kClassId);
    auto* gatedA = StatText<PlayerStatPercentTextGatedA>(PlayerStatPercentTextGatedA::kClassId);
    ASSERT_NE(gated, nullptr);
    ASSERT_NE(gatedA, nullptr);
    EXPECT_EQ(Tip(gated).GetToken(), Tip(plain).GetToken());
    EXPECT_EQ(Tip(gatedA).GetToken(), Tip(plain).GetToken());
    // Only one gate closes here. The second gated text must stay equal to the plain one, which
    // shows that the two classes do not share a gate.
    gameuitest::GameUIEntityWorld::SetBool(player, PlayerStatPercentTextGated::kGate, false);
    EXPECT_EQ(Tip(gated).GetToken(), PlayerStatPercentTextGated::kSecondaryToken);
    EXPECT_EQ(Tip(gatedA).GetToken(), Tip(plain).GetToken()) << "A has a gate of its own";
    gameuitest::GameUIEntityWorld::SetBool(player, 0x10001738, false);
    EXPECT_EQ(Tip(gatedA).GetToken(), 0x06BAED69u);
    EXPECT_EQ(gatedA->GetGate(), 0x10001738u);
    EXPECT_NE(gated->IsA(PlayerStatPercentTextGated::kClassId), nullptr);
    EXPECT_EQ(gated->IsA(PlayerStatPercentText::kClassId), nullptr) << "a derived class does not answer its base's id";

    PlayerGoes(player);
    EXPECT_FALSE(EntityProperties::IsListening(player, gated, PlayerStatPercentTextGated::kGate));
    entities->Destroy(player);
}

TEST_F(PlayerElements, theFlagsElementShowsWhenTheSecondFlagIsAbsentAndTheFirstIsTrue)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    auto* element = Build<PlayerFlagsVisibilityElement>(Desc(0x500, PlayerFlagsVisibilityElement::kClassId));
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->IsVisible()) << "the first flag is false when absent";
    // kAllowedFlag is still unset here, and that does not hide the element; an explicit false
    // does. An unset kShownFlag, by contrast, counts as false.
    gameuitest::GameUIEntityWorld::SetBool(player, PlayerFlagsVisibilityElement::kShownFlag, true);
    EXPECT_TRUE(element->IsVisible());
    gameuitest::GameUIEntityWorld::SetBool(player, PlayerFlagsVisibilityElement::kAllowedFlag, false);
    EXPECT_FALSE(element->IsVisible());
}

TEST_F(PlayerElements, theFlagStateFollowsABoolAndKeepsItsFlagForAValueOfAnotherType)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    ElementDesc desc = Desc(0x600, PlayerFlagStateElement::kClassId);
    DescEnum(desc, PlayerFlagStateElement::kWatched, kFlag);
    DescEnum(desc, PlayerFlagStateElement::kStateWhenSet, 7);
    DescEnum(desc, PlayerFlagStateElement::kStateWhenClear, 11);
    uitest::AddStates(desc, {7, 11});
    auto* element = Build<PlayerFlagStateElement>(desc);
    ASSERT_NE(element, nullptr);
    gameuitest::GameUIEntityWorld::SetBool(player, kFlag, true);
    EXPECT_EQ(element->GetState(), 7u);
    // Calls the handler directly with a value of kBase, a Float, which has no bool to give. The
    // flag was true from the set above and must stay so.
    element->OnFlagChanged(true, PropertyValue(kBase));
    EXPECT_TRUE(element->GetFlag());
    element->OnFlagChanged(false, PropertyValue(kFlag));
    gameuitest::GameUIEntityWorld::SetBool(player, kFlag, false);
    EXPECT_EQ(element->GetState(), 11u);
}

TEST_F(PlayerElements, theCheckboxShowsThePlayersValueAndAClickWithoutAPlayerChangesNothing)
{
    ElementDesc desc = Desc(0x700, PlayerPropertyCheckbox::kClassId);
    DescEnum(desc, PlayerPropertyCheckbox::kBoundProperty, kFlag);
    // Built while no player is present, so the click below has nobody to act on. The same box must
    // later pick up the player that enters.
    auto* box = Build<PlayerPropertyCheckbox>(desc);
    ASSERT_NE(box, nullptr);
    UIMessage click;
    click.type = PlayerPropertyCheckbox::kActivate;
    click.target = box;
    box->HandleMessage(click);
    EXPECT_FALSE(box->IsPropertyTrue(buttonprop::kChecked));
    UIMessage other = click;
    // Same message type but aimed at the root: the box must leave an activation of another element
    // unhandled.
    other.target = ui->World().Root();
    EXPECT_EQ(box->HandleMessage(other), kUINotHandled);

    WorldEntity* player = PlayerEnters(kPlayer);
    gameuitest::GameUIEntityWorld::SetBool(player, kFlag, true);
    EXPECT_TRUE(box->IsPropertyTrue(buttonprop::kChecked));
    gameuitest::GameUIEntityWorld::SetBool(player, kFlag, false);
    EXPECT_FALSE(box->IsPropertyTrue(buttonprop::kChecked));
    PlayerGoes(player);
    EXPECT_FALSE(EntityProperties::IsListening(player, box, kFlag));
    entities->Destroy(player);
}

// At namespace scope because the script lambda captures nothing and can only reach a variable of
// static storage.
int g_flagsButtonRuns = 0;

TEST_F(PlayerElements, theFlagsElementsButtonStartsItsScriptAndOtherElementsDoNot)
{
    ElementDesc desc = Desc(0x800, PlayerFlagsVisibilityElement::kClassId);
    desc.AddChild(Desc(PlayerFlagsVisibilityElement::kButton, 14));
    // A second child made like the button except for its id, so the element has to tell them apart
    // by id.
    desc.AddChild(Desc(0x801, 14));
    auto* element = Build<PlayerFlagsVisibilityElement>(desc);
    ASSERT_NE(element, nullptr);
    UIMessage click;
    click.type = PlayerFlagsVisibilityElement::kActivate;
    click.target = element->FindDescendant(PlayerFlagsVisibilityElement::kButton);
    element->HandleMessage(click); // no script installed: nothing runs
    SetPlayerFlagsButtonScript([] { ++g_flagsButtonRuns; });
    element->HandleMessage(click);
    click.target = element->FindDescendant(0x801);
    element->HandleMessage(click);
    // Uninstalls the script so that it does not stay set for later tests. Of the three clicks only
    // the second counts: none before installation, one on the button, none on 0x801.
    SetPlayerFlagsButtonScript(nullptr);
    EXPECT_EQ(g_flagsButtonRuns, 1);
    delete element;
}

} // namespace player_elements_test
