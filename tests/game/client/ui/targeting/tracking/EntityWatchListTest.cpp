// The entity watch list and its frames: the pool the script sizes, adding twice, removing what is
// not shown, syncing to a full set, the player's switch and the toggle, and a frame's target
// (with vitals, by name alone, none), its notices and its clicks.
#include "../../entities/EntityWindowFixture.h"

#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/NoticeFamily.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/targeting/tracking/TrackingScripts.h"
#include "game/client/ui/targeting/tracking/watch/EntityWatchFrame.h"
#include "game/client/ui/targeting/tracking/watch/EntityWatchList.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"

namespace entity_window_test {

// Plays the script side for the list and its frames: it answers from two settable fields and logs
// what it is asked to store or select.
class WatchScripts final : public TrackingScripts {
public:
    std::uint32_t WatchCapacity() override { return capacity; }
    bool KeepWatchList() override { return keep; }
    bool StorePlayerProperty(WorldEntity* player, const PropertyValue& value) override
    {
        stored.push_back(value);
        // The value is logged and also really written to the player, so a test can check both the
        // request and what the panel makes of the changed property.
        return EntityProperties::Set(player, value);
    }
    void SelectEntity(WorldEntity*, InstanceID id) override { selected.push_back(id); }

    // The pool test relies on this number: three entries fit and the fourth is refused.
    std::uint32_t capacity = 3;
    bool keep = true;
    std::vector<PropertyValue> stored;
    std::vector<InstanceID> selected;
};

// Builds lists and frames from element descriptions made in code. Child elements are found through
// properties that name their ids, so each description needs its links as well as its children.
class EntityWatchListTest : public EntityWindowFixture {
protected:
    static constexpr DID kFrameLayout = 0x21000720;
    // The list description carries this key and not the layout id. SetUp maps the one to the
    // other, and without that mapping the list could not find its frame layout.
    static constexpr std::uint32_t kFrameKey = 0x7E000720;
    static constexpr UIElementID kList = 0x7F01, kName = 0x7F11, kVitals = 0x7F12, kVitalA = 0x7F13, kVitalB = 0x7F14,
                                 kTargetName = 0x7F15, kTargetVitals = 0x7F16, kTargetVitalA = 0x7F17,
                                 kTargetVitalB = 0x7F18, kAlt = 0x7F19, kAltText = 0x7F1A;
    // These are bare ids without an entity behind them. Only kB is ever made live, and just in the
    // tests that need a live target; the others show that a frame can watch an id that is not
    // live.
    static constexpr InstanceID kA = 0x0300000000000071ull, kB = 0x0300000000000072ull, kC = 0x0300000000000073ull,
                                kD = 0x0300000000000074ull;

