// The skill slot, the skill group selector and the controlled entity panel over scripts played
// by the test: cooldown overlays, use and induction, the group's popup entries, and the panel's
// binding of an operated entity with its skill tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../support/gameui/GameUITestKit.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/LayoutApplier.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"
#include "game/client/ui/blocks/services/roles/RoleNoticeListener.h"
#include "game/client/ui/controlled/gmEntitySkillSlot.h"
#include "game/client/ui/controlled/gmSkillSelector.h"
#include "game/client/ui/controlled/panels/gmControlledEntityPanel.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogueViews.h"
#include "shell/client/TriggerScheduler.h"

namespace skill_entries_test {

using Slot = gmEntitySkillSlot;

// Scripts whose answers are plain fields a test sets and whose calls it counts. An instance
// installs itself as the scripts the slots ask, so a test changes a field first and then makes the
// slot ask again, through SetSkill, UpdateUsable, Refresh or a notice.
class PlayedSkillScripts final : public SkillSlotScripts {
public:
    PlayedSkillScripts() { SkillSlotScripts::Set(this); }
    ~PlayedSkillScripts() override { SkillSlotScripts::Set(nullptr); }
    bool LoadInfo(std::uint32_t skill, SkillInfo& out) override
    {
        // The whole description is copied and the id put over it, so one info serves whatever
        // skill is asked for. Even kBadSkill gets a filled description; just the return value
        // tells it apart.
        out = info;
        out.id = skill;
        return skill != kBadSkill;
    }
    bool State(InstanceID, std::uint32_t, std::uint32_t& s) override
    {
        // The state is written even when the answer is a failure, so a slot that looked at the
        // value instead of the result would not end up marked as failed.
        s = state;
        return stateAnswers;
    }
    bool Cooldown(InstanceID, std::uint32_t, double& start, double& length) override
    {
        // Element 0 is the start time and element 1 the length, both on the clock that Now gives.
        start = cooldown[0];
        length = cooldown[1];
        return true;
    }
    bool GroupCooldown(InstanceID, std::uint32_t, double& start, double& length) override
    {
        start = group[0];
        length = group[1];
        return true;
    }
    bool CanUse(InstanceID, std::uint32_t) override
    {
        // Counted so that a test can see whether a change or notice made the slot ask again, even
        // when the answer stays the same.
        ++usableAsked;
        return usable;
    }
    float Range(InstanceID, std::uint32_t) override
    {
        ++rangeAsked;
        return 30.0f;
    }
    void Use(InstanceID, std::uint32_t) override { ++uses; }
    void ToggleOff(InstanceID, std::uint32_t) override { ++toggledOff; }
    // The clock stands at 100 unless a test moves it, which makes fractions exact: a cooldown from
    // 95 lasting 10 ends at 105 and has 5 of 10 left.
    double Now() override { return now; }
    bool MayOperate(InstanceID) override { return operate; }
    void PanelClosed(InstanceID) override { ++panelClosed; }

    // The one skill id for which LoadInfo fails; SetSkill has to refuse it.
    static constexpr std::uint32_t kBadSkill = 0x666;
    SkillInfo info;
    std::uint32_t state = 0;
    // By default the scripts permit everything, so a test sets just the refusal it is about.
    bool stateAnswers = true, usable = true, operate = true;
    // A start of -1 with length 0 stands for no cooldown, for the skill as well as for its group.
    double cooldown[2] = {-1, 0}, group[2] = {-1, 0}, now = 100.0;
    int uses = 0, toggledOff = 0, panelClosed = 0, usableAsked = 0, rangeAsked = 0;
};

// MakeEntry is installed as a plain function and cannot reach the fixture, so the world it builds
// in is passed through this global. The fixture sets it in its constructor and clears it in its
// destructor.
uitest::UIWorld* g_world = nullptr;
// With g_failEvery at 0 no entry fails. g_made counts the calls of MakeEntry, including those that
// give the wrong kind of element.
int g_failEvery = 0, g_made = 0;

// Skill entries become slots, group entries selectors; every g_failEvery-th entry a plain element
// that is no skill entry.
UIElement* MakeEntry(UIElement_ListBox* list, UIElementID layoutElement)
{
    // Counted before the type is chosen, so the numbering starts at 1: with g_failEvery at 2 and
    // three entries, the second becomes the plain element and the first and third stay slots.
    ++g_made;
    std::uint32_t type = layoutElement == gmSkillSelector::kSkillEntry ? Slot::kClassId : gmSkillSelector::kClassId;
    // The test for zero comes first because the remainder by zero is undefined.
    if (g_failEvery != 0 && g_made % g_failEvery == 0) type = 14;
    ElementDesc desc = uitest::MakeDesc(layoutElement, type, 0, 0, 32, 32);
    // A slot entry gets an icon child, so that the icon settings of a skill in the popup have an
    // element to show on.
    if (type == Slot::kClassId) desc.AddChild(uitest::MakeDesc(Slot::kIcon, 14, 0, 0, 32, 32));
    UIElement* made = g_world->Build(desc);
    // The entry joins the list here, a wrong one too. An entry the selector does not accept is
    // therefore already in the list and has to be taken out again by the selector.
    if (made != nullptr && list != nullptr) list->AppendItem(made);
    return made;
}

// Sets up what slots, selectors and panels need: the trigger scheduler, the element factories, the
// property definitions, a live local player and a second live entity to operate. Hooks and globals
// that outlive a test are set in the constructor and reset in the destructor, so one test does not
// leak into the next.
class SkillEntries : public ::testing::Test {
protected:
    static constexpr InstanceID kPlayer = 0x0300000000000001ull, kEntity = 0x0300000000000002ull;
    // Property ids for the tests' own values: kList for an array of groups, kBag for a struct.
    static constexpr PropertyID kList = 0x7F01, kBag = 0x7F02;

