// The vendor family's test set-up: a host whose window class builds the vendor, trader and item
// notice windows with the children their classes look up, rows built in code, a trigger
// scheduler for the range watches, a local player, and scripts that answer from fields and
// record what they were handed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/items/vendor/VendorScripts.h"
#include "shell/client/TriggerScheduler.h"
#include "support/gameui/GameUITestKit.h"

namespace vendortest {

inline constexpr std::uint32_t kButton = 9, kText = 16, kPlain = 14, kMenu = 4, kList = 7, kTree = 10, kTabs = 8,
                               kItemSlot = 0x10000081, kRecordView = 0x10000063, kOptionRow = 0x10000147;
inline constexpr DID kRowLayout = 0x21000001;

// Describes one element by value: its id, its type number and the elements nested under it.
// Because children defaults to empty, a leaf is written with two values and a whole window as one
// nested brace list.
struct Node {
    UIElementID id;
    std::uint32_t type;
    std::vector<Node> children = {};
};

// Nearly every answer comes from a public field that a test sets beforehand, and the actions
// append their arguments to public vectors that it reads afterwards. The constructor installs the
// object as the current VendorScripts and the destructor installs null rather than an earlier
// instance, so the lifetimes of two of these must not overlap.
class RecordingVendorScripts : public VendorScripts {
public:
    RecordingVendorScripts() { VendorScripts::Set(this); }
    ~RecordingVendorScripts() override { VendorScripts::Set(nullptr); }

