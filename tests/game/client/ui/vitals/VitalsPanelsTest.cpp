// The vitals panels: the player's bars built from its panel (the split bar needs both of its
// bars, the kind 2 bar stands alone), vital records of other characters ignored, the target
// cycle wrapping back to the player; the target's panel following target changes, and its
// floating texts (ten at most, fading in their second half).
#include <gtest/gtest.h>

#include "game/client/ui/blocks/records/catalogue/RecordCatalogueViews.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/records/plain/EntityTextRecord.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/ui/RegisteredGameUIClass.h"
#include "game/client/ui/blocks/entity/effects/EffectIconList.h"
#include "game/client/ui/vitals/EntityRelationStates.h"
#include "game/client/ui/vitals/PlayerVitalsPanel.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "engine/shared/notice/VoiceNotices.h"
#include "game/client/ui/vitals/TargetVitalsPanel.h"
#include "game/client/ui/vitals/VitalBarSet.h"
#include "game/client/ui/vitals/VitalsPanelScripts.h"
#include "VitalTestKit.h"

namespace vitals_panels_test {

using uitest::MakeDesc;
using vitaltest::kVitalPlayer;
using PV = PlayerVitalsPanel;
using TV = TargetVitalsPanel;

constexpr InstanceID kPet = 0x0300000000000021ull, kFoe = 0x0300000000000022ull;
// The kit defines 294 but not 847, so the fixture below adds a definition for 847 before a test
// writes it.
constexpr PropertyID kTargetProperty = 847, kTypeFlags = 294;
constexpr InstanceID kFellow = 0x0200000000000033ull;
// Both name elements are built with these two states; the scripts hand out the first, and a test
// sets the second by hand to see whether a notice overwrites it.
constexpr std::uint32_t kNameState = 0x10000E51, kPlainNameState = 0x10000E52;

// The indicator list as the registry makes it: it answers for its class id.
using IndicatorList = RegisteredGameUIClass<TV::kIndicatorClass, EffectIconList, true, 7, 3>;
// Registered with the element manager as a plain function, so a description with this class number
// builds the test's own type. The two factories below work the same way.
UIElement* MakeIndicatorList(LayoutDesc* layout, const ElementDesc& desc) { return new IndicatorList(layout, desc); }

// An element of the portrait's class (the real one previews models, which these tests do not need).
class PortraitStandIn : public UIElement {
public:
    using UIElement::UIElement;
    // Only the portrait's class number gets an answer; any other number, a base class's included,
    // gives null.
    UIElement* IsA(std::uint32_t classNumber) override { return classNumber == PV::kPortraitClass ? this : nullptr; }
};
UIElement* MakePortrait(LayoutDesc* layout, const ElementDesc& desc) { return new PortraitStandIn(layout, desc); }
UIElement* MakeTargetValue(LayoutDesc* layout, const ElementDesc& desc) { return new RecordStatusElement(layout, desc); }

// Plays the main framework for the panels: asked for a layout, it builds the element tree by hand
// in the test's element world. Its switches are read while a tree is being built, so a test must
// set them before it constructs the panel.
class PanelRoot : public UIMainFramework {
public:
    explicit PanelRoot(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // This layout gives a single element without a parent. Keys other than this one and the
        // panels' own give null.
        if (layoutKey == 0x10000043) return m_world.Build(MakeDesc(id, 16, 0, 0, 40, 12));
        if (layoutKey != PV::kPanelQuery) return nullptr;
        UIElement* panel = m_world.Build(MakeDesc(id, 14, 0, 0, 200, 80));
        // Both panels come from the same layout key, so the element id decides which tree is
        // built; any id but the player panel's gets the target's tree.
        if (id == PV::kPanel) {
            // Holder and bar are left out together. The kind 0 and kind 2 bars are built
            // regardless, so this switch alone decides whether the split bar has both of its
            // halves.
            if (withKindOne) {
                UIElement* holder = m_world.Build(MakeDesc(PV::kKind1Holder, 14, 0, 0, 100, 10), panel);
                Meter(PV::kKind1Bar, holder);
            }
            UIElement* holder = m_world.Build(MakeDesc(PV::kKind0Holder, 14, 0, 0, 100, 10), panel);
            Meter(PV::kKind0Bar, holder);
            m_world.Build(MakeDesc(PV::kSplitContainer, 14, 0, 0, 100, 10), panel);
            Meter(PV::kKind2Bar, panel);
            ElementDesc badge = MakeDesc(PV::kBadge, 14, 0, 0, 10, 10);
            // The states are listed so that the badge can take them on; the leader test reads the
            // state back.
            uitest::AddStates(badge, {PV::kBadgeFirst, PV::kBadgeAligned, PV::kBadgeDefault});
            m_world.Build(badge, panel);
            m_world.Build(MakeDesc(PV::kMarkerA, 14, 0, 0, 10, 10), panel);
            m_world.Build(MakeDesc(PV::kMarkerC, 14, 0, 0, 10, 10), panel);
            m_world.Build(MakeDesc(PV::kPortraitAlternative, 14, 0, 0, 10, 10), panel);
            // The class number sends this one through MakePortrait, so the factory has to be
            // registered before the panel is built.
            m_world.Build(MakeDesc(PV::kPortrait, PV::kPortraitClass, 0, 0, 10, 10), panel);
        } else {
            for (UIElementID frame : {TV::kFullFrame, TV::kOtherFrame}) m_world.Build(MakeDesc(frame, 14, 0, 0, 50, 50), panel);
            // Both frames carry a name of their own, and both names get the two name states, so a
            // test can check whichever frame its target shows in.
            for (UIElementID name : {TV::kFullName, TV::kOtherName}) {
                ElementDesc text = MakeDesc(name, 16, 0, 0, 50, 10);
                uitest::AddStates(text, {kNameState, kPlainNameState});
                m_world.Build(text, panel);
            }
            if (withIndicators) m_world.Build(MakeDesc(TV::kIdHolder, TV::kIndicatorClass, 0, 0, 40, 10), panel);
            ElementDesc relation = MakeDesc(TV::kRelation, 14, 0, 0, 10, 10);
            uitest::AddStates(relation, {0x10000089, 0x1000008A, 0x1000008B, 0x1000008C});
            m_world.Build(relation, panel);
            // This id hides the parameter of the same name inside the loop; the panel's own id is
            // not meant here.
            for (UIElementID id : {TV::kPortraitStates[0], TV::kPortraitStates[1], TV::kPortraitStates[2],
                                   TV::kFlagNeither, TV::kFlagFirst, TV::kKindBadge})
                m_world.Build(MakeDesc(id, 14, 0, 0, 10, 10), panel);
            ElementDesc button = MakeDesc(TV::kActionButton, 14, 0, 0, 10, 10);
            uitest::AddStates(button, {TV::kActionOn, TV::kActionOff});
            m_world.Build(button, panel);
            // Without the switch the panel has to work with no value elements at all, as it does
            // in most tests here.
            if (withValues)
                for (UIElementID id : {TV::kFullValue, TV::kOtherValue})
                    m_world.Build(MakeDesc(id, RecordStatusElement::kClassId, 0, 0, 10, 10), panel);
        }
        return panel;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Only the caller's pointer is cleared. The element is not deleted here, so its address is
        // not handed to a later element by this call.
        slot = nullptr;
        return 0;
    }
    // By default the player panel is complete, while the target panel lacks its indicator list and
    // value elements.
    bool withKindOne = true, withIndicators = false, withValues = false;

private:
    void Meter(UIElementID id, UIElement* parent)
    {
        ElementDesc desc = MakeDesc(id, 17, 0, 0, 100, 10);
        // The same class number and states as the kit's own meters, so the bars can be made from
        // these elements.
        uitest::AddStates(desc, {0x1234, 0x100003AA});
        m_world.Build(desc, parent);
    }
    // Held by reference: the element world belongs to the fixture's base class and therefore
    // outlives this root.
    uitest::UIWorld& m_world;
};

// Answers the panels' questions to the game with fixed or switchable values and records what they
// ask the game to do, so a test can check the calls without any game scripts.
class CandidateScripts : public VitalsPanelScripts {
public:
    // The pet is the only candidate, whichever entity asks, which keeps the target cycle two steps
    // long.
    InstanceID FirstTargetCandidate(WorldEntity*) override { return kPet; }
    // Only the target panel's id can be hidden; every other built-in panel counts as shown.
    bool BuiltInUIShown(std::uint32_t id) override { return id != TV::kBuiltInUI || !targetPanelHidden; }
    bool ActionEnabled(WorldEntity*) override { return true; }
    bool ActionOn(WorldEntity*) override { return actionOn; }
    void ActionShown(std::int32_t value) override { shownActions.push_back(value); }
    bool targetPanelHidden = false, actionOn = true;
    std::vector<std::int32_t> shownActions;
    // The target is only written down, not changed: the player's target property keeps its value
    // until a test sets it.
    void Target(WorldEntity*, InstanceID target) override { targeted.push_back(target); }
    bool BadgeScript() override { return false; }
    bool DisplayState(WorldEntity* entity, std::uint32_t& state) override
    {
        // On a refusal the state argument is left untouched. The id to match starts out invalid,
        // so no display state is given until a test names an entity.
        if (entity == nullptr || entity->instanceID != displayStateOf) return false;
        state = kNameState;
        return true;
    }
    InstanceID displayStateOf = kInvalidEntityInstanceID;
    std::vector<InstanceID> targeted;
};

// Adds to the kit's world what the panels need: a notice source, the root that builds their trees
// and the scripts they ask. The base class is constructed first, so the player and the element
// world exist before the members here use them. Tests keep their panels as locals, which are
// therefore destroyed before the root and the scripts.
class VitalsPanels : public vitaltest::VitalWorld {
protected:
    VitalsPanels()
    {
        // This definition and those after it are added only if the table has none yet, so an
        // existing definition is not replaced.
        if (MasterProperty* table = MasterProperty::Get())
            if (table->FindDefinition(kTargetProperty) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(kTargetProperty, PropertyType::InstanceID));
        if (MasterProperty* table = MasterProperty::Get())
            if (table->FindDefinition(TV::kActionBlocker) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(TV::kActionBlocker, PropertyType::UInt32));
        if (MasterProperty* table = MasterProperty::Get())
            for (PropertyID id : {TV::kIndicatorFirst, TV::kIndicatorSecond})
                if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
        if (MasterProperty* table = MasterProperty::Get())
            if (table->FindDefinition(852) == nullptr) table->AddDefinition(proptest::MakeDefinition(852, PropertyType::StringInfo));
        // The factories have to be in place before a test builds a panel, because the trees
        // contain elements of these classes.
        elements.World().Manager().RegisterElementFactory(TV::kIndicatorClass, &MakeIndicatorList);
        // The panels reach the scripts through this one shared pointer, so it is set before any of
        // them is constructed.
        SetVitalsPanelScripts(&scripts);
        elements.World().Manager().RegisterElementFactory(PV::kPortraitClass, &MakePortrait);
        elements.World().Manager().RegisterElementFactory(RecordStatusElement::kClassId, &MakeTargetValue);
        root.SetState(true);
    }
    // The pointer leads to a member of this fixture. The destructor's body runs before the members
    // go, so it is cleared while the scripts still exist.
    ~VitalsPanels() override { SetVitalsPanelScripts(nullptr); }
    NoticeTestSources sources;
    PanelRoot root{elements.World()};
    CandidateScripts scripts;
};

TEST_F(VitalsPanels, thePlayerPanelShouldBuildItsBarsAndTakeOnlyThePlayersRecords)
{
    PlayerVitalsPanel panel(&root);
    ASSERT_NE(panel.GetPanel(), nullptr);
    EXPECT_TRUE(panel.IsAttached());
    // Three meter elements make two bars, since kinds 0 and 1 share the split one.
    ASSERT_EQ(panel.GetBars()->Count(), 2u) << "the split bar and the kind 2 bar";
    ScriptEntityPoint record = MakeVitalRecord(2, 30.0f, 60.0f);
    record.id = kVitalPlayer;
    ECM_Game02::SendNoticeToSource_100000FA(AsNoticeEntity(player), &record);
    EXPECT_FLOAT_EQ(panel.GetBars()->FindByKind(2)->GetFill(), 0.5f);
    // Sent from the player's source like the first record, so only the id inside tells them apart.
    // If it were taken, 60 of 60 would move the fill from 0.5 to 1.
    ScriptEntityPoint other = MakeVitalRecord(2, 60.0f, 60.0f);
    other.id = kPet;
    ECM_Game02::SendNoticeToSource_100000FA(AsNoticeEntity(player), &other);
    EXPECT_FLOAT_EQ(panel.GetBars()->FindByKind(2)->GetFill(), 0.5f);
}

TEST_F(VitalsPanels, withoutTheKindOneBarTheSplitBarShouldNotBeBuiltButTheKindTwoBarShould)
{
    root.withKindOne = false;
    PlayerVitalsPanel panel(&root);
    ASSERT_EQ(panel.GetBars()->Count(), 1u);
    EXPECT_NE(panel.GetBars()->FindByKind(2), nullptr);
    // The kind 0 element does exist in this tree; it gets no bar because its partner is missing.
    EXPECT_EQ(panel.GetBars()->FindByKind(0), nullptr);
}

TEST_F(VitalsPanels, theTargetCycleShouldGoFromThePlayerToItsCandidateAndBack)
{
    PlayerVitalsPanel panel(&root);
    // The test scripts only record the choice, so the target is written by hand before each step.
    // Aiming at the player itself leads to the pet.
    gameuitest::GameUIEntityWorld::SetInstance(player, kTargetProperty, kVitalPlayer);
    panel.CycleTarget();
    // From the last candidate back to the player; a target that is no candidate starts over.
    gameuitest::GameUIEntityWorld::SetInstance(player, kTargetProperty, kPet);
    panel.CycleTarget();
    gameuitest::GameUIEntityWorld::SetInstance(player, kTargetProperty, kFoe);
    panel.CycleTarget();
    EXPECT_EQ(scripts.targeted, (std::vector<InstanceID>{kPet, kVitalPlayer, kVitalPlayer}));
}

TEST_F(VitalsPanels, theTargetPanelShouldFollowTargetChangesAndHideWithoutTarget)
{
    // The entity has to exist under this id before the notice names it, so that the panel has
    // something to bind.
    entities.Make(kPet);
    TargetVitalsPanel panel(&root);
    panel.SetState(true);
    ASSERT_NE(panel.GetPanel(), nullptr);
    // The notice comes from the player's source and carries the new target's id.
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kPet);
    EXPECT_EQ(panel.GetTarget(), kPet);
    EXPECT_TRUE(panel.IsRefreshed());
    EXPECT_TRUE(panel.GetPanel()->IsVisible());
    // The same target again binds it again and refreshes.
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kPet);
    EXPECT_TRUE(panel.IsRefreshed());
    // No target: nothing bound, and the next state change keeps the panel hidden.
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kInvalidEntityInstanceID);
    EXPECT_EQ(panel.GetTarget(), kInvalidEntityInstanceID);
    panel.SetState(true);
    EXPECT_FALSE(panel.GetPanel()->IsVisible());
}