    SkillEntries()
    {
        TriggerScheduler::Create();
        // The factories have to be registered before a test builds its first element, since Build
        // picks the class by the type number in the description. Without them the dynamic_casts to
        // Slot, list box, text and selector would give null.
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
        gameuitest::AddGameUIProperties();
        MasterProperty* table = MasterProperty::Get();
        using D = std::pair<PropertyID, PropertyType>;
        // A definition is added just where the table has none, so ids defined by the call above or
        // left from an earlier test keep what they have.
        for (auto [id, type] : {D{kList, PropertyType::Array}, D{kBag, PropertyType::Struct},
                                D{gmSkillSelector::kEntries, PropertyType::Array},
                                D{gmSkillSelector::kSkill, PropertyType::UInt32},
                                D{gmSkillSelector::kSubGroup, PropertyType::Bool}, D{514, PropertyType::Int},
                                D{gmSkillSelector::kModeProperty, PropertyType::Int}, D{Slot::kButtonSkill, PropertyType::UInt32},
                                D{Slot::kButtonEntity, PropertyType::InstanceID},
                                D{LayoutApplier::kImage, PropertyType::UInt32},
                                D{LayoutApplier::kVisualState, PropertyType::Enum}})
            if (table != nullptr && table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        // SetSkill refuses without a local player, and the skill notices are raised on this
        // entity, so it exists before any slot is made.
        entities.SetLocalPlayer(entities.Make(kPlayer));
        // Made live as well, so that looking up kEntity by its id finds an entity to watch and to
        // raise launcher notices on.
        entities.Make(kEntity);
        g_world = &world;
        // Globals keep their values between tests; a count left over would shift which entry
        // fails.
        g_made = 0;
        g_failEvery = 0;
        // Installed after g_world is set, because MakeEntry uses that pointer without checking it.
        gmSkillSelector::SetEntryMaker(&MakeEntry);
    }
    ~SkillEntries() override
    {
        // The reader is a static hook that one test installs. It is cleared here whether or not
        // the test got to its end.
        Slot::SetIconSettingsReader(nullptr);
        gmSkillSelector::SetEntryMaker(nullptr);
        g_world = nullptr;
        TriggerScheduler::Destroy();
    }
    // Builds a slot with the children the tests look at: use button, cooldown overlay, induction
    // bar, name text and icon. The result is null when Build gives something other than a slot, so
    // callers that depend on it check first.
    Slot* MakeSlot(UIElement* parent = nullptr)
    {
        ElementDesc desc = uitest::MakeDesc(0x7100, Slot::kClassId, 0, 0, 32, 32);
        desc.AddChild(uitest::MakeDesc(Slot::kUseButton, 9, 0, 0, 32, 32));
        desc.AddChild(uitest::MakeDesc(Slot::kCooldownOverlay, 14, 0, 0, 32, 32));
        desc.AddChild(uitest::MakeDesc(Slot::kInductionBar, 14, 0, 0, 32, 4));
        desc.AddChild(uitest::MakeDesc(Slot::kNameText, 16, 0, 32, 32, 12));
        ElementDesc icon = uitest::MakeDesc(Slot::kIcon, 14, 0, 0, 32, 32);
        // The icon declares kIconState, the state that the bag made by IconBag asks it to take.
        uitest::AddStates(icon, {kIconState});
        desc.AddChild(icon);
        return dynamic_cast<Slot*>(world.Build(desc, parent));
    }
    // A bag of layout settings: the image and, when given, the visual state.
    static PropertyValue IconBag(DID image, StateID state = 0)
    {
        PropertyValue bag(kBag), picture(LayoutApplier::kImage), look(LayoutApplier::kVisualState);
        picture.SetUInt(image);
        bag.MakePayloadUnique()->SetMember(LayoutApplier::kImage, picture);
        look.SetEnum(state);
        // With state 0 the visual state is left out of the bag instead of being stored as 0, so
        // such settings carry an image and nothing else.
        if (state != 0) bag.MakePayloadUnique()->SetMember(LayoutApplier::kVisualState, look);
        return bag;
    }
    static DID ImageOf(UIElement* element)
    {
        // A missing element or image gives 0, so a comparison with a real image id fails as an
        // expectation rather than through a null pointer.
        return element != nullptr && element->GetMainImage() != nullptr ? element->GetMainImage()->GetImageId() : 0;
    }
    static constexpr StateID kIconState = 0x10000177;
    // A group bag holding one entry per skill (0: a group entry).
    static PropertyValue Group(std::initializer_list<std::uint32_t> skills)
    {
        // The result is a struct whose kEntries member is an array with one struct per skill.
        // Group({}) thus has an empty array, which the selector treats differently from a bag with
        // no kEntries member at all.
        PropertyValue list(gmSkillSelector::kEntries);
        for (const std::uint32_t skill : skills) {
            PropertyValue entry(kBag), id(gmSkillSelector::kSkill);
            id.SetUInt(skill);
            // Skill 0 leaves the kSkill member out; what remains is an entry with just its own
            // list.
            if (skill != 0) entry.MakePayloadUnique()->SetMember(gmSkillSelector::kSkill, id);
            PropertyValue inner(gmSkillSelector::kEntries);
            // Skill entries carry an empty inner list too, so the presence of kEntries does not
            // tell a group entry from a skill entry; the kSkill member does.
            entry.MakePayloadUnique()->SetMember(gmSkillSelector::kEntries, inner);
            list.Append(entry);
        }
        PropertyValue bag(kBag);
        bag.MakePayloadUnique()->SetMember(gmSkillSelector::kEntries, list);
        return bag;
    }

    // Members are destroyed in reverse order: scripts goes first and uninstalls itself while the
    // entities and the world still exist. Keep it last.
    NoticeTestSources sources;
    uitest::UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    PlayedSkillScripts scripts;
};

// Runs SetSkill through its refusals one by one, each call differing from the good one in a single
// respect, then checks what a success leaves on the use button.
TEST_F(SkillEntries, setSkillNeedsAnEntityAValidSkillAndTheLocalPlayer)
{
    Slot* slot = MakeSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->SetSkill(kInvalidEntityInstanceID, 0x10));
    EXPECT_FALSE(slot->SetSkill(kEntity, 0));
    EXPECT_FALSE(slot->SetSkill(kEntity, PlayedSkillScripts::kBadSkill)) << "the info loader fails";
    EXPECT_TRUE(slot->SetSkill(kEntity, 0x10));
    EXPECT_EQ(slot->GetSkill(), 0x10u);
    // The use button names the skill and its entity.
    UIElement* button = slot->FindDescendant(Slot::kUseButton);
    ASSERT_NE(button, nullptr);
    DataID named;
    std::uint64_t owner = 0;
    // The skill is read back through the DataID getter although the fixture may define
    // kButtonSkill as a UInt32.
    EXPECT_TRUE(button->GetDataIDProperty(Slot::kButtonSkill, named));
    EXPECT_EQ(named.did, 0x10u);
    EXPECT_TRUE(button->GetInstanceIDProperty(Slot::kButtonEntity, owner));
    EXPECT_EQ(owner, kEntity);
    EXPECT_NE(button->GetFlags1() & 0x2000000u, 0u);
    // The player is taken away last, since the successful call above needs one. The id 0x11
    // differs from the skill already held, so the refusal cannot come from an unchanged skill.
    entities.SetLocalPlayer(nullptr);
    EXPECT_FALSE(slot->SetSkill(kEntity, 0x11)) << "no local player";
}

TEST_F(SkillEntries, theNameTextShowsTheSkillsNameAndNothingForASkillWithoutOne)
{
    Slot* slot = MakeSlot();
    auto* name = dynamic_cast<UIElement_Text*>(slot->FindDescendant(Slot::kNameText));
    ASSERT_NE(name, nullptr);
    // Set before SetSkill, because that call loads the description and the slot takes the name
    // from it.
    scripts.info.name.SetLiteral(RefWString(u"Volley"), false);
    ASSERT_TRUE(slot->SetSkill(kEntity, 0x10));
    EXPECT_EQ(name->GetText(), RefWString(u"Volley"));
    // A description with an empty StringInfo must also wipe the name the slot still shows from the
    // previous skill.
    scripts.info.name = StringInfo();
    ASSERT_TRUE(slot->SetSkill(kEntity, 0x11));
    EXPECT_TRUE(name->GetText().IsEmpty()) << "no missing-text marker";
}

// Plays skill and group cooldowns against the fixed clock at 100 and checks that overlay, flag and
// fraction agree.
TEST_F(SkillEntries, theCooldownOverlayShowsOnlyForARunningCooldownAndFollowsTheLaterEnd)
{
    // The description has to ask for a cooldown display before SetSkill loads it.
    scripts.info.showsCooldown = true;
    Slot* slot = MakeSlot();
    slot->SetSkill(kEntity, 0x10);
    struct Case {
        double start, length;
        bool shown;
    };
    // Against the clock at 100: a start of -1 is no cooldown, a length of 0 is none either, 80 +
    // 10 ended at 90, and 95 + 10 still runs until 105.
    for (const Case c : {Case{-1, 10, false}, Case{95, 0, false}, Case{80, 10, false}, Case{95, 10, true}}) {
        slot->SetCooldown(c.start, c.length);
        EXPECT_EQ(slot->IsOverlayShown(), c.shown) << c.start << " " << c.length;
        EXPECT_EQ((slot->GetFlags() & Slot::kFlagCooldown) != 0, c.shown);
    }
    // The last case of the loop is still in force here: (105 - 100) / 10 = 0.5.
    EXPECT_NEAR(slot->GetOverlayFraction(), 0.5f, 1e-4) << "5 of 10 s left";
    // The skill's cooldown ends at 99 + 2 = 101, the group's at 90 + 40 = 130. The later end wins
    // and the fraction is taken over that cooldown's own length: (130 - 100) / 40 = 0.75.
    slot->SetCooldown(99, 2);
    slot->SetGroupCooldown(90, 40);
    EXPECT_NEAR(slot->GetOverlayFraction(), 30.0f / 40.0f, 1e-4) << "the group's cooldown ends later";
    EXPECT_EQ(slot->GetVisualState(), Slot::kCoolingDown);
}

// Separates two questions: whether a cooldown or induction runs, which the slot knows regardless
// of the screen, and whether its overlay and bar are visible, which also depends on the windows
// above the slot.
TEST_F(SkillEntries, theOverlayAndTheInductionBarShowOnlyWhileTheSlotIsVisibleOnScreen)
{
    scripts.info.showsCooldown = true;
    UIElement* window = world.Build(uitest::MakeDesc(0x7000, 14, 0, 0, 100, 60));
    Slot* slot = MakeSlot(window);
    slot->SetSkill(kEntity, 0x10);
    UIElement* overlay = slot->FindDescendant(Slot::kCooldownOverlay);
    UIElement* bar = slot->FindDescendant(Slot::kInductionBar);
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(bar, nullptr);

    // The window is hidden before the cooldown and the induction begin, so both start while the
    // slot is off screen.
    window->SetVisible(false);
    slot->SetCooldown(95, 10);
    EXPECT_TRUE(slot->SetSlotState(Slot::kStateInducting));
    EXPECT_TRUE(slot->IsOverlayShown()) << "the cooldown runs";
    EXPECT_TRUE(slot->IsVisible()) << "only the window is hidden";
    EXPECT_FALSE(overlay->IsVisible()) << "a slot in a hidden window shows no overlay";
    EXPECT_FALSE(bar->IsVisible()) << "nor its induction bar";

    // No cooldown or state is set again here; the slot has to bring back the overlay and the bar
    // from what it remembered.
    window->SetVisible(true);
    EXPECT_TRUE(overlay->IsVisible()) << "shown again, the running cooldown shows";
    EXPECT_TRUE(bar->IsVisible()) << "and so does the induction";

    // Hiding and showing after the cooldown was cleared proves that the overlay follows the
    // present cooldown and not what was visible earlier. The bar returns because the slot state is
    // still inducting.
    slot->ClearCooldown();
    window->SetVisible(false);
    window->SetVisible(true);
    EXPECT_FALSE(overlay->IsVisible()) << "a cooldown that ended does not come back with the window";
    EXPECT_TRUE(bar->IsVisible());
}

// Follows one click message through three situations: a skill that may not be used, one that may,
// and an active toggle. The outcome is read from the script counters.
TEST_F(SkillEntries, clickingWhileTheSkillCannotBeUsedDoesNothingAndAnActiveToggleSwitchesOff)
{
    Slot* slot = MakeSlot();
    // Set before SetSkill, so the slot gets the refusal when it takes the skill and is already
    // disabled at the first click.
    scripts.usable = false;
    slot->SetSkill(kEntity, 0x10);
    UIMessage click;
    // Type 53 is the click in these tests. Here the message names the button by id; other tests
    // give the element itself as target.
    click.type = 53;
    click.targetId = Slot::kUseButton;
    slot->HandleMessage(click);
    EXPECT_EQ(scripts.uses, 0) << "flag 0x4";
    EXPECT_EQ(slot->GetVisualState(), Slot::kDisabled);
    scripts.usable = true;
    // Changing the field does not reach the slot by itself; UpdateUsable makes it ask the may-use
    // script again.
    slot->UpdateUsable();
    slot->HandleMessage(click);
    EXPECT_EQ(scripts.uses, 1);
    EXPECT_TRUE(slot->SetSlotState(Slot::kStateActive));
    // SetSlotState reports whether the state changed, so the same state a second time gives false.
    EXPECT_FALSE(slot->SetSlotState(Slot::kStateActive)) << "no change";
    // The same click now ends in ToggleOff instead of Use, because the slot state is active.
    slot->HandleMessage(click);
    EXPECT_EQ(scripts.toggledOff, 1);
    EXPECT_EQ(slot->GetVisualState(), Slot::kSelected);
}

// Checks how an induction's times become a bar fraction, including a remaining time below zero.
TEST_F(SkillEntries, anInductionWithNoTimeLeftShowsAFullBarWithRemainingZero)
{
    Slot* slot = MakeSlot();
    slot->SetSkill(kEntity, 0x10);
    SkillInduction induction;
    induction.length = 4.0;
    induction.elapsed = 1.0;
    // A remaining time of -1 is cut off at 0 and fills the bar, even though elapsed says just 1 of
    // 4.
    induction.remaining = -1.0;
    slot->ShowInduction(induction);
    EXPECT_FLOAT_EQ(slot->GetInductionFraction(), 1.0f);
    EXPECT_FLOAT_EQ(slot->GetInductionRemaining(), 0.0f);
    // With 3 of 4 left the fraction is 1 - 3/4 = 0.25, which is also elapsed over length.
    induction.remaining = 3.0;
    slot->ShowInduction(induction);
    EXPECT_FLOAT_EQ(slot->GetInductionFraction(), 0.25f);
}

TEST_F(SkillEntries, aFailedStateQueryMarksTheSlotUnavailable)
{
    // SetSkill asks the state script, so the failure has to be in place before it.
    scripts.stateAnswers = false;
    Slot* slot = MakeSlot();
    slot->SetSkill(kEntity, 0x10);
    EXPECT_NE(slot->GetFlags() & Slot::kFlagFailed, 0u);
    EXPECT_EQ(slot->GetVisualState(), Slot::kDisabled);
}

// Covers the return value of FillOptions apart from what it leaves in the list: one failed entry
// makes the result false, yet the good entries stay.
TEST_F(SkillEntries, anEmptyGroupMakesNoEntriesAndAFailedEntryIsRemovedWhileTheLaterOnesAreMade)
{
    auto* list = dynamic_cast<UIElement_ListBox*>(world.Build(uitest::MakeDesc(0x7200, 7, 0, 0, 200, 100)));
    ASSERT_NE(list, nullptr);
    // An empty group is a success with nothing to make; the entry maker is not called, which is
    // why g_made can be expected at exactly 3 further down.
    EXPECT_TRUE(gmSkillSelector::FillOptions(kEntity, list, Group({}), 0));
    EXPECT_EQ(list->GetItemCount(), 0);
    // The second of the three entries, 0x11, comes out as a plain element; 0x10 and 0x12 become
    // slots.
    g_failEvery = 2;
    EXPECT_FALSE(gmSkillSelector::FillOptions(kEntity, list, Group({0x10, 0x11, 0x12}), 0));
    EXPECT_EQ(g_made, 3) << "every entry is tried";
    EXPECT_EQ(list->GetItemCount(), 2) << "the failed one was removed";
    // This is the selector's own MakeEntry, not the function of the same name in this namespace.
    // The bag names neither a skill nor a list, so there is nothing to make from it.
    EXPECT_FALSE(gmSkillSelector::MakeEntry(kEntity, list, PropertyValue(kBag))) << "a bag without entries";
}

// Drives a selector with an adopted popup: configured empty, then with one skill, opened by a
// click on the group button and closed by a used message.
TEST_F(SkillEntries, theGroupButtonStaysWithAnEmptyGroupAndOnlyTheUsedParameterClosesThePopup)
{
    ElementDesc desc = uitest::MakeDesc(0x7300, gmSkillSelector::kClassId, 0, 0, 64, 64);
    desc.AddChild(uitest::MakeDesc(gmSkillSelector::kGroupButton, 9, 0, 0, 32, 32));
    auto* selector = dynamic_cast<gmSkillSelector*>(world.Build(desc));
    ASSERT_NE(selector, nullptr);
    UIElement* popup = world.Build(uitest::MakeDesc(0x7301, 14, 0, 0, 100, 100));
    auto* popupList = dynamic_cast<UIElement_ListBox*>(world.Build(uitest::MakeDesc(0x7302, 7, 0, 0, 100, 100), popup));
    // The popup and its list are handed over before UpdateChildren and Configure, since Configure
    // fills that list with the group's entries.
    selector->AdoptPopup(popup, popupList);
    selector->UpdateChildren();
    EXPECT_TRUE(selector->Configure(kEntity, Group({})));
    EXPECT_TRUE(selector->FindDescendant(gmSkillSelector::kGroupButton)->IsVisible());
    // A second Configure on the same selector takes the new group; the empty one before it left
    // nothing in the list, so the count is 1.
    EXPECT_TRUE(selector->Configure(kEntity, Group({0x10})));
    ASSERT_EQ(popupList->GetItemCount(), 1);
    UIMessage click;
    click.type = 53;
    click.target = selector->FindDescendant(gmSkillSelector::kGroupButton);
    selector->HandleMessage(click);
    EXPECT_TRUE(selector->IsPopupOpen());
    UIMessage used;
    used.type = Slot::kSkillUsed;
    used.target = popupList->GetItem(0);
    // The message has the right type and comes from an entry of the popup, but param1 is not
    // kUsedParameter. The popup must stay open, so the type alone does not decide.
    used.param1 = 0x1234;
    selector->HandleMessage(used);
    EXPECT_TRUE(selector->IsPopupOpen()) << "another parameter";
    used.param1 = gmSkillSelector::kUsedParameter;
    selector->HandleMessage(used);
    EXPECT_FALSE(selector->IsPopupOpen());
    EXPECT_TRUE(selector->ToggleOrUse() || selector->GetSlot() == nullptr);
}

// The popup hangs outside the selector (under the window's top): the selector still hears its
// entries' slots, so a used skill in it closes the popup.
TEST_F(SkillEntries, aPopupOutsideTheSelectorStillClosesWhenOneOfItsSkillsIsUsed)
{
    ElementDesc desc = uitest::MakeDesc(0x7300, gmSkillSelector::kClassId, 0, 0, 64, 64);
    desc.AddChild(uitest::MakeDesc(gmSkillSelector::kGroupButton, 9, 0, 0, 32, 32));
    auto* selector = dynamic_cast<gmSkillSelector*>(world.Build(desc));
    ASSERT_NE(selector, nullptr);
    UIElement* popup = world.Build(uitest::MakeDesc(0x7301, 14, 0, 0, 100, 100));
    // The precondition of the test: as a sibling, the popup has no selector among its parents, so
    // a message passing up from an entry would not meet the selector on the way.
    ASSERT_EQ(popup->GetParent(), selector->GetParent()) << "beside the selector, not inside it";
    auto* popupList = dynamic_cast<UIElement_ListBox*>(world.Build(uitest::MakeDesc(0x7302, 7, 0, 0, 100, 100), popup));
    selector->AdoptPopup(popup, popupList);
    selector->UpdateChildren();
    EXPECT_TRUE(selector->Configure(kEntity, Group({0x10})));
    ASSERT_EQ(popupList->GetItemCount(), 1);
    // Opened directly, without a click, as just the closing is of interest here.
    selector->SetPopupOpen(true);
    ASSERT_TRUE(selector->IsPopupOpen());
    // Sent to the entry through the manager and not handed to the selector's HandleMessage, so the
    // popup closes just if the selector really listens to that slot.
    world.Manager().SendMessageTo(popupList->GetItem(0), Slot::kSkillUsed, gmSkillSelector::kUsedParameter, 0);
    EXPECT_FALSE(selector->IsPopupOpen());
}

// Icon settings by skill, as the skills' records would hold them.
std::map<std::uint32_t, PropertyValue> g_iconSettings;
// Played reader for icon settings. It is a plain function because that is what the slot's hook
// takes, which is also why the map is a global. A skill without settings gives false and leaves
// out untouched.
bool ReadPlayedIconSettings(std::uint32_t skill, PropertyValue& out)
{
    const auto found = g_iconSettings.find(skill);
    if (found == g_iconSettings.end()) return false;
    out = found->second;
    return true;
}

// A click on the selector's own slot opens the list while the slot is active, and while it is
// inducting only when the induction is the player's own.
TEST_F(SkillEntries, aClickOnAnInductingSlotOpensTheListOnlyForThePlayersOwnInduction)
{
    ElementDesc desc = uitest::MakeDesc(0x7310, gmSkillSelector::kClassId, 0, 0, 64, 64);
    desc.AddChild(uitest::MakeDesc(gmSkillSelector::kGroupButton, 9, 0, 0, 32, 32));
    auto* selector = dynamic_cast<gmSkillSelector*>(world.Build(desc));
    ASSERT_NE(selector, nullptr);
    // Built inside the selector, but with the id MakeSlot gives, so the selector does not know it
    // yet.
    Slot* slot = MakeSlot(selector);
    ASSERT_NE(slot, nullptr);
    // The slot gets the id the selector looks for before UpdateChildren runs; after that call
    // GetSlot returns it.
    slot->SetElementID(gmSkillSelector::kSlot);
    UIElement* popup = world.Build(uitest::MakeDesc(0x7311, 14, 0, 0, 100, 100));
    auto* popupList = dynamic_cast<UIElement_ListBox*>(world.Build(uitest::MakeDesc(0x7312, 7, 0, 0, 100, 100), popup));
    selector->AdoptPopup(popup, popupList);
    selector->UpdateChildren();
    ASSERT_EQ(selector->GetSlot(), slot);
    ASSERT_TRUE(slot->SetSkill(kEntity, 0x10));
    UIMessage click;
    click.type = 53;
    click.target = slot->FindDescendant(Slot::kUseButton);
    // The owner is not set here, so the first click runs with the default value, for which the
    // list must stay closed.
    SkillInduction induction;
    induction.length = 4.0;
    induction.remaining = 2.0;
    slot->ShowInduction(induction);
    slot->SetSlotState(Slot::kStateInducting);
    selector->HandleMessage(click);
    EXPECT_FALSE(selector->IsPopupOpen()) << "the entity's own induction opened the list";
    // Nothing but the owner changes between the two clicks, so the owner alone decides whether the
    // list opens.
    induction.ownedByPlayer = true;
    slot->ShowInduction(induction);
    selector->HandleMessage(click);
    EXPECT_TRUE(selector->IsPopupOpen()) << "the player's induction did not open the list";
}

// Follows icon settings along both paths: from the reader, by skill id, to the icon child of a
// slot, and from the group's bag to the selector's group button.
TEST_F(SkillEntries, theSkillsIconSettingsReachTheIconChildAndTheGroupsReachItsButton)
{
    // The map outlives the test, so it is emptied at the start and again at the end.
    g_iconSettings.clear();
    g_iconSettings[0x10] = IconBag(0x06000042, kIconState);
    // These settings name an image but no visual state, unlike those of 0x10.
    g_iconSettings[0x11] = IconBag(0x06000043);
    // The reader has to be installed before SetSkill for the first skill's settings to reach the
    // icon.
    Slot::SetIconSettingsReader(&ReadPlayedIconSettings);
    Slot* slot = MakeSlot();
    ASSERT_TRUE(slot->SetSkill(kEntity, 0x10));
    UIElement* icon = slot->FindDescendant(Slot::kIcon);
    EXPECT_EQ(ImageOf(icon), 0x06000042u);
    EXPECT_EQ(icon->GetState(), kIconState);
    ASSERT_TRUE(slot->SetSkill(kEntity, 0x11));
    // The same icon child is looked at again, so the second skill's image must have replaced the
    // first one's.
    EXPECT_EQ(ImageOf(icon), 0x06000043u) << "the next skill's icon";

    // The group button shows the group's icon settings (0x10005CBF) once the group is configured.
    ElementDesc desc = uitest::MakeDesc(0x7400, gmSkillSelector::kClassId, 0, 0, 64, 64);
    desc.AddChild(uitest::MakeDesc(gmSkillSelector::kGroupButton, 9, 0, 0, 32, 32));
    auto* selector = dynamic_cast<gmSkillSelector*>(world.Build(desc));
    ASSERT_NE(selector, nullptr);
    // The popup starts 10 wide while its list is 100 wide. The last width check therefore fails
    // unless configuring the group makes the popup grow.
    UIElement* popup = world.Build(uitest::MakeDesc(0x7401, 14, 0, 0, 10, 10));
    auto* popupList = dynamic_cast<UIElement_ListBox*>(world.Build(uitest::MakeDesc(0x7402, 7, 0, 0, 100, 100), popup));
    selector->AdoptPopup(popup, popupList);
    selector->UpdateChildren();
    // The fixture's own list of definitions does not contain kIconSettings, so it is added here
    // when the table lacks it.
    if (MasterProperty::Get()->FindDefinition(gmSkillSelector::kIconSettings) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(gmSkillSelector::kIconSettings, PropertyType::Struct));
    PropertyValue group = Group({0x10, 0x11});
    // The icon settings sit beside kEntries in the group's bag, so one Configure call brings both
    // the entries and the button's look.
    group.MakePayloadUnique()->SetMember(gmSkillSelector::kIconSettings, IconBag(0x06000044));
    EXPECT_TRUE(selector->Configure(kEntity, group));
    EXPECT_EQ(ImageOf(selector->FindDescendant(gmSkillSelector::kGroupButton)), 0x06000044u);
    ASSERT_EQ(popupList->GetItemCount(), 2);
    // The popup's slots get their icons through the reader, each by its own skill, in the order of
    // the group: 0x10 first, then 0x11.
    EXPECT_EQ(ImageOf(popupList->GetItem(0)->FindDescendant(Slot::kIcon)), 0x06000042u) << "the popup's slots show theirs";
    EXPECT_EQ(ImageOf(popupList->GetItem(1)->FindDescendant(Slot::kIcon)), 0x06000043u);
    EXPECT_GE(popup->GetWidth(), 100) << "the popup is sized to its list";
    g_iconSettings.clear();
}

// The operated entity's tree, played by the test.
class TreeServices final : public ControlledEntityServices {
public:
    std::uint32_t SkillTree(InstanceID) override { return tree; }
    bool TreeEntries(std::uint32_t, PropertyValue& out, std::int32_t& columns) override
    {
        // Fails before touching out or columns, which lets a test play an entity that has a tree
        // id but no entry list.
        if (!hasEntries) return false;
        out = entries;
        // The column count is 4 unless columnsGiven is set; the binding test expects the panel to
        // take over this 4.
        columns = columnsGiven ? 3 : 4;
        return true;
    }
    bool PlayerWatchOff() override { return watchOff; }
    // Off by default, so a panel does not start the periodic watch unless a test asks for it.
    bool watchOff = true;
    // Runs and stops are counted apart, so a test can tell a fresh binding from a panel that was
    // just shown again.
    void RunPanelScript(InstanceID) override { ++scriptRuns; }
    void StopPanelScript(InstanceID) override { ++scriptStops; }
    DID PortraitRecord(InstanceID) override { return portrait; }
    std::uint32_t tree = 0x71;
    DID portrait = 0x7000ABCD;
    bool hasEntries = true, columnsGiven = false;
    PropertyValue entries;
    int scriptRuns = 0, scriptStops = 0;
};

// A marker world in which nothing can be created: CreateMarker gives the invalid id and the other
// calls do nothing. It lets a panel be built where the aim markers do not matter.
class NoMarkers final : public MarkerWorld {
public:
    InstanceID CreateMarker(std::uint32_t) override { return kInvalidEntityInstanceID; }
    std::uint32_t MarkerData(InstanceID) override { return 0; }
    void RemoveMarker(InstanceID) override {}
    bool HasPhysicsShape(InstanceID) override { return false; }
    void PlaceMarker(InstanceID, const Vec3&, std::uint32_t) override {}
    void TakeOutOfWorld(InstanceID) override {}
    void StartEffect(InstanceID, std::uint32_t, float) override {}
    void StopEffect(InstanceID, std::uint32_t) override {}
};
// Reports no ground anywhere, so no landing height can be found.
class NoGround final : public LandingProbe {
public:
    bool GroundHeight(const Vec3&, float, float&) override { return false; }
};

// Plays the framework that the panel gets its element from. It keeps a reference to the world,
// which therefore has to outlive it; the fixture's member does.
class PanelHost : public UIMainFramework {
public:
    explicit PanelHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t key, UIElementID id) override
    {
        // Just the panel's own layout key yields an element; another key gives null, like a layout
        // that does not exist.
        if (key != gmControlledEntityPanel::kLayoutKey) return nullptr;
        ElementDesc panel = uitest::MakeDesc(id, 14, 0, 0, 300, 200);
        panel.AddChild(uitest::MakeDesc(gmControlledEntityPanel::kEntryList, 7, 0, 40, 300, 160));
        // The portrait is built with the panel's portrait class, so that the binding test can cast
        // it to RecordStatusElement and read its record.
        panel.AddChild(uitest::MakeDesc(gmControlledEntityPanel::kPortrait, gmControlledEntityPanel::kPortraitClass, 0, 0,
                                        32, 32));
        return m_world.Build(panel);
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Clears the caller's pointer without destroying the element.
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// The portrait's record views without a catalogue layout or the player's script.
class NoRecordViews final : public RecordCatalogueViewServices {
public:
    // Installing returns the services that were in place, and the destructor puts those back
    // instead of null. Such objects can therefore be nested as long as they go away in reverse
    // order.
    NoRecordViews() : m_before(SetRecordCatalogueViewServices(this)) {}
    ~NoRecordViews() override { SetRecordCatalogueViewServices(m_before); }
    UIElement* CreateLayout(UIElement*, std::uint32_t) override { return nullptr; }
    std::uint32_t RecordState(DID) override { return 0; }
    Entity* LocalPlayerSource() override { return nullptr; }

private:
    RecordCatalogueViewServices* m_before;
};

// Takes one panel through its life: refused, bound, hidden, shown again, unbound, and bound to a
// tree without entries. Script counters and the entry count show which steps really bind.
TEST_F(SkillEntries, theControlledPanelBindsALiveEntityTheOperateCheckAllowsAndLaysOutItsTree)
{
    // The views, host, services, markers and ground are declared before the panel, so they are
    // destroyed after it and stay valid for as long as it can use them.
    NoRecordViews views;
    PanelHost host(world);
    host.SetState(true);
    TreeServices services;
    NoMarkers markers;
    NoGround ground;
    gmControlledEntityPanel panel(&host, services, markers, ground);
    ASSERT_NE(panel.GetElement(), nullptr);
    EXPECT_FALSE(panel.IsShown());
    PropertyValue tree(kList);
    // The tree holds one group with two skills. The panel is expected to count 2 entries, so it
    // counts the skills inside and not the groups.
    tree.Append(Group({0x10, 0x11}));
    services.entries = tree;
    // The refusal comes first, on a panel that has bound nothing yet, so neither the element nor
    // the stored entity may change.
    scripts.operate = false;
    panel.OnOperateStart(kEntity);
    EXPECT_FALSE(panel.IsShown()) << "the operate check refused";
    EXPECT_EQ(panel.GetEntity(), kInvalidEntityInstanceID);
    scripts.operate = true;
    panel.OnOperateStart(kEntity);
    ASSERT_TRUE(panel.IsShown());
    EXPECT_EQ(panel.GetColumns(), 4) << "the tree names no column count";
    EXPECT_EQ(panel.GetEntryCount(), 2u);
    EXPECT_EQ(panel.CountSkillSlots(), 2u) << "both entries took their skills";
    EXPECT_EQ(services.scriptRuns, 1);
    auto* portrait = dynamic_cast<RecordStatusElement*>(panel.GetElement()->FindDescendant(gmControlledEntityPanel::kPortrait));
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->GetRecord(), 0x7000ABCDu) << "the portrait shows the entity's record";
    // Hiding reports the close to the scripts but keeps the entity bound, which the next step
    // relies on.
    panel.SetState(false);
    EXPECT_EQ(scripts.panelClosed, 1) << "hidden while bound";
    // The same id again makes the panel visible without binding anew: the panel script has still
    // run just once.
    panel.OnOperateStart(kEntity);
    EXPECT_TRUE(panel.IsShown()) << "the bound id only shows the panel";
    EXPECT_EQ(services.scriptRuns, 1);
    // The end of the operation unbinds: the panel hides, its entries go and the panel script is
    // stopped.
    panel.OnOperateEnd(kEntity);
    EXPECT_FALSE(panel.IsShown());
    EXPECT_EQ(panel.GetEntryCount(), 0u);
    EXPECT_EQ(services.scriptStops, 1);
    // TreeEntries now fails. The entity is bound all the same, but there is nothing to lay out, so
    // the panel stays hidden.
    services.hasEntries = false;
    panel.OnOperateStart(kEntity);
    EXPECT_EQ(panel.GetEntity(), kEntity) << "a tree without entry list binds the entity";
    EXPECT_EQ(panel.GetEntryCount(), 0u);
    EXPECT_FALSE(panel.AreVitalsShown());
    EXPECT_FALSE(panel.IsShown());
}

// A close request goes to the entries first: a slot takes it (it cancels the player's own
// induction by using the skill again), so the panel stays; a request for another panel's element
// is not the panel's; a panel whose entries are gone hides.
TEST_F(SkillEntries, aCloseRequestGoesToTheEntriesFirstAndHidesOnlyAPanelNoneTakes)
{
    NoRecordViews views;
    PanelHost host(world);
    host.SetState(true);
    TreeServices services;
    NoMarkers markers;
    NoGround ground;
    gmControlledEntityPanel panel(&host, services, markers, ground);
    ASSERT_NE(panel.GetElement(), nullptr);
    PropertyValue tree(kList);
    tree.Append(Group({0x10}));
    services.entries = tree;
    scripts.operate = true;
    panel.OnOperateStart(kEntity);
    ASSERT_TRUE(panel.IsShown());
    auto* list =
        dynamic_cast<UIElement_ListBox*>(panel.GetElement()->FindDescendant(gmControlledEntityPanel::kEntryList));
    ASSERT_NE(list, nullptr);
    // The first list item is the slot made for skill 0x10, the one entry of the tree.
    auto* slot = dynamic_cast<Slot*>(list->GetItem(0));
    ASSERT_NE(slot, nullptr);
    SkillInduction induction;
    induction.length = 4.0;
    induction.remaining = 2.0;
    // Ownership matters: cancelling the player's own induction goes through Use, which the counter
    // below makes visible.
    induction.ownedByPlayer = true;
    slot->ShowInduction(induction);
    slot->SetSlotState(Slot::kStateInducting);
    // Later counts are compared with this one, so uses made while binding would not disturb the
    // check.
    const int uses = scripts.uses;
    // With 0 as its first argument the request concerns the panel. Its slot takes it, so the use
    // count rises by one and the panel stays open.
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_TRUE(panel.IsShown()) << "the slot took the request";
    EXPECT_EQ(scripts.uses, uses + 1) << "the player's induction was not cancelled";
    // A request that names another element, 0x7E00, must not reach the slot, so the count stays
    // where the first request left it.
    ECM_Game06::SendNotice_1000004D(0x7E00, 0);
    EXPECT_EQ(scripts.uses, uses + 1) << "another panel's request reached the entries";
    panel.OnOperateEnd(kEntity);
    // The panel is shown by hand after unbinding. It is now visible with no entries, so nothing
    // can take the request before the panel itself.
    panel.SetState(true);
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(panel.IsShown()) << "nothing took the request, yet the panel stayed";
}

// Turns a property of the local player on and off and follows the periodic watch of the bound
// entity, whose tree is empty.
TEST_F(SkillEntries, thePlayersWatchSwitchStopsAndRestartsThePeriodicWatchOfTheBoundEntity)
{
    constexpr PropertyID kWatchOff = 0x100050F9;
    if (MasterProperty::Get()->FindDefinition(kWatchOff) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kWatchOff, PropertyType::Bool));
    PanelHost host(world);
    host.SetState(true);
    TreeServices services;
    // The switch has to be off before the entity is bound, as the panel reads it while loading the
    // tree. The default in TreeServices would start the panel without a watch.
    services.watchOff = false;
    // An empty array is still a loaded tree: there are no entries to show, but the panel watches
    // the entity.
    services.entries = PropertyValue(kList);
    NoMarkers markers;
    NoGround ground;
    gmControlledEntityPanel panel(&host, services, markers, ground);
    panel.OnOperateStart(kEntity);
    ASSERT_EQ(panel.GetEntity(), kEntity);
    EXPECT_TRUE(panel.IsWatching()) << "the tree is loaded with the switch off";
    WorldEntity* player = GetLocalPlayerEntity();
    // Just the player's property changes here; the answer of PlayerWatchOff stays false
    // throughout. The panel must therefore react to the property itself.
    gameuitest::GameUIEntityWorld::SetBool(player, kWatchOff, true);
    EXPECT_FALSE(panel.IsWatching());
    gameuitest::GameUIEntityWorld::SetBool(player, kWatchOff, false);
    EXPECT_TRUE(panel.IsWatching());
    panel.OnOperateEnd(kEntity);
    EXPECT_FALSE(panel.IsWatching()) << "unbinding clears the entries and their watch";
}


