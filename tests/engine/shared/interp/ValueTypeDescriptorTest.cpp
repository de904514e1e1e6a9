/*
 * Checks the descriptors that the Make functions build for by-value, COM and abstract interface
 * payloads, by calling their function pointers on untyped memory. Counter, Key and Shared are
 * minimal payloads that differ in what they offer, and the descriptor's null and non-null entries
 * follow from that. The last tests cover the handle map used for remapping and the list that
 * matches descriptors against table rows.
 */
#include "engine/shared/interp/ValueTypeDescriptor.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "engine/shared/interp/ValueTypeTable.h"

namespace {

// Both constructors raise it and the destructor lowers it. It is not reset between tests, so each
// test has to leave it balanced.
int g_liveValues = 0;

struct Counter {
    Counter() { ++g_liveValues; }
    Counter(const Counter& other) : value(other.value) { ++g_liveValues; }
    ~Counter() { --g_liveValues; }
    void Serialize(Archive& archive) { archive.SerializeUInt32(value); }
    std::uint32_t value = 7;
};

// Offers ValueHash and operator==, which Counter lacks. That is why this type's descriptor has a
// Hash and Counter's has none.
struct Key {
    std::uint32_t ValueHash() const { return id; }
    bool operator==(const Key& other) const { return id == other.id; }
    void Serialize(Archive& archive) { archive.SerializeUInt32(id); }
    std::uint32_t id = 0;
};

// Starts with one reference and deletes itself when the last one goes, so it must be created with
// new.
struct Shared {
    // A missing payload is created only when reading. When writing, it stays null and the result
    // is false.
    static bool SerializePayload(Shared** payload, Archive& archive)
    {
        if (*payload == nullptr && archive.IsReading()) {
            *payload = new Shared();
        }
        return *payload != nullptr;
    }
    std::uint32_t Release() { return --refs == 0 ? (delete this, 0u) : refs; }
    std::uint32_t refs = 1;
};

TEST(ValueTypeDescriptor, byValueFamilyMakesCopiesAndDestroysThroughTheConstructors)
{
    const ValueTypeDescriptor d = MakeByValueDescriptor<Counter>(50);
    EXPECT_EQ(50u, d.typeId);
    EXPECT_EQ(static_cast<std::int32_t>(sizeof(Counter)), d.size);
    EXPECT_EQ(0, d.boxed + d.abstract + d.createOnLoad);
    EXPECT_EQ(nullptr, d.Hash);
    EXPECT_EQ(nullptr, d.ForEachReference);

    void* made = d.Create();
    static_cast<Counter*>(made)->value = 9;
    void* copy = d.Clone(made);
    // 9 and not the default 7 shows that Clone went through the copy constructor.
    EXPECT_EQ(9u, static_cast<Counter*>(copy)->value);
    d.Destroy(made);
    d.Destroy(copy);
    d.Destroy(nullptr);

    // Raw bytes with Counter's alignment: the value is built in place, so DestructAt must end it
    // without freeing the memory.
    alignas(Counter) std::byte storage[sizeof(Counter)];
    Counter source;
    source.value = 3;
    d.CopyConstructAt(&source, storage);
    EXPECT_EQ(3u, reinterpret_cast<Counter*>(storage)->value);
    d.DestructAt(storage);
    d.CopyConstructAt(&source, nullptr);
    // Only source is still alive. The created, cloned and in-place values were each destroyed
    // once, and the null destination built nothing.
    EXPECT_EQ(1, g_liveValues);
}

TEST(ValueTypeDescriptor, serializeOfAMissingPayloadRecordsAFailure)
{
    const ValueTypeDescriptor d = MakeByValueDescriptor<Counter>(50);
    MemoryArchive archive;
    archive.InitForWrite();
    void* payload = nullptr;
    // The failure is also recorded in the archive, so it can still be seen there after the call.
    EXPECT_FALSE(d.Serialize(&payload, archive));
    EXPECT_TRUE(archive.IsInError());

    MemoryArchive good;
    good.InitForWrite();
    Counter value;
    void* present = &value;
    EXPECT_TRUE(d.Serialize(&present, good));
}

TEST(ValueTypeDescriptor, hashableTypesHashModuloTheBucketCountAndCompareByValue)
{
    const ValueTypeDescriptor d = MakeByValueDescriptor<Key>(199);
    ASSERT_NE(nullptr, d.Hash);
    Key a{}, b{};
    a.id = 25;
    b.id = 25;
    // The hash is the id 25 reduced to 11 buckets: 25 % 11 = 3.
    EXPECT_EQ(3u, d.Hash(&a, 11));
    EXPECT_TRUE(d.Equals(&a, &b));
    b.id = 26;
    EXPECT_FALSE(d.Equals(&a, &b));
}

TEST(ValueTypeDescriptor, comFamiliesAreBoxedAndReleaseOnDestroy)
{
    const ValueTypeDescriptor com = MakeComObjectDescriptor<Shared>(27);
    EXPECT_EQ(1, com.boxed);
    EXPECT_EQ(0, com.abstract);
    EXPECT_EQ(1, com.createOnLoad);
    EXPECT_EQ(nullptr, com.Clone);
    EXPECT_EQ(nullptr, com.ConstructAt);
    auto* object = static_cast<Shared*>(com.Create());
    // With two references the first Destroy only lowers the count to 1, so the object can still be
    // read. The second one deletes it.
    object->refs = 2;
    com.Destroy(object);
    EXPECT_EQ(1u, object->refs);
    com.Destroy(object);
    com.Destroy(nullptr);

    const ValueTypeDescriptor iface = MakeAbstractInterfaceDescriptor<Shared>(81);
    // The sum can reach 2 only if both flags are 1.
    EXPECT_EQ(1, iface.boxed + iface.abstract - 1);
    EXPECT_EQ(nullptr, iface.Create);
    EXPECT_TRUE(iface.IsBoxed());
}

TEST(ValueTypeDescriptor, handleMapSendsUnknownHandlesToMinusOne)
{
    ReferenceHandleMap map;
    map.Add(5, 12);
    EXPECT_EQ(12, map.Map(5));
    EXPECT_EQ(-1, map.Map(6));
    EXPECT_EQ(-1, map.Map(-1));
}

TEST(ValueTypeContributionList, refusesADescriptorWhoseFlagsDifferFromItsRow)
{
    // The three numbers after the size are the flags in the order boxed, abstract, createOnLoad,
    // so row 27 expects 1, 0, 1, which a by-value descriptor with 0, 0, 0 does not match.
    static const ValueTypeTableRow rows[] = {{27, 12, 1, 0, 1, "comobject", "", "test"}, {50, 8, 0, 0, 0, "byvalue", "", "test"}};
    ValueTypeDescriptor storage[2];
    bool contributed[2] = {};
    ValueTypeContributionList list(rows, 2, storage, contributed);

    EXPECT_FALSE(list.Contribute(MakeByValueDescriptor<Counter>(27)));
    EXPECT_TRUE(list.Contribute(MakeComObjectDescriptor<Shared>(27)));
    // Row 27 is already filled, and the 51 below has no row at all.
    EXPECT_FALSE(list.Contribute(MakeComObjectDescriptor<Shared>(27)));
    EXPECT_FALSE(list.Contribute(MakeByValueDescriptor<Counter>(51)));
    // Row 50 is the one still waiting, as refused descriptors fill nothing.
    EXPECT_EQ(1u, list.GetPendingCount());
}

} // namespace