// The frame the target shows in carries the target's value 0x10005CA9 on its value element; a
// target without it clears the element.
TEST_F(VitalsPanels, theTargetsValueShouldReachTheValueElementOfItsFrame)
{
    // Set before the panel is made, because the tree is built during its construction.
    root.withValues = true;
    WorldEntity* pet = entities.Make(kPet);
    PropertyValue value(TV::kActionBlocker);
    value.SetUInt(0x77000001);
    // The pet has the value before it becomes the target, so the panel has to read it while
    // binding.
    ASSERT_TRUE(EntityProperties::Set(pet, value));
    TargetVitalsPanel panel(&root);
    panel.SetState(true);
    ASSERT_NE(panel.GetPanel(), nullptr);
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kPet);
    ASSERT_TRUE(panel.IsRefreshed());
    auto valueOf = [&panel](UIElementID id) {
        UIElement* element = panel.GetPanel()->FindDescendant(id);
        auto* status = element != nullptr ? dynamic_cast<RecordStatusElement*>(element) : nullptr;
        // 0xDEAD stands for an element that is missing or of another class, so that such a case
        // cannot pass for the InvalidDID of a cleared element.
        return status != nullptr ? status->GetRecord() : DID{0xDEAD};
    };
    EXPECT_EQ(valueOf(TV::kOtherValue), 0x77000001u) << "the pet is no full target: the other frame's element";
    EXPECT_EQ(valueOf(TV::kFullValue), InvalidDID);
    ASSERT_TRUE(EntityProperties::Remove(pet, TV::kActionBlocker));
    // The same target is sent again to make the panel read the property anew.
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kPet);
    EXPECT_EQ(valueOf(TV::kOtherValue), InvalidDID) << "without the value the element shows nothing";
}

