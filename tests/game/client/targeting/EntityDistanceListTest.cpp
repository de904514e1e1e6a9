// The entity distance list: its interfaces, the entries it appends and its reservation
// rules, and the defaults of the small entity records.
#include "game/client/targeting/EntityDistanceList.h"

#include <gtest/gtest.h>

#include "engine/shared/physics/world/WorldObjectRef.h"

namespace {

TEST(EntityDistanceList, answersItsThreeInterfacesOnly)
{
    auto* list = new EntityDistanceList();
    void* out = nullptr;
    for (const IID& iid : {EntityDistanceList::InterfaceId, SerializableObject::InterfaceId, IID_Base}) {
        EXPECT_EQ(list->QueryInterface(iid, &out), S_OK);
        // The count after the release is 1 because each successful query added a reference of its
        // own.
        EXPECT_EQ(list->Release(), 1u);
    }
    EXPECT_EQ(list->QueryInterface(IID_ClassFactory, &out), E_NOINTERFACE);
    // out still held the pointer of the last successful query, so a refused one has to clear it.
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(*list->GetClassID() == EntityDistanceList::ClassId);
    EXPECT_TRUE(list->Accepts());
    list->Release();
}

TEST(EntityDistanceList, anObjectWithoutPlayerOrEntityIsListedUnmeasured)
{
    auto* list = new EntityDistanceList();
    list->Begin();
    // The reference carries an id but no entity, so no distance can be measured: the entry keeps
    // -1 and is listed all the same. Even the invalid id in the next call is not filtered out.
    list->AddEntity(WorldObjectRef(nullptr, kWotMobileEntity, 0x0300000000000007ull));
    list->AddEntity(WorldObjectRef(nullptr, kWotMobileEntity, kInvalidEntityInstanceID));
    ASSERT_EQ(list->Entries().size(), 2u);
    EXPECT_EQ(list->Entries()[0].id, 0x0300000000000007ull);
    EXPECT_EQ(list->Entries()[0].distance, -1.0f);
    EXPECT_EQ(list->Entries()[0].word, 0u);
    EXPECT_EQ(list->Entries()[1].id, kInvalidEntityInstanceID);
    // A size below the current count is refused and nothing is cut off. Zero is the exception: it
    // empties the list and succeeds, as checked below.
    EXPECT_FALSE(list->Reserve(1)) << "fewer than it holds";
    EXPECT_TRUE(list->Reserve(8));
    EXPECT_EQ(list->Entries().size(), 2u);
    EXPECT_TRUE(list->Reserve(0));
    EXPECT_TRUE(list->Entries().empty());
    list->Release();
}

TEST(EntityRecords, defaultsAreTheUnsetValues)
{
    const DistanceEntry entry;
    EXPECT_EQ(entry.distance, -1.0f);
    EXPECT_EQ(entry.id, kInvalidEntityInstanceID);
    const TimedEntityRecord record;
    EXPECT_EQ(record.time, -1.0);
    // Both words are unsigned, so short of a wrap-around the sum is 0 only if each is 0.
    EXPECT_EQ(record.first + record.second, 0u);
    EXPECT_EQ(record.id, kInvalidEntityInstanceID);
    for (std::uint8_t byte : record.bytes)
        EXPECT_EQ(byte, 0u);
}

} // namespace
