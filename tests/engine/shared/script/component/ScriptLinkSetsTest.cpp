/*
 * Checks the two per-entity script sets, one of script instance keys and one of entity links,
 * against the rules they share. Changes asked for while a walk is open wait until the outermost
 * walk ends, and an archive holds a count, a prime table index and then the keys. The tests drive
 * a set directly, through two helpers that run Serialize over a memory archive, or through the
 * attach and detach functions on an entity. The class factories are reached through the service
 * registry, which needs the classes registered first. A set made with new belongs to its test
 * until Release.
 */
#include "engine/shared/script/component/ScriptLinkSets.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// The bytes are copied into a vector so that the result does not depend on the local writer's
// lifetime, and so that a test can cut or patch them before reading them back.
std::vector<std::uint8_t> WrittenScriptLink(EntityComponent& set)
{
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    set.Serialize(writer);
    const BufferSlice slice = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Returns the error recorded by the archive, since that is where a failed read shows up; the
// caller can then look at what the set holds. The same Serialize call reads here and writes above,
// depending on how the archive was prepared.
HRESULT ReadScriptLink(EntityComponent& set, const std::vector<std::uint8_t>& bytes)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    set.Serialize(reader);
    return reader.GetError();
}

} // namespace

TEST(EntityScriptListenerSet, addsOnceAndDefersChangesDuringAWalk)
{
    auto* set = new EntityScriptListenerSet();
    const ScriptInstanceKey a = MakeScriptInstanceKey(1, 2);
    const ScriptInstanceKey b = MakeScriptInstanceKey(3, 4);
    set->Add(a);
    set->Add(a);
    EXPECT_EQ(set->Members().Count(), 1u);
    std::vector<ScriptInstanceKey> visited;
    // The walk starts with only a in the set. Inside it b is queued to join and a to leave, so b
    // is not visited, and afterwards the count is again 1 but the member is b.
    set->Walk([&](ScriptInstanceKey key) {
        visited.push_back(key);
        set->Add(b);
        set->Remove(a);
        // Not visible until the walk ends.
        EXPECT_EQ(set->Members().Count(), 1u);
    });
    EXPECT_EQ(visited, (std::vector<ScriptInstanceKey>{a}));
    EXPECT_EQ(set->Members().Count(), 1u);
    EXPECT_TRUE(set->Members().Contains(b));
    // Opening the walk by hand lets the pending lists be read before it closes. The previous walk
    // removed a, so this Add is only pending; the Remove after it cancels the addition and still
    // files a removal.
    set->EnterWalk();
    set->Add(a);
    set->Remove(a);
    EXPECT_TRUE(set->PendingRemovals().Contains(a));
    EXPECT_FALSE(set->PendingAdditions().Contains(a));
    set->LeaveWalk();
    EXPECT_FALSE(set->Members().Contains(a));
    set->Release();
}

TEST(EntityLinkSet, aRemovalDuringAWalkWaitsAndClearsTheLiveFlag)
{
    auto* set = new EntityLinkSet();
    set->Add(0x10);
    set->EnterWalk();
    // 0x20 joins and leaves within the same walk, so it ends up only among the removals, next to
    // 0x10: no additions and two removals.
    set->Add(0x20);
    set->Remove(0x20);
    set->Remove(0x10);
    EXPECT_EQ(set->PendingAdditions().Count(), 0u);
    EXPECT_EQ(set->PendingRemovals().Count(), 2u);
    // A removed member keeps its entry until the walk ends, with its value turned to false. The
    // nested walk below skips such entries, so live stays 0.
    ASSERT_NE(set->Members().FindValue(0x10), nullptr);
    EXPECT_FALSE(*set->Members().FindValue(0x10));
    std::uint32_t live = 0;
    set->Walk([&](InstanceID) { ++live; });
    EXPECT_EQ(live, 0u);
    set->LeaveWalk();
    // The outermost walk's end applies what waited: both are gone, nothing is left pending.
    EXPECT_EQ(set->Members().Count(), 0u);
    EXPECT_EQ(set->PendingRemovals().Count(), 0u);
    // An addition made during a walk joins once it ends.
    set->Walk([&](InstanceID) {});
    set->EnterWalk();
    set->Add(0x30);
    EXPECT_FALSE(set->Members().Contains(0x30));
    set->LeaveWalk();
    ASSERT_NE(set->Members().FindValue(0x30), nullptr);
    EXPECT_TRUE(*set->Members().FindValue(0x30));
    set->Release();
}