TEST_F(VitalsPanels, floatingTextsShouldKeepTenAndFadeInTheSecondHalfOfTheirLife)
{
    TargetVitalsPanel panel(&root);
    StringInfo text;
    text.SetLiteral(RefWString(u"12"), false);
    // Ten texts at time 0 fill the list exactly to its limit.
    for (int i = 0; i < 10; ++i) panel.SpawnFloatingText(text, 0.0);
    ASSERT_EQ(panel.GetFloatingTextCount(), 10u);
    // Kept only for comparison and not used as an element again, since the next text pushes it
    // out.
    UIElement* oldest = panel.GetFloatingText(0).element;
    panel.SpawnFloatingText(text, 0.01);
    EXPECT_EQ(panel.GetFloatingTextCount(), 10u);
    EXPECT_NE(panel.GetFloatingText(0).element, oldest);
    // A reference into the panel's own list. No text is spawned after this point, so nothing
    // pushes the entry out while it is in use.
    const TargetVitalsPanel::FloatingText& entry = panel.GetFloatingText(0);
    ASSERT_NE(entry.element, nullptr);
    EXPECT_GE(entry.duration, TV::kShortest);
    EXPECT_LE(entry.duration, TV::kLongest);
    // The duration may lie anywhere between the two limits, so the times below are fractions of
    // the one actually drawn.
    const double life = entry.duration;
    float opacity = -1.0f;
    // A quarter of the life lies in the first half, where the text stays fully opaque.
    panel.AnimateFloatingTexts(life * 0.25);
    entry.element->GetFloatProperty(0xC0, opacity);
    EXPECT_FLOAT_EQ(opacity, 1.0f);
    panel.AnimateFloatingTexts(life * 0.75);
    entry.element->GetFloatProperty(0xC0, opacity);
    // At 0.75 of its life the text is halfway through the second half: 1 - (0.75 - 0.5) / 0.5 =
    // 0.5. The tolerance leaves room for a slightly later start.
    EXPECT_NEAR(opacity, 0.5f, 0.02f);
    panel.AnimateFloatingTexts(life * 1.2);
    // Past its end the text is hidden, but the entry still holds its element.
    EXPECT_FALSE(entry.element->IsVisible());
}

