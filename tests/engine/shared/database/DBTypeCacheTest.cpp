/*
 * Tests the reference-counted database object alone and then under a type cache that keeps
 * released objects idle for reuse. When the last user lets go, a registered object moves to the
 * idle list, from where it can be revived, recycled or evicted by count, bytes or policy.
 * Construction, destruction and resets are tallied in globals that run on across tests, so tests
 * compare them with a value taken beforehand.
 */
#include "engine/shared/database/DBTypeCache.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBObject.h"
#include "support/MemoryFileStore.h"

namespace {

int g_alive = 0;
int g_resets = 0;

class CountedObject : public DBObject {
public:
    explicit CountedObject(DID did = InvalidDID, std::uint32_t type = 200) : DBObject(did), m_type(type) { ++g_alive; }
    ~CountedObject() override { --g_alive; }
    void Serialize(Archive& archive) override { SerializeHeader(archive); }
    std::uint32_t GetDataType() const override { return m_type; }
    void Reset() override { ++g_resets; }
    static DBObject* Create() { return new CountedObject(); }

private:
    std::uint32_t m_type;
};

// Without an owner there is no idle list to fall back on, so the last Release destroys the object.
TEST(DBObject, startsStandaloneWithOneReference)
{
    auto* object = new CountedObject(5);
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(object->GetOwner(), nullptr);
    EXPECT_FALSE(object->IsActivated());
    EXPECT_TRUE(object->IsCacheable());
    const int before = g_alive;
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(g_alive, before - 1);
}

// The successful query adds a reference and the refused one does not, which is why two releases
// balance the test.
TEST(DBObject, answersOnlyTheBaseInterface)
{
    auto* object = new CountedObject(5);
    void* out = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_Base, &out), S_OK);
    EXPECT_EQ(out, static_cast<IUnknown*>(object));
    EXPECT_EQ(object->GetRefCount(), 2);
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(IID_ClassFactory, &other), E_NOINTERFACE);
    object->Release();
    object->Release();
}

TEST(DBObject, headerIsFourBytesOrEightWithTheHeaderWord)
{
    dbtest::EnsureEngineRegistry();
    // Little-endian: the first four bytes give DID 0x41000001, the next four the header word 7.
    // Type 73 has no header word and stops at 4, type 5 reads on to 8, and the last byte is never
    // consumed by the header.
    const std::uint8_t bytes[] = {0x01, 0x00, 0x00, 0x41, 0x07, 0x00, 0x00, 0x00, 0xAA};
    for (const auto& [type, moved] : {std::pair<std::uint32_t, std::uint32_t>{73, 4}, {5, 8}}) {
        MemoryArchive archive(BufferSlice(bytes, sizeof bytes));
        archive.InitForRead(BufferSlice(bytes, sizeof bytes));
        auto* object = new CountedObject(InvalidDID, type);
        object->Serialize(archive);
        EXPECT_EQ(archive.GetCursor(), moved);
        EXPECT_EQ(object->GetDID(), 0x41000001u);
        EXPECT_EQ(object->GetHeaderWord(), type == 5 ? 7u : 0u);
        // The size is that of the whole buffer, 9 bytes, not the part the header used.
        EXPECT_EQ(object->GetSize(), sizeof bytes);
        object->Release();
    }
}

// Two bytes cannot hold a DID, so the archive goes into error and the object keeps 9 instead of a
// half-read value.
TEST(DBObject, truncatedHeaderLeavesTheDID)
{
    const std::uint8_t bytes[] = {0x01, 0x02};
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes, sizeof bytes));
    auto* object = new CountedObject(9);
    object->Serialize(archive);
    EXPECT_EQ(object->GetDID(), 9u);
    EXPECT_TRUE(archive.IsInError());
    object->Release();
}

class DBTypeCacheTest : public ::testing::Test {
protected:
    DBTypeCache cache{&CountedObject::Create, 200};

    // A registered object held only by the cache (idle after its user lets go).
    CountedObject* AddIdle(DID did, std::uint32_t size = 0)
    {
        auto* object = new CountedObject(did);
        object->SetSize(size);
        EXPECT_TRUE(cache.Adopt(object));
        object->Release(); // the creator's reference: now idle
        // The returned pointer carries no reference: it is good only while the cache keeps the
        // object, and callers must not release it.
        return object;
    }
};

TEST_F(DBTypeCacheTest, addingTheSameObjectTwiceIsRefused)
{
    auto* object = new CountedObject(10);
    EXPECT_TRUE(cache.AddObject(object));
    EXPECT_FALSE(cache.AddObject(object));
    EXPECT_EQ(cache.GetObjectCount(), 1u);
    // AddObject leaves the count at 1, the creator's own, so the test removes the object from the
    // cache before releasing it.
    EXPECT_EQ(object->GetRefCount(), 1);
    cache.RemoveObject(object);
    object->Release();
}

