/*
 * Checks how slot keys are packed, how a slot grid files its listed slots under those keys, and
 * how a badge group panel maps keys to badges and hands entries to its partner element. The
 * fixture tests define property types first, build element descriptions by hand, and then drive
 * the resulting element through property sets, notices and messages. Entries pass from the panel
 * into a recording service, whose settable answers steer the panel and whose logs show what it
 * asked for. That service registers itself globally, so it has to stay alive for as long as a
 * panel may call it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "engine/shared/interp/InterpValue.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/entity/badges/BadgeGroupPanel.h"
#include "game/client/ui/blocks/entity/badges/EntityIdBadgeElement.h"
#include "game/client/ui/blocks/entity/badges/PackedKeySlotGrid.h"
#include "game/client/ui/blocks/records/slots/BindingSlotElement.h"
#include "game/client/ui/blocks/records/lists/ScriptQueryRefreshes.h"
#include "support/script/ScriptStubProbe.h"

namespace keyed_panels_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x02000000000000F1ull;
// The badge record ID wraps both the entries of the badge list and the entry notices sent straight
// to the panel, so one struct type serves both kinds of payload.
constexpr PropertyID kBadgeRecord = 0x10009201, kSlotRecord = 0x10009202;

class KeyedPanels : public EntityUIWorld {
protected:
    // The types are declared before a test body builds values with these IDs. A test that uses a
    // further property ID needs it defined here as well.
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(PackedKeySlotGrid::kSlotList, PropertyType::Array);
        DefineProperty(PackedKeySlotGrid::kSlotPlacement, PropertyType::Struct);
        DefineProperty(PackedKeySlotGrid::kSlotX, PropertyType::Int);
        DefineProperty(PackedKeySlotGrid::kSlotT, PropertyType::Int);
        DefineProperty(PackedKeySlotGrid::kSlotKind, PropertyType::Enum);
        DefineProperty(BadgeGroupPanel::kBadgeList, PropertyType::Array);
        DefineProperty(BadgeGroupPanel::kBadgeKey, PropertyType::Bitfield32);
        DefineProperty(BadgeGroupPanel::kBadgeElement, PropertyType::Enum);
        DefineProperty(BadgeGroupPanel::kEntryData, PropertyType::UInt32);
        DefineProperty(BadgeGroupPanel::kEntryValue, PropertyType::Int);
        DefineProperty(kBadgeRecord, PropertyType::Struct);
        DefineProperty(kSlotRecord, PropertyType::Struct);
    }
    // Writes the raw 32-bit word whatever type the property was defined with, so the same helper
    // fills enum, bitfield, integer and data ID members.
    static PropertyValue Member(PropertyID id, std::uint32_t word)
    {
        PropertyValue v(id);
        v.SetInlineWord(word);
        return v;
    }
    // Files each member under its own property ID. An empty member list still gives the record a
    // payload, which the slot test relies on when it adds the placement fields afterwards.
    static PropertyValue Record(PropertyID id, std::initializer_list<PropertyValue> members)
    {
        PropertyValue record(id);
        PropertyPayload* fields = record.MakePayloadUnique();
        for (const PropertyValue& m : members) fields->SetMember(m.GetPropertyID(), m);
        return record;
    }
};

// Column and row are one-based. The key is ((t - 1) << 5 | (x - 1)) << 22 | g, so x = 3, t = 4, g
// = 7 gives ((3 << 5) | 2) << 22 | 7. With x and t both 0, each subtraction wraps to 0xFFFFFFFF,
// and shifting left by 22 leaves 0xFFC00000.
TEST(PackedSlotKeys, packTheKindUnderTheColumnAndRowInUnsignedArithmetic)
{
    struct Case {
        std::int32_t x, t;
        std::uint32_t g, key;
    } cases[] = {{1, 1, 5, 5u},
                 {2, 1, 5, (1u << 22) | 5u},
                 {1, 2, 0, 1u << 27},
                 {3, 4, 7, (((3u << 5) | 2u) << 22) | 7u},
                 {0, 0, 0, 0xFFC00000u}}; // absent x and t wrap, as unsigned words do
    for (const Case& c : cases) EXPECT_EQ(PackedKeySlotGrid::PackKey(c.x, c.t, c.g), c.key) << c.x << " " << c.t;
}

TEST_F(KeyedPanels, theSlotGridKeysEachListedSlotResetsItAndALaterSlotWithTheSameKeyReplacesTheEarlier)
{
    ElementDesc desc = Desc(0x100, PackedKeySlotGrid::kClassId, 200, 100);
    // The first and third slots share x, t and g and therefore both pack to key 5. The second
    // differs in its column alone and packs to (1 << 22) | 5.
    struct Slot {
        UIElementID id;
        std::int32_t x, t;
        std::uint32_t g;
    } slots[] = {{0x201, 1, 1, 5}, {0x202, 2, 1, 5}, {0x203, 1, 1, 5}};
    for (const Slot& s : slots) {
        ElementDesc slot = Desc(s.id, PackedKeySlotGrid::kSlotClass, 10, 10);
        PropertyValue placement = Record(PackedKeySlotGrid::kSlotPlacement, {});
        // The fields go into the payload of this placement value, so they must be set before the
        // value is stored in the slot's properties.
        PropertyPayload* fields = placement.MakePayloadUnique();
        PropertyValue x(PackedKeySlotGrid::kSlotX), t(PackedKeySlotGrid::kSlotT);
        x.SetInt(s.x);
        t.SetInt(s.t);
        fields->SetMember(PackedKeySlotGrid::kSlotX, x);
        fields->SetMember(PackedKeySlotGrid::kSlotT, t);
        fields->SetMember(PackedKeySlotGrid::kSlotKind, Member(PackedKeySlotGrid::kSlotKind, s.g));
        slot.properties.Set(placement);
        desc.AddChild(slot);
    }
    desc.AddChild(Desc(0x204, 14, 10, 10)); // listed, but not a slot
    auto* grid = Build<PackedKeySlotGrid>(desc);
    ASSERT_NE(grid, nullptr);
    PropertyValue list(PackedKeySlotGrid::kSlotList);
    // The list order matters, because 0x203 has to come after 0x201 to take over key 5. The last
    // ID, 0x999, belongs to no child and checks that an unresolved entry is passed over.
    for (UIElementID id : {0x201u, 0x202u, 0x203u, 0x204u, 0x999u})
        list.Append(Member(BadgeGroupPanel::kBadgeElement, id));
    grid->SetProperty(list);
    // Five entries leave two slots: 0x204 has another class, 0x999 finds no element, and 0x201 and
    // 0x203 share one key.
    EXPECT_EQ(grid->GetSlotCount(), 2u);
    EXPECT_EQ(grid->FindSlot(5u), grid->FindDescendant(0x203)) << "the later slot replaces the earlier";
    EXPECT_EQ(grid->FindSlot((1u << 22) | 5u), grid->FindDescendant(0x202));
    // 0x201 is no longer reachable by key, yet it was still hidden. The reset therefore applies to
    // a listed slot even when a later one displaces it.
    EXPECT_FALSE(grid->FindDescendant(0x201)->IsVisible()) << "each listed slot is reset";
    auto* reset = dynamic_cast<BindingSlotElement*>(grid->FindDescendant(0x202));
    ASSERT_NE(reset, nullptr);
    EXPECT_FALSE(reset->IsShown());
    EXPECT_TRUE(reset->IsBlockApplied());
    // An element of another class keeps its visibility although the list names it, so the reset
    // touches slots alone.
    EXPECT_TRUE(grid->FindDescendant(0x204)->IsVisible());
    delete grid;
}

// Installs itself as the global badge group service on construction and clears that pointer on
// destruction. Two instances alive at once would conflict: the later one takes over, and whichever
// dies first leaves no service set.
class RecordingGroupServices final : public BadgeGroupServices {
public:
    RecordingGroupServices() { SetBadgeGroupServices(this); }
    ~RecordingGroupServices() override { SetBadgeGroupServices(nullptr); }
    // Logs the call before answering, so a refused check still appears in the log. The flag
    // separates entries that came by notice from those offered directly.
    bool CheckEntry(InstanceID, DID data, const PropertyValue&, bool fromNotice) override
    {
        checked.push_back({data, fromNotice});
        return accept;
    }
    // Logs the attempt even when it reports failure, so the log counts entries that reached this
    // step and not entries that were taken.
    bool ApplyEntry(UIElement&, InstanceID, DID data, const PropertyValue&, bool) override
    {
        applied.push_back(data);
        return applies;
    }
    void FillPartner(UIElement&) override { ++fills; }
    // A factor of 1.5 makes the amount differ from the key while staying exact in floating point
    // for small keys: key 3 gives 4.5. The defaulted equality can then compare amounts without a
    // tolerance.
    float ValueForEntry(std::uint32_t key) override { return static_cast<float>(key) * 1.5f; }
    void ApplyEntryValue(UIElement&, std::int32_t key, std::int32_t second, bool flag, float amount) override
    {
        entryValues.push_back({key, second, flag, amount});
    }
    struct EntryValue {
        std::int32_t key, second;
        bool flag;
        float amount;
        bool operator==(const EntryValue&) const = default;
    };
    std::vector<EntryValue> entryValues;
    std::vector<std::pair<DID, bool>> checked;
    std::vector<DID> applied;
    // By default an entry passes the check but is not applied, which is the case where the partner
    // refuses it. Tests flip these flags between calls to reach the other outcomes.
    bool accept = true, applies = false;
    int fills = 0;
};

class BadgeGroup : public KeyedPanels {
protected:
    // Builds a panel with two badges, one plain child and one partner, plus list entries that
    // cover the incomplete cases. The caller receives a raw pointer and deletes the panel before
    // the test ends, while the fixture's services still exist.
    BadgeGroupPanel* Make()
    {
        ElementDesc desc = Desc(0x100, BadgeGroupPanel::kClassId, 200, 100);
        PropertyValue list(BadgeGroupPanel::kBadgeList);
        list.Append(Record(kBadgeRecord, {Member(BadgeGroupPanel::kBadgeKey, 3), Member(BadgeGroupPanel::kBadgeElement, 0x301)}));
        list.Append(Record(kBadgeRecord, {Member(BadgeGroupPanel::kBadgeKey, 0), Member(BadgeGroupPanel::kBadgeElement, 0x302)}));
        list.Append(Record(kBadgeRecord, {Member(BadgeGroupPanel::kBadgeKey, 4)})); // no element: skipped
        list.Append(Member(BadgeGroupPanel::kBadgeElement, 0x301));                // not a record
        desc.properties.Set(list);
        desc.AddChild(Desc(0x301, EntityIdBadgeElement::kClassId, 10, 10));
        desc.AddChild(Desc(0x302, EntityIdBadgeElement::kClassId, 10, 10));
        desc.AddChild(Desc(0x303, 14, 10, 10));
        desc.AddChild(Desc(0x304, BadgeGroupPanel::kPartnerClass, 50, 50));
        return Build<BadgeGroupPanel>(desc, ui->World().Root());
    }
    RecordingGroupServices services;
    ScriptCallRecorder scripts;
};

TEST_F(BadgeGroup, recordsMapKeysToBadgesOnlyWhenBothAreSetAndThePanelStartsHiddenWithItsPartner)
{
    PlayerEnters(kPlayer);
    auto* panel = Make();
    ASSERT_NE(panel, nullptr);
    // Lookups work in both directions, and 0 means not found in each. That is why key 0 cannot
    // stand for a real mapping: 0x302 would look the same as an unmapped badge.
    EXPECT_EQ(panel->FindBadge(3), 0x301u);
    EXPECT_EQ(panel->FindKey(0x301), 3u);
    EXPECT_EQ(panel->FindKey(0x302), 0u) << "key 0 resets the badge but maps nothing";
    EXPECT_EQ(panel->FindBadge(4), 0u);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(panel->GetPartner(), panel->FindDescendant(0x304));
    EXPECT_FALSE(panel->GetPlayerFlagged());
    delete panel;
}

TEST_F(BadgeGroup, anOfferTheHiddenPanelsPartnerRefusesHidesThePartnerAgainAndOneItTakesShowsThePanel)
{
    PlayerEnters(kPlayer);
    auto* panel = Make();
    ASSERT_NE(panel, nullptr);
    PropertyValue none;
    // The first offer passes the check and then fails to apply, so the partner is shown and filled
    // before being hidden again.
    panel->OfferEntry(kPlayer, 0x41000001, none);
    EXPECT_EQ(services.fills, 1) << "a hidden panel shows and fills its partner first";
    EXPECT_FALSE(panel->GetPartner()->IsVisible()) << "refused: the partner hides again";
    EXPECT_FALSE(panel->IsVisible());
    services.applies = true;
    panel->OfferEntry(kPlayer, 0x41000002, none);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(panel->GetPartner()->IsVisible());
    // With the check refusing, the panel calls a script instead of going on to apply. The applied
    // log stays at the two earlier offers, one refused by the partner and one taken.
    services.accept = false;
    panel->OfferEntry(kPlayer, 0x41000003, none);
    EXPECT_EQ(scripts.calledId, 0x010C0001u);
    ASSERT_FALSE(scripts.pushed.empty());
    EXPECT_EQ(services.applied.size(), 2u) << "a refused check applies nothing";
    // The first notice argument selects the panel to close. An ID that is not this panel's is
    // ignored, while 0 closes it along with its partner.
    ECM_Game06::SendNotice_1000004D(0x999, 0);
    EXPECT_TRUE(panel->IsVisible()) << "another panel's close request";
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(panel->GetPartner()->IsVisible());
    delete panel;
}

TEST_F(BadgeGroup, anEntryNoticeNeedsItsDataIdAndOneFromASourceObjectIsRefused)
{
    PlayerEnters(kPlayer);
    auto* panel = Make();
    ASSERT_NE(panel, nullptr);
    int sourceObject = 0;
    // A non-null source object ends the handling with one script call, before the service is asked
    // anything, even though the data ID is present.
    panel->OnEntryNotice(kPlayer, Record(kBadgeRecord, {Member(BadgeGroupPanel::kEntryData, 0x41000005)}), &sourceObject);
    EXPECT_EQ(scripts.calls, 1u);
    EXPECT_TRUE(services.checked.empty());
    panel->OnEntryNotice(kPlayer, Record(kBadgeRecord, {Member(BadgeGroupPanel::kEntryValue, 2)}), nullptr);
    EXPECT_TRUE(services.checked.empty()) << "no data id: nothing";
    panel->OnEntryNotice(kPlayer, Member(BadgeGroupPanel::kEntryData, 0x41000005), nullptr);
    EXPECT_TRUE(services.checked.empty()) << "not a collection";
    panel->OnEntryNotice(kPlayer, Record(kBadgeRecord, {Member(BadgeGroupPanel::kEntryData, 0x41000005)}), nullptr);
    // The size is asserted first because the next line indexes the log.
    ASSERT_EQ(services.checked.size(), 1u);
    EXPECT_EQ(services.checked[0], (std::pair<DID, bool>{0x41000005, true}));
    EXPECT_EQ(services.applied, (std::vector<DID>{0x41000005}));
    delete panel;
}

// The data objects an item request loads: every object is a plain one (no bundle).
class PlainObjects final : public ScriptQueryServices {
public:
    PlainObjects() { SetScriptQueryServices(this); }
    ~PlainObjects() override { SetScriptQueryServices(nullptr); }
    bool LoadObject(DID object, PropertyCollection&) override { return object != InvalidDID; }
};

TEST_F(BadgeGroup, anItemsRequestOffersItsObjectWithTheItemsValueUnlessRequestsAreSuppressed)
{
    PlayerEnters(kPlayer);
    auto* panel = Make();
    ASSERT_NE(panel, nullptr);
    PlainObjects objects;
    PropertyValue carried = Member(BadgeGroupPanel::kEntryValue, 5);
    panel->SetRequestsSuppressed(true);
    // The same notice is sent while suppressed and again afterwards. The log ends with a single
    // entry for 0x41000007, so a suppressed request is dropped and not queued for later.
    ECM_Game15::SendNotice_100001AF(kInvalidEntityInstanceID, 0x41000007, &carried);
    EXPECT_TRUE(services.checked.empty());
    panel->SetRequestsSuppressed(false);
    ECM_Game15::SendNotice_100001AF(kInvalidEntityInstanceID, 0x41000007, &carried);
    ECM_Game15::SendNotice_100001AF(kInvalidEntityInstanceID, 0x41000008, nullptr);
    // Both entries carry false, unlike those arriving through the entry notice. A null carried
    // value does not stop the second object from being offered.
    EXPECT_EQ(services.checked, (std::vector<std::pair<DID, bool>>{{0x41000007, false}, {0x41000008, false}}));
    delete panel;
}

TEST_F(BadgeGroup, thePartnerButtonsShowOrHideThePartnerAndABadgesEntryMessageHandsItsKeyToThePartner)
{
    PlayerEnters(kPlayer);
    auto* panel = Make();
    ASSERT_NE(panel, nullptr);
    const auto send = [&](std::uint32_t type, UIElementID target) {
        UIMessage message;
        message.type = type;
        message.targetId = target;
        panel->HandleMessage(message);
    };
    send(kAttachSelect, kShowPartnerButton);
    EXPECT_EQ(services.fills, 1);
    EXPECT_TRUE(panel->GetPartner()->IsVisible());
    send(kAttachEntry, 0x301);
    send(kAttachEntry, 0x303); // no badge key
    using Value = RecordingGroupServices::EntryValue;
    // Badge 0x301 maps to key 3, so the service is asked for 3 * 1.5 = 4.5 and receives that
    // amount. Element 0x303 has no key and adds no record.
    EXPECT_EQ(services.entryValues, (std::vector<Value>{{3, 0, true, 4.5f}}));
    // The panel starts hidden and showing the partner does not reveal it, so it is made visible
    // here to give the hide button something to change.
    panel->SetVisible(true);
    send(kAttachSelect, kHidePanelButton);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(panel->GetPartner()->IsVisible());
    delete panel;
}

} // namespace keyed_panels_test