// The group notices: the badge shows for the group's leader, the member marker for a member.
TEST_F(VitalsPanels, thePlayerPanelShouldShowTheBadgeAsLeaderAndTheMarkerAsMember)
{
    PlayerVitalsPanel panel(&root);
    UIElement* badge = panel.GetPanel()->FindChild(PV::kBadge);
    UIElement* member = panel.GetPanel()->FindChild(PV::kMarkerA);
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(member, nullptr);
    // The whole group comes as the scripts' query result: its owner leads, its entries are members.
    ScriptQueryResult result;
    // The player is both owner and entry here, so the badge and the marker show together. The
    // second group has the fellow as owner and as sole entry, which must clear both.
    result.owner = kVitalPlayer;
    result.AddEntry(kFellow, NamedLocation());
    result.AddEntry(kVitalPlayer, NamedLocation());
    ECM_Game12::SendNoticeToSource_100001B3(AsNoticeEntity(player), &result);
    EXPECT_TRUE(badge->IsVisible());
    EXPECT_EQ(badge->GetState(), PV::kBadgeDefault);
    EXPECT_TRUE(member->IsVisible());
    ScriptQueryResult other;
    other.owner = kFellow;
    other.AddEntry(kFellow, NamedLocation());
    ECM_Game12::SendNoticeToSource_100001B3(AsNoticeEntity(player), &other);
    EXPECT_FALSE(badge->IsVisible());
    EXPECT_FALSE(member->IsVisible());
    // The leader notice: the player leads, so the member marker goes.
    member->SetVisible(true);
    ScriptQueryResult group;
    // The group has no entries: being its owner is enough for the badge.
    group.owner = kVitalPlayer;
    ECM_Game03::SendNoticeToSource_10000072(AsNoticeEntity(player), &group);
    EXPECT_TRUE(badge->IsVisible());
    EXPECT_FALSE(member->IsVisible());
}