TEST_F(DBTypeCacheTest, releasingTheLastUserMakesTheObjectIdleAndFindRevivesIt)
{
    AddIdle(10);
    EXPECT_EQ(cache.GetIdleCount(), 1u);
    EXPECT_EQ(cache.ReleaseByDID(10), 0u); // idle: nothing changes
    DBObject* live = cache.FindLive(10, true);
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->IsActivated());
    EXPECT_EQ(cache.GetIdleCount(), 0u);
    // One reference is the cache's and one the caller's. The count then goes to 3 and back to 1,
    // where the object turns idle and inactive; reading it afterwards works because the cache
    // still holds it.
    EXPECT_EQ(live->GetRefCount(), 2);
    live->AddRef();
    EXPECT_EQ(live->GetRefCount(), 3);
    live->Release();
    live->Release();
    EXPECT_EQ(cache.GetIdleCount(), 1u);
    EXPECT_FALSE(live->IsActivated());
}

// Eviction follows the order in which objects became idle, so DID 1 goes and DID 2 is now the
// oldest.
TEST_F(DBTypeCacheTest, seventeenthIdleObjectEvictsTheOldest)
{
    cache.Policy().maxIdleCount = 16;
    for (DID d = 1; d <= 16; ++d) AddIdle(d);
    EXPECT_EQ(cache.GetIdleCount(), 16u);
    AddIdle(17);
    EXPECT_EQ(cache.GetIdleCount(), 16u);
    EXPECT_EQ(cache.FindRegistered(1), nullptr);
    EXPECT_NE(cache.FindRegistered(2), nullptr);
}

TEST_F(DBTypeCacheTest, byteTrimHonoursTheLimit)
{
    cache.Policy().maxIdleBytes = 0xFFFFFFFFu;
    AddIdle(1, 1000);
    AddIdle(2, 1000);
    cache.TrimBytes();
    EXPECT_EQ(cache.GetIdleCount(), 2u);
    // The idle objects total 2000 bytes. Dropping the oldest leaves 1000, which fits in 1500, so
    // trimming stops there.
    cache.Policy().maxIdleBytes = 1500;
    cache.TrimBytes();
    EXPECT_EQ(cache.GetIdleCount(), 1u);
    EXPECT_EQ(cache.FindRegistered(1), nullptr);
}

TEST_F(DBTypeCacheTest, recyclingTakesTheOldestOnlyAboveTheKeptCount)
{
    cache.Policy().recycle = 1;
    cache.Policy().keptCount = 2;
    CountedObject* oldest = AddIdle(1);
    AddIdle(2);
    const int resets = g_resets;
    // Two idle objects only equal keptCount, so a new object is made and nothing is reset.
    DBObject* fresh = cache.CreateObject();
    EXPECT_NE(fresh, oldest);
    EXPECT_EQ(g_resets, resets);
    fresh->Release();
    AddIdle(3);
    DBObject* recycled = cache.CreateObject();
    // With three idle, the oldest is handed out again. The reset count backs up the pointer
    // comparison, since a freed address could also be given to a new object.
    EXPECT_EQ(recycled, oldest);
    EXPECT_EQ(g_resets, resets + 1);
    // A recycled object leaves the cache and belongs to the caller until it is registered again.
    EXPECT_EQ(recycled->GetOwner(), nullptr);
    recycled->Release();
}

TEST_F(DBTypeCacheTest, switchingCachingOffEmptiesTheList)
{
    AddIdle(1);
    AddIdle(2);
    const int alive = g_alive;
    cache.SetCachingEnabled(false);
    EXPECT_EQ(cache.GetIdleCount(), 0u);
    EXPECT_EQ(g_alive, alive - 2);
    // Switching back on does not restore anything; the two objects were destroyed, not hidden.
    cache.SetCachingEnabled(true);
    EXPECT_EQ(cache.GetIdleCount(), 0u);
}

TEST_F(DBTypeCacheTest, uncacheableObjectIsEvictedWhenIdle)
{
    auto* object = new CountedObject(4);
    object->SetCacheable(false);
    ASSERT_TRUE(cache.Adopt(object));
    const int alive = g_alive;
    // This is the last user's reference, so the object is destroyed here and must not be touched
    // below.
    object->Release();
    EXPECT_EQ(g_alive, alive - 1);
    EXPECT_EQ(cache.GetObjectCount(), 0u);
}

TEST_F(DBTypeCacheTest, dropRemovesALiveObject)
{
    auto* object = new CountedObject(4);
    ASSERT_TRUE(cache.Adopt(object));
    // Drop works on an object in use: it loses its owner, while the creator's reference keeps it
    // alive. The second Drop finds no such DID and answers false.
    EXPECT_TRUE(cache.Drop(4));
    EXPECT_EQ(object->GetOwner(), nullptr);
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_FALSE(cache.Drop(4));
    object->Release();
}

} // namespace
