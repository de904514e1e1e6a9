// The store tests' world: a host that builds the store window and the quantity prompt from
// plain descriptions, and scripts that answer from tables and record what was asked.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/store/QuantityPromptController.h"
#include "game/client/ui/items/store/StoreScripts.h"
#include "game/client/ui/items/store/StoreWindowController.h"
#include "support/gameui/GameUITestKit.h"

namespace storetest {

// A host that makes a window's tree from the description the test gives for its (layout key,
// root element id), and nothing for any other; it keeps the trees (the world frees them).
class LayoutHost final : public UIMainFramework {
public:
    using Describe = std::function<bool(std::uint32_t layoutKey, UIElementID id, ElementDesc& root)>;
    // The host keeps a reference to the world, not a copy, so the world has to outlive it. The
    // callable is moved in and then run again on each create request, so one that captures test
    // locals by reference needs them alive for as long as windows are being made.
    LayoutHost(uitest::UIWorld& world, Describe describe) : m_world(world), m_describe(std::move(describe)) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // The description starts out as a 400 by 300 root that already carries the requested id,
        // so the callable only has to add children or change what differs. When it returns false,
        // whatever it wrote to the root is dropped, nothing is built and the caller gets null.
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 400, 300);
        return m_describe(layoutKey, id, root) ? m_world.Build(root) : nullptr;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Only the caller's pointer is cleared; the element stays in the world's tree. A test that
        // kept its own pointer to the window can still look at it after the controller has let go.
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
    Describe m_describe;
};

// The player's and the NPC's properties the store reads.
inline void AddStoreProperties()
{
    MasterProperty* table = MasterProperty::Get();
    // Without a master property table this returns quietly and adds nothing, so the property world
    // has to be set up before the call; otherwise the missing definitions only show later, when
    // the store reads them.
    if (table == nullptr) return;
    const std::pair<PropertyID, PropertyType> properties[] = {
        {0x1000129E, PropertyType::Bool}, {0x10000DFD, PropertyType::Int},  {0x10000B39, PropertyType::Int},
        {0x100010BF, PropertyType::Int},  {0x10000065, PropertyType::Enum}, {0x10000501, PropertyType::Enum},
        {0x10000040, PropertyType::Bool}, {0x10001997, PropertyType::Bool}, {0x100016FA, PropertyType::Bool}};
    for (const auto& [id, type] : properties) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// Builds fixed trees for two windows, the quantity prompt and the store, chosen by layout key and
// root id together. The two flags are read while the tree is being built, so a test sets them
// before the window is created; changing them later does not alter a window that already exists.
class StoreHost final : public UIMainFramework {
public:
    explicit StoreHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        using Q = QuantityPromptController;
        // Both the key and the id must match. The right key with another id falls through to the
        // store check and, failing that too, to the null at the end.
        if (layoutKey == Q::kLayoutKey && id == Q::kWindow) {
            ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 300, 200);
            root.AddChild(uitest::MakeDesc(Q::kOk, 9, 0, 0, 60, 20));
            root.AddChild(uitest::MakeDesc(Q::kEdit, 16, 0, 0, 60, 20));
            return m_world.Build(root);
        }
        using S = StoreWindowController;
        if (layoutKey == S::kLayoutKey && id == S::kWindow) {
            ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 400, 300);
            // The goods page and its button are part of every store window; only the list inside
            // the page depends on a flag. With the flag off, the controller meets a page that has
            // no list.
            ElementDesc goods = uitest::MakeDesc(0x10000BBD, 14, 0, 0, 400, 300);
            goods.AddChild(uitest::MakeDesc(0x10000BAF, 9, 0, 0, 60, 20));
            if (withGoodsList) {
                ElementDesc frame = uitest::MakeDesc(0x10000BAD, 14, 0, 30, 400, 200);
                // The list id 0x10000BCA is used again under the returns page's frame. With both
                // flags on, a search for it from the window root is ambiguous, so it has to be
                // looked up beneath its own frame, 0x10000BAD here or 0x10000BA7 for returns.
                frame.AddChild(uitest::MakeDesc(0x10000BCA, 10, 0, 0, 400, 200));
                goods.AddChild(frame);
            }
            root.AddChild(goods);
            if (withReturnsPage) {
                ElementDesc returns = uitest::MakeDesc(0x10000BBC, 14, 0, 0, 400, 300);
                ElementDesc frame = uitest::MakeDesc(0x10000BA7, 14, 0, 30, 400, 200);
                frame.AddChild(uitest::MakeDesc(0x10000BCA, 10, 0, 0, 400, 200));
                returns.AddChild(frame);
                returns.AddChild(uitest::MakeDesc(0x10000BA8, 9, 0, 0, 60, 20));
                root.AddChild(returns);
            }
            // All four tabs are added whatever the flags say, so the returns tab is there even
            // when the returns page is not.
            for (UIElementID tab : {S::kTabGoods, S::kTabReturns, S::kTabOwnItems, S::kTabContainer})
                root.AddChild(uitest::MakeDesc(tab, 14, 0, 0, 40, 20));
            return m_world.Build(root);
        }
        return nullptr;
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

    // The goods page gets its tree list (the rows then live in it).
    bool withGoodsList = false;
    // The returns page, with its list and its take-back button.
    bool withReturnsPage = false;