TEST_F(VitalsPanels, turningPortraitsOffShouldShowTheAlternativeWhateverTheNameCase)
{
    PlayerVitalsPanel panel(&root);
    UIElement* alternative = panel.GetPanel()->FindChild(PV::kPortraitAlternative);
    UIElement* portrait = panel.GetPanel()->FindChild(PV::kPortrait);
    ASSERT_NE(alternative, nullptr);
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(portrait->IsA(PV::kPortraitClass), nullptr);
    EXPECT_TRUE(portrait->IsVisible());
    EXPECT_FALSE(alternative->IsVisible());
    // Changing the option does not touch the panel; it acts when told which option changed.
    RenderOptions().EnablePortraits = false;
    // Another option changes nothing; this one, in any case, switches to the alternative.
    panel.OnRenderOptionChanged(RefString("Render.Gamma"));
    EXPECT_TRUE(portrait->IsVisible());
    panel.OnRenderOptionChanged(RefString("render.enableportraits"));
    EXPECT_FALSE(portrait->IsVisible());
    EXPECT_TRUE(alternative->IsVisible());
    // Besides testing the way back, this leaves the shared option switched on for the tests that
    // follow.
    RenderOptions().EnablePortraits = true;
    panel.OnRenderOptionChanged(RefString("RENDER.ENABLEPORTRAITS"));
    EXPECT_TRUE(portrait->IsVisible());
    EXPECT_FALSE(alternative->IsVisible());
}