// Arbitrary ids for every role, as a start-up table might name them.
ControlledRoleIds ArbitraryRoleIds()
{
    ControlledRoleIds ids;
    // Consecutive ids are distinct, as the table requires, and make the id of a role easy to work
    // out: the role with index 1 gets 0x7E000101.
    for (std::size_t i = 0; i < kControlledRoleCount; ++i)
        ids.notices[i] = 0x7E000100u + static_cast<std::uint32_t>(i);
    return ids;
}

// Puts a role table in place for one test and takes it away again.
class RoleTable {
public:
    // Fails the test if the table is refused, since what follows would otherwise run with whatever
    // table was there before.
    explicit RoleTable(const ControlledRoleIds& ids) { EXPECT_TRUE(SetControlledRoleIds(ids)); }
    // Leaves an empty table behind, not the previous one, so two of these objects should not
    // overlap.
    ~RoleTable() { SetControlledRoleIds(ControlledRoleIds{}); }
};

// Checks the rules for a role table: ids must be distinct, ids of another notice family are not
// allowed, and a refused table changes nothing. Roles without an id are allowed.
TEST(ControlledRoleIds, aTableWithAnIdUsedTwiceOrAnotherFamilysIdIsRefusedWholeAndTheOldOneKept)
{
    RoleTable table(ArbitraryRoleIds());
    ControlledRole role = ControlledRole::Count;
    // The first id belongs to the role with index 0, which is OperateStart.
    ASSERT_TRUE(FindControlledRole(0x7E000100u, role));
    EXPECT_EQ(role, ControlledRole::OperateStart);
    EXPECT_FALSE(FindControlledRole(0, role)) << "0 names no role";

    ControlledRoleIds twice = ArbitraryRoleIds();
    twice[ControlledRole::OperateEnd] = twice[ControlledRole::OperateStart];
    EXPECT_FALSE(SetControlledRoleIds(twice));
    ControlledRoleIds foreign;
    // A single foreign id is enough to refuse the table, even with the other roles left unset.
    foreign[ControlledRole::PickerClosing] = 0x10000276; // a generated family's notice
    EXPECT_FALSE(SetControlledRoleIds(foreign));
    // Both refused tables differ from the first one in this role, so its old id 0x7E000101 shows
    // that neither was taken over in part.
    EXPECT_EQ(GetControlledRoleIds()[ControlledRole::OperateEnd], 0x7E000101u) << "the previous table stays";

    // A role without an id listens to nothing and fires nothing.
    ControlledRoleIds partial;
    // The other roles all keep the unset value, and the table is still accepted, so unset ids do
    // not count as one id used twice.
    partial[ControlledRole::OperateStart] = 0x7E000200u;
    ASSERT_TRUE(SetControlledRoleIds(partial));
    EXPECT_FALSE(FireRoleNotice(ControlledRole::OperateEnd, RoleNoticeArguments{}));
}

