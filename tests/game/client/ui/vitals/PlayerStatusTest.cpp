// The player's status elements: the level progress bar's fill, state, text and tooltip, the
// player it follows (flag 3 only), and a value below the level's start; the tracked entry list's
// entries as the player's notices announce and withdraw them.
#include <gtest/gtest.h>

#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/ui/RegisteredGameUIClass.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyMeterElement.h"
#include "game/client/ui/vitals/LevelProgressBar.h"
#include "game/client/ui/blocks/entity/watched/EntityStateElements.h"
#include "game/client/ui/vitals/TrackedEntryList.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/vitals/EventStatusElement.h"
#include "game/client/ui/vitals/VitalsPanelScripts.h"
#include "VitalTestKit.h"

namespace player_status_test {

constexpr InstanceID kFlaggedPlayer = 0x0200080000000001ull; // kind 2, flag 3
constexpr PropertyID kLevel = 0x10007101, kValue = 0x10007102;

// Level n runs from 1000n to 1000(n + 1), so level 3 covers 3000 to 4000 and the fill is the part
// of 1000 gained since the start. Level 50 is the highest.
class LevelScripts : public VitalsPanelScripts {
public:
    std::uint32_t MaxLevel() override { return 50; }
    bool LevelRange(std::uint32_t level, std::uint64_t& start, std::uint64_t& end) override
    {
        start = 1000ull * level;
        end = 1000ull * (level + 1);
        return true;
    }
};

UIElement* MakeLevelBar(LayoutDesc* layout, const ElementDesc& desc) { return new LevelProgressBar(layout, desc); }

class LevelBar : public ::testing::Test {
protected:
    LevelBar()
    {
        if (MasterProperty* table = MasterProperty::Get()) {
            // These two definitions are added only when the table lacks them; they hold the ids of
            // other properties, hence the Enum type.
            for (PropertyID id : {LevelProgressBar::kLevelPropertyId, LevelProgressBar::kValuePropertyId})
                if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
            table->AddDefinition(proptest::MakeDefinition(kLevel, PropertyType::Int));
            table->AddDefinition(proptest::MakeDefinition(kValue, PropertyType::Int64));
        }
        // The installed pointer refers to a member of this fixture and must not outlast it.
        SetVitalsPanelScripts(&scripts);
        elements.World().Manager().RegisterElementFactory(LevelProgressBar::kClassId, &MakeLevelBar);
    }
    // Runs before the members are destroyed. As scripts is declared after elements, it dies first,
    // and without this reset the elements would be torn down with the pointer aimed at a dead
    // object.
    ~LevelBar() override { SetVitalsPanelScripts(nullptr); }
    // Makes the player local before the bar is built, then places the text and the bar side by
    // side under one parent. That parent also matters later, because the bar's tooltip is read
    // from it.
    LevelProgressBar* Build(InstanceID playerId)
    {
        player = entities.Make(playerId);
        entities.SetLocalPlayer(player);
        UIElement* parent = elements.Plain(0x500, 0, 0, 200, 40);
        text = elements.Text(LevelProgressBar::kTextElement, u"", parent);
        ElementDesc desc = uitest::MakeDesc(0x501, LevelProgressBar::kClassId, 0, 20, 200, 10);
        uitest::AddStates(desc, {LevelProgressBar::kMaxLevelState, LevelProgressBar::kProgressState});
        PropertyValue level(LevelProgressBar::kLevelPropertyId), value(LevelProgressBar::kValuePropertyId);
        // The bar's properties do not carry the level and value themselves but the ids of the
        // player's properties that do, so the bar reaches the numbers through one step of
        // indirection.
        level.SetEnum(kLevel);
        value.SetEnum(kValue);
        desc.properties.Set(level);
        desc.properties.Set(value);
        UIElement* element = elements.World().Build(desc, parent);
        return element != nullptr ? dynamic_cast<LevelProgressBar*>(element) : nullptr;
    }
    // Writes the value first and the level second, so that both new numbers are in place when the
    // level changes.
    void Progress(std::int32_t level, std::int64_t value)
    {
        PropertyValue v(kValue);
        // The value is a 64-bit property while the level is a plain Int, matching the definitions
        // added above.
        v.SetInt64(value);
        EntityProperties::Set(player, v);
        gameuitest::GameUIEntityWorld::SetInt(player, kLevel, level);
    }
    static float Fill(UIElement* bar)
    {
        // Stays at -1 if the bar has no fill property, a number none of the cases expects, so a
        // missing fill cannot pass for an empty bar.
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

// One row of the fill test: the player's level and value going in, the fill and the element state
// expected out.
struct FillCase {
    std::int32_t level;
    std::int64_t value;
    float fill;
    std::uint32_t state;
};
class LevelBarFill : public LevelBar, public ::testing::WithParamInterface<FillCase> {};

TEST_P(LevelBarFill, theFillShouldFollowTheValueWithinTheLevel)
{
    LevelProgressBar* bar = Build(kFlaggedPlayer);
    ASSERT_NE(bar, nullptr);
    Progress(GetParam().level, GetParam().value);
    EXPECT_EQ(bar->GetLevel(), static_cast<std::uint32_t>(GetParam().level));
    EXPECT_FLOAT_EQ(Fill(bar), GetParam().fill);
    EXPECT_EQ(bar->GetState(), GetParam().state);
    // The tooltip of the parent: the highest level's, or the one with the value and what is left.
    EXPECT_EQ(bar->GetParent()->GetText().GetToken(), GetParam().level == 50 ? LevelProgressBar::kMaxTooltip
                                                                                     : LevelProgressBar::kTooltip);
}

// Level 3 starts at 3000, so 3250 gives 250 / 1000 = 0.25, and 4000, the level's end, gives 1.0.
// At level 50 the value 51000 would also be a full range, but the highest level has its own state
// and a fill of 0.
INSTANTIATE_TEST_SUITE_P(LevelBar, LevelBarFill,
                         ::testing::Values(FillCase{3, 3250, 0.25f, LevelProgressBar::kProgressState},
                                           FillCase{3, 4000, 1.0f, LevelProgressBar::kProgressState},
                                           // Below the level's start: nothing filled, not a full bar.
                                           FillCase{3, 2500, 0.0f, LevelProgressBar::kProgressState},
                                           FillCase{50, 51000, 0.0f, LevelProgressBar::kMaxLevelState}));

TEST_F(LevelBar, aPlayerWithoutFlagThreeShouldLeaveTheBarAsItIs)
{
    // The id differs from kFlaggedPlayer in the flag bits; its kind is the same.
    LevelProgressBar* bar = Build(0x0200000000000001ull);
    ASSERT_NE(bar, nullptr);
    // Would give a fill of 0.5 for a followed player. Here even the highest level stays 0,
    // although the scripts would answer 50.
    Progress(3, 3500);
    EXPECT_EQ(bar->GetLevel(), 0u);
    EXPECT_EQ(bar->GetMaxLevel(), 0u);
    EXPECT_EQ(bar->GetParent()->GetText().GetToken(), 0u);
}

} // namespace player_status_test

namespace tracked_entries_test {

constexpr DID kEntryLayout = 0x21000777;
constexpr std::uint32_t kStateKind = 0x51, kPlainKind = 0x52, kProgressKind = 0x53, kWatchedStateKind = 0x54;
using T = TrackedEntryList;

// A bare element that passes for a state entry by answering to the state class number. It lets the
// list's class check be tested without any entity property behind it.
class StateEntry : public UIElement_Type14 {
public:
    using UIElement_Type14::UIElement_Type14;
    UIElement* IsA(std::uint32_t classNumber) override
    {
        // Other class numbers still go to the base, so the element remains a type 14 for whoever
        // asks.
        return classNumber == T::kStateClass ? this : UIElement_Type14::IsA(classNumber);
    }
};
UIElement* MakeStateEntry(LayoutDesc* layout, const ElementDesc& desc) { return new StateEntry(layout, desc); }
UIElement* MakeProgressEntry(LayoutDesc* layout, const ElementDesc& desc)
{
    return new RegisteredGameUIClass<T::kProgressClass, EntityPropertyMeterElement, false, 17>(layout, desc);
}
// A real state visual, unlike StateEntry, so that the property it was told to watch can be read
// back.
UIElement* MakeWatchedStateEntry(LayoutDesc* layout, const ElementDesc& desc)
{
    return new RegisteredGameUIClass<T::kStateClass, EntityStateVisualElement, false, 14>(layout, desc);
}
UIElement* MakeList(LayoutDesc* layout, const ElementDesc& desc) { return new TrackedEntryList(layout, desc); }

class TrackedEntries : public ::testing::Test {
protected:
    TrackedEntries()
    {
        // Definitions already in the table are left alone; only the absent ones are added.
        if (MasterProperty* table = MasterProperty::Get())
            for (auto [id, type] : {std::pair{T::kEntryId, PropertyType::Enum}, std::pair{T::kEntryKind, PropertyType::Enum},
                                    std::pair{T::kEntryCurrent, PropertyType::Int}, std::pair{T::kEntryMaximum, PropertyType::Int},
                                    std::pair{T::kLayoutProperty, PropertyType::UInt32},
                                    std::pair{T::kEntryIdOnEntry, PropertyType::Enum},
                                    std::pair{EntityStateVisualElement::kWatched, PropertyType::Enum}})
                if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        auto& manager = elements.World().Manager();
        // The numbers 0x7001 to 0x7003 only select a factory. What the list accepts an entry by is
        // the class the built element answers to.
        manager.RegisterElementFactory(0x7001, &MakeStateEntry);
        manager.RegisterElementFactory(0x7002, &MakeProgressEntry);
        manager.RegisterElementFactory(0x7003, &MakeWatchedStateEntry);
        manager.RegisterElementFactory(T::kClassId, &MakeList);
        // The layout acts as a set of templates: each element's id is the entry kind an
        // announcement names, so announcing kProgressKind builds the element described under that
        // id.
        LayoutDesc* layout = layouts.Add(kEntryLayout);
        layout->AddElement(uitest::MakeDesc(kStateKind, 0x7001, 0, 0, 100, 16));
        layout->AddElement(uitest::MakeDesc(kPlainKind, 14, 0, 0, 100, 16));
        layout->AddElement(uitest::MakeDesc(kProgressKind, 0x7002, 0, 0, 100, 16));
        layout->AddElement(uitest::MakeDesc(kWatchedStateKind, 0x7003, 0, 0, 100, 16));
        player = entities.Make(0x0200000000000001ull);
        // The player has to be local before the list is built at the end, and the notices are
        // later sent to this same entity.
        entities.SetLocalPlayer(player);
        ElementDesc desc = uitest::MakeDesc(0x600, T::kClassId, 0, 0, 120, 100);
        PropertyValue entryLayout(T::kLayoutProperty);
        entryLayout.SetUInt(kEntryLayout);
        desc.properties.Set(entryLayout);
        // The list box that holds the entries must be a child with this id; Count gives -1 without
        // it.
        desc.AddChild(uitest::MakeDesc(T::kList, 7, 0, 0, 120, 100));
        list = dynamic_cast<TrackedEntryList*>(elements.World().Build(desc));
    }
    // Sends an announcement as the player's notice. A negative maximum, the default, leaves that
    // member out altogether, which is a different case from a maximum of 0.
    void Announce(std::uint32_t id, std::uint32_t kind, std::int32_t current = 0, std::int32_t maximum = -1)
    {
        PropertyCollection data;
        data.SetEnum(T::kEntryId, id);
        data.SetEnum(T::kEntryKind, kind);
        data.SetInt(T::kEntryCurrent, current);
        if (maximum >= 0) data.SetInt(T::kEntryMaximum, maximum);
        // The collection is a local, and its address is valid only while this call runs.
        ECM_Game10::SendNoticeToSource_10000434(AsNoticeEntity(player), &data);
    }
    // The -1 separates a missing list box from an empty one, which counts 0.
    std::int32_t Count() const { return list->GetList() != nullptr ? list->GetList()->GetItemCount() : -1; }
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld elements;
    uitest::LayoutTable layouts;
    WorldEntity* player = nullptr;
    TrackedEntryList* list = nullptr;
};

TEST_F(TrackedEntries, entriesShouldBeAddedOncePerIdAndOnlyOfTheKnownClasses)
{
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetList(), nullptr);
    // An empty list hides itself; the first accepted entry is what shows it.
    EXPECT_FALSE(list->IsVisible());
    Announce(1, kStateKind);
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(list->IsVisible());
    Announce(1, kStateKind);
    EXPECT_EQ(Count(), 1) << "an id already listed";
    // A known layout element and a new id, so only the class can be the reason for refusing it.
    Announce(2, kPlainKind);
    EXPECT_EQ(Count(), 1) << "an entry of another class";
    // 4 of 10 is unfinished progress and is listed.
    Announce(3, kProgressKind, 4, 10);
    EXPECT_EQ(Count(), 2);
    // Both ids are new, so these refusals are not the duplicate check at work: the first is
    // already complete at 10 of 10, the second has no maximum.
    Announce(4, kProgressKind, 10, 10);
    Announce(5, kProgressKind, 3);
    EXPECT_EQ(Count(), 2) << "a progress at its maximum, or without one";
    // The kind is acceptable, so it is the id 0 that is refused.
    Announce(0, kStateKind);
    EXPECT_EQ(Count(), 2);
}

// A state entry watches the announced id as its entity property.
TEST_F(TrackedEntries, aStateEntryShouldWatchTheAnnouncedIdAsItsProperty)
{
    // The id doubles as a property id here, so the entry must receive it from the announcement and
    // not from its layout.
    Announce(0x10004A01, kWatchedStateKind);
    ASSERT_EQ(Count(), 1);
    auto* entry = dynamic_cast<EntityStateVisualElement*>(list->GetList()->GetItem(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetWatchedProperty(), 0x10004A01u);
}

TEST_F(TrackedEntries, removingTheLastEntryShouldHideTheList)
{
    Announce(1, kStateKind);
    Announce(3, kProgressKind, 4, 10);
    // Withdrawal goes by the announced id, not by position. One entry is left, so the list stays
    // visible.
    ECM_Game10::SendNoticeToSource_10000438(AsNoticeEntity(player), 1);
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(list->IsVisible());
    ECM_Game10::SendNoticeToSource_10000438(AsNoticeEntity(player), 3);
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(list->IsVisible());
    // Fills the list again after it was emptied, which also shows that a withdrawn id can be
    // announced anew.
    Announce(1, kStateKind);
    // This notice carries no id and clears every entry at once, hiding the list as the removal of
    // the last entry does.
    ECM_Game10::SendNoticeToSource_10000125(AsNoticeEntity(player));
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(list->IsVisible());
}

} // namespace tracked_entries_test

namespace event_status_test {

constexpr InstanceID kMemberId = 0x0200000000000077ull;
using E = EventStatusElement;

// Stands in for the scripts: it knows a single member and writes down each target request, so a
// test can count the clicks that got through.
class MemberScripts : public VitalsPanelScripts {
public:
    bool MemberRecord(InstanceID id, MemberData& record) override
    {
        // An unknown id leaves the record untouched and reports false, the case in which the frame
        // hides.
        if (id != kMemberId) return false;
        record.name.SetLiteral(RefWString(u"Ally"), false);
        // The group is the record's first number; the later ones do not count.
        record.value1 = 2;
        record.value4 = 1;
        record.value5 = 1;
        return true;
    }
    void Target(WorldEntity*, InstanceID target) override { targeted.push_back(target); }
    std::vector<InstanceID> targeted;
};

UIElement* MakeStatus(LayoutDesc* layout, const ElementDesc& desc) { return new EventStatusElement(layout, desc); }
UIElement* MakeFrame(LayoutDesc* layout, const ElementDesc& desc) { return new EventMemberFrame(layout, desc); }

class EventElements : public ::testing::Test {
protected:
    EventElements()
    {
        if (MasterProperty* table = MasterProperty::Get())
            if (table->FindDefinition(E::kEventProperty) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(E::kEventProperty, PropertyType::Enum));
        elements.World().Manager().RegisterElementFactory(E::kClassId, &MakeStatus);
        elements.World().Manager().RegisterElementFactory(EventMemberFrame::kClassId, &MakeFrame);
        // Installed and cleared as in the level bar's fixture, for the same reason: the scripts
        // object is a member and goes away with the test.
        SetVitalsPanelScripts(&scripts);
        player = entities.Make(0x0200000000000001ull);
        entities.SetLocalPlayer(player);
    }
    ~EventElements() override { SetVitalsPanelScripts(nullptr); }
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld elements;
    MemberScripts scripts;
    WorldEntity* player = nullptr;
};

TEST_F(EventElements, anEventWithoutItsListShouldNotShowButItsEndShouldHideIt)
{
    auto* status = dynamic_cast<EventStatusElement*>(elements.World().Build(uitest::MakeDesc(0x700, E::kClassId, 0, 0, 100, 50)));
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->IsVisible());
    // A running event, 4, is not enough to show the element while neither its list nor its end
    // time has arrived.
    gameuitest::GameUIEntityWorld::SetEnum(player, E::kEventProperty, 4);
    EXPECT_FALSE(status->IsVisible());
    // The end time shows it, a time already past without restarting anything.
    ECM_Game10::SendNoticeToSource_10000450(AsNoticeEntity(player), -5.0);
    EXPECT_TRUE(status->IsVisible());
    // Zero means no event, and it hides the element even though the end time had shown it.
    gameuitest::GameUIEntityWorld::SetEnum(player, E::kEventProperty, 0);
    EXPECT_FALSE(status->IsVisible());
}

TEST_F(EventElements, theStateRecordShouldShowTheElementOnlyInStateTwo)
{
    auto* status = dynamic_cast<EventStatusElement*>(elements.World().Build(uitest::MakeDesc(0x701, E::kClassId, 0, 0, 100, 50)));
    ASSERT_NE(status, nullptr);
    GameRecord3346 state;
    // The values on both sides of 2 are tried, so a test for "at least 2" or for "not zero" would
    // fail here.
    for (std::uint32_t word : {0u, 1u, 3u}) {
        state.word1 = word;
        ECM_Game10::SendNoticeToSource_10000441(AsNoticeEntity(player), reinterpret_cast<NoticeRecord*>(&state));
        EXPECT_FALSE(status->IsVisible()) << "state " << word;
    }
    // A null record is accepted and leaves the element hidden.
    ECM_Game10::SendNoticeToSource_10000441(AsNoticeEntity(player), nullptr);
    EXPECT_FALSE(status->IsVisible());
    state.word1 = 2;
    ECM_Game10::SendNoticeToSource_10000441(AsNoticeEntity(player), reinterpret_cast<NoticeRecord*>(&state));
    EXPECT_TRUE(status->IsVisible());
}

TEST_F(EventElements, theMemberFrameShouldShowAnAnnouncedMemberAndTargetItOnAClick)
{
    ElementDesc desc = uitest::MakeDesc(0x710, EventMemberFrame::kClassId, 0, 0, 100, 50);
    // The frame's name child is a text element, class 16, as the member's name is text.
    desc.AddChild(uitest::MakeDesc(EventMemberFrame::kName, 16, 0, 0, 100, 12));
    auto* frame = dynamic_cast<EventMemberFrame*>(elements.World().Build(desc));
    ASSERT_NE(frame, nullptr);
    // A click without a member only runs the element's own handling.
    uitest::SendUIMessage(*frame, EventMemberFrame::kClickMessage, frame);
    EXPECT_TRUE(scripts.targeted.empty());
    // The id travels as two 32-bit halves, the low one first: 0x77, then 0x02000000. The frame has
    // to join them again, which the next check confirms.
    ECM_Game10::SendNoticeToSource_10000451(AsNoticeEntity(player), static_cast<std::uint32_t>(kMemberId),
                                            static_cast<std::uint32_t>(kMemberId >> 32), true);
    EXPECT_EQ(frame->GetMember(), kMemberId);
    EXPECT_TRUE(frame->IsVisible());
    // The same message as before the announcement; with a member set it now reaches the scripts,
    // exactly once.
    uitest::SendUIMessage(*frame, EventMemberFrame::kClickMessage, frame);
    EXPECT_EQ(scripts.targeted, std::vector<InstanceID>{kMemberId});
    // A member whose record the scripts do not fill hides the frame and keeps the member.
    frame->OnMember(true, 0x0200000000000099ull);
    EXPECT_FALSE(frame->IsVisible());
    EXPECT_EQ(frame->GetMember(), kMemberId);
    // Withdrawing the member the frame still holds clears it, although the frame was already
    // hidden.
    frame->OnMember(false, kMemberId);
    EXPECT_EQ(frame->GetMember(), kInvalidEntityInstanceID);
}

} // namespace event_status_test