TEST_F(VitalsPanels, aFullTargetShouldGetItsActionButtonAndABlockedTargetShouldNot)
{
    WorldEntity* foe = entities.Make(kFoe);
    // With these type flags the foe counts as a full target; the pet in the other tests has none
    // and shows in the other frame.
    gameuitest::GameUIEntityWorld::SetEnum(foe, kTypeFlags, 0xF);
    TargetVitalsPanel panel(&root);
    panel.SetState(true);
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kFoe);
    ASSERT_EQ(panel.GetTarget(), kFoe);
    UIElement* button = panel.GetPanel()->FindChild(TV::kActionButton);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsVisible());
    EXPECT_EQ(button->GetState(), TV::kActionOn);
    // Exactly one report has been made, although the panel was both shown and bound to its target.
    EXPECT_EQ(scripts.shownActions, std::vector<std::int32_t>{0x104});
    // Neither flag set: the "neither" element shows, the first flag's does not; a non-kind-2
    // target has no kind badge.
    EXPECT_TRUE(panel.GetPanel()->FindChild(TV::kFlagNeither)->IsVisible());
    EXPECT_FALSE(panel.GetPanel()->FindChild(TV::kFlagFirst)->IsVisible());
    EXPECT_FALSE(panel.GetPanel()->FindChild(TV::kKindBadge)->IsVisible());
    // A value in the blocking property hides the button when the game says the action changed.
    scripts.actionOn = false;
    PropertyValue blocker(TV::kActionBlocker);
    ASSERT_TRUE(blocker.SetUInt(3));
    ASSERT_TRUE(EntityProperties::Set(foe, blocker));
    // The notice names the target but comes from the player's source, and it makes the panel look
    // at the button again.
    ECM_Game92::SendNoticeToSource_10000463(AsNoticeEntity(player), kFoe);
    EXPECT_FALSE(button->IsVisible());
    EXPECT_EQ(button->GetState(), TV::kActionOff);
    // Still the one report from before: a button that ends up hidden is not reported as shown.
    EXPECT_EQ(scripts.shownActions.size(), 1u);
    // The block lifted, a change of the peaceful relation brings the button back by itself.
    scripts.actionOn = true;
    // The property stays on the foe, but a value of 0 blocks nothing.
    ASSERT_TRUE(blocker.SetUInt(0));
    ASSERT_TRUE(EntityProperties::Set(foe, blocker));
    // Changing the blocking property does not refresh the button by itself; something else has to
    // set it off.
    EXPECT_FALSE(button->IsVisible());
    // No notice is sent here: the panel has to hear of the property change on its target directly.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(foe, relation::kPeacefulProperty, true));
    EXPECT_TRUE(button->IsVisible());
    EXPECT_EQ(button->GetState(), TV::kActionOn);
}