    // The base comes first, since everything below uses what it sets up. Properties, scripts,
    // player and frame layout must all be in place before a test builds a list, because the list
    // takes its pool size from the script and its frames from the layout.
    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        using F = EntityWatchFrame;
        // These properties hold element ids or flags as plain numbers, hence one type for all of
        // them. The switches and the target id are defined separately below.
        for (const PropertyID id : {EntityWatchList::kListChildId, EntityWatchList::kFrameLayout, F::kEntityNameId,
                                    F::kEntityVitalsId, F::kEntityVitalA, F::kEntityVitalB, F::kTargetNameId,
                                    F::kTargetVitalsId, F::kTargetVitalA, F::kTargetVitalB, F::kAltGroupId, F::kAltTextId,
                                    F::kEntityClickId, F::kTargetClickId, F::kTargetStateId, F::kTypeFlags})
            DefineMissing(id, PropertyType::Enum);
        DefineMissing(EntityWatchList::kShownProperty, PropertyType::Bool);
        DefineMissing(F::kNoVitals, PropertyType::Bool);
        DefineMissing(F::kPlayerTarget, PropertyType::InstanceID);
        SetTrackingScripts(&scripts);
        player = entities.Make(0x0200000000000070ull);
        entities.SetLocalPlayer(player);
        MapLayoutKeys(entities, {{kFrameKey, kFrameLayout}});
        // The template's root has the element id under which the list looks for its frame; the
        // parts inside are the same as in a frame built alone by BuildFrame.
        layouts.Add(kFrameLayout)->AddElement(FrameDesc(EntityWatchList::kFrameElement));
    }
    // The scripts object is a member of this fixture, so the global pointer to it is cleared
    // before the fixture is destroyed.
    void TearDown() override { SetTrackingScripts(nullptr); }
    static void DefineMissing(PropertyID id, PropertyType type)
    {
        // Leaves an existing definition alone, so an id that is already in the table keeps the
        // type it has there.
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, type}});
    }
    // Stores the child's id in a property of the parent. The description has to contain a child
    // with that id as well; the link alone adds none.
    static void Link(ElementDesc& desc, PropertyID property, UIElementID child)
    {
        PropertyValue value(property);
        value.SetEnum(child);
        desc.properties.Insert(property, value);
    }
    // Two bars of height 4 at 0 and 5 fit into the group's height of 10. Their links are set on
    // the group itself, not on the frame around it.
    static ElementDesc Group(UIElementID id, PropertyID aProperty, UIElementID a, PropertyID bProperty, UIElementID b)
    {
        ElementDesc group = MakeDesc(id, UIElement_Type14::kClassNumber, 0, 0, 60, 10);
        group.AddChild(MakeDesc(a, EntityVitalsElement::kClassId, 0, 0, 60, 4));
        group.AddChild(MakeDesc(b, EntityVitalsElement::kClassId, 0, 5, 60, 4));
        Link(group, aProperty, a);
        Link(group, bProperty, b);
        return group;
    }
    // A frame with every child; the names are the click areas.
    static ElementDesc FrameDesc(UIElementID id)
    {
        using F = EntityWatchFrame;
        ElementDesc frame = MakeDesc(id, F::kClassId, 0, 0, 150, 40);
        frame.AddChild(MakeDesc(kName, 16, 0, 0, 60, 10));
        frame.AddChild(Group(kVitals, F::kEntityVitalA, kVitalA, F::kEntityVitalB, kVitalB));
        frame.AddChild(MakeDesc(kTargetName, 16, 70, 0, 60, 10));
        frame.AddChild(Group(kTargetVitals, F::kTargetVitalA, kTargetVitalA, F::kTargetVitalB, kTargetVitalB));
        ElementDesc alt = MakeDesc(kAlt, UIElement_Type14::kClassNumber, 70, 20, 60, 10);
        alt.AddChild(MakeDesc(kAltText, 16, 0, 0, 60, 10));
        // As with the vitals, the text is linked on its own group, while the frame links only to
        // the group.
        Link(alt, F::kAltTextId, kAltText);
        frame.AddChild(alt);
        Link(frame, F::kEntityNameId, kName);
        Link(frame, F::kEntityVitalsId, kVitals);
        Link(frame, F::kTargetNameId, kTargetName);
        Link(frame, F::kTargetVitalsId, kTargetVitals);
        Link(frame, F::kAltGroupId, kAlt);
        Link(frame, F::kEntityClickId, kName);
        Link(frame, F::kTargetClickId, kTargetName);
        return frame;
    }
    EntityWatchList* BuildList()
    {
        ElementDesc desc = MakeDesc(0x7F00, EntityWatchList::kClassId, 0, 0, 160, 200);
        desc.AddChild(MakeDesc(kList, UIElement_ListBox::kClassNumber, 0, 0, 160, 200));
        Link(desc, EntityWatchList::kListChildId, kList);
        Link(desc, EntityWatchList::kFrameLayout, kFrameKey);
        // The cast gives null when the built element has another class, so each test checks the
        // result before using it.
        return dynamic_cast<EntityWatchList*>(world.Build(desc));
    }
    EntityWatchFrame* BuildFrame() { return dynamic_cast<EntityWatchFrame*>(world.Build(FrameDesc(0x7F10))); }
    static StringInfo Name(const char16_t* text)
    {
        StringInfo name;
        // The name carries its text directly, so no string table entry is needed to show it.
        name.SetLiteral(RefWString(text), false);
        return name;
    }
    static std::u16string TextOf(UIElement_Text* text) { return std::u16string(text->GetText().GetView()); }
    // Every id goes into both the id list and the entry map. The name is always "named", which
    // differs from the names the tests pass to AddEntry and so shows where a frame's text came
    // from.
    static ScriptQueryResult Set(std::initializer_list<InstanceID> ids)
    {
        ScriptQueryResult set;
        for (const InstanceID id : ids) {
            set.ids.AddId(id);
            NamedLocation entry;
            entry.name = Name(u"named");
            set.AddEntry(id, entry);
        }
        return set;
    }

    // The target notices take the address of a name, so it is kept as a member that outlives each
    // call.
    StringInfo targetName = Name(u"target");
    WatchScripts scripts;
    gameuitest::GameUIEntityWorld entities;
    LayoutTable layouts;
    WorldEntity* player = nullptr;
};