TEST(EntityScriptSets, archiveAsCountAndPrimeIndexThenKeys)
{
    auto* set = new EntityScriptListenerSet();
    for (std::uint32_t i = 1; i <= 5; ++i)
        set->Add(MakeScriptInstanceKey(i, 0x100 + i));
    const std::vector<std::uint8_t> bytes = WrittenScriptLink(*set);
    // Four bytes of header and eight per key make 44 bytes. The first header byte holds the low
    // part of the count, the fourth the prime index.
    ASSERT_EQ(bytes.size(), 4u + 5 * 8);
    // 5 entries, 23 buckets (index 0 of the prime table).
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[3], PrimeTableIndexFor(23));
    auto* back = new EntityScriptListenerSet();
    EXPECT_EQ(ReadScriptLink(*back, bytes), S_OK);
    EXPECT_EQ(back->Members().Count(), 5u);
    EXPECT_TRUE(back->Members().Contains(MakeScriptInstanceKey(3, 0x103)));
    // A count beyond the bytes left fails and keeps the old members.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 8);
    // The cut drops one key: the header still says 5 while 32 bytes remain, room for 4. The
    // members checked next come from the earlier, complete read.
    EXPECT_EQ(ReadScriptLink(*back, cut), E_FAIL);
    EXPECT_EQ(back->Members().Count(), 5u);
    set->Release();
    back->Release();

    auto* links = new EntityLinkSet();
    links->Add(0x0300000000000001ull);
    auto* linksBack = new EntityLinkSet();
    // A prime index past the table reads as the last one.
    std::vector<std::uint8_t> linkBytes = WrittenScriptLink(*links);
    linkBytes[3] = 0xFF;
    EXPECT_EQ(ReadScriptLink(*linksBack, linkBytes), S_OK);
    ASSERT_NE(linksBack->Members().FindValue(0x0300000000000001ull), nullptr);
    // A link read from an archive comes back live, with its value set to true.
    EXPECT_TRUE(*linksBack->Members().FindValue(0x0300000000000001ull));
    links->Release();
    linksBack->Release();
}

TEST(EntityScriptSets, theLastDetachRemovesTheComponent)
{
    WorldEntity entity;
    entity.instanceID = 0x0300000000000009ull;
    const ScriptInstanceKey key = MakeScriptInstanceKey(1, 1);
    // The first attach creates the component and the last detach removes it, so a second detach
    // finds no set and answers E_UNEXPECTED.
    EXPECT_EQ(AttachListener(&entity, key), S_OK);
    EXPECT_NE(entity.GetComponent(EntityScriptListenerSet::kComponentType), nullptr);
    EXPECT_EQ(DetachListener(&entity, key), S_OK);
    EXPECT_EQ(entity.GetComponent(EntityScriptListenerSet::kComponentType), nullptr);
    EXPECT_EQ(DetachListener(&entity, key), E_UNEXPECTED);
    EXPECT_EQ(AttachListener(nullptr, key), E_UNEXPECTED);

    // An entity linked to itself adds nothing, so no link set is created for it.
    AttachLink(&entity, entity.instanceID);
    EXPECT_EQ(entity.GetComponent(EntityLinkSet::kComponentType), nullptr);
    AttachLink(&entity, 0x0300000000000001ull);
    AttachLink(&entity, 0x0300000000000002ull);
    DetachLink(&entity, 0x0300000000000001ull);
    EXPECT_NE(entity.GetComponent(EntityLinkSet::kComponentType), nullptr);
    DetachLink(&entity, 0x0300000000000002ull);
    EXPECT_EQ(entity.GetComponent(EntityLinkSet::kComponentType), nullptr);
}

TEST(EntityScriptSets, factoriesRefuseAnOuterObjectAndANullOut)
{
    RegisterEntityScriptSetClasses();
    for (const CLSID& id : {EntityLinkSet::ClassId, EntityScriptListenerSet::ClassId}) {
        IUnknown* found = nullptr;
        ASSERT_GE(ServiceRegistry::Get()->Lookup(id, &found), 0);
        IClassFactory* factory = nullptr;
        ASSERT_EQ(found->QueryInterface(IID_ClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        void* out = nullptr;
        // The object found in the registry serves here as some non-null outer object.
        EXPECT_EQ(factory->CreateInstance(found, IID_Base, &out), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_Base, nullptr), E_POINTER);
        // An interface the set lacks leaves no object behind.
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_ClassFactory, &out), E_NOINTERFACE);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_EntityScriptSet, &out), S_OK);
        // The cast from void* relies on the pointer handed out for IID_EntityScriptSet being the
        // EntityComponent address.
        auto* component = static_cast<EntityComponent*>(out);
        EXPECT_EQ(*component->GetClassID(), id);
        component->Release();
        factory->Release();
        found->Release();
    }
}

TEST(EntityScriptSets, entityArchivesMayCreateBothSets)
{
    RegisterEntityScriptSetClasses();
    EXPECT_TRUE(EntityComponentClasses::IsPersistable(EntityLinkSet::ClassId));
    EXPECT_TRUE(EntityComponentClasses::IsPersistable(EntityScriptListenerSet::ClassId));
}