    bool HasLocalPlayer() override { return player; }
    // Any id counts as live except the invalid one and kDeadEntity, so tests can make up entity
    // ids without registering them.
    bool IsLive(InstanceID id) override { return id != kInvalidEntityInstanceID && id != kDeadEntity; }
    std::uint32_t PlayerCurrency() override { return currency; }
    // A stored false differs from no entry: the caller's fallback is returned until a test or
    // SetPlayerBool puts the id in the map, and again after RemovePlayerProperty erases it.
    bool PlayerBool(PropertyID id, bool fallback) override
    {
        const auto found = bools.find(id);
        return found != bools.end() ? found->second : fallback;
    }
    void SetPlayerBool(PropertyID id, bool value) override { bools[id] = value; }
    void RemovePlayerProperty(PropertyID id) override { bools.erase(id); }
    // The property asked for is ignored; the answer depends on the entity alone.
    bool EntityHas(InstanceID id, PropertyID) override { return id == offersTarget; }
    bool IsWorn(InstanceID item) override { return item == wornItem; }
    StringInfo EntityName(InstanceID) override
    {
        StringInfo name;
        name.SetLiteral(RefWString::FromCString(candidateName.c_str()), false);
        return name;
    }
    // Each call is counted, even when the answer is InvalidDID, which lets a test tell a
    // remembered id from a repeated lookup.
    DID AltCurrency() override
    {
        ++altLookups;
        return altCurrency;
    }
    std::uint32_t AltCurrencyBalance(DID) override { return altBalance; }
    // Being a key is enough: a group mapped to an empty record list is still listed.
    // ExchangePage::Open relies on this with {1, {}}.
    bool GroupListed(std::uint32_t group) override { return listedGroups.count(group) != 0; }
    std::vector<DID> GroupRecords(std::uint32_t group) override
    {
        const auto found = listedGroups.find(group);
        return found != listedGroups.end() ? found->second : std::vector<DID>{};
    }
    VendorCounts Holdings() override { return held; }
    // A record without an entry belongs to group 0.
    std::uint32_t RecordGroup(DID record) override
    {
        const auto found = groups.find(record);
        return found != groups.end() ? found->second : 0;
    }
    // The group equal to unnamedGroup gets an empty StringInfo and the others share one literal
    // name, so a test can single out one group as nameless.
    StringInfo GroupName(std::uint32_t group) override
    {
        StringInfo name;
        if (group != unnamedGroup) name.SetLiteral(RefWString::FromCString(u"group"), false);
        return name;
    }
    // The first entry for the record decides, and a record absent from held counts as 0, the same
    // answer as one listed with a count of 0.
    std::uint32_t HeldCount(DID record) override
    {
        for (const auto& [id, count] : held)
            if (id == record) return count;
        return 0;
    }
    // The same exchangeOffer is returned whatever the target and group are; the question itself is
    // kept in offersAsked, which stays empty as long as no page has asked.
    bool ExchangeOffer(InstanceID target, std::uint32_t group, VendorExchangeOffer& out) override
    {
        offersAsked.emplace_back(target, group);
        out = exchangeOffer;
        return true;
    }
    void Exchange(InstanceID target, const VendorCounts& items, bool) override { exchanges.emplace_back(target, items); }
    // Hands out the items without their prices and appends to the caller's list without clearing
    // it. A caller gets the price of each item separately through SellPrice.
    bool SellableItems(std::vector<InstanceID>& out) override
    {
        ++sellableAsked;
        for (const auto& [item, price] : sellable) out.push_back(item);
        return true;
    }
    // An item missing from sellable returns false and leaves out untouched, while one priced {0,
    // 3} still returns true. Whether a primary price of 0 is acceptable is thus left to the
    // caller.
    bool SellPrice(InstanceID item, VendorPrice& out) override
    {
        for (const auto& [id, price] : sellable)
            if (id == item) {
                out = price;
                return true;
            }
        return false;
    }
    // One item, stackItem, has quantities to choose from. The false for the others is what lets a
    // sale go straight to its confirmation.
    bool QuantityOptions(InstanceID item, std::vector<IdWordsRecord>& out) override
    {
        if (item != stackItem) return false;
        out = quantityOptions;
        return true;
    }
    bool SellNeedsWarning(InstanceID) override { return false; }
    void Sell(InstanceID item, InstanceID target, std::uint32_t count, bool) override
    {
        sales.push_back({item, target, count});
    }
    std::vector<DID> BrowseRecords() override { return browseRecords; }
    // A record listed in browseRecords but absent from browseRows returns false, which is how a
    // test sets up a record that must not get a row.
    bool BrowseRecordRow(DID record, StringInfo& text, std::uint32_t& category) override
    {
        const auto found = browseRows.find(record);
        if (found == browseRows.end()) return false;
        text.SetLiteral(RefWString::FromCString(found->second.first.c_str()), false);
        category = found->second.second;
        return true;
    }
    StringInfo CategoryName(std::uint32_t) override { return StringInfo(); }
    StringInfo ItemName(DID) override { return StringInfo(); }
    DID GroupImage(std::uint32_t) override { return InvalidDID; }
    VendorReward BrowseReward(DID record) override
    {
        const auto found = rewards.find(record);
        return found != rewards.end() ? found->second : VendorReward{};
    }
    // False means that the record has no cost entry, which differs from an entry whose costs are
    // all left at their defaults.
    bool RecordCosts(DID record, VendorRecordCosts& out) override
    {
        const auto found = costs.find(record);
        if (found == costs.end()) return false;
        out = found->second;
        return true;
    }
    void Purchase(DID record, const std::vector<DID>& payment) override { purchases.emplace_back(record, payment); }
    // Keeps the low byte, so 0x610000A1 would give 0xA1, which is 161.
    std::uint32_t RecordNumber(DID record) override { return record & 0xFF; }
    void UseRecord(DID record) override { used.push_back(record); }
    bool TraderItems(std::vector<InstanceID>& out) override
    {
        out = traderItems;
        return true;
    }
    // Every item has the same price here, so tests of the trader tell items apart by id and not by
    // price.
    bool TraderPrice(InstanceID, VendorPrice& out) override
    {
        out = {5, 1};
        return true;
    }
    // Being a key of accepted decides; the bool stored with it is not read.
    bool TraderAccepts(InstanceID item) override { return accepted.count(item) != 0; }
    void TraderAct(InstanceID item, InstanceID target, bool) override { traderActs.emplace_back(item, target); }
    bool OfferCandidates(std::vector<InstanceID>& out) override
    {
        out = candidates;
        return true;
    }
    bool OfferPrice(InstanceID, VendorPrice& out) override
    {
        out = {3, 0};
        return true;
    }
    std::uint32_t OfferTextLimit() override { return textLimit; }
    bool SendOffer(InstanceID candidate, InstanceID target, bool, bool, const std::u16string& text, bool) override
    {
        offers.push_back({candidate, target, text});
        return true;
    }
    // Reads the same options list as DetailOptions, so a test that fills it sets the answers of
    // both.
    bool ChoiceOptions(InstanceID, std::int32_t, std::int32_t, std::vector<IdWordsRecord>& out) override
    {
        out = options;
        return true;
    }
    bool ChoiceCurrent(std::int32_t, IdWordsRecord&) override { return false; }
    StringInfo OptionText(std::uint32_t) override { return StringInfo(); }
    void ItemAction(InstanceID item, std::uint32_t value) override { itemActions.emplace_back(item, value); }
    bool DetailsUseTasks(InstanceID) override { return useTasks; }
    bool DetailTasks(InstanceID, std::vector<PropertyValue>& out) override
    {
        out = tasks;
        return true;
    }
    bool DetailOptions(InstanceID, std::int32_t, std::vector<IdWordsRecord>& out) override
    {
        out = options;
        return true;
    }
    void SetProgramFilterText(const RefWString& text) override { filterText.assign(text.CStr(), text.Length()); }
    void WindowScript(std::int32_t value) override { windowScripts.push_back(value); }
    void PlayReadySound() override { ++readySounds; }
    // The id follows from the number of dialogs shown so far: the first gets 101, the second 102.
    // It is therefore never 0, the value CloseDialog treats as no dialog.
    std::uint32_t ShowDialog(const PropertyCollection& description) override
    {
        dialogs.push_back(description);
        return static_cast<std::uint32_t>(dialogs.size()) + 100;
    }
    // A request of 0 is dropped, so closedDialogs holds real requests and a page that had nothing
    // open leaves no trace.
    void CloseDialog(std::uint32_t request) override
    {
        if (request != 0) closedDialogs.push_back(request);
    }