// Follows the pool from 3 down to 0 and back: A, B and C each take a frame, D finds none, and
// removing B returns one, which leaves two items in the list box.
TEST_F(EntityWatchListTest, thePoolIsSizedByTheScriptAndAnIdIsShownOnce)
{
    EntityWatchList* list = BuildList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->ListChild(), nullptr);
    EXPECT_EQ(list->PoolSize(), 3u);
    EXPECT_TRUE(list->AddEntry(kA, Name(u"a")));
    EXPECT_FALSE(list->AddEntry(kA, Name(u"a"))) << "adding twice shows one frame";
    EXPECT_EQ(list->EntryCount(), 1u);
    // The list box is checked next to the entry count, so a second frame added for the same id
    // would show up even if the count stayed right.
    EXPECT_EQ(list->ListChild()->GetItemCount(), 1);
    EXPECT_EQ(list->FrameOf(kA)->GetEntity(), kA);
    EXPECT_TRUE(list->RemoveEntry(kD)) << "an id that is not shown: nothing, but true";
    EXPECT_EQ(list->EntryCount(), 1u);
    EXPECT_TRUE(list->AddEntry(kB, Name(u"b")));
    EXPECT_TRUE(list->AddEntry(kC, Name(u"c")));
    EXPECT_FALSE(list->AddEntry(kD, Name(u"d"))) << "beyond the capacity the entity is not shown";
    EXPECT_EQ(list->PoolSize(), 0u);
    EXPECT_TRUE(list->RemoveEntry(kB));
    EXPECT_EQ(list->PoolSize(), 1u) << "the frame goes back to the pool";
    EXPECT_FALSE(list->FrameOf(kB) != nullptr);
    EXPECT_EQ(list->ListChild()->GetItemCount(), 2);
}

// Removing an id that is not shown is true in a complete list but false here, so the result tells
// a missing list box from a missing entry. The pool stays empty although the script would allow
// three frames.
TEST_F(EntityWatchListTest, withoutAListChildEveryEntryOperationReportsFalse)
{
    ElementDesc desc = MakeDesc(0x7F00, EntityWatchList::kClassId, 0, 0, 160, 200);
    auto* list = dynamic_cast<EntityWatchList*>(world.Build(desc));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->AddEntry(kA, Name(u"a")));
    EXPECT_FALSE(list->RemoveEntry(kA));
    EXPECT_EQ(list->PoolSize(), 0u);
}

// Both conditions are switched separately: the switch without an entry, the entry added, the
// switch off with the entry still there, and finally the switch on with the last entry removed.
TEST_F(EntityWatchListTest, thePanelShowsWithThePlayersSwitchAndAtLeastOneEntry)
{
    EntityWatchList* list = BuildList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsVisible());
    gameuitest::GameUIEntityWorld::SetBool(player, EntityWatchList::kShownProperty, true);
    EXPECT_FALSE(list->IsVisible()) << "no entry yet";
    // Sent as a notice from the player, so the list's subscription is tested too. The null name is
    // accepted, and the entry still counts towards showing the panel.
    ECM_Game03::SendNoticeToSource_100002F6(AsNoticeEntity(player), kA, nullptr);
    EXPECT_TRUE(list->IsVisible()) << "the first entry shows it";
    gameuitest::GameUIEntityWorld::SetBool(player, EntityWatchList::kShownProperty, false);
    EXPECT_FALSE(list->IsVisible());
    // The switch goes on again before the removal; otherwise the panel would already be hidden and
    // the last check would prove nothing.
    gameuitest::GameUIEntityWorld::SetBool(player, EntityWatchList::kShownProperty, true);
    ECM_Game03::SendNoticeToSource_100002F7(AsNoticeEntity(player), kA);
    EXPECT_FALSE(list->IsVisible()) << "the last entry gone";
}