// Drives the panel through notices instead of direct calls, and checks that it filters them by
// entity and stops listening when the player goes.
TEST_F(SkillEntries, theOperateNoticesOfTheRoleTableBindAndUnbindThePanel)
{
    // In place before the panel is made, and, being declared first, taken away after the panel is
    // destroyed.
    RoleTable table(ArbitraryRoleIds());
    PanelHost host(world);
    host.SetState(true);
    TreeServices services;
    PropertyValue tree(kList);
    tree.Append(Group({0x10}));
    services.entries = tree;
    NoMarkers markers;
    NoGround ground;
    gmControlledEntityPanel panel(&host, services, markers, ground);
    scripts.operate = true;
    RoleNoticeArguments operated;
    operated.entity = kEntity;
    ASSERT_TRUE(FireRoleNotice(ControlledRole::OperateStart, operated));
    EXPECT_EQ(panel.GetEntity(), kEntity);
    EXPECT_TRUE(panel.IsShown());
    RoleNoticeArguments other;
    // The end notice names the player and not the bound entity, so the panel has to ignore it.
    other.entity = kPlayer;
    FireRoleNotice(ControlledRole::OperateEnd, other);
    EXPECT_EQ(panel.GetEntity(), kEntity) << "the end of another entity's operation";
    FireRoleNotice(ControlledRole::OperateEnd, operated);
    EXPECT_EQ(panel.GetEntity(), kInvalidEntityInstanceID);
    EXPECT_FALSE(panel.IsShown());
    // The player going unbinds the panel and stops it hearing the operate notices.
    FireRoleNotice(ControlledRole::OperateStart, operated);
    ASSERT_EQ(panel.GetEntity(), kEntity);
    // The panel is told of the player's detaching directly. It has to unbind and also drop its
    // notices, which shows in the next FireRoleNotice returning false.
    panel.OnEntityDetached(GetLocalPlayerEntity());
    EXPECT_EQ(panel.GetEntity(), kInvalidEntityInstanceID);
    EXPECT_FALSE(FireRoleNotice(ControlledRole::OperateStart, operated)) << "nobody listens any more";
    EXPECT_EQ(panel.GetEntity(), kInvalidEntityInstanceID);
}

