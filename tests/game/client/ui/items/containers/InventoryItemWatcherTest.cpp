/*
 * Drives InventoryItemWatcher by calling its handlers and writing item properties, then compares
 * the notices it sends with expected lines of text. HeardItems turns notices into those lines,
 * while FakeWatchServices answers the watcher's questions and records entries and sounds. The
 * fixture installs the fake before a test body creates its watcher and puts the previous services
 * back afterwards. Several tests hand children to the watcher directly; the contents test instead
 * lets a login notice and real hierarchy changes reach it. The last test checks the services' own
 * description lookup without a watcher.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/items/containers/InventoryItemWatcher.h"
#include "game/client/ui/blocks/records/lists/ScriptQueryRefreshes.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "support/gameui/GameUITestKit.h"

namespace inventorywatcher_test {

constexpr InstanceID kWatchPlayer = 0x50000001, kWatchItem = 0x7A000001;
constexpr DID kWatchKind = 0x79000044;

class InventoryNoticeSource final : public GlobalNoticeSource {};

// Every item notice as one line, in order.
class HeardItems final : public ECM_Game04 {
public:
    HeardItems()
    {
        // The table ends with an entry whose id is 0. Subscribing to all of it means that an
        // unexpected notice with an override below becomes an extra line and fails the exact
        // comparisons.
        for (const NoticeTableEntry* e = kTable; e->id != 0; ++e) ECM_Game04::Subscribe(e->id, this);
    }
    ~HeardItems() override
    {
        // Walks the same table as the constructor, so no subscription outlives the recorder.
        for (const NoticeTableEntry* e = kTable; e->id != 0; ++e) ECM_Game04::Unsubscribe(e->id, this);
    }
    static std::string Hex(std::uint32_t v)
    {
        char text[16];
        // Uppercase digits without prefix or padding: 0 becomes "0" and 0x100001B9 becomes
        // "100001B9". Eight digits and the terminator fit inside the 16 characters.
        std::snprintf(text, sizeof text, "%X", v);
        return text;
    }
    // Reads the first 32 bits behind the pointer, so the notices recorded through it must carry an
    // object that begins with such a word. A null object reads as 0.
    static std::uint32_t Word(NoticeObject* p) { return p != nullptr ? *static_cast<const std::uint32_t*>(p) : 0; }
    // Joins id and arguments with single blanks, so Add(0x100000AF, {0x79000044, 1, 4}) stores
    // "100000AF 79000044 1 4".
    void Add(std::uint32_t id, std::initializer_list<std::uint32_t> args)
    {
        std::string line = Hex(id);
        for (std::uint32_t a : args) line += " " + Hex(a);
        heard.push_back(line);
    }
    void RecvNotice_100003B5(std::uint64_t, std::uint32_t a, std::uint32_t b) override { Add(0x100003B5, {a, b}); }
    void RecvNotice_100002B3(std::uint64_t) override { Add(0x100002B3, {}); }
    void RecvNotice_10000098(std::uint64_t, std::uint32_t a, NoticeObject* b) override { Add(0x10000098, {a, Word(b)}); }
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t) override
    {
        // The fourth argument is left out of the line, so no expectation depends on its value.
        Add(0x100001B9, {a, b, c});
    }
    void RecvNotice_100001B8(std::uint64_t, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t,
                             std::uint32_t) override
    {
        Add(0x100001B8, {a, b, c});
    }
    void RecvNotice_1000017D(std::uint64_t, std::uint32_t a) override { Add(0x1000017D, {a}); }
    void RecvNotice_10000184(std::uint64_t, NoticeObject* kind, std::int32_t count, NoticeObject*) override
    {
        // A negative count would appear as its unsigned bits, for example -1 as FFFFFFFF.
        Add(0x10000184, {Word(kind), static_cast<std::uint32_t>(count)});
    }
    void RecvNotice_10000021(std::uint64_t, std::uint32_t a, std::uint32_t b, std::uint32_t, std::uint32_t,
                             std::uint32_t) override
    {
        Add(0x10000021, {a, b});
    }
    void RecvNotice_100000AF(std::uint64_t, NoticeObject* kind, std::int32_t a, std::int32_t b, NoticeObject*) override
    {
        Add(0x100000AF, {Word(kind), static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)});
    }
    void RecvNotice_100000E6(std::uint64_t, std::uint32_t a, std::uint32_t b) override { Add(0x100000E6, {a, b}); }

    std::vector<std::string> heard;
};

class FakeWatchServices final : public InventoryWatchServices {
public:
    WorldEntity* LocalPlayer() override { return player; }
    // notGame starts as null, so each non-null entity counts as a game object until a test names
    // an exception.
    bool IsGameObject(WorldEntity* entity) override { return entity != nullptr && entity != notGame; }
    // One fixed kind for all entities, which is why 79000044 stands in the expected lines.
    DID DescriptionOf(WorldEntity*) override { return kWatchKind; }
    std::uint32_t ItemInfo(DID) override { return 0; }
    // Leaving is stored as the complement of the kind, so one list keeps both directions in order:
    // 0x79000044 on entering, 0x86FFFFBB on leaving.
    void ItemEntered(WorldEntity*, DID kind, bool entered) override { entries.push_back(entered ? kind : ~kind); }
    void PlaySound(std::int32_t code) override { sounds.push_back(code); }
    bool IsQuietKind(DID) override { return quiet; }
    bool IsValueNoticed(WorldEntity*) override { return noticed; }

    WorldEntity* player = nullptr;
    WorldEntity* notGame = nullptr;
    std::vector<DID> entries;
    std::vector<std::int32_t> sounds;
    // By default items are loud and value changes are noticed; a test flips one switch to reach
    // the other branch.
    bool quiet = false, noticed = true;
};

class InventoryWatcher : public ::testing::Test {
protected:
    InventoryWatcher()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {InventoryItemWatcher::kSlot, PropertyType::Bitfield32},  {InventoryItemWatcher::kQuantity, PropertyType::Int},
            {InventoryItemWatcher::kFlag, PropertyType::Bool},        {InventoryItemWatcher::kValueAcd, PropertyType::Float},
            {InventoryItemWatcher::kValue132c, PropertyType::Int},    {InventoryItemWatcher::kValue0919, PropertyType::Enum},
            {InventoryItemWatcher::kEnterScript, PropertyType::Bool}, {InventoryItemWatcher::kQuietItem, PropertyType::Bool}};
        // The property writes in the tests need a definition of matching type for their ids, so
        // these come before the player and the item are made.
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // The old services are kept because the setting is shared beyond this fixture; the
        // destructor puts them back.
        previous = SetInventoryWatchServices(&services);
        player = entities.Make(kWatchPlayer);
        SetLocalPlayerID(kWatchPlayer);
        services.player = player;
        item = entities.Make(kWatchItem);
    }
    ~InventoryWatcher() override
    {
        // This body runs before the members are destroyed, so neither setting still refers to the
        // fixture's player or services when they go.
        SetLocalPlayerID(kInvalidEntityInstanceID);
        SetInventoryWatchServices(previous);
    }

    // Writes the property instead of calling a handler, so a watcher hears it only while it is
    // watching the entity.
    static void SetSlot(WorldEntity* e, std::uint32_t v) { gameuitest::GameUIEntityWorld::SetBits(e, InventoryItemWatcher::kSlot, v); }
    static void SetQuantity(WorldEntity* e, std::int32_t v)
    {
        gameuitest::GameUIEntityWorld::SetInt(e, InventoryItemWatcher::kQuantity, v);
    }

    // Declared first and therefore destroyed last: heard, the last member, subscribes after the
    // source exists and unsubscribes while it is still there.
    InventoryNoticeSource global;
    gameuitest::GameUIEntityWorld entities;
    FakeWatchServices services;
    InventoryWatchServices* previous = nullptr;
    WorldEntity* player = nullptr;
    WorldEntity* item = nullptr;
    HeardItems heard;
};

} // namespace inventorywatcher_test

using namespace inventorywatcher_test;

TEST_F(InventoryWatcher, everySlotKindMoveFiresItsNotices)
{
    struct Case {
        std::uint32_t from, to;
        std::vector<std::string> expected;
    };
    // In these rows a 4 kind at either end sends 100003B5, leaving a 2 kind sends 10000021 and
    // arriving in one sends 100001B8. Coming from 0 into kind 2, 4 or 8 adds 100001B9. So
    // 0x20000003 to 0x20000004 both leaves and arrives, giving 10000021 and then 100001B8.
    const Case cases[] = {
        // Set from no slot (the first announcement).
        {0, 0x20000003, {"100001B9 20000003 79000044 1", "100001B8 0 20000003 79000044"}},
        {0, 0x40000002, {"100003B5 0 40000002", "100001B9 40000002 79000044 1"}},
        {0, 0x80000001, {"100001B9 80000001 79000044 1"}},
        {0, 0x10000001, {}},
        // Between kinds.
        {0x40000002, 0x20000003, {"100003B5 40000002 20000003", "100001B8 40000002 20000003 79000044"}},
        {0x40000002, 0x80000001, {"100003B5 40000002 80000001"}},
        {0x20000003, 0x20000004, {"10000021 20000003 20000004", "100001B8 20000003 20000004 79000044"}},
        {0x20000003, 0x40000002, {"100003B5 20000003 40000002", "10000021 20000003 40000002"}},
        {0x80000001, 0x20000003, {"100001B8 80000001 20000003 79000044"}},
        {0x80000001, 0x40000002, {"100003B5 80000001 40000002"}},
    };
    InventoryItemWatcher watcher;
    for (const Case& c : cases) {
        // One watcher and one recorder serve all rows, so the log is emptied before each;
        // otherwise a row would also see the lines of those before it.
        heard.heard.clear();
        services.sounds.clear();
        watcher.OnSlotChanged(item, c.from, c.to);
        // Comparing whole vectors checks the number and order of notices as well as their content,
        // and an empty expected list demands silence.
        EXPECT_EQ(heard.heard, c.expected) << std::hex << c.from << " -> " << c.to;
    }
    // An equipment or other-kind set plays the equip sound; an other-kind set of a loud item first the pick-up one.
    services.sounds.clear();
    watcher.OnSlotSet(item, 0x80000001);
    EXPECT_EQ(services.sounds, (std::vector<std::int32_t>{0x8C, 9}));
    services.sounds.clear();
    // With the kind quiet, 0x8C drops out and 9 stays, so the answer silences just the first of
    // the two sounds.
    services.quiet = true;
    watcher.OnSlotSet(item, 0x80000001);
    EXPECT_EQ(services.sounds, std::vector<std::int32_t>{9});
}

TEST_F(InventoryWatcher, anItemLeavingEquipmentForNoSlotIsSwallowedOnce)
{
    InventoryItemWatcher watcher;
    // Going from kind 2 to 0 marks the item's id. The next change from 0 uses the mark up without
    // a notice, and the one after that is announced as in the first row of the table above, with
    // 100001B9 and 100001B8.
    watcher.OnSlotChanged(item, 0x20000003, 0);
    EXPECT_TRUE(watcher.HasLeftToNowhere(kWatchItem));
    // Drops whatever the leaving itself sent, so the check below sees the swallowed change alone.
    heard.heard.clear();
    watcher.OnSlotChanged(item, 0, 0x20000005);
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_FALSE(watcher.HasLeftToNowhere(kWatchItem));
    watcher.OnSlotChanged(item, 0, 0x20000005);
    EXPECT_EQ(heard.heard.size(), 2u);
}

TEST_F(InventoryWatcher, itemsEnteringAndLeavingReportTheirChanges)
{
    InventoryItemWatcher watcher;

    // Set before adding, so the watcher can find it when the item arrives; the entry is then
    // recorded once.
    gameuitest::GameUIEntityWorld::SetBool(item, InventoryItemWatcher::kEnterScript, true);
    watcher.OnChildAdded(player, item, 0);
    EXPECT_EQ(watcher.GetWatchedCount(), 1u);
    // The item has no quantity yet, so the watcher waits for the first one.
    EXPECT_TRUE(watcher.IsAwaitingQuantity(kWatchItem));
    EXPECT_EQ(services.entries, std::vector<DID>{kWatchKind});

    // Quantity 1 as the first quantity fires nothing; the item must have a slot for the rest.
    SetSlot(item, 0x20000001);
    // The slot write may have sent notices of its own, which do not belong to the quantity checks.
    heard.heard.clear();
    SetQuantity(item, 1);
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_FALSE(watcher.IsAwaitingQuantity(kWatchItem));
    SetQuantity(item, 4);
    EXPECT_EQ(heard.heard, std::vector<std::string>{"100000AF 79000044 1 4"});

    heard.heard.clear();
    gameuitest::GameUIEntityWorld::SetBool(item, InventoryItemWatcher::kFlag, true);
    // A first value sends nothing here: 7 and 3 just become the old values, and the second writes
    // report 7 to 9 and 3 to 5. The flag already has a notice on its first write, with the new
    // value alone.
    gameuitest::GameUIEntityWorld::SetInt(item, InventoryItemWatcher::kValue132c, 7);
    gameuitest::GameUIEntityWorld::SetInt(item, InventoryItemWatcher::kValue132c, 9);
    gameuitest::GameUIEntityWorld::SetEnum(item, InventoryItemWatcher::kValue0919, 3);
    gameuitest::GameUIEntityWorld::SetEnum(item, InventoryItemWatcher::kValue0919, 5);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"1000017D 1", "100000E6 7 9", "10000098 3 5"}));

    heard.heard.clear();
    watcher.OnChildRemoved(player, item);
    // The leaving notice gives the quantity still held, 4 from the last write.
    EXPECT_EQ(heard.heard, std::vector<std::string>{"10000184 79000044 4"});
    EXPECT_EQ(watcher.GetWatchedCount(), 0u);
    EXPECT_EQ(services.entries.back(), ~kWatchKind);
    // Its properties are no longer heard.
    heard.heard.clear();
    // Had the watcher kept listening, going from 4 to 8 would add a 100000AF line.
    SetQuantity(item, 8);
    EXPECT_TRUE(heard.heard.empty());
}

TEST_F(InventoryWatcher, aSecondQuantityAwaitedArrivesAsAChangeFromOne)
{
    InventoryItemWatcher watcher;
    SetSlot(item, 0x20000001);
    watcher.OnChildAdded(player, item, 0);
    heard.heard.clear();
    // An awaited quantity is treated as a change from 1, so a first value of 5 reads "1 5", while
    // a first value of 1, as in the previous test, is no change and stays silent.
    SetQuantity(item, 5);
    EXPECT_EQ(heard.heard, std::vector<std::string>{"100000AF 79000044 1 5"});
    // Removing the quantity makes it awaited again.
    EntityProperties::Remove(item, InventoryItemWatcher::kQuantity);
    EXPECT_TRUE(watcher.IsAwaitingQuantity(kWatchItem));
}

TEST_F(InventoryWatcher, entitiesWithoutTheGameComponentAreNotWatched)
{
    InventoryItemWatcher watcher;
    // IsGameObject now refuses the item. Adding must not watch it, and removing an item that was
    // never watched must not send a leaving notice either.
    services.notGame = item;
    watcher.OnChildAdded(player, item, 0);
    watcher.OnChildRemoved(player, item);
    EXPECT_EQ(watcher.GetWatchedCount(), 0u);
    EXPECT_TRUE(heard.heard.empty());
}

TEST_F(InventoryWatcher, theValueNoticeAsksTheScriptFirst)
{
    InventoryItemWatcher watcher;
    // The handler asks IsValueNoticed on both calls, so the same item is silent first and
    // announced once the answer changes.
    services.noticed = false;
    watcher.OnValue0acdChanged(item);
    EXPECT_TRUE(heard.heard.empty());
    services.noticed = true;
    watcher.OnValue0acdChanged(item);
    EXPECT_EQ(heard.heard, std::vector<std::string>{"100002B3"});
}

// The player's contents with the real hierarchy: the watcher hears them once the login finishes,
// and only once.
TEST(InventoryWatcherContents, theLoginAttachesOnceAndTheContentsReachTheWatcher)
{
    // Comes first so that notices have a source before the watcher subscribes, and stays until
    // everything below it is gone.
    InventoryNoticeSource global;
    entitytest::ContainerWorld world;
    FakeWatchServices services;
    InventoryWatchServices* previous = SetInventoryWatchServices(&services);
    WorldEntity* player = world.Make(0x0300000000000001ull);
    WorldEntity* coin = world.Make(0x0300000000000002ull);
    services.player = player;
    {
        // The inner scope destroys the watcher while player, hierarchy and services still exist,
        // which the attach after it depends on.
        InventoryItemWatcher watcher;
        EXPECT_FALSE(watcher.IsAttached());
        ECM_Session::SendNotice_LoginFinished();
        EXPECT_TRUE(watcher.IsAttached());
        // A second login notice finds no subscription and changes nothing.
        services.player = coin;
        // With coin as the local player, a watcher that still listened could attach to coin's
        // contents. The count of 1 below, reached by adding to player, shows that it kept the
        // first one.
        ECM_Session::SendNotice_LoginFinished();
        services.player = player;
        ASSERT_TRUE(GetHierarchyComponent(player)->AttachChild(coin, 2, nullptr));
        EXPECT_EQ(watcher.GetWatchedCount(), 1u);
        ASSERT_TRUE(GetHierarchyComponent(player)->DetachChild(coin->instanceID));
        EXPECT_EQ(watcher.GetWatchedCount(), 0u);
    }
    // The watcher left the contents: another child reaches nothing freed.
    ASSERT_TRUE(GetHierarchyComponent(player)->AttachChild(coin, 2, nullptr));
    SetInventoryWatchServices(previous);
}

// An item's description, for the watcher and the query lists alike, is the data object the
// entity was made from.
TEST(EntityDescriptions, theWatcherAndTheQueriesNameTheDataObjectAnEntityWasMadeFrom)
{
    WorldEntity item;
    item.instanceID = 0x0300000000000009ull;
    // The services' own lookup is wanted here, not the fake with its fixed kind.
    InventoryWatchServices watch;
    ScriptQueryServices queries;
    EXPECT_EQ(watch.DescriptionOf(&item), InvalidDID) << "an entity made from nothing";
    EXPECT_EQ(watch.DescriptionOf(nullptr), InvalidDID);
    EXPECT_EQ(queries.DescriptionOf(nullptr), InvalidDID);
    // The description sits in the creation info, so both services must reach the same 0x70000123
    // by way of the entity.
    EntityCreationInfo* info = entitytest::NewCreationInfo(0x70000123, item.instanceID);
    item.SetCreationInfo(info);
    EXPECT_EQ(watch.DescriptionOf(&item), 0x70000123u);
    EXPECT_EQ(queries.DescriptionOf(&item), 0x70000123u);
    // The item lets go before the test releases its reference, so it never points at an info that
    // may already be freed.
    item.SetCreationInfo(nullptr);
    info->Release();
}