TEST_F(EntityWatchListTest, theToggleWithThePanelVisibleStoresFalseAndHidesIt)
{
    EntityWatchList* list = BuildList();
    ASSERT_NE(list, nullptr);
    gameuitest::GameUIEntityWorld::SetBool(player, EntityWatchList::kShownProperty, true);
    list->AddEntry(kA, Name(u"a"));
    // An entry added by a direct call, not by a notice, is followed by an explicit update before
    // the panel is expected to be visible.
    list->UpdateVisibility();
    ASSERT_TRUE(list->IsVisible());
    ECM_Game03::SendNotice_100002FD();
    ASSERT_EQ(scripts.stored.size(), 1u);
    // Starts as true, so the false expected below can only come from the stored value.
    bool stored = true;
    EXPECT_TRUE(scripts.stored[0].GetBool(stored));
    EXPECT_FALSE(stored);
    EXPECT_EQ(scripts.stored[0].GetPropertyID(), EntityWatchList::kShownProperty);
    EXPECT_FALSE(list->IsVisible());
    ECM_Game03::SendNotice_100002FD();
    EXPECT_TRUE(list->IsVisible()) << "toggled back on";
}

// Unlike the toggle, this notice carries the wanted value. The same value sent twice must
// therefore leave the panel as it is.
TEST_F(EntityWatchListTest, theShownSwitchHeardGloballyStoresItsValueAndShowsOrHidesThePanel)
{
    EntityWatchList* list = BuildList();
    ASSERT_NE(list, nullptr);
    list->AddEntry(kA, Name(u"a"));
    // The client has no fire function for the switch: it is raised the way the notice system raises
    // any global notice, so only the list's subscription can make it heard.
    const auto raise = [](bool shown) {
        // The value travels as an untyped pointer to the lambda's own parameter, which lives until
        // raise returns. The callback has to cast it back to the same type, bool.
        return NoticeFireGlobal(ECM_Game03::kId_100002FC, [](NoticeInterface* listener, void* value) {
            static_cast<ECM_Game03*>(listener)->RecvNotice_100002FC(*static_cast<bool*>(value));
        }, &shown);
    };
    // The repeated true is the telling step: a toggle would store false the second time. The final
    // false then shows that the value also works in the other direction.
    for (const bool shown : {true, true, false}) {
        // Cleared each round, so the size of 1 below means one store per notice and not a running
        // total.
        scripts.stored.clear();
        EXPECT_TRUE(raise(shown)) << "the list is subscribed";
        ASSERT_EQ(scripts.stored.size(), 1u);
        // Begins as the opposite of the expected value, so a read that leaves it unchanged makes
        // the comparison fail.
        bool stored = !shown;
        EXPECT_TRUE(scripts.stored[0].GetBool(stored));
        EXPECT_EQ(stored, shown) << "set, not toggled";
        EXPECT_EQ(list->IsVisible(), shown);
    }
}

// Covers both ways in: the first set goes to SyncEntries directly, the second arrives as a notice
// from the player.
TEST_F(EntityWatchListTest, aSyncAddsTheMissingRemovesTheRestAndAnEqualSetChangesNothing)
{
    EntityWatchList* list = BuildList();
    ASSERT_NE(list, nullptr);
    list->AddEntry(kA, Name(u"a"));
    list->AddEntry(kB, Name(u"b"));
    EntityWatchFrame* frameA = list->FrameOf(kA);
    // The same two ids in the reverse order, so equality must not depend on the order of the set.
    ScriptQueryResult same = Set({kB, kA});
    list->SyncEntries(same);
    EXPECT_EQ(list->EntryCount(), 2u);
    EXPECT_EQ(list->FrameOf(kA), frameA) << "nothing re-added";
    // Against the shown A and B this set keeps A, drops B and adds C. The count stays at 2, so the
    // frames have to be checked one by one.
    ScriptQueryResult other = Set({kA, kC});
    ECM_Game12::SendNoticeToSource_100001B3(AsNoticeEntity(player), &other);
    EXPECT_EQ(list->EntryCount(), 2u);
    EXPECT_NE(list->FrameOf(kC), nullptr);
    EXPECT_EQ(list->FrameOf(kB), nullptr);
    EXPECT_EQ(list->FrameOf(kA), frameA);
    EXPECT_EQ(TextOf(list->FrameOf(kC)->EntityName()), u"named") << "the name from the set's map";
}