    static constexpr InstanceID kDeadEntity = 0x03000000000000DDull;
    bool player = true;
    std::uint32_t currency = 1000, altBalance = 0;
    DID altCurrency = InvalidDID;
    int altLookups = 0;
    std::map<PropertyID, bool> bools;
    InstanceID offersTarget = kInvalidEntityInstanceID, wornItem = kInvalidEntityInstanceID,
               stackItem = kInvalidEntityInstanceID;
    std::u16string candidateName = u"Lantern";
    std::map<std::uint32_t, std::vector<DID>> listedGroups;
    VendorCounts held;
    std::map<DID, std::uint32_t> groups;
    std::uint32_t unnamedGroup = 0xFFFFFFFF;
    VendorExchangeOffer exchangeOffer;
    std::vector<std::pair<InstanceID, std::uint32_t>> offersAsked;
    std::vector<std::pair<InstanceID, VendorCounts>> exchanges;
    std::vector<std::pair<InstanceID, VendorPrice>> sellable;
    int sellableAsked = 0;
    std::vector<IdWordsRecord> quantityOptions, options;
    struct Sale {
        InstanceID item, target;
        std::uint32_t count;
        // The defaulted comparison lets a test check item, target and count of a sale in a single
        // EXPECT_EQ.
        bool operator==(const Sale&) const = default;
    };
    std::vector<Sale> sales;
    std::vector<DID> browseRecords;
    std::map<DID, std::pair<std::u16string, std::uint32_t>> browseRows;
    std::map<DID, VendorRecordCosts> costs;
    std::map<DID, VendorReward> rewards;
    std::vector<std::pair<DID, std::vector<DID>>> purchases;
    std::vector<DID> used;
    std::vector<InstanceID> traderItems, candidates;
    std::map<InstanceID, bool> accepted;
    std::vector<std::pair<InstanceID, InstanceID>> traderActs;
    std::uint32_t textLimit = 32;
    struct Offer {
        InstanceID candidate, target;
        std::u16string text;
    };
    std::vector<Offer> offers;
    std::vector<std::pair<InstanceID, std::uint32_t>> itemActions;
    std::vector<std::int32_t> windowScripts;
    int readySounds = 0;
    std::u16string filterText;
    bool useTasks = false;
    std::vector<PropertyValue> tasks;
    std::vector<PropertyCollection> dialogs;
    std::vector<std::uint32_t> closedDialogs;
};

// Builds the windows the classes ask the host for, and every row in code.
class VendorHost : public UIMainFramework, public vendorrows::VendorRowFactory {
public:
    explicit VendorHost(uitest::UIWorld& world);
    ~VendorHost() override;
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override;
    // Clears the caller's pointer and reports 0; the element is not freed here, so pointers held
    // elsewhere are not affected by this call.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    UIElement* FromLayout(DID layout, UIElementID id) override;
    UIElement* FromMappedLayout(std::uint32_t layoutKey, UIElementID id) override;

    // Both maps hold descriptions, not built elements, keyed by element id. They are public so
    // that a test can change a window or a row before it is asked for.
    std::map<UIElementID, Node> windows;
    std::map<UIElementID, Node> rows;

private:
    UIElement* BuildNode(const Node& node);
    // Held by reference, so the world must outlive the host.
    uitest::UIWorld& m_world;
};

// Gives each test its own notice sources, interface world, scripts and host, plus short helpers
// for sending messages and finding elements.
class VendorFixture : public ::testing::Test {
protected:
    VendorFixture();
    ~VendorFixture() override;

    static void Define(std::initializer_list<std::pair<PropertyID, PropertyType>> ids);
    static int Click(UIMessageHandler& handler, UIElement* target);
    static int Send(UIMessageHandler& handler, std::uint32_t type, UIElement* target, std::uintptr_t param = 0);
    // A null root gives null, so the result of one lookup can be passed to the next without a
    // check between them.
    static UIElement* Find(UIElement* root, UIElementID id) { return root != nullptr ? root->FindDescendant(id) : nullptr; }
    // Sets id1 alone. In the quantity window that is the number sold: choosing Entry(7) ends in a
    // sale of 7.
    static IdWordsRecord Entry(std::uint32_t value)
    {
        IdWordsRecord entry;
        entry.id1 = value;
        return entry;
    }

    static constexpr InstanceID kVendor = 0x0300000000000041ull, kOtherVendor = 0x0300000000000042ull,
                                kItemA = 0x0500000000000001ull, kItemB = 0x0500000000000002ull,
                                kItemC = 0x0500000000000003ull;

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse: host takes its world from ui, so ui must come first, and scripts is installed
    // before host exists and removed after it is gone.
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld ui;
    RecordingVendorScripts scripts;
    VendorHost host{ui.World()};
};

} // namespace vendortest
