/*
 * Drives a FellowshipMemberList by direct calls, by notices and by update requests, and checks
 * both what the list keeps and what its rows show. The fixture installs a fake services object,
 * through which the list learns the player, the target and the time, gets its row items and
 * reports selections and cycling. Each test adds members, sends a notice or an action, then reads
 * the entry, the item count or the fake's logs. The services must be installed before the list is
 * built and stay in place until it is gone. The local player counts as a member but has no row, so
 * member count and row count can differ by one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/notice/VoiceNotices.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/social/fellowship/FellowshipMemberList.h"
#include "support/gameui/GameUITestKit.h"

namespace fellowship_test {

using MemberEntry = FellowshipMemberEntry;
// Members, foes and fellowships use different leading digits, so an id read from the wrong field
// can't equal the expected one.
constexpr InstanceID kFellowSelf = 0x50000001, kFellowAlly = 0x50000002, kFellowThird = 0x50000003, kFellowFoeA = 0x60000001,
                     kFellowFoeB = 0x60000002, kFellowOurs = 0x70000001, kFellowTheirs = 0x70000002;

// The player, its target, the clock, the item layout and the scripts' calls.
class FakeFellowship final : public FellowshipServices {
public:
    InstanceID LocalPlayer() override { return kFellowSelf; }
    InstanceID PlayerTarget() override { return target; }
    std::uint32_t PlayerAlignmentCode() override { return 0; }
    double Now() override { return now; }
    // An empty build function gives a null item, which is how a test makes the creation of a row
    // fail.
    UIElement* CreateItem(std::uint32_t, UIElementID) override { return build ? build() : nullptr; }
    void SetPlayerBool(PropertyID id, bool value) override { bools.emplace_back(id, value); }
    bool IsMemberMarked(InstanceID) override { return false; }
    bool ShowsFellowMark(InstanceID) override { return false; }
    bool UsesLeaderVariant() override { return false; }
    bool ShowsState3b(InstanceID) override { return false; }
    void SelectMember(InstanceID member) override { selected.push_back(member); }
    // Moving the target as well as logging the call matters: PlayerTarget then returns the id just
    // chosen, so the next cycling step starts from it as it would in play.
    void CycleTargetTo(InstanceID id) override
    {
        cycled.push_back(id);
        target = id;
    }
    void SubscribeToPlayer(Listener*, const std::vector<std::pair<char, std::uint32_t>>&) override {}

    InstanceID target = kInvalidEntityInstanceID;
    // The clock moves only when a test adds to it, so the timed state can be checked to the exact
    // second.
    double now = 100.0;
    std::function<UIElement*()> build;
    std::vector<std::pair<PropertyID, bool>> bools;
    std::vector<InstanceID> selected, cycled;
};

// Builds one list for fellowship kFellowOurs over an empty list box. Each test starts without
// members and adds its own.
class FellowshipList : public ::testing::Test {
protected:
    FellowshipList()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {{MemberEntry::kMemberId, PropertyType::InstanceID},
                                                            {MemberEntry::kValueProperty, PropertyType::Enum},
                                                            {MemberEntry::kTargetProperty, PropertyType::InstanceID}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        // Every call builds a fresh row with its own id, 0x6D01 for the first, 0x6D02 for the
        // second, and gives it the child ids the tests look up. The function holds this, so it may
        // run only while the fixture lives.
        services.build = [this] {
            UIElement* item = ui.World().Manager().InstantiateElement(
                nullptr, nullptr, uitest::MakeDesc(0x6D00 + ++made, 14, 0, 0, 100, 20));
            ui.Text(MemberEntry::kNameText, u"", item);
            ui.Text(MemberEntry::kLevelText, u"", item);
            for (UIElementID id : {MemberEntry::kLeaderMark, MemberEntry::kFellowMark, MemberEntry::kTimedIcon, MemberEntry::kClassIcon,
                                   MemberEntry::kStateIcon1, MemberEntry::kTargetShown, MemberEntry::kStateIcon3,
                                   MemberEntry::kNameMatchIcon})
                ui.Plain(id, 0, 0, 4, 4, item);
            return item;
        };
        // The call returns the services that were set before; they are kept so that the destructor
        // can put them back for later tests.
        previous = SetFellowshipServices(&services);
        host = ui.Plain(0x6C00, 0, 0, 200, 200);
        list = static_cast<UIElement_ListBox*>(ui.World().Build(uitest::MakeDesc(0x6C01, 7, 0, 0, 200, 200), host));
        // The first argument is the owner. It must not be null, or AddMember refuses every member,
        // so the fixture passes its own address.
        fellowship = std::make_unique<FellowshipMemberList>(this, host, list, true);
        // Notices are matched against this id; an entry whose id1 differs from it is ignored.
        fellowship->SetFellowshipId(kFellowOurs);
    }
    ~FellowshipList() override
    {
        // The list goes while the fake is still installed, so whatever it asks of the services
        // while being destroyed reaches a live object. Only then are the earlier services
        // restored.
        fellowship.reset();
        SetFellowshipServices(previous);
    }
    static FellowshipMemberRecord Record(InstanceID member, InstanceID group = kFellowOurs)
    {
        FellowshipMemberRecord r;
        r.member = member;
        r.fellowship = group;
        r.level = 12;
        return r;
    }
    // The same member as the group query's entry, the form the member notice 0x10000212 carries.
    static NamedLocation Entry(InstanceID member, InstanceID group = kFellowOurs)
    {
        NamedLocation e;
        // id2 holds the member and id1 the fellowship. Swapped, an entry would seem to belong to
        // another fellowship and its notice would be ignored.
        e.id2 = member;
        e.id1 = group;
        e.word1 = 12;
        return e;
    }
    // The member must have a row: FindEntry gives null for the local player and for an unknown id,
    // and its result is used unchecked. A child the row lacks counts as not shown.
    bool Shown(InstanceID member, UIElementID child) const
    {
        UIElement* c = fellowship->FindEntry(member)->Child(child);
        return c != nullptr && c->IsVisible();
    }

    // Members are destroyed in reverse order, so the notice sources, declared first, outlive the
    // elements, the services and the list.
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld ui;
    FakeFellowship services;
    FellowshipServices* previous = nullptr;
    UIElement* host = nullptr;
    UIElement_ListBox* list = nullptr;
    std::unique_ptr<FellowshipMemberList> fellowship;
    UIElementID made = 0;
};

} // namespace fellowship_test

using namespace fellowship_test;

TEST_F(FellowshipList, theLocalPlayerIsKeptWithoutAnEntrySoNoticesAboutItChangeNothing)
{
    // Adding the local player succeeds although no row is made, so a true result does not promise
    // that FindEntry returns an entry.
    ASSERT_TRUE(fellowship->AddMember(kFellowSelf, Record(kFellowSelf)));
    EXPECT_TRUE(fellowship->HasMember(kFellowSelf));
    EXPECT_EQ(fellowship->FindEntry(kFellowSelf), nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
    NamedLocation selfEntry = Entry(kFellowSelf);
    // Each of these notices reaches the list with the player's own id or with none, so each
    // handler has to cope with a member whose entry is null.
    fellowship->RecvNotice_10000212(nullptr, kFellowSelf, &selfEntry);
    fellowship->RecvNotice_100000CC(nullptr, &selfEntry, kFellowFoeA, 1);
    fellowship->RecvNotice_100001D7(nullptr, kFellowSelf, false);
    fellowship->RecvNotice_1000023A(nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
    // The entry count is 1 while the box holds 0 items: it counts kept members, the player
    // included, not rows.
    EXPECT_EQ(fellowship->GetEntryCount(), 1u);
}

TEST_F(FellowshipList, noticesNamingAnotherFellowshipChangeNothing)
{
    ASSERT_TRUE(fellowship->AddMember(kFellowAlly, Record(kFellowAlly)));
    // kFellowAlly is a member of this list, but here its entry carries the other fellowship's id.
    // That shows the group is checked even when the member is known.
    NamedLocation theirs = Entry(kFellowAlly, kFellowTheirs), stranger = Entry(kFellowThird, kFellowTheirs);
    fellowship->RecvNotice_100000CC(nullptr, &theirs, kFellowFoeA, 1);
    NamedLocation strangerEntry = Entry(kFellowThird, kFellowTheirs);
    fellowship->RecvNotice_10000212(nullptr, kFellowThird, &strangerEntry);
    fellowship->RecvNotice_10000147(nullptr, kFellowThird, &stranger);
    EXPECT_EQ(fellowship->FindEntry(kFellowAlly)->GetTargetA(), kInvalidEntityInstanceID);
    EXPECT_FALSE(fellowship->HasMember(kFellowThird));
    // The same notices for this fellowship take effect.
    NamedLocation ours = Entry(kFellowAlly);
    fellowship->RecvNotice_100000CC(nullptr, &ours, kFellowFoeA, 1);
    // The last argument picks the slot: 1 stored foe A as target A on the line before, and 0x100
    // stores foe B as target B.
    fellowship->RecvNotice_100000CC(nullptr, &ours, kFellowFoeB, 0x100);
    EXPECT_EQ(fellowship->FindEntry(kFellowAlly)->GetTargetA(), kFellowFoeA);
    EXPECT_EQ(fellowship->FindEntry(kFellowAlly)->GetTargetB(), kFellowFoeB);
    EXPECT_TRUE(Shown(kFellowAlly, MemberEntry::kTargetShown));
    NamedLocation thirdEntry = Entry(kFellowThird);
    // For an id not yet in the list, this notice adds the member, so the box goes from 1 item to
    // 2.
    fellowship->RecvNotice_10000212(nullptr, kFellowThird, &thirdEntry);
    EXPECT_TRUE(fellowship->HasMember(kFellowThird));
    EXPECT_EQ(list->GetItemCount(), 2);
    // Only foe A is named here, and foe B was stored in the other slot. The icon still hides, so
    // it follows target A.
    fellowship->RecvNotice_100000FE(nullptr, &ours, kFellowFoeA);
    EXPECT_EQ(fellowship->FindEntry(kFellowAlly)->GetTargetA(), kInvalidEntityInstanceID);
    EXPECT_FALSE(Shown(kFellowAlly, MemberEntry::kTargetShown));
    fellowship->RecvNotice_1000005A(nullptr, kFellowThird);
    EXPECT_FALSE(fellowship->HasMember(kFellowThird));
    EXPECT_EQ(list->GetItemCount(), 1);
}

// A member's entry is the group query's named location read field by field: its words the
// level and the class, its flags the three state bytes, its id word the portrait, its ids the
// fellowship and the member. The member notice shows the entry's state on the member's row.
TEST_F(FellowshipList, aMembersEntryIsReadFieldByFieldAndShowsItsStateOnTheRow)
{
    NamedLocation entry = Entry(kFellowAlly);
    entry.name.SetLiteral(RefWString(u"Anna"), false);
    entry.word1 = 31;
    entry.word2 = 7;
    entry.word3 = 0x55;
    entry.flag1 = true;
    entry.flag2 = true;
    entry.flag3 = true;
    const FellowshipMemberRecord record = FellowshipMemberOf(entry);
    EXPECT_EQ(record.level, 31);
    EXPECT_EQ(record.classValue, 7u);
    EXPECT_EQ(record.portrait, 0x55u);
    EXPECT_EQ((std::vector<int>{record.state[0], record.state[1], record.state[2]}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(record.fellowship, kFellowOurs);
    EXPECT_EQ(record.member, kFellowAlly);
    EXPECT_TRUE(record.name == entry.name);

    ASSERT_TRUE(fellowship->AddMember(kFellowAlly, Record(kFellowAlly)));
    ASSERT_FALSE(Shown(kFellowAlly, MemberEntry::kStateIcon1));
    // Only flag2 stays set in this copy. Neither icon shows for it, so the first icon depends on
    // flag1 and the third on flag3.
    NamedLocation clear = entry;
    clear.flag1 = clear.flag3 = false;
    fellowship->RecvNotice_10000212(nullptr, kFellowAlly, &clear);
    EXPECT_FALSE(Shown(kFellowAlly, MemberEntry::kStateIcon1));
    EXPECT_FALSE(Shown(kFellowAlly, MemberEntry::kStateIcon3));
    fellowship->RecvNotice_10000212(nullptr, kFellowAlly, &entry);
    EXPECT_TRUE(Shown(kFellowAlly, MemberEntry::kStateIcon1));
    EXPECT_TRUE(Shown(kFellowAlly, MemberEntry::kStateIcon3));
    // A null entry must leave the row as the last notice set it, not reset it: both icons were on,
    // and the first is checked to stay on.
    fellowship->RecvNotice_10000212(nullptr, kFellowAlly, nullptr);
    EXPECT_TRUE(Shown(kFellowAlly, MemberEntry::kStateIcon1)) << "no entry changes nothing";
}

// The chat client's voice notices name a member; only the entry of that name (case ignored) hears.
TEST_F(FellowshipList, theVoiceNoticesReachTheEntryOfTheNamedMemberOnly)
{
    // The names go into the records before AddMember, since the voice notices carry no id and can
    // find a row only by its name.
    FellowshipMemberRecord anna = Record(kFellowAlly), bram = Record(kFellowThird);
    anna.name.SetLiteral(RefWString(u"Anna"), false);
    bram.name.SetLiteral(RefWString(u"Bram"), false);
    ASSERT_TRUE(fellowship->AddMember(kFellowAlly, anna));
    ASSERT_TRUE(fellowship->AddMember(kFellowThird, bram));
    ASSERT_FALSE(Shown(kFellowAlly, MemberEntry::kStateIcon3));
    ASSERT_FALSE(Shown(kFellowAlly, MemberEntry::kNameMatchIcon));

    FireVoiceStateNotice(RefWString(u"aNNA"), true);
    EXPECT_TRUE(Shown(kFellowAlly, MemberEntry::kStateIcon3));
    EXPECT_FALSE(Shown(kFellowThird, MemberEntry::kStateIcon3));
    // The two notices drive different icons: the voice state turns on kStateIcon3, talking turns
    // on kNameMatchIcon. Each is checked on the other member too, where it must stay hidden.
    FireTalkingNotice(2, RefWString(u"ANNA"), true);
    EXPECT_TRUE(Shown(kFellowAlly, MemberEntry::kNameMatchIcon));
    EXPECT_FALSE(Shown(kFellowThird, MemberEntry::kNameMatchIcon));

    // The whole name has to match: "Ann" is only the start of "Anna" and the empty name fits
    // neither member, so both icons stay on.
    FireTalkingNotice(0, RefWString(u"Ann"), false);
    FireVoiceStateNotice(RefWString(u""), false);
    EXPECT_TRUE(Shown(kFellowAlly, MemberEntry::kNameMatchIcon)) << "another name changes nothing";
    EXPECT_TRUE(Shown(kFellowAlly, MemberEntry::kStateIcon3));
    FireTalkingNotice(0, RefWString(u"anna"), false);
    FireVoiceStateNotice(RefWString(u"anna"), false);
    EXPECT_FALSE(Shown(kFellowAlly, MemberEntry::kNameMatchIcon));
    EXPECT_FALSE(Shown(kFellowAlly, MemberEntry::kStateIcon3));
}

TEST_F(FellowshipList, cyclingRunsThroughTheMemberAndItsTargetsAndBackToTheMember)
{
    ASSERT_TRUE(fellowship->AddMember(kFellowAlly, Record(kFellowAlly)));
    // No targets: the member itself every time.
    fellowship->OnUpdateRequest(6, FellowshipMemberList::kCycleActions[0]);
    // With no targets the round has a single stop. The first request goes from no target to
    // kFellowAlly, and the second from kFellowAlly back to itself.
    fellowship->OnUpdateRequest(6, FellowshipMemberList::kCycleActions[0]);
    EXPECT_EQ(services.cycled, (std::vector<InstanceID>{kFellowAlly, kFellowAlly}));
    NamedLocation ours = Entry(kFellowAlly);
    fellowship->RecvNotice_100000CC(nullptr, &ours, kFellowFoeA, 1);
    fellowship->RecvNotice_100000CC(nullptr, &ours, kFellowFoeB, 0x100);
    // This empties only the log; the fake's target is still kFellowAlly. The four steps below
    // therefore start after the member: foe A, foe B, the member, foe A again.
    services.cycled.clear();
    for (int i = 0; i < 4; ++i) fellowship->OnUpdateRequest(6, FellowshipMemberList::kCycleActions[0]);
    EXPECT_EQ(services.cycled, (std::vector<InstanceID>{kFellowFoeA, kFellowFoeB, kFellowAlly, kFellowFoeA}));
    // kFellowThird is neither the member nor one of its targets, so there is no place to go on
    // from and the round restarts at the member, not at foe A.
    services.target = kFellowThird;
    fellowship->CycleTarget(0);
    EXPECT_EQ(services.cycled.back(), kFellowAlly) << "a target outside the list starts again";
    const std::size_t before = services.cycled.size();
    // Indexes count from 0 and the list has one row, so action 3 and index 4 both lie past the end
    // and must leave both logs untouched.
    fellowship->OnUpdateRequest(6, FellowshipMemberList::kCycleActions[3]);
    fellowship->SelectMember(4);
    EXPECT_EQ(services.cycled.size(), before) << "a member index beyond the list does nothing";
    EXPECT_TRUE(services.selected.empty());
    fellowship->OnUpdateRequest(6, FellowshipMemberList::kSelectActions[0]);
    EXPECT_EQ(services.selected, std::vector<InstanceID>{kFellowAlly});
    // With one row only index 0 is valid. Both -1 and 1 give the invalid id, so callers need not
    // check the range first.
    EXPECT_EQ(fellowship->MemberIdAt(-1), kInvalidEntityInstanceID);
    EXPECT_EQ(fellowship->MemberIdAt(1), kInvalidEntityInstanceID);
}

TEST_F(FellowshipList, theKeyFlagFollowsPressAndRelease)
{
    // Request 6 is the press and writes true, request 4 the release and writes false. The release
    // of a select action writes nothing, so the log holds exactly two pairs, in that order.
    fellowship->OnUpdateRequest(6, FellowshipMemberList::kKeyFlagAction);
    fellowship->OnUpdateRequest(4, FellowshipMemberList::kKeyFlagAction);
    fellowship->OnUpdateRequest(4, FellowshipMemberList::kSelectActions[0]);
    EXPECT_EQ(services.bools, (std::vector<std::pair<PropertyID, bool>>{{FellowshipMemberList::kPlayerKeyFlag, true},
                                                                        {FellowshipMemberList::kPlayerKeyFlag, false}}));
}

TEST_F(FellowshipList, aTimedStateStaysFiftyNineSecondsAndClearsAtSixty)
{
    ASSERT_TRUE(fellowship->AddMember(kFellowAlly, Record(kFellowAlly)));
    MemberEntry* entry = fellowship->FindEntry(kFellowAlly);
    // The state starts at the fake's present time, 100.0, and its end is measured from there.
    fellowship->RecvNotice_1000023B(nullptr, kFellowAlly, true);
    UIElement* icon = entry->Child(MemberEntry::kTimedIcon);
    std::uint32_t value = 0;
    ASSERT_TRUE(icon->GetEnumProperty(MemberEntry::kValueProperty, value));
    EXPECT_EQ(value, FellowshipMemberList::kTimedOn);
    services.now += 59.0;
    // The clock alone changes nothing; the entry compares times when it gets update request 7. At
    // 159.0 only 59 seconds have passed and the value stays.
    entry->OnUpdateRequest(7, 0);
    ASSERT_TRUE(icon->GetEnumProperty(MemberEntry::kValueProperty, value));
    EXPECT_EQ(value, FellowshipMemberList::kTimedOn);
    services.now += 1.0;
    // At 160.0 exactly 60 seconds have passed and the value goes back to 0, so the limit itself
    // already counts as over.
    entry->OnUpdateRequest(7, 0);
    ASSERT_TRUE(icon->GetEnumProperty(MemberEntry::kValueProperty, value));
    EXPECT_EQ(value, 0u);
}

TEST_F(FellowshipList, theLeaderGoesFirstAndALeaderWithoutEntryOnlyClearsTheOldMark)
{
    FellowshipRecord group;
    // The order given is player, ally, third. The player gets no row, and the leader, last in the
    // record, must move ahead of the ally to index 0.
    for (InstanceID id : {kFellowSelf, kFellowAlly, kFellowThird}) group.members.emplace_back(id, Record(id));
    group.leader = kFellowThird;
    ASSERT_TRUE(fellowship->Rebuild(group));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(fellowship->MemberIdAt(0), kFellowThird);
    EXPECT_TRUE(Shown(kFellowThird, MemberEntry::kLeaderMark));
    EXPECT_FALSE(Shown(kFellowAlly, MemberEntry::kLeaderMark));
    fellowship->RecvNotice_10000202(nullptr, kFellowAlly);
    EXPECT_TRUE(Shown(kFellowAlly, MemberEntry::kFellowMark));
    // A change of leader does three things at once: it moves the new leader's row to the front,
    // takes the mark off the old leader and hides the new leader's fellow mark.
    fellowship->RecvNotice_100001F9(nullptr, kFellowAlly);
    EXPECT_EQ(fellowship->MemberIdAt(0), kFellowAlly);
    EXPECT_FALSE(Shown(kFellowAlly, MemberEntry::kFellowMark)) << "the new leader's fellow mark goes";
    EXPECT_FALSE(Shown(kFellowThird, MemberEntry::kLeaderMark));
    // The player can lead but has no row to mark or move. The id is still stored, the old mark is
    // cleared and the rows keep their order.
    fellowship->SetLeader(kFellowSelf);
    EXPECT_FALSE(Shown(kFellowAlly, MemberEntry::kLeaderMark));
    EXPECT_EQ(fellowship->MemberIdAt(0), kFellowAlly) << "nothing moves";
    EXPECT_EQ(fellowship->GetLeader(), kFellowSelf);
}

TEST_F(FellowshipList, withoutAnItemOrAnOwnerNothingIsAdded)
{
    // With no build function CreateItem returns null. AddMember must then fail as a whole: the
    // member is not kept without a row, as the local player would be.
    services.build = nullptr;
    EXPECT_FALSE(fellowship->AddMember(kFellowAlly, Record(kFellowAlly)));
    EXPECT_FALSE(fellowship->HasMember(kFellowAlly));
    // This second list shares the host and the box with the fixture's own, so the final item count
    // covers the attempts of both.
    FellowshipMemberList ownerless(nullptr, host, list, true);
    EXPECT_FALSE(ownerless.AddMember(kFellowAlly, Record(kFellowAlly)));
    EXPECT_EQ(list->GetItemCount(), 0);
}