// The same notice is sent twice with the script's answer changed in between, so the answer alone
// decides whether the entries stay.
TEST_F(EntityWatchListTest, aRecheckTheScriptRefusesEmptiesAndHidesThePanel)
{
    EntityWatchList* list = BuildList();
    ASSERT_NE(list, nullptr);
    gameuitest::GameUIEntityWorld::SetBool(player, EntityWatchList::kShownProperty, true);
    list->AddEntry(kA, Name(u"a"));
    list->UpdateVisibility();
    ECM_Game03::SendNoticeToSource_100000E0(AsNoticeEntity(player));
    EXPECT_EQ(list->EntryCount(), 1u) << "the script keeps it";
    scripts.keep = false;
    ECM_Game03::SendNoticeToSource_100000E0(AsNoticeEntity(player));
    EXPECT_EQ(list->EntryCount(), 0u);
    // The frame went back to the pool and was not destroyed: all three are free again.
    EXPECT_EQ(list->PoolSize(), 3u);
    EXPECT_FALSE(list->IsVisible());
}

TEST_F(EntityWatchListTest, aTargetWithVitalsShowsTheVitalsGroupOtherwiseTheNameAlone)
{
    EntityWatchFrame* frame = BuildFrame();
    ASSERT_NE(frame, nullptr);
    // The second vital sits two levels down, inside the group, so finding it shows that the links
    // on the group work as well as those on the frame.
    ASSERT_NE(frame->TargetVital(1), nullptr);
    WorldEntity* target = entities.Make(kB);
    // The live target has all four low flag bits set throughout the table, so the second row shows
    // that the flags in the notice decide and not those on the entity.
    gameuitest::GameUIEntityWorld::SetEnum(target, EntityWatchFrame::kTypeFlags, 0xF);
    frame->SetEntity(kA, Name(u"watched"));
    EXPECT_EQ(TextOf(frame->EntityName()), u"watched");
    struct Case {
        InstanceID id;
        std::uint32_t flags;
        bool vitals, alt;
        const char16_t* targetText;
        const char16_t* altText;
    };
    // The rows run in order on one frame, so each also checks that the previous one was cleared:
    // the second must empty the target name, the third the alternative text, and the last row,
    // with no target, both.
    const Case cases[] = {
        {kB, 0xF, true, false, u"target", u""},
        {kB, 0x3, false, true, u"", u"target"},  // the notice's flags lack vitals
        {kC, 0xF, true, false, u"target", u""},  // not live: stored, no listeners
        {kInvalidEntityInstanceID, 0xF, false, false, u"", u""},
    };
    for (const Case& c : cases) {
        ECM_Game56::SendNoticeToSource_10000234(AsNoticeEntity(player), kA, c.id, &targetName,
                                                static_cast<std::int32_t>(c.flags));
        EXPECT_EQ(frame->GetTarget(), c.id);
        EXPECT_EQ(frame->TargetVitals()->IsVisible(), c.vitals) << c.flags;
        EXPECT_EQ(frame->AltGroup()->IsVisible(), c.alt) << c.flags;
        EXPECT_EQ(TextOf(frame->TargetName()), c.targetText);
        EXPECT_EQ(TextOf(frame->AltText()), c.altText);
    }
    // Flags of 0xF for kB showed the vitals in the first row of the table. With this switch set on
    // the live entity, the same call has to fall back to the name alone.
    gameuitest::GameUIEntityWorld::SetBool(target, EntityWatchFrame::kNoVitals, true);
    frame->SetTarget(kB, Name(u"target"), 0xF);
    EXPECT_TRUE(frame->AltGroup()->IsVisible()) << "the live target's switch turns the vitals off";
}