// Raises state notices on the local player with varying entity and skill, and checks which of them
// change the slot.
TEST_F(SkillEntries, theSkillNoticesThePlayerRaisesReachOnlyTheSlotOfTheirEntityAndSkill)
{
    RoleTable table(ArbitraryRoleIds());
    Slot* slot = MakeSlot();
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(slot->SetSkill(kEntity, 0x10));
    // The slot listens to the player as the source of skill notices; the operated entity is named
    // in the arguments.
    Entity* player = AsNoticeEntity(GetLocalPlayerEntity());
    struct Case {
        const char* name;
        InstanceID entity;
        std::uint32_t skill;
        std::uint32_t expected;
    };
    const Case cases[] = {{"another skill", kEntity, 0x11, 0},
                          {"another entity", kPlayer, 0x10, 0},
                          {"its skill", kEntity, 0x10, Slot::kStateActive},
                          {"no skill named", kEntity, 0, Slot::kStateInducting}};
    for (const Case& c : cases) {
        RoleNoticeArguments state;
        state.entity = c.entity;
        state.skill = c.skill;
        // An expected value of 0 marks a notice to be ignored. It then carries state 3, which the
        // other cases do not use, so a slot that took it would show.
        state.value = c.expected != 0 ? c.expected : 3;
        FireRoleNoticeToSource(player, ControlledRole::SkillState, state);
        if (c.expected != 0) {
            EXPECT_EQ(slot->GetSlotState(), c.expected) << c.name;
        } else {
            EXPECT_NE(slot->GetSlotState(), 3u) << c.name;
        }
    }
    RoleNoticeArguments blocked;
    blocked.entity = kEntity;
    // The blocked notice names the entity and no skill, and sets the same flag as a failed state
    // query.
    FireRoleNoticeToSource(player, ControlledRole::SkillBlocked, blocked);
    EXPECT_NE(slot->GetFlags() & Slot::kFlagFailed, 0u);
    // Once cleared the slot hears nothing more.
    slot->Clear();
    // The entity matches, so just the lost subscription can keep the slot from changing. It keeps
    // the state the last case of the table gave it.
    FireRoleNoticeToSource(player, ControlledRole::SkillState, blocked);
    EXPECT_EQ(slot->GetSlotState(), Slot::kStateInducting);
}