TEST_F(VitalsPanels, theTargetsTextNoticeShouldSpawnAFloatingTextAndAHiddenBuiltInPanelShouldStayHidden)
{
    WorldEntity* pet = entities.Make(kPet);
    TargetVitalsPanel panel(&root);
    panel.SetState(true);
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kPet);
    EntityTextRecord record;
    record.text.SetLiteral(RefWString(u"-7"), false);
    // This one is sent from the pet's own source, not the player's, so the panel must be listening
    // to its target.
    ECM_Game76::SendNoticeToSource_100001D0(AsNoticeEntity(pet), &record);
    EXPECT_EQ(panel.GetFloatingTextCount(), 1u);
    ASSERT_TRUE(panel.GetPanel()->IsVisible());
    scripts.targetPanelHidden = true;
    panel.SetState(true);
    EXPECT_FALSE(panel.GetPanel()->IsVisible());
    // Another target: the old one's texts no longer reach the panel.
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kInvalidEntityInstanceID);
    ECM_Game76::SendNoticeToSource_100001D0(AsNoticeEntity(pet), &record);
    // The count shows two things: the pet's second notice added nothing, and losing the target did
    // not drop the text already there.
    EXPECT_EQ(panel.GetFloatingTextCount(), 1u);
}

// The chat client names a character by an object of its own: the third marker follows the flag
// when that character is the player, whatever the case of the name; another name or an object
// the reader does not know changes nothing, and without a reader nothing is read.
TEST_F(VitalsPanels, theChatNoticeShouldShowTheThirdMarkerOnlyForThePlayersOwnName)
{
    StringInfo name;
    name.SetLiteral(RefWString(u"Vital Hero"), false);
    PropertyValue value(852);
    value.SetStringInfo(name);
    // The player needs a name first, since the notice carries only a name to compare with.
    EntityProperties::Set(player, value);
    PlayerVitalsPanel panel(&root);
    UIElement* marker = panel.GetPanel()->FindChild(PV::kMarkerC);
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->IsVisible());
    struct Cases {
        const char16_t* name;
        bool talking, shown;
    } cases[] = {{u"vITAL hERO", true, true}, {u"Someone Else", false, true}, {u"", false, true},
                 {u"Vital Hero", false, false}, {u"Someone Else", true, false}, {u"vital hero", true, true}};
    for (const Cases& c : cases) {
        FireTalkingNotice(2, RefWString(c.name), c.talking);
        EXPECT_EQ(marker->IsVisible(), c.shown) << "talking " << c.talking;
    }
}