// Each notice is sent first for kD, which the frame does not watch, and then for kA, so a frame
// that ignored the id would fail at the first check.
TEST_F(EntityWatchListTest, onlyTheWatchedEntitysNoticesReachTheFrameAndItsClicksSelect)
{
    EntityWatchFrame* frame = BuildFrame();
    ASSERT_NE(frame, nullptr);
    frame->SetEntity(kA, Name(u"watched"));
    Entity* source = AsNoticeEntity(player);
    ECM_Game56::SendNoticeToSource_10000233(source, kD, kB, &targetName, 0xF);
    EXPECT_EQ(frame->GetTarget(), kInvalidEntityInstanceID) << "another entity's target";
    ECM_Game56::SendNoticeToSource_10000233(source, kA, kB, &targetName, 0xF);
    EXPECT_EQ(frame->GetTarget(), kB);
    EXPECT_EQ(SendUIMessage(*frame, EntityWatchFrame::kClicked, frame->FindDescendant(kName)), kUINotHandled);
    UIMessage click;
    click.type = EntityWatchFrame::kClicked;
    // The message names the area both by id and by element, and the loop asks the frame for its
    // areas instead of assuming which children they are.
    for (const UIElementID area : {frame->EntityClickArea(), frame->TargetClickArea()}) {
        click.targetId = area;
        click.target = frame->FindDescendant(area);
        frame->HandleMessage(click);
    }
    // Three click messages have been sent by now but two selections are expected, in this order:
    // the entity's area selects kA and the target's area kB. The earlier message, reported as not
    // handled, must not add one.
    EXPECT_EQ(scripts.selected, (std::vector<InstanceID>{kA, kB}));
    ECM_Game56::SendNoticeToSource_10000235(source, kD);
    EXPECT_EQ(frame->GetEntity(), kA);
    // For the watched id this notice empties the whole frame: entity, target and shown name.
    ECM_Game56::SendNoticeToSource_10000235(source, kA);
    EXPECT_EQ(frame->GetEntity(), kInvalidEntityInstanceID);
    EXPECT_EQ(frame->GetTarget(), kInvalidEntityInstanceID);
    EXPECT_EQ(TextOf(frame->EntityName()), u"");
}

TEST_F(EntityWatchListTest, watchingThePlayerFollowsThePlayersOwnTarget)
{
    EntityWatchFrame* frame = BuildFrame();
    ASSERT_NE(frame, nullptr);
    WorldEntity* target = entities.Make(kB);
    gameuitest::GameUIEntityWorld::SetEnum(target, EntityWatchFrame::kTypeFlags, 0xF);
    // Set before the frame gets its entity, because SetEntity is expected to read the player's
    // target at once, without waiting for a notice.
    gameuitest::GameUIEntityWorld::SetInstance(player, EntityWatchFrame::kPlayerTarget, kB);
    // Passing the player's own id is what makes the frame follow the player's target property; the
    // name has no part in it.
    frame->SetEntity(player->instanceID, Name(u"me"));
    EXPECT_EQ(frame->GetTarget(), kB) << "the player's current target at once";
    EXPECT_TRUE(frame->TargetVitals()->IsVisible());
    // kC is never made live here. In the vitals test a target notice with the same id was stored
    // as it came, while the player's own target becomes none.
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kC);
    EXPECT_EQ(frame->GetTarget(), kInvalidEntityInstanceID) << "a target that is not live becomes none";
}

// Here the pool is empty as well. A refused recheck leaves 3 free frames, but when the player
// goes, the free frames are destroyed along with the shown one.
TEST_F(EntityWatchListTest, thePlayersGoingDestroysTheFrames)
{
    EntityWatchList* list = BuildList();
    ASSERT_NE(list, nullptr);
    list->AddEntry(kA, Name(u"a"));
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
    EXPECT_EQ(list->EntryCount(), 0u);
    EXPECT_EQ(list->PoolSize(), 0u);
}

} // namespace entity_window_test
