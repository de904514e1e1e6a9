// Containers: attaching and detaching children, kinds and attachment records, listeners by
// priority, keys, destruction with the container, and storing a container with its contents.
#include "engine/shared/entity/HierarchyComponent.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/support/EntityTestWorld.h"

namespace hierarchy_test {

using namespace entitytest;

// Exercises the parent and child links that HierarchyComponent keeps between entities, first in
// memory and then through the stored form. Each RecordingListener appends one line per callback to
// a log shared by the whole test, so comparing logs checks both which callbacks came and in what
// order. The fixture's factory owns the entities, while listeners are locals of a test body. A
// listener must therefore be removed, or its entities destroyed, before the body ends. The storage
// tests write a container, destroy it so its InstanceIDs are free again, and then read the bytes
// back, intact or deliberately damaged.
class RecordingListener final : public HierarchyListener {
public:
    RecordingListener(const char* name, std::int32_t priority, Log* log)
        : m_name(name), m_priority(priority), m_log(log)
    {
    }
    void OnAttached(WorldEntity* e, WorldEntity* o) override { Note("attached", e, o); }
    void OnDetached(WorldEntity* e, WorldEntity* o) override { Note("detached", e, o); }
    void OnChildAdded(WorldEntity* e, WorldEntity* o, std::int32_t kind) override
    {
        // The kind becomes part of the event text, so kind 2 reads "added 2" in the log.
        Note(("added " + std::to_string(kind)).c_str(), e, o);
    }
    void OnChildRemoved(WorldEntity* e, WorldEntity* o) override { Note("removed", e, o); }
    void OnKindChanged(WorldEntity* e, WorldEntity* o, std::int32_t a, std::int32_t b) override
    {
        Note(("kind " + std::to_string(a) + "->" + std::to_string(b)).c_str(), e, o);
    }
    std::int32_t GetPriority() override { return m_priority; }

private:
    // A line is the listener's name, the event, then the low bytes of the two InstanceIDs.
    // Listener "a" on entity 1 that gains entity 3 with kind 2 gives "a added 2 1/3".
    void Note(const char* what, WorldEntity* e, WorldEntity* o)
    {
        m_log->push_back(m_name + " " + what + " " + std::to_string(e->instanceID & 0xFF) + "/" +
                         std::to_string(o->instanceID & 0xFF));
    }
    std::string m_name;
    std::int32_t m_priority;
    Log* m_log;
};

class HierarchyTest : public ::testing::Test {
protected:
    // The number goes into the low byte of the ID, which is the part the listeners print. Use a
    // different n for each living entity, as the InstanceID is what the factory finds it by.
    WorldEntity* Make(std::uint8_t n)
    {
        WorldEntity* entity = containers.Make(0x0300000000000000ull | n);
        EXPECT_NE(entity, nullptr);
        return entity;
    }
    // Dereferences the component without a check, so the entity must not be null and must have a
    // hierarchy component.
    static HierarchyComponent& H(WorldEntity* e) { return *GetHierarchyComponent(e); }