// The player's two indicator flags reach the id holder's effect list as its two filters; the
// target's name takes the display state the item views give (none: it keeps its own).
TEST_F(VitalsPanels, theIndicatorFlagsShouldFilterTheHoldersListAndTheNameShouldTakeTheDisplayState)
{
    root.withIndicators = true;
    entities.Make(kPet);
    TargetVitalsPanel panel(&root);
    panel.SetState(true);
    // FindChildElement gives a plain element; the cast succeeds only if the registered factory
    // built the effect list.
    auto* list = dynamic_cast<EffectIconList*>(FindChildElement(panel.GetPanel(), TV::kIdHolder));
    ASSERT_NE(list, nullptr);
    EffectRecord plain, flagged;
    flagged.flag = true;
    EXPECT_TRUE(list->AcceptsEffect(plain));
    // Setting the flag on the player is enough: there is no target yet and no notice is sent. With
    // it set, only effects that carry their own flag pass; clearing it lets the plain one in
    // again.
    gameuitest::GameUIEntityWorld::SetBool(player, TV::kIndicatorFirst, true);
    EXPECT_FALSE(list->AcceptsEffect(plain));
    EXPECT_TRUE(list->AcceptsEffect(flagged));
    gameuitest::GameUIEntityWorld::SetBool(player, TV::kIndicatorFirst, false);
    EXPECT_TRUE(list->AcceptsEffect(plain));

    UIElement* name = FindChildElement(panel.GetPanel(), TV::kOtherName);
    ASSERT_NE(name, nullptr);
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kPet);
    EXPECT_NE(name->GetState(), kNameState);
    // From here on the scripts answer for the pet, and the same target is sent again so that the
    // name is set anew.
    scripts.displayStateOf = kPet;
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kPet);
    EXPECT_EQ(name->GetState(), kNameState);
    // The name notice renames only a full target; this one is not.
    name->SetState(kPlainNameState);
    ECM_Game03::SendNoticeToSource_1000005A(AsNoticeEntity(player), kPet);
    EXPECT_EQ(name->GetState(), kPlainNameState);
}

// The program's own answers: the name action and a member's record go to their game scripts; a
// record the script does not fill is no record.
TEST(VitalsPanelScriptCalls, theNameActionAndTheMemberRecordShouldReachTheirScripts)
{
    VitalsPanelScripts scripts;
    // Has to exist before the first call, since it catches the script calls and keeps their ids in
    // order.
    gameuitest::ScriptAnswersById answers;
    StringInfo name;
    name.SetLiteral(RefWString(u"Vital Hero"), false);
    scripts.NameAction(kFellow, name);
    MemberData record;
    // No answer was prepared for this script, so the record stays unfilled and the call has to
    // report failure.
    EXPECT_FALSE(scripts.MemberRecord(kFellow, record));
    // Both ids must be there, the name action's first: the failed record request did reach its
    // script.
    EXPECT_EQ(answers.called, (std::vector<std::uint32_t>{0x00040001, 0x011C001B}));
}

} // namespace vitals_panels_test