// A launcher that counts the markers' placements.
class CountingMarkers final : public MarkerWorld {
public:
    // The count is added before it goes up, so the first marker gets ...100 and the second ...101;
    // the ids stay distinct.
    InstanceID CreateMarker(std::uint32_t) override { return 0x0300000000000100ull + made++; }
    std::uint32_t MarkerData(InstanceID) override { return 0x7A; }
    void RemoveMarker(InstanceID) override { ++removed; }
    bool HasPhysicsShape(InstanceID) override { return false; }
    void PlaceMarker(InstanceID, const Vec3&, std::uint32_t) override { ++placed; }
    void TakeOutOfWorld(InstanceID) override {}
    void StartEffect(InstanceID, std::uint32_t key, float) override { started.push_back(key); }
    void StopEffect(InstanceID, std::uint32_t) override { ++stopped; }
    int made = 0, removed = 0, placed = 0, stopped = 0;
    // Keeps the effect keys in the order they were started, so that the last one can be compared
    // with the ammunition's end effect.
    std::vector<std::uint32_t> started;
};
// Flat ground at height 0 wherever it is asked, so a landing point can be found for a shot.
class FlatGround final : public LandingProbe {
public:
    bool GroundHeight(const Vec3&, float, float& ground) override
    {
        ground = 0.0f;
        return true;
    }
};
// A launcher source for a single id. Its ammunition has a count of 2, which makes the bound aim
// hold two markers.
class TwoShotLauncher final : public LauncherSource {
public:
    explicit TwoShotLauncher(InstanceID id) : m_id(id) {}
    bool IsLive(InstanceID id) override { return id == m_id; }
    bool GetFrame(InstanceID, Frame& out) override
    {
        out = Frame();
        return true;
    }
    LaunchAim GetAim(InstanceID) override
    {
        LaunchAim aim;
        aim.ammunition = 0x7A;
        return aim;
    }
    AmmunitionRecord GetAmmunition(std::uint32_t) override
    {
        AmmunitionRecord ammo;
        ammo.count = 2;
        ammo.markerData = 0x7A;
        ammo.endEffect = 0x100021EB;
        return ammo;
    }
    // The notices come from the real entity of that id, so a test raises them on the same entity
    // to be heard.
    Entity* NoticeSource(InstanceID id) override { return AsNoticeEntity(GetLiveEntityByInstanceID(id)); }
    // Remembers just the latest request, which is enough to see the watch begin with Bind and end
    // with Unbind.
    void WatchAim(InstanceID, PropertyObserver*, bool watch) override { watching = watch; }
    bool watching = false;

private:
    InstanceID m_id;
};

// Follows two markers from binding through a move, a shot and the end of one of them, and then
// checks that unbinding cuts off the notices.
TEST_F(SkillEntries, theLaunchersNoticesMoveRetireAndDropTheMarkersAndOnlyWhileBound)
{
    RoleTable table(ArbitraryRoleIds());
    TwoShotLauncher launcher(kEntity);
    // This local world hides the fixture's member of the same name; the counts below are those of
    // the played marker world.
    CountingMarkers world;
    FlatGround ground;
    ProjectileAimMarkers aim(launcher, world, ground);
    aim.Bind(kEntity);
    ASSERT_EQ(aim.GetMarkers().size(), 2u);
    EXPECT_TRUE(launcher.watching) << "the aim properties are listened to";
    Entity* source = AsNoticeEntity(GetLiveEntityByInstanceID(kEntity));
    // Binding may place markers itself, so the move is measured against the count at this point:
    // two markers, two more placements.
    const int placedAtBind = world.placed;
    FireRoleNoticeToSource(source, ControlledRole::LauncherMoved, RoleNoticeArguments{});
    EXPECT_EQ(world.placed, placedAtBind + 2) << "both markers placed again";
    // The shot moves both markers from the current list to the retired one, stops an effect for
    // each of them and starts the end effect.
    FireRoleNoticeToSource(source, ControlledRole::LauncherShot, RoleNoticeArguments{});
    EXPECT_TRUE(aim.GetMarkers().empty());
    ASSERT_EQ(aim.GetRetired().size(), 2u);
    EXPECT_EQ(world.stopped, 2);
    EXPECT_EQ(world.started.back(), 0x100021EBu) << "the end effect plays";
    RoleNoticeArguments done;
    // The value is an index into the retired markers. Dropping marker 1 leaves a null in its place
    // and does not shorten the list, so index 0 still means the same marker.
    done.value = 1;
    FireRoleNoticeToSource(source, ControlledRole::MarkerDone, done);
    EXPECT_EQ(aim.GetRetired()[1], nullptr);
    EXPECT_NE(aim.GetRetired()[0], nullptr);
    done.value = 7; // outside the retired markers: nothing
    FireRoleNoticeToSource(source, ControlledRole::MarkerDone, done);
    aim.Unbind();
    EXPECT_FALSE(launcher.watching);
    const int placedAtUnbind = world.placed;
    FireRoleNoticeToSource(source, ControlledRole::LauncherMoved, RoleNoticeArguments{});
    EXPECT_EQ(world.placed, placedAtUnbind) << "an unbound marker set hears nothing";
}

