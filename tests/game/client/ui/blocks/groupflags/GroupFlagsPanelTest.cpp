/*
 * Exercises a panel of three lists fed by flag maps per member: list 0 shows the player's own
 * flags, list 1 the reference member's keys, and list 2 the members that hold the selected key.
 * GroupFixture builds the panel in a test UI world and hands it FakeGroupServices, which decides
 * who the reference is, whether the player counts as a group member and what a member query
 * answers. The tests feed flags through setters or notices, then read back the combined map and
 * the row keys. The fake's answers are plain fields, so a test changes them midway to steer later
 * updates.
 */
#include "game/client/ui/blocks/groupflags/GroupFlagsPanel.h"

#include <gtest/gtest.h>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/notice/support/NoticeTestSources.h"
#include "core/container/HashMap.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"

namespace group_flags_test {

constexpr InstanceID kPlayer = 0x0100000000000051, kOther = 0x0100000000000052, kThird = 0x0100000000000053;
constexpr DID kKeyA = 0x7A000201, kKeyB = 0x7A000202, kKeyC = 0x7A000203;

class FakeGroupServices final : public GroupFlagsServices {
public:
    explicit FakeGroupServices(uitest::UIWorld& world) : m_world(world) {}
    InstanceID reference = kPlayer;
    bool member = true;
    StringInfo KeyName(DID) override { return StringInfo(); }
    InstanceID ReferenceMember() override { return reference; }
    RefWString MemberName(InstanceID) override { return RefWString(u"someone"); }
    bool MembersOf(InstanceID entity, ScriptQueryResult& out) override
    {
        // The question is recorded before the answer is decided, so a test can see that the panel
        // asked even when the query fails.
        asked.push_back(entity);
        if (group == nullptr) return false;
        for (auto it = group->Begin(); it != group->End(); ++it) out.AddEntry(it->key, it->value);
        return true;
    }
    // Borrowed, not owned: the result must stay alive while a notice makes the panel query. Null
    // stands for a query without an answer.
    const ScriptQueryResult* group = nullptr;
    std::vector<InstanceID> asked;
    bool IsGroupMember(InstanceID) override { return member; }
    UIElement* CreateRow(UIElement_ListBox* list, UIElementID rowId) override
    {
        // The row carries a kStateB child with the within and outside states, because the list B
        // test finds that child in the row and compares its state.
        ElementDesc row = uitest::MakeDesc(rowId, 14, 0, 0, 100, 16);
        ElementDesc state = uitest::MakeDesc(GroupFlagsPanel::kStateB, 14, 0, 0, 8, 8);
        uitest::AddStates(state, {GroupFlagsPanel::kWithin, GroupFlagsPanel::kOutside});
        row.AddChild(state);
        return m_world.Build(row, list);
    }

private:
    uitest::UIWorld& m_world;
};

struct GroupFixture {
    NoticeTestSources notices;
    uitest::UIWorld world;
    // Must stay below world: members are initialised in declaration order, and services binds a
    // reference to world.
    FakeGroupServices services{world};
    GroupFlagsPanel* panel = nullptr;
    GroupFixture()
    {
        // The table is reached through a global accessor and may already hold the row key from an
        // earlier fixture, so the lookup avoids defining it twice.
        if (MasterProperty* table = MasterProperty::Get())
            if (table->FindDefinition(GroupFlagsPanel::kRowKey) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(GroupFlagsPanel::kRowKey, PropertyType::UInt32));
        // Both registrations come before Build, which creates the panel and its lists from their
        // class ids.
        RegisterControlElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
        ElementDesc desc = uitest::MakeDesc(0x7D10, GroupFlagsPanel::kClassId, 0, 0, 300, 200);
        for (UIElementID id : {GroupFlagsPanel::kListA, GroupFlagsPanel::kListB, GroupFlagsPanel::kListC})
            desc.AddChild(uitest::MakeDesc(id, 7, 0, 0, 100, 100));
        panel = dynamic_cast<GroupFlagsPanel*>(world.Build(desc));
        // A failed build leaves panel null, so a test has to assert it before calling Keys or the
        // panel itself.
        if (panel != nullptr) panel->SetServices(&services);
    }
    // Returns the keys in row order, so a comparison checks the order as well as the content. A
    // missing list reads as an empty one.
    std::vector<DID> Keys(int which) const
    {
        std::vector<DID> out;
        UIElement_ListBox* list = panel->GetList(which);
        for (std::int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) {
            DataID id;
            list->GetItem(i)->GetDataIDProperty(GroupFlagsPanel::kRowKey, id);
            out.push_back(id.did);
        }
        return out;
    }
};

TEST(GroupFlagsPanelTest, aFlagSetReadsAsTheNumbersOfItsBits)
{
    struct Case {
        std::uint32_t flags;
        std::vector<std::uint32_t> numbers;
    };
    // Numbers count from 1, not 0: 0x5 has bits 0 and 2 set and gives 1 and 3. 0x80000001 covers
    // both ends of the 32 bits, and no flags give an empty list.
    for (const Case& c : {Case{0x4, {3}}, Case{0x5, {1, 3}}, Case{0, {}}, Case{0x80000001u, {1, 32}}})
        EXPECT_EQ(GroupFlagNumbers(c.flags), c.numbers) << std::hex << c.flags;
}

TEST(GroupFlagsPanelTest, listBShowsTheReferencesFlagsAndWhetherEveryMemberLiesWithin)
{
    GroupFixture f;
    ASSERT_NE(f.panel, nullptr);
    ASSERT_NE(f.panel->GetList(1), nullptr);
    // kPlayer is the reference the others are measured against. For key A, 0x1 and 0x2 both fit
    // into 0x3. For key B, kOther's 0x2 is not part of 0x1. For key C the reference has 0, so
    // kOther's 0x4 brings no row.
    f.panel->SetMemberFlags(kPlayer, {{kKeyA, 0x3}, {kKeyB, 0x1}, {kKeyC, 0}});
    f.panel->SetMemberFlags(kOther, {{kKeyA, 0x1}, {kKeyB, 0x2}, {kKeyC, 0x4}});
    f.panel->SetMemberFlags(kThird, {{kKeyA, 0x2}});
    const auto& combined = f.panel->GetCombined();
    EXPECT_TRUE(combined.at(kKeyA).within) << "members' bits all lie within the reference's";
    EXPECT_FALSE(combined.at(kKeyB).within) << "a bit the reference lacks";
    EXPECT_EQ(f.Keys(1), (std::vector<DID>{kKeyA, kKeyB})) << "a reference flag set of 0 gets no row";
    EXPECT_EQ(f.panel->GetList(1)->GetItem(0)->FindDescendant(GroupFlagsPanel::kStateB)->GetState(),
              GroupFlagsPanel::kWithin);
    EXPECT_EQ(f.panel->GetList(1)->GetItem(1)->FindDescendant(GroupFlagsPanel::kStateB)->GetState(),
              GroupFlagsPanel::kOutside);
    for (std::int32_t i = 0; i < f.panel->GetList(1)->GetItemCount(); ++i)
        EXPECT_NE(f.panel->GetList(1)->GetItem(i)->GetFlags2() & UIElement::kF2MouseEnabled, 0u)
            << "a reference row takes the click that lists its members";

    // List C lists the members holding the chosen key; removing the member that broke key B mends it.
    f.panel->SelectKey(kKeyA);
    // Key A is held by kPlayer with 0x3, kOther with 0x1 and kThird with 0x2, hence three rows,
    // and two once kOther is removed.
    EXPECT_EQ(f.panel->GetList(2)->GetItemCount(), 3);
    f.panel->RemoveMember(kOther);
    EXPECT_TRUE(f.panel->GetCombined().at(kKeyB).within);
    EXPECT_EQ(f.panel->GetList(2)->GetItemCount(), 2);

    // Without a reference the lists stay as they are; a cleared panel empties B and C.
    f.services.reference = kInvalidEntityInstanceID;
    f.panel->SetMemberFlag(kThird, kKeyB, 0x8);
    EXPECT_EQ(f.Keys(1), (std::vector<DID>{kKeyA, kKeyB}));
    f.panel->Clear();
    EXPECT_EQ(f.panel->GetList(1)->GetItemCount(), 0);
    EXPECT_EQ(f.panel->GetList(2)->GetItemCount(), 0);
}

NamedLocation MemberRecord(std::initializer_list<std::pair<DID, std::uint32_t>> flags)
{
    NamedLocation record;
    for (const auto& [key, value] : flags) record.counters.Set(key, value);
    return record;
}

// The group's members arrive as query results (each entry's counters its flag map), as the
// entity's own query, or one member at a time; each brings the combined list up to date.
TEST(GroupFlagsPanelTest, queryResultsAndMemberRecordsBringTheMembersFlags)
{
    GroupFixture f;
    ASSERT_NE(f.panel, nullptr);
    ScriptQueryResult group;
    group.AddEntry(kPlayer, MemberRecord({{kKeyA, 0x3}}));
    group.AddEntry(kOther, MemberRecord({{kKeyA, 0x4}}));
    // Two different notices carry the same payload and must have the same effect. The Clear at the
    // start of each pass keeps the second from succeeding on what the first left behind.
    for (int notice = 0; notice < 2; ++notice) {
        f.panel->Clear();
        if (notice == 0) f.panel->RecvNotice_100001B3(nullptr, &group);
        else f.panel->RecvNotice_10000072(nullptr, &group);
        ASSERT_EQ(f.panel->GetCombined().count(kKeyA), 1u) << notice;
        // kOther's 0x4 is compared with the reference's 0x3. The message counts bits from zero;
        // GroupFlagNumbers would call this one 3.
        EXPECT_FALSE(f.panel->GetCombined().at(kKeyA).within) << "bit 2 lies outside the reference's";
        EXPECT_EQ(f.Keys(1), (std::vector<DID>{kKeyA}));
    }
    // A missing result changes nothing.
    f.panel->RecvNotice_100001B3(nullptr, nullptr);
    EXPECT_EQ(f.Keys(1), (std::vector<DID>{kKeyA}));

    // The entity's notice asks its own query; without an answer nothing changes.
    f.panel->Clear();
    f.panel->RecvNotice_100001F9(nullptr, kOther);
    EXPECT_EQ(f.services.asked, (std::vector<InstanceID>{kOther}));
    EXPECT_TRUE(f.panel->GetCombined().empty());
    f.services.group = &group;
    f.panel->RecvNotice_100001F9(nullptr, kOther);
    EXPECT_EQ(f.Keys(1), (std::vector<DID>{kKeyA}));

    // One member's record replaces that member's flags: within the reference now.
    NamedLocation mended = MemberRecord({{kKeyA, 0x1}, {kKeyB, 0x2}});
    // The record takes the place of kOther's whole map: key A drops from 0x4 to 0x1, which fits
    // into 0x3, and key B arrives with 0x2. Key B then stands in the combined map with a reference
    // of 0, so it still gets no row in list B.
    f.panel->RecvNotice_10000212(nullptr, kOther, &mended);
    EXPECT_TRUE(f.panel->GetCombined().at(kKeyA).within);
    EXPECT_EQ(f.panel->GetCombined().at(kKeyB).reference, 0u) << "the reference lacks key B";
    EXPECT_EQ(f.Keys(1), (std::vector<DID>{kKeyA}));
}

TEST(GroupFlagsPanelTest, ownFlagsOfZeroRemoveTheirRow)
{
    GroupFixture f;
    ASSERT_NE(f.panel, nullptr);
    // While the player is not a group member, own flags must stay in list A and not reach the
    // combined map.
    f.services.member = false;
    f.panel->SetOwnFlags({{kKeyA, 0x1}, {kKeyB, 0}, {kKeyC, 0x4}});
    EXPECT_EQ(f.Keys(0), (std::vector<DID>{kKeyA, kKeyC}));
    f.panel->UpdateOwnFlag(kPlayer, kKeyA, 0);
    EXPECT_EQ(f.Keys(0), (std::vector<DID>{kKeyC}));
    // Key B had no row so far, so its new row goes to the end, after key C, although its id is the
    // lower one.
    f.panel->UpdateOwnFlag(kPlayer, kKeyB, 0x2);
    EXPECT_EQ(f.Keys(0), (std::vector<DID>{kKeyC, kKeyB}));
    EXPECT_TRUE(f.panel->GetCombined().empty()) << "not a group member: no member flags";
    f.services.member = true;
    // Key C already has a row, so it keeps its position while its flags go from 0x4 to 0x6. With
    // membership on, the same call also updates the reference's flags.
    f.panel->UpdateOwnFlag(kPlayer, kKeyC, 0x6);
    EXPECT_EQ(f.Keys(0), (std::vector<DID>{kKeyC, kKeyB}));
    EXPECT_EQ(f.panel->GetCombined().at(kKeyC).reference, 0x6u);
}

TEST(GroupFlagsPanelTest, theOwnFlagsNoticeFillsListAAndASelectionChoosesTheKeyForListC)
{
    GroupFixture f;
    ASSERT_NE(f.panel, nullptr);
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> own(23);
    own.Insert(kKeyA, 0x1);
    own.Insert(kKeyB, 0);
    // The table travels as a NoticeRecord pointer. Sending it, instead of calling the panel, also
    // shows that the panel is registered for this notice.
    ASSERT_TRUE(ECM_Game10::SendNotice_1000022A(reinterpret_cast<NoticeRecord*>(&own)));
    EXPECT_EQ(f.Keys(0), (std::vector<DID>{kKeyA}));

    // Brings one flag set of one member: member, key, flags. The key passes through a signed
    // 32-bit parameter, which 0x7A000201 fits without changing its value.
    f.panel->RecvNotice_1000022C(nullptr, kPlayer, static_cast<std::int32_t>(kKeyA), 0x3);
    f.panel->RecvNotice_1000022C(nullptr, kOther, static_cast<std::int32_t>(kKeyA), 0x1);
    ASSERT_EQ(f.Keys(1), (std::vector<DID>{kKeyA}));
    UIMessage select;
    select.type = GroupFlagsPanel::kSelectMessage;
    select.target = f.panel->GetList(1)->GetItem(0);
    f.panel->HandleMessage(select);
    EXPECT_EQ(f.panel->GetSelectedKey(), kKeyA);
    EXPECT_EQ(f.panel->GetList(2)->GetItemCount(), 2);
    // A selection message without a target means that nothing is chosen, so the key falls back to
    // InvalidDID and list C empties.
    select.target = nullptr;
    f.panel->HandleMessage(select);
    EXPECT_EQ(f.panel->GetSelectedKey(), InvalidDID);
    EXPECT_EQ(f.panel->GetList(2)->GetItemCount(), 0);

    // Takes out kOther alone. kPlayer's 0x3 keeps key A in the combined map, so its size stays 1.
    f.panel->RecvNotice_1000005A(nullptr, kOther);
    EXPECT_EQ(f.panel->GetCombined().size(), 1u);
    f.panel->RecvNotice_100000E0(nullptr);
    EXPECT_EQ(f.panel->GetList(1)->GetItemCount(), 0);
}

} // namespace group_flags_test