private:
    uitest::UIWorld& m_world;
};

// Stands in for the store's scripts: the constructor installs the object as the current
// StoreScripts and the destructor sets that to null instead of restoring an earlier one. Keep one
// alive at a time, since destroying a second would leave none installed while the first still
// exists. Answers are read from the public tables at each call, so a test can change them between
// steps.
struct FakeStoreScripts final : StoreScripts {
    explicit FakeStoreScripts(uitest::UIWorld& world) : m_world(world) { StoreScripts::Set(this); }
    ~FakeStoreScripts() override { StoreScripts::Set(nullptr); }

    bool GoodsList(InstanceID, std::vector<DID>& out) override
    {
        // The NPC is ignored and the call succeeds even with an empty table, which gives a store
        // with no goods rather than a failed request.
        out = goods;
        return true;
    }
    bool GoodsRow(WorldEntity*, InstanceID, DID item, StoreGoodsFacts& out) override
    {
        const auto it = facts.find(item);
        // An item listed in goods but missing from facts fails here and leaves the output
        // untouched, which is how a test gets a listed item without row data.
        if (it == facts.end()) return false;
        out = it->second;
        return true;
    }
    bool CategoryText(std::uint32_t category, StringInfo& out) override
    {
        const auto it = categoryTexts.find(category);
        if (it == categoryTexts.end()) return false;
        // The table holds bare character pointers, so the texts must outlive the fake; string
        // literals do.
        out.SetLiteral(RefWString(it->second), false);
        return true;
    }
    std::uint32_t ItemCategory(DID item) override
    {
        const auto it = facts.find(item);
        return it != facts.end() ? it->second.category : 0;
    }
    bool Cost(WorldEntity*, InstanceID, DID item, std::uint32_t quantity, std::uint32_t& total) override
    {
        const auto it = facts.find(item);
        // An item's own price wins over unitCost, which serves items without facts. Three of an
        // item priced 25 cost 75, while three of an unknown item cost 30 at the default of 10. The
        // call succeeds for both.
        total = (it != facts.end() ? it->second.price : unitCost) * quantity;
        return true;
    }
    bool Limits(WorldEntity*, std::unordered_map<DID, std::uint32_t>& out) override
    {
        out = limits;
        return true;
    }
    void Buy(WorldEntity*, InstanceID npc, DID item, std::uint32_t quantity) override
    {
        bought.push_back({npc, item, quantity});
    }
    // Recorded in the same list as ordinary purchases, with quantity 0 as the mark of a
    // buy-to-limit. A plain Buy of 0 would leave an identical record.
    void BuyToLimit(WorldEntity*, InstanceID npc, DID item) override { bought.push_back({npc, item, 0}); }
    void TakeBack(WorldEntity*, InstanceID npc, std::int32_t key) override { takenBack.push_back({npc, key}); }
    bool ReasonText(std::uint32_t, StringInfo&) override { return false; }
    std::uint32_t Wallet(WorldEntity*) override { return wallet; }
    bool OwnItems(WorldEntity*, std::vector<InstanceID>& out) override
    {
        out = own;
        return true;
    }
    bool OwnItemValue(WorldEntity*, InstanceID item, std::uint32_t& value) override
    {
        // The value is the low byte of the item's id, so a test picks it through the id: one
        // ending in 0x05 is worth 5, and one ending in 0x00 is worth nothing.
        value = static_cast<std::uint32_t>(item & 0xFF);
        return true;
    }
    bool NpcTakes(InstanceID) override { return true; }
    // Each call adds its whole list as one entry, so a test can tell one hand-in of two items from
    // two hand-ins of one.
    void HandIn(WorldEntity*, InstanceID, const std::vector<InstanceID>& items) override { handedIn.push_back(items); }
    std::uint32_t ItemGrade(InstanceID item) override { return grades.count(item) != 0 ? grades.at(item) : 0; }
    // Being in the map is what excludes an item; the stored bool is not looked at, so an entry set
    // to false excludes as well.
    bool IsExcluded(InstanceID item) override { return excluded.count(item) != 0; }
    bool ContainerItems(std::vector<InstanceID>& out) override
    {
        out = containerItems;
        // Unlike the goods and own-item lists, an empty container is reported as a failure.
        return !containerItems.empty();
    }
    bool ContainerEntry(InstanceID, InstanceID item, ContainerEntryFacts& out) override
    {
        // Three neighbouring numbers come from the id's low byte: an id ending in 0x10 gives 16,
        // 17 and 18. As they differ, a row that mixes up the fields shows it.
        out.size = static_cast<std::uint32_t>(item & 0xFF);
        out.first = out.size + 1;
        out.second = out.size + 2;
        return true;
    }
    UIElement* MakeRow(std::uint32_t, std::uint32_t elementId) override
    {
        // Checked on each call, so a test can let some rows succeed and then make later ones fail.
        if (failRows) return nullptr;
        if (elementId == 0x10000572) return m_world.Build(uitest::MakeDesc(elementId, 0x10000003, 0, 0, 32, 32));
        // The element id picks the row's type: 0x10000572 was handled above, 0x10000BC7 gets its
        // own type, and any other id gets 0x10000075.
        const std::uint32_t type = elementId == 0x10000BC7 ? 0x10000017 : 0x10000075;
        return m_world.Build(uitest::MakeDesc(elementId, type, 0, 0, 32, 32));
    }