// The panel's own services listen to the launcher's aim properties: a change of elevation
// places the markers again; once unbound a change does nothing.
class StandingServices final : public ControlledEntityServices {
public:
    bool GetFrame(InstanceID, Frame& out) override
    {
        out = Frame();
        return true;
    }
    AmmunitionRecord GetAmmunition(std::uint32_t) override
    {
        AmmunitionRecord ammo;
        // A count of 1 gives a single marker, so one change of elevation means exactly one more
        // placement.
        ammo.count = 1;
        return ammo;
    }
    LaunchAim GetAim(InstanceID id) override
    {
        // The aim is read by the base class and just the ammunition is put over it, so the rest of
        // the aim is what the panel's own services would give.
        LaunchAim aim = ControlledEntityServices::GetAim(id);
        aim.ammunition = 0x7A;
        return aim;
    }
};

TEST_F(SkillEntries, aChangeOfTheLaunchersElevationPlacesTheMarkersAgainWhileBound)
{
    if (MasterProperty::Get()->FindDefinition(LaunchAim::kElevation) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(LaunchAim::kElevation, PropertyType::Int));
    StandingServices services;
    CountingMarkers world;
    FlatGround ground;
    ProjectileAimMarkers aim(services, world, ground);
    aim.Bind(kEntity);
    ASSERT_EQ(aim.GetMarkers().size(), 1u);
    WorldEntity* launcher = GetLiveEntityByInstanceID(kEntity);
    const int placedAtBind = world.placed;
    // The property is changed on the live entity and no notice is raised, so the extra placement
    // can come just from watching that property.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(launcher, LaunchAim::kElevation, 45));
    EXPECT_EQ(world.placed, placedAtBind + 1);
    aim.Unbind();
    // The value 10 differs from the 45 set before, so this is a real change; the count stays
    // because Unbind ended the watch.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(launcher, LaunchAim::kElevation, 10));
    EXPECT_EQ(world.placed, placedAtBind + 1) << "no longer listened to";
}

// Runs the base SkillSlotScripts directly, without the fixture and so without its local player,
// and with an id filed for each script.
TEST(SkillSlotScriptsByRole, aFiledScriptThatCannotRunAnswersAsAFailedCall)
{
    // With no local player to run them on, filed scripts answer as failed calls.
    SkillSlotScripts scripts;
    ControlledRoleIds ids;
    for (std::size_t i = 0; i < kSkillScriptCount; ++i)
        ids.skillScripts[i] = 0x7E000400u + static_cast<std::uint32_t>(i);
    RoleTable table(ids);
    // A value the script is not expected to write. It must still be there afterwards, so a failed
    // call leaves the output alone.
    std::uint32_t state = 9;
    EXPECT_FALSE(scripts.State(0x0300000000000002ull, 0x10, state));
    EXPECT_EQ(state, 9u);
    EXPECT_FALSE(scripts.CanUse(0x0300000000000002ull, 0x10));
    EXPECT_EQ(scripts.Range(0x0300000000000002ull, 0x10), 0.0f);
    // Neither call returns anything to check; the point is that they come back without a player.
    scripts.Use(0x0300000000000002ull, 0x10);
    scripts.ToggleOff(0x0300000000000002ull, 0x10);
}

// The skill notices a slot hears follow its skill's description: five always, the others as it
// asks; Clear undoes every one.
TEST_F(SkillEntries, aSlotSubscribesToTheNoticesItsSkillsDescriptionAsksForAndClearUndoesThem)
{
    RoleTable table(ArbitraryRoleIds());
    using R = ControlledRole;
    // The order matters: NoticeRoles is compared as a whole vector, with these five first and the
    // optional roles after them.
    const std::vector<R> always = {R::SkillBlocked, R::SkillState, R::SkillInduction, R::SkillCooldown,
                                   R::SkillRefresh};
    struct Case {
        const char* name;
        SkillInfo info;
        std::vector<R> more;
    };
    // Builds a description that differs from the default in just the four fields that decide about
    // the optional notices.
    const auto info = [](bool toggle, std::int32_t rangeMode, std::uint32_t first, std::uint32_t second) {
        SkillInfo made;
        made.showsAsToggle = toggle;
        made.rangeMode = rangeMode;
        made.firstData = first;
        made.secondData = second;
        return made;
    };
    const Case cases[] = {
        {"a plain skill", info(false, 0, 0, 0), {}},
        {"a toggle", info(true, 0, 0, 0), {R::SkillFlag}},
        {"a positive range mode", info(false, 2, 0, 0), {R::SkillRange}},
        {"a negative range mode", info(false, -1, 0, 0), {}},
        {"a valid second DataID", info(false, 0, 0, 0x30), {R::SkillUsed, R::SkillUsable}},
        {"the invalid second DataID", info(false, 0, 0, 0xFFFFFFFFu), {}},
        {"a valid first DataID", info(false, 0, 0x20, 0), {R::SkillGroupCooldown}},
        {"everything",
         info(true, 1, 0x20, 0x30),
         {R::SkillFlag, R::SkillRange, R::SkillUsed, R::SkillUsable, R::SkillGroupCooldown}},
    };
    Entity* player = AsNoticeEntity(GetLocalPlayerEntity());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripts.info = c.info;
        // A new slot is made for each case. Those of earlier cases were cleared, so they cannot
        // answer a notice in place of this one.
        Slot* slot = MakeSlot();
        ASSERT_TRUE(slot->SetSkill(kEntity, 0x10));
        std::vector<R> expected = always;
        expected.insert(expected.end(), c.more.begin(), c.more.end());
        EXPECT_EQ(Slot::NoticeRoles(c.info), expected);
        RoleNoticeArguments arguments;
        arguments.entity = kEntity;
        arguments.skill = 0x10;
        for (std::size_t i = 0; i < kControlledRoleCount; ++i) {
            const R role = static_cast<R>(i);
            const bool heard = std::find(expected.begin(), expected.end(), role) != expected.end();
            // Every role is fired, not just the expected ones. The result tells whether anyone
            // heard it, so a missing subscription fails here as well as one too many.
            EXPECT_EQ(FireRoleNoticeToSource(player, role, arguments), heard) << "role " << i;
        }
        slot->Clear();
        for (std::size_t i = 0; i < kControlledRoleCount; ++i)
            EXPECT_FALSE(FireRoleNoticeToSource(player, static_cast<R>(i), arguments))
                << "role " << i << " after Clear";
    }
}

// The properties the description names are watched on the player and on the entity: a change asks
// the may-use script again, one of the range property the range script too; Clear stops both.
TEST_F(SkillEntries, aSlotWatchesTheDescriptionsPropertiesOnThePlayerAndTheEntityUntilCleared)
{
    constexpr PropertyID kOnPlayer = 0x7F10, kOnEntity = 0x7F11, kElsewhere = 0x7F12;
    for (const PropertyID id : {kOnPlayer, kOnEntity, kElsewhere})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
    // The description has to be complete before SetSkill, which sets up the watches from it.
    scripts.info.playerProperties = {kOnPlayer};
    scripts.info.entityProperties = {kOnEntity};
    scripts.info.rangeMode = 1;
    // The range property is also the entity's watched property, so one change of it should ask
    // both scripts once.
    scripts.info.rangeProperty = kOnEntity;
    Slot* slot = MakeSlot();
    ASSERT_TRUE(slot->SetSkill(kEntity, 0x10));
    WorldEntity* player = GetLocalPlayerEntity();
    WorldEntity* entity = GetLiveEntityByInstanceID(kEntity);
    ASSERT_NE(entity, nullptr);
    struct Case {
        const char* name;
        WorldEntity* on;
        PropertyID id;
        int usable, range;
    };
    // The third case changes the entity's property on the player. It is defined there but watched
    // just on the entity, so neither script may be asked.
    const Case cases[] = {{"the player's watched property", player, kOnPlayer, 1, 0},
                          {"the entity's watched range property", entity, kOnEntity, 1, 1},
                          {"the entity's watched property on the player", player, kOnEntity, 0, 0},
                          {"an unwatched property", entity, kElsewhere, 0, 0}};
    // Raised before each write, so each SetInt stores a new value and counts as a change.
    std::int32_t value = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taking the skill already asks the scripts, so each case measures the difference from
        // here and not the total.
        const int usable = scripts.usableAsked, range = scripts.rangeAsked;
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(c.on, c.id, ++value));
        EXPECT_EQ(scripts.usableAsked - usable, c.usable);
        EXPECT_EQ(scripts.rangeAsked - range, c.range);
    }
    slot->Clear();
    const int usable = scripts.usableAsked;
    // Both watched properties are changed after Clear, one on each entity, since the slot has to
    // give up both watches.
    gameuitest::GameUIEntityWorld::SetInt(player, kOnPlayer, ++value);
    gameuitest::GameUIEntityWorld::SetInt(entity, kOnEntity, ++value);
    EXPECT_EQ(scripts.usableAsked, usable) << "nothing is watched after Clear";
}