    // Has to be declared before factory, whose initialiser reads from it, because members are
    // initialised in the order of declaration.
    ContainerWorld containers;
    FakeFactory* factory = containers.factory;
    Log log;
};

TEST_F(HierarchyTest, attachingLinksBothSidesAndRefusesCycles)
{
    WorldEntity* bag = Make(1);
    WorldEntity* pouch = Make(2);
    WorldEntity* coin = Make(3);
    EXPECT_FALSE(H(bag).AttachChild(bag, 2, nullptr));
    EXPECT_TRUE(H(bag).AttachChild(pouch, 2, nullptr));
    EXPECT_TRUE(H(pouch).AttachChild(coin, 2, nullptr));
    // The container itself or anything above it cannot go inside.
    EXPECT_FALSE(H(pouch).AttachChild(bag, 2, nullptr));
    // The bag is two levels above the coin, so the refusal has to come from walking up the whole
    // chain and not just from looking at the direct parent.
    EXPECT_FALSE(H(coin).AttachChild(bag, 2, nullptr));
    EXPECT_FALSE(H(coin).AttachChild(pouch, 2, nullptr));

    EXPECT_EQ(H(coin).GetParentInstanceID(), pouch->instanceID);
    EXPECT_EQ(GetRootEntity(coin), bag);
    EXPECT_EQ(H(bag).GetChild(pouch->instanceID), pouch);
    EXPECT_EQ(H(bag).GetChildKind(pouch->instanceID), 2);
    // Kind 0 means "not a direct child". The coin is inside the pouch, so the bag does not answer
    // for it, though CollectDescendants lists it.
    EXPECT_EQ(H(bag).GetChildKind(coin->instanceID), 0);
    EXPECT_EQ(H(bag).GetParentInstanceID(), kInvalidEntityInstanceID);
    EXPECT_FALSE(H(bag).HasParent());
    std::vector<WorldEntity*> all;
    H(bag).CollectDescendants(all);
    EXPECT_EQ(all, (std::vector<WorldEntity*>{pouch, coin}));

    // Destroying everything ends (no cycle), children with their containers.
    EXPECT_EQ(factory->DestroyAll(1), S_OK);
    EXPECT_EQ(factory->GetEntityCount(), 0);
}

TEST_F(HierarchyTest, movingAChildDetachesItFromItsOldContainer)
{
    WorldEntity* a = Make(1);
    WorldEntity* b = Make(2);
    WorldEntity* item = Make(3);
    RecordingListener listener("a", 0, &log);
    ASSERT_EQ(H(a).AddChildListener(&listener), S_OK);
    H(a).AttachChild(item, 2, nullptr);
    // There is no explicit detach: attaching to b takes the item out of a first, and a's listener
    // hears the removal.
    H(b).AttachChild(item, 2, nullptr);
    EXPECT_EQ(log, (Log{"a added 2 1/3", "a removed 1/3"}));
    EXPECT_FALSE(H(a).HasChild(item->instanceID));
    EXPECT_EQ(H(item).GetParent(), b);
    // The listener is a local and a lives on until the fixture goes, so it has to be taken off
    // here. Removing it a second time fails with E_FAIL.
    EXPECT_EQ(H(a).RemoveChildListener(&listener), S_OK);
    EXPECT_EQ(H(a).RemoveChildListener(&listener), E_FAIL);
    EXPECT_EQ(H(a).AddChildListener(nullptr), E_INVALIDARG);
}

TEST_F(HierarchyTest, kindChangesReportTheChangeThenTheAttachment)
{
    WorldEntity* mount = Make(1);
    WorldEntity* rider = Make(2);
    RecordingListener parentSide("p", 0, &log);
    RecordingListener childSide("c", 0, &log);
    H(mount).AddChildListener(&parentSide);
    H(rider).AddParentListener(&childSide);
    // The fields are value, type, frame and flag. A record goes with kAttachmentKindFrame, while
    // other kinds are attached here with a null record.
    const AttachmentRecord record{7, 1, Frame(), false};
    ASSERT_TRUE(H(mount).AttachChild(rider, kAttachmentKindFrame, &record));
    ASSERT_EQ(H(mount).GetAttachedCount(), 1u);
    EXPECT_EQ(H(mount).GetAttachedRecord(0)->value, 7u);
    log.clear();
    // Attaching a child again to the container it is already in changes its kind and does not
    // remove and add it. Going from 16 to 2 also ends the attachment, so "detached" follows the
    // kind change. Each listener names its own entity first, hence 2/1 for the rider's and 1/2 for
    // the mount's.
    H(mount).AttachChild(rider, 2, nullptr);
    // Equal priority: the child's parent listener first.
    EXPECT_EQ(log, (Log{"c kind 16->2 2/1", "p kind 16->2 1/2", "c detached 2/1", "p detached 1/2"}));
    log.clear();
    H(mount).AttachChild(rider, kAttachmentKindFrame, &record);
    EXPECT_EQ(log, (Log{"c kind 2->16 2/1", "p kind 2->16 1/2", "c attached 2/1", "p attached 1/2"}));
    EXPECT_EQ(H(rider).GetOwnKind(), kAttachmentKindFrame);
    H(mount).DetachChild(rider->instanceID);
    EXPECT_EQ(H(mount).GetAttachedCount(), 0u);
    // An index past the end gives null, so callers can probe without checking the count.
    EXPECT_EQ(H(mount).GetAttached(0), nullptr);
    factory->DestroyAll(1); // before the listeners go
}

TEST_F(HierarchyTest, listenersRunByPriorityAndNewOnesGoAfterEqualOnes)
{
    WorldEntity* e = Make(1);
    WorldEntity* child = Make(2);
    RecordingListener one("1", 1, &log), five("5", 5, &log), nine("9", 9, &log), fiveB("5b", 5, &log);
    // Added in the order 9, 1, 5, 5b but called as 1, 5, 5b, 9: lower numbers come first, and
    // equal ones keep the order in which they were added.
    for (auto* l : {&nine, &one, &five, &fiveB})
        H(e).AddChildListener(l);
    H(e).AttachChild(child, 3, nullptr);
    EXPECT_EQ(log, (Log{"1 added 3 1/2", "5 added 3 1/2", "5b added 3 1/2", "9 added 3 1/2"}));
    // A late listener hears about the children already there.
    log.clear();
    RecordingListener late("late", 0, &log);
    // Only the new listener is told about the existing child. The four already registered would
    // otherwise add lines of their own here.
    H(e).AddChildListener(&late);
    EXPECT_EQ(log, (Log{"late added 3 1/2"}));
    factory->DestroyAll(1); // before the listeners go
}

TEST_F(HierarchyTest, destroyingWithReasonFiveTellsNobody)
{
    WorldEntity* bag = Make(1);
    WorldEntity* item = Make(2);
    RecordingListener listener("l", 0, &log);
    H(bag).AttachChild(item, 2, nullptr);
    H(bag).AddChildListener(&listener);
    // Adding the listener has just replayed the item to it, so the log is emptied to leave only
    // what the destruction reports.
    log.clear();
    // Reason 5 silences the listeners but not the destruction: the item still goes with its bag,
    // and the count drops to 0.
    factory->Destroy(bag, 5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(factory->GetEntityCount(), 0);
}

TEST_F(HierarchyTest, freeKeysWrapAroundAndAFullRangeGivesZero)
{
    WorldEntity* e = Make(1);
    EXPECT_EQ(H(e).FindFreeKey(5, 1, 9), 5u);
    EXPECT_EQ(H(e).FindFreeKey(3, 3), 3u);
    // Children without property 846 are filed under 0.
    WorldEntity* child = Make(2);
    H(e).AttachChild(child, 2, nullptr);
    // Key 0 is taken by the child, so this 0 means that no key was found. As 0 is also a key
    // children are filed under, the result alone does not tell a caller that key 0 is free.
    EXPECT_EQ(H(e).FindFreeKey(0, 0), 0u);
    // The single lookup does not answer for key 0 even with a child filed there; only the list
    // form below finds it.
    EXPECT_EQ(H(e).GetChildByKey(0), nullptr);
    std::vector<InstanceID> under;
    EXPECT_TRUE(H(e).GetChildrenByKey(0, under));
    EXPECT_EQ(under, std::vector<InstanceID>{child->instanceID});
}

// Stores the entity with everything inside it and returns a copy of the bytes, which stays usable
// after the archive and the entity are gone.
std::vector<std::uint8_t> Write(WorldEntityFactory& factory, WorldEntity* entity)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    EXPECT_EQ(factory.SerializeEntity(archive, entity), S_OK);
    const BufferSlice slice = archive.GetWrittenSlice();
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

TEST_F(HierarchyTest, aContainerIsStoredAndRestoredWithItsContents)
{
    WorldEntity* bag = Make(1);
    WorldEntity* sword = Make(2);
    WorldEntity* gem = Make(3);
    WorldEntity* pouch = Make(4);
    const AttachmentRecord record{0x55, 2, Frame(), true};
    // The contents cover three cases: a child with an attachment record, one without, and a child
    // nested a level deeper with yet another kind.
    H(bag).AttachChild(sword, kAttachmentKindFrame, &record);
    H(bag).AttachChild(pouch, 4, nullptr);
    H(pouch).AttachChild(gem, 6, nullptr);
    std::vector<std::uint8_t> bytes = Write(*factory, bag);
    // The stored IDs have to be free before the read, since the factory refuses a second entity
    // with an ID that is in use.
    factory->Destroy(bag, 1);
    ASSERT_EQ(factory->GetEntityCount(), 0);

    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    WorldEntity* read = nullptr;
    ASSERT_EQ(factory->ReadEntity(reader, 0, &read, 0), S_OK);
    ASSERT_NE(read, nullptr);
    // One ReadEntity call rebuilds the bag, the sword, the pouch and the gem inside the pouch.
    EXPECT_EQ(factory->GetEntityCount(), 4);
    HierarchyComponent& h = H(read);
    EXPECT_EQ(h.GetChildKind(0x0300000000000002ull), kAttachmentKindFrame);
    EXPECT_EQ(h.GetChildKind(0x0300000000000004ull), 4);
    ASSERT_EQ(h.GetAttachedCount(), 1u);
    EXPECT_EQ(h.GetAttachedRecord(0)->value, 0x55u);
    EXPECT_EQ(h.GetAttachedRecord(0)->type, 2);
    EXPECT_TRUE(h.GetAttachedRecord(0)->flag);
    WorldEntity* readPouch = h.GetChild(0x0300000000000004ull);
    ASSERT_NE(readPouch, nullptr);
    EXPECT_EQ(H(readPouch).GetChildKind(0x0300000000000003ull), 6);
    EXPECT_EQ(H(readPouch).GetParent(), read);
    // Written again, the same bytes.
    EXPECT_EQ(Write(*factory, read), bytes);
}

TEST_F(HierarchyTest, damagedChildMapsAreRefusedAndLeaveNothingBehind)
{
    WorldEntity* bag = Make(1);
    H(bag).AttachChild(Make(2), 2, nullptr);
    H(bag).AttachChild(Make(3), 2, nullptr);
    const std::vector<std::uint8_t> bytes = Write(*factory, bag);
    // Without this the read would fail over IDs still in use, and the refusals below would prove
    // nothing about the damage.
    factory->DestroyAll(1);

    // The outer container's record: its class id, length, parent id and attached count come
    // before the index byte of the child map.
    const std::uint8_t classStart[] = {0x83, 0xDC, 0xAA, 0xD6};
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(classStart), std::end(classStart));
    ASSERT_NE(found, bytes.end());
    // Skips 16 bytes of class id, 4 of length, 8 of parent id and 4 of attached count, 32 in all,
    // to land on the index byte.
    const std::size_t at = static_cast<std::size_t>(found - bytes.begin()) + 16 + 4 + 8 + 4;
    // Together with the next line this confirms the offset, index 0 and two children, before any
    // byte is altered. If the record layout changes, the test stops here and does not damage some
    // unrelated byte.
    ASSERT_EQ(bytes[at], 0); // the smallest table
    ASSERT_EQ(bytes[at + 1], 2);
    // Takes its argument by value, so the reader has a buffer of its own for the whole call. The
    // count of 0 shows that children built before the damage was met are removed again.
    auto refuse = [&](std::vector<std::uint8_t> damaged) {
        MemoryArchive reader(BufferSlice(damaged.data(), static_cast<std::uint32_t>(damaged.size())));
        WorldEntity* read = nullptr;
        EXPECT_EQ(factory->ReadEntity(reader, 0, &read, 0), E_FAIL);
        EXPECT_EQ(factory->GetEntityCount(), 0);
    };
    std::vector<std::uint8_t> index = bytes;
    index[at] = 23;
    refuse(index);
    std::vector<std::uint8_t> count = bytes;
    // The map now claims 127 children while only two are stored.
    count[at + 1] = 0x7F;
    refuse(count);
    // The second child's InstanceID made equal to the first's.
    std::vector<std::uint8_t> duplicate = bytes;
    const std::size_t first = at + 2;
    // Map entries are 13 bytes long and start with the 8-byte InstanceID, so copying 8 bytes
    // repeats the ID and leaves the rest of the second entry alone.
    const std::size_t second = first + 13;
    std::copy(duplicate.begin() + first, duplicate.begin() + first + 8, duplicate.begin() + second);
    refuse(duplicate);
}

TEST_F(HierarchyTest, aComponentBlockCarryingTheHierarchyTwiceIsRefusedAndLeavesNothingBehind)
{
    WorldEntity* bag = Make(1);
    H(bag).AttachChild(Make(2), 2, nullptr);
    const std::vector<std::uint8_t> bytes = Write(*factory, bag);
    factory->DestroyAll(1);

    // The bag's hierarchy record: type byte, class id, length, then the record itself; the
    // component count comes right before the type byte.
    const std::uint8_t classStart[] = {0x83, 0xDC, 0xAA, 0xD6};
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(classStart), std::end(classStart));
    ASSERT_NE(found, bytes.end());
    const std::size_t record = static_cast<std::size_t>(found - bytes.begin()) - 1;
    // Keeps record - 4 from wrapping around, as the offset is unsigned.
    ASSERT_GE(record, 4u);
    ASSERT_EQ(bytes[record - 4], 1); // one component
    const std::size_t lengthAt = record + 1 + 16;
    // Puts the little-endian length together: bytes 10 01 00 00 give 0x110, or 272. The top byte
    // is widened to unsigned first, because shifting it by 24 as an int could run into the sign
    // bit.
    const std::uint32_t length = bytes[lengthAt] | bytes[lengthAt + 1] << 8 | bytes[lengthAt + 2] << 16 |
                                 static_cast<std::uint32_t>(bytes[lengthAt + 3]) << 24;
    const std::size_t end = lengthAt + 4 + length;
    ASSERT_LE(end, bytes.size());

