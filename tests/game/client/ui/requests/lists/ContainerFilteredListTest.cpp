/*
 * Checks how a filtered item list picks what it shows: by item kind when it has no container, or
 * by the item ids of the matching records when it has one. The fixture swaps in fakes for the item
 * source, the layout and the record scripts, then builds the list and updates its children, which
 * makes the list ask those fakes. A test fills the fakes' data first, builds the list, and then
 * reads both the list and the fakes' call counters. Later changes arrive through a notice on the
 * player's entity, so each test brings the player in before it builds a list.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../blocks/entity/EntityUITestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/requests/lists/ContainerFilteredList.h"

namespace container_filtered_list_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x02000000000000E1ull;

// The player's effects, and the rows and entries of the mapped layout.
class ListedItems final : public EffectListServices {
public:
    // Installs itself as the shared source on construction and clears that source on destruction.
    // One instance at a time: a second would take over, and the end of either would leave no
    // source set.
    explicit ListedItems(gameuitest::GameUIElementWorld& ui) : m_ui(ui) { SetEffectListServices(this); }
    ~ListedItems() override { SetEffectListServices(nullptr); }
    bool FillEffects(InstanceID entity, std::vector<EffectRecord>& out) override
    {
        ++fills;
        // The map's operator[] adds an empty entry for an entity without items, so an unknown
        // entity yields an empty result and still counts as a successful fill.
        out = items[entity];
        return true;
    }
    bool IsOwnerKind(InstanceID) override { return false; }
    bool IsPinnedEffect(DID) override { return false; }
    UIElement* MakeLayoutElement(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != EffectIconList::kLayoutKey) return nullptr;
        // The row's type is variable so that a test can swap the list box (7) for an element that
        // is no list (14).
        if (id == ContainerFilteredList::kRowElement) return m_ui.World().Build(uitest::MakeDesc(id, rowType, 0, 0, 200, 40));
        if (id != EffectIconList::kEntryElement) return nullptr;
        // The entry is described together with its icon child, so one build makes both.
        ElementDesc entry = uitest::MakeDesc(id, 14, 0, 0, 10, 10);
        entry.AddChild(uitest::MakeDesc(EffectIconList::kIconChild, 14, 0, 0, 10, 10));
        return m_ui.World().Build(entry);
    }
    std::map<InstanceID, std::vector<EffectRecord>> items;
    std::uint32_t rowType = 7;
    int fills = 0;

private:
    gameuitest::GameUIElementWorld& m_ui;
};

// What the two scripts answer: the player's records and each record's item ids.
struct Scripts {
    // Static because the two callbacks installed in SetUp capture nothing. The values outlast a
    // single test, so SetUp resets all four.
    static inline std::vector<ContainerRecord> records;
    static inline std::map<std::uint32_t, std::vector<std::uint32_t>> ids;
    static inline int recordAsks = 0;
    static inline std::vector<std::uint32_t> idAsks;
};

EffectRecord Item(std::int32_t id, std::uint32_t kind = 0)
{
    EffectRecord record;
    record.effectId = id;
    record.kind = kind;
    return record;
}

class ContainerList : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(ContainerFilteredList::kContainer, PropertyType::Enum);
        DefineProperty(ContainerFilteredList::kItemKind, PropertyType::Enum);
        for (PropertyID id : {EffectIconList::kEffectId, EffectIconList::kIconEffectId, EffectIconList::kEntrySize})
            DefineProperty(id, PropertyType::Int);
        for (PropertyID id : {EffectIconList::kStart, EffectIconList::kEnd}) DefineProperty(id, PropertyType::Float);
        for (PropertyID id : {EffectIconList::kPinned, EffectIconList::kShowOwn, EffectIconList::kPulseHold})
            DefineProperty(id, PropertyType::Bool);
        DefineProperty(EffectIconList::kIconEntity, PropertyType::InstanceID);
        DefineProperty(EffectIconList::kIconEffect, PropertyType::UInt32);
        // Keeps a reference to ui, so it can be made only after the base SetUp, and TearDown drops
        // it before the base takes the world down.
        services = std::make_unique<ListedItems>(*ui);
        Scripts::records.clear();
        Scripts::ids.clear();
        Scripts::recordAsks = 0;
        Scripts::idAsks.clear();
        // Installing hands back the services that were in place, which TearDown restores so that
        // later tests do not run on these.
        previous = SetContainerListServices({
            [](const WorldEntity*, std::vector<ContainerRecord>& out) {
                ++Scripts::recordAsks;
                out = Scripts::records;
                return true;
            },
            [](const WorldEntity*, std::uint32_t key, std::vector<std::uint32_t>& out) {
                // Keys are logged in the order asked, so a test can tell which records were looked
                // up and that a repeat was not.
                Scripts::idAsks.push_back(key);
                out = Scripts::ids[key];
                return true;
            },
        });
    }
    void TearDown() override
    {
        SetContainerListServices(previous);
        services.reset();
        EntityUIWorld::TearDown();
    }
    // The list as the manager makes it from a layout: built, then its children updated.
    ContainerFilteredList* Make(std::uint32_t container, std::uint32_t kind)
    {
        ElementDesc desc = Desc(0x100, ContainerFilteredList::kClassId, 200, 40);
        // Zero leaves the property out of the description, so the list sees an unset container or
        // kind and not one set to 0.
        if (container != 0) DescEnum(desc, ContainerFilteredList::kContainer, container);
        if (kind != 0) DescEnum(desc, ContainerFilteredList::kItemKind, kind);
        DescBool(desc, EffectIconList::kShowOwn, true);
        auto* list = Build<ContainerFilteredList>(desc);
        if (list != nullptr) list->UpdateChildren();
        return list;
    }
    static int VisibleRows(ContainerFilteredList* list)
    {
        int visible = 0;
        // Either list may be null, which counts as no rows.
        for (UIElement_ListBox* rows : {list->GetListA(), list->GetListB()})
            for (std::int32_t i = 0; rows != nullptr && i < rows->GetItemCount(); ++i)
                visible += rows->GetItem(i)->IsVisible() ? 1 : 0;
        return visible;
    }

    std::unique_ptr<ListedItems> services;
    ContainerListServices previous{};
};

TEST_F(ContainerList, withoutAContainerItemsAreKeptByKindAndRecordNoticesAreIgnored)
{
    PlayerEnters(kPlayer);
    services->items[kPlayer] = {Item(1, 5), Item(2, 6), Item(3, 5)};
    Scripts::records = {{1, 9}};
    Scripts::ids[1] = {2};
    // Ids 1, 2 and 3 have kinds 5, 6 and 5: asking for 5 keeps 1 and 3, asking for 6 keeps 2, and
    // a list with neither kind nor container keeps none.
    struct Case {
        std::uint32_t kind;
        std::vector<std::int32_t> shown;
    } cases[] = {{5, {1, 3}}, {6, {2}}, {0, {}}};
    for (const Case& c : cases) {
        auto* list = Make(0, c.kind);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetEntryCount(), c.shown.size()) << c.kind;
        for (std::int32_t id : c.shown) EXPECT_NE(list->FindEntry(id), nullptr) << c.kind << " " << id;
        // The records are handed over directly, since this list watches no entity whose notice
        // could bring them. Record 1 still has to stay unknown.
        list->AddSourceRecords(GetLocalPlayerEntity(), Scripts::records);
        EXPECT_FALSE(list->KnowsRecord(1));
        EXPECT_EQ(list->GetWatchedEntity(), nullptr);
        delete list;
    }
    EXPECT_EQ(Scripts::recordAsks, 0) << "no container: the records are not asked for";
    EXPECT_TRUE(Scripts::idAsks.empty());
}

TEST_F(ContainerList, aContainerKeepsTheItemsOfItsRecordsAndARecordListedTwiceAddsItsItemsOnce)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    // These items have kind 0 while the list is asked for kind 5, so the two entries found below
    // show that with a container the records decide and the kind does not.
    services->items[kPlayer] = {Item(10), Item(11), Item(12), Item(13)};
    Scripts::records = {{1, 9}, {2, 8}, {1, 9}};
    Scripts::ids[1] = {10, 11};
    Scripts::ids[2] = {13};
    auto* list = Make(9, 5);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetWatchedEntity(), player);
    EXPECT_EQ(Scripts::idAsks, (std::vector<std::uint32_t>{1})) << "the other container's record and the repeat";
    EXPECT_TRUE(list->KnowsRecord(1));
    EXPECT_FALSE(list->KnowsRecord(2));
    EXPECT_EQ(list->GetEntryCount(), 2u);
    EXPECT_NE(list->FindEntry(10), nullptr);
    EXPECT_NE(list->FindEntry(11), nullptr);
    EXPECT_EQ(VisibleRows(list), 1) << "showing an item hides the other rows";
    EXPECT_TRUE(list->FindEntry(11)->IsVisible()) << "the last item shown; the refused 12 and 13 hide nothing";

    // The entity's record notice: known records change nothing, a new one rebuilds.
    const int fills = services->fills;
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), 0, nullptr);
    // One ask from building the list and one from the notice.
    EXPECT_EQ(Scripts::recordAsks, 2);
    EXPECT_EQ(services->fills, fills) << "no new item: no rebuild";
    Scripts::records.push_back({3, 9});
    // Record 3 brings 12, which is new, and 10, which record 1 already gave, so the accepted count
    // goes from 2 to 3 and not to 4.
    Scripts::ids[3] = {12, 10};
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), 0, nullptr);
    EXPECT_GT(services->fills, fills);
    EXPECT_EQ(list->GetEntryCount(), 3u);
    EXPECT_NE(list->FindEntry(12), nullptr);
    EXPECT_EQ(list->GetAcceptedItemCount(), 3u);

    PlayerGoes(player);
    EXPECT_EQ(list->GetWatchedEntity(), nullptr);
    EXPECT_EQ(list->GetAcceptedItemCount(), 3u) << "a leaving entity keeps what was accepted";
    delete list;
    entities->Destroy(player);
}

TEST_F(ContainerList, aSingleRowStaysShownAndARowThatIsNoListIsDropped)
{
    PlayerEnters(kPlayer);
    services->items[kPlayer] = {Item(10)};
    Scripts::records = {{1, 9}};
    Scripts::ids[1] = {10};
    auto* list = Make(9, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetEntryCount(), 1u);
    EXPECT_EQ(VisibleRows(list), 1);
    delete list;

    // Read when a row is built, so it has to change before the next Make.
    services->rowType = 14;
    list = Make(9, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetListA(), nullptr) << "a row that is no list is dropped";
    EXPECT_EQ(list->GetListB(), nullptr);
    delete list;
}

} // namespace container_filtered_list_test