// A server's notice may carry times that are not finite: such a cooldown is none (a running one
// ends), and such an induction changes no bar and is nobody's.
TEST_F(SkillEntries, aCooldownOrInductionWithTimesThatAreNotFiniteCountsAsNone)
{
    RoleTable table(ArbitraryRoleIds());
    scripts.info.showsCooldown = true;
    scripts.info.cooldownGroup = 0x20;
    // A valid firstData is what makes the slot subscribe to the group cooldown notice; without it
    // the group half of the loop would reach nobody.
    scripts.info.firstData = 0x20;
    Slot* slot = MakeSlot();
    ASSERT_TRUE(slot->SetSkill(kEntity, 0x10));
    Entity* player = AsNoticeEntity(GetLocalPlayerEntity());
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double start, length;
    };
    // The last case has two finite times, but 1e308 + 1e308 is above the largest double and
    // becomes infinite. The case of inf and -inf adds up to NaN. Checking the end time matters as
    // much as checking the two inputs.
    const Case cases[] = {{nan, 10}, {95, nan}, {95, inf}, {-inf, 10}, {inf, -inf}, {1e308, 1e308}};
    for (const bool group : {false, true})
        for (const Case c : cases) {
            SCOPED_TRACE(testing::Message() << (group ? "group " : "skill ") << c.start << " " << c.length);
            // A cooldown runs first, so the bad notice has to end it; an overlay that was never
            // shown would prove nothing.
            slot->SetCooldown(95, 10);
            ASSERT_TRUE(slot->IsOverlayShown());
            RoleNoticeArguments notice;
            notice.entity = kEntity;
            // In a group cooldown notice the skill field holds the group's id.
            notice.skill = group ? 0x20 : 0x10;
            notice.first = c.start;
            notice.second = c.length;
            // In the group round the skill's own cooldown is cleared and the group's is started,
            // so the group is the one thing that can keep the overlay up.
            if (group) slot->SetCooldown(-1, 0);
            if (group) slot->SetGroupCooldown(95, 10);
            FireRoleNoticeToSource(player, group ? ControlledRole::SkillGroupCooldown : ControlledRole::SkillCooldown,
                                   notice);
            EXPECT_FALSE(slot->IsOverlayShown());
            EXPECT_EQ(slot->GetFlags() & Slot::kFlagCooldown, 0u);
            float shown = 0.0f;
            // The fraction is checked just when the overlay carries one. A NaN there would be
            // wrong even with the overlay hidden.
            if (UIElement* overlay = slot->FindDescendant(Slot::kCooldownOverlay);
                overlay != nullptr && overlay->GetFloatProperty(Slot::kFraction, shown)) {
                EXPECT_FALSE(std::isnan(shown));
            }
        }

    slot->SetSlotState(Slot::kStateInducting);
    // The values are length, elapsed, remaining and owner: 2 of 4 has passed, which gives the 0.5
    // that must survive the bad notices.
    slot->ShowInduction(SkillInduction{4.0, 2.0, 2.0, true});
    ASSERT_NEAR(slot->GetInductionFraction(), 0.5f, 1e-6);
    // Each entry has one time that is not finite, in a different field, and names the player as
    // owner.
    for (const SkillInduction bad : {SkillInduction{nan, 2.0, 2.0, true}, SkillInduction{4.0, inf, 2.0, true},
                                     SkillInduction{4.0, 2.0, -inf, true}}) {
        RoleNoticeArguments notice;
        notice.entity = kEntity;
        notice.skill = 0x10;
        notice.first = bad.length;
        notice.second = bad.elapsed;
        notice.third = bad.remaining;
        notice.flag = bad.ownedByPlayer;
        FireRoleNoticeToSource(player, ControlledRole::SkillInduction, notice);
        EXPECT_NEAR(slot->GetInductionFraction(), 0.5f, 1e-6) << "the bar keeps what it showed";
        EXPECT_NEAR(slot->GetInductionRemaining(), 2.0f, 1e-6);
    }
    // Nobody's induction: cancelling it does not use the skill again.
    const int uses = scripts.uses;
    // The state is still inducting, so the request is taken, but the bad notices have removed the
    // owner although their flag said it was the player. The use count must therefore not move.
    EXPECT_TRUE(slot->CancelInduction());
    EXPECT_EQ(scripts.uses, uses);
}

// Records the parameter of each used message the slot sends. It answers as not handled, so that
// listening does not stop the message for others.
class UsedLog final : public UIElementObserver {
public:
    int HandleMessage(UIMessage& message) override
    {
        if (message.type == Slot::kSkillUsed) values.push_back(message.param1);
        return kUINotHandled;
    }
    std::vector<std::uintptr_t> values;
};

// The used, usable, refresh and group notices: each does what its role says, and only for this
// slot's entity, skill or group.
TEST_F(SkillEntries, theUsedUsableRefreshAndGroupCooldownNoticesReachTheirSlot)
{
    RoleTable table(ArbitraryRoleIds());
    scripts.info.showsCooldown = true;
    scripts.info.cooldownGroup = 0x20;
    scripts.info.firstData = 0x20;
    // A valid secondData brings the subscriptions to the used and usable notices, just as
    // firstData brings the one to the group cooldown.
    scripts.info.secondData = 0x30;
    Slot* slot = MakeSlot();
    ASSERT_TRUE(slot->SetSkill(kEntity, 0x10));
    UsedLog used;
    slot->AddObserver(&used);
    Entity* player = AsNoticeEntity(GetLocalPlayerEntity());
    RoleNoticeArguments notice;
    notice.entity = kEntity;
    notice.skill = 0x11;
    // The value of the used notice is expected to come out as param1 of the slot's message.
    notice.value = 0x10000648;
    FireRoleNoticeToSource(player, ControlledRole::SkillUsed, notice);
    EXPECT_TRUE(used.values.empty()) << "another skill was used";
    notice.skill = 0x10;
    FireRoleNoticeToSource(player, ControlledRole::SkillUsed, notice);
    EXPECT_EQ(used.values, std::vector<std::uintptr_t>{0x10000648});
    // Taken off as soon as it is no longer needed, since the log is a local of this test.
    slot->RemoveObserver(&used);

    // Set before the notice for the wrong entity, so that a slot which took that notice would ask
    // the script and show the flag.
    scripts.usable = false;
    notice.entity = kPlayer;
    FireRoleNoticeToSource(player, ControlledRole::SkillUsable, notice);
    EXPECT_EQ(slot->GetFlags() & Slot::kFlagUnusable, 0u) << "another entity's notice";
    notice.entity = kEntity;
    FireRoleNoticeToSource(player, ControlledRole::SkillUsable, notice);
    EXPECT_NE(slot->GetFlags() & Slot::kFlagUnusable, 0u);
    scripts.usable = true;

    // A failed state query marks the slot until the refresh notice asks every script again.
    scripts.stateAnswers = false;
    // Makes the slot ask the failing state script, so that the flag is there for the refresh
    // notice to clear.
    slot->Refresh();
    ASSERT_NE(slot->GetFlags() & Slot::kFlagFailed, 0u);
    scripts.stateAnswers = true;
    // The cooldown is set in the script alone and not on the slot, so the overlay can appear just
    // if the refresh asks for it.
    scripts.cooldown[0] = 95;
    scripts.cooldown[1] = 10;
    FireRoleNoticeToSource(player, ControlledRole::SkillRefresh, notice);
    EXPECT_EQ(slot->GetFlags() & Slot::kFlagFailed, 0u);
    EXPECT_TRUE(slot->IsOverlayShown()) << "the refresh asked the cooldown script";

    // The skill's running cooldown would keep the overlay up by itself, so it is cleared before
    // the group's notices are tried.
    slot->ClearCooldown();
    RoleNoticeArguments groupNotice;
    groupNotice.skill = 0x21;
    groupNotice.first = 95;
    // From 95 for 20 the cooldown ends at 115; at 100 there are 15 of 20 left, a fraction of 0.75.
    groupNotice.second = 20;
    FireRoleNoticeToSource(player, ControlledRole::SkillGroupCooldown, groupNotice);
    EXPECT_FALSE(slot->IsOverlayShown()) << "another group's cooldown";
    groupNotice.skill = 0x20;
    FireRoleNoticeToSource(player, ControlledRole::SkillGroupCooldown, groupNotice);
    EXPECT_TRUE(slot->IsOverlayShown()) << "the group's notice names no entity";
    EXPECT_NEAR(slot->GetOverlayFraction(), 15.0f / 20.0f, 1e-4);
}

} // namespace skill_entries_test