    // The same record twice: the second read builds the same child again, which fails.
    std::vector<std::uint8_t> twice(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    twice.insert(twice.end(), bytes.begin() + static_cast<std::ptrdiff_t>(record),
                 bytes.begin() + static_cast<std::ptrdiff_t>(end));
    twice.insert(twice.end(), bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end());
    // The count lies before the insertion, so its offset still holds. It must say 2, or the
    // repeated record would not be read as a component.
    twice[record - 4] = 2;
    MemoryArchive reader(BufferSlice(twice.data(), static_cast<std::uint32_t>(twice.size())));
    WorldEntity* read = nullptr;
    EXPECT_EQ(factory->ReadEntity(reader, 0, &read, 0), E_FAIL);
    EXPECT_EQ(read, nullptr);
    // No child is left behind with a parent that is gone.
    EXPECT_EQ(factory->GetEntityCount(), 0);
}

TEST_F(HierarchyTest, containersNestedBeyondTheLimitAreRefused)
{
    WorldEntity* outer = Make(1);
    WorldEntity* current = outer;
    // Numbers 2 to 41 add 40 containers, each inside the one before, below the outer one. Neither
    // attaching nor writing objects to that depth; the limit applies when the bytes are read.
    for (std::uint8_t n = 2; n < 2 + 40; ++n) {
        WorldEntity* inner = Make(n);
        ASSERT_TRUE(H(current).AttachChild(inner, 2, nullptr));
        current = inner;
    }
    const std::vector<std::uint8_t> bytes = Write(*factory, outer);
    factory->DestroyAll(1);
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    WorldEntity* read = nullptr;
    EXPECT_EQ(factory->ReadEntity(reader, 0, &read, 0), E_FAIL);
    EXPECT_EQ(factory->GetEntityCount(), 0);
}

} // namespace hierarchy_test