    struct Purchase {
        InstanceID npc;
        DID item;
        std::uint32_t quantity;
        // Member-wise equality lets a test compare a record, or the whole bought list, in one
        // expectation.
        bool operator==(const Purchase&) const = default;
    };
    std::vector<DID> goods;
    std::map<DID, StoreGoodsFacts> facts;
    std::map<std::uint32_t, const char16_t*> categoryTexts;
    std::unordered_map<DID, std::uint32_t> limits;
    std::vector<Purchase> bought;
    std::uint32_t wallet = 0, unitCost = 10;
    std::vector<InstanceID> own, containerItems;
    std::map<InstanceID, std::uint32_t> grades;
    std::map<InstanceID, bool> excluded;
    std::vector<std::vector<InstanceID>> handedIn;
    std::vector<std::pair<InstanceID, std::int32_t>> takenBack;
    bool failRows = false;

private:
    uitest::UIWorld& m_world;
};

// Goods(25, 10) gives price 25, stack size 10, category 1 and no restriction. A category of 0
// would look the same as ItemCategory's answer for an unknown item.
inline StoreGoodsFacts Goods(std::uint32_t price, std::uint32_t stack, std::uint32_t category = 1,
                             std::uint32_t restriction = 0)
{
    StoreGoodsFacts facts;
    facts.price = price;
    facts.stackSize = stack;
    facts.category = category;
    facts.restriction = restriction;
    return facts;
}

} // namespace storetest
