/*
 * Covers the reference that physics uses to name a world object by type, pointer and instance id:
 * its text, its key and its archive form. Two helpers write a reference to bytes and read one
 * back, so the layout can be checked byte by byte. Entity types are archived with their instance
 * id and looked up again when read, which is why those tests set up a test world first; other
 * types are archived as the type alone.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "support/Bytes.h"

using namespace physicstest;

namespace {

// Takes the reference by value, so Serialize works on a copy and the tests can pass const objects.
testsupport::Bytes WriteWorldObject(WorldObjectRef ref)
{
    MemoryArchive archive;
    archive.InitForWrite();
    ref.Serialize(archive);
    const BufferSlice written = archive.GetWrittenSlice();
    return testsupport::Bytes(written.GetData(), written.GetData() + written.GetLength());
}

WorldObjectRef ReadWorldObject(const testsupport::Bytes& bytes, HRESULT* error = nullptr)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    WorldObjectRef ref;
    // Any non-null pointer would do here; it makes a lookup that fails to reset the field visible.
    ref.object = &ref; // must be cleared for entity types
    ref.Serialize(archive);
    if (error != nullptr) *error = archive.IsInError() ? archive.GetError() : S_OK;
    return ref;
}

struct TypeText {
    std::uint32_t type;
    const char* text;
};

class WorldObjectTypeTextTest : public testing::TestWithParam<TypeText> {};

TEST_P(WorldObjectTypeTextTest, namesEveryTypeAndCallsTheRestUnknown)
{
    EXPECT_STREQ(GetParam().text, WorldObjectTypeText(GetParam().type));
}

// Besides named types the table holds values that have no name, 3, 5 and 0x100, which all give the
// same text.
INSTANTIATE_TEST_SUITE_P(Types, WorldObjectTypeTextTest,
                         testing::Values(TypeText{0, "None WOT"}, TypeText{1, "Landscape"}, TypeText{2, "Ceiling"},
                                         TypeText{3, "Unknown WOT"}, TypeText{5, "Unknown WOT"},
                                         TypeText{0x100, "Unknown WOT"}, TypeText{0x10, "Mobile entity (shadow solid)"},
                                         TypeText{0x80, "Alternative entity detection representative"},
                                         TypeText{0x80000, "Monitor (shadow)"}));

TEST(WorldObjectRef, keysReferencesToOneEntityTogetherAndOthersByPointer)
{
    int a = 0;
    int b = 0;
    // The pointers differ but the id 0x77 is the same, so the keys agree. Landscape is not an
    // entity type, and there the pointer decides.
    EXPECT_EQ(WorldObjectRef(&a, kWotMobileEntity, 0x77).GetKey(), WorldObjectRef(&b, kWotMobileEntity, 0x77).GetKey());
    EXPECT_NE(WorldObjectRef(&a, kWotLandscape, 0).GetKey(), WorldObjectRef(&b, kWotLandscape, 0).GetKey());
}

TEST(WorldObjectRef, archivesTheTypeAloneForNonEntityTypes)
{
    int cell = 0;
    const WorldObjectRef ref(&cell, kWotCellEntity, 0x1234);
    // Four bytes, the type with its low byte first. The id 0x1234 is not written, since a cell
    // entity is not an entity type in this sense.
    EXPECT_EQ((testsupport::Bytes{0x00, 0x00, 0x01, 0x00}), WriteWorldObject(ref));
    EXPECT_EQ(nullptr, ref.GetEntity());
    EXPECT_EQ(&cell, ref.GetCellObject());
}

TEST(WorldObjectRef, archivesTheInstanceIDOfEntityTypesLowWordFirst)
{
    const WorldObjectRef ref(nullptr, kWotAlternativeDetection, 0x0102030405060708ull);
    // Twelve bytes: four for the type, then eight for the id, from 0x08 up to 0x01.
    EXPECT_EQ((testsupport::Bytes{0x80, 0, 0, 0, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}), WriteWorldObject(ref));
}

TEST(WorldObjectRef, readingAGoneEntityKeepsTheIdAndDescribesIt)
{
    PhysicsTestWorld world;
    // The world is empty, so the id finds nothing: the pointer is cleared, while type and id stay
    // and are enough for the description.
    const WorldObjectRef ref = ReadWorldObject({0x10, 0, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE, 0, 0, 0, 0});
    EXPECT_EQ(kWotMobileEntity, ref.type);
    EXPECT_EQ(0xDEADBEEFull, ref.instanceID);
    EXPECT_EQ(nullptr, ref.object);
    EXPECT_STREQ("Mobile entity (shadow solid) IID: 0x00000000DEADBEEF", ref.Describe().CStr());
}

TEST(WorldObjectRef, readingALiveEntityFindsItsPhysicsComponent)
{
    PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x42, kPhysicsKindMobile);
    const WorldObjectRef ref = ReadWorldObject({0x10, 0, 0, 0, 0x42, 0, 0, 0, 0, 0, 0, 0});
    // The stored pointer is the entity's physics component and not the entity; GetEntity leads
    // back from one to the other.
    EXPECT_EQ(PhysicsTestWorld::Physics(entity), ref.object);
    EXPECT_EQ(entity, ref.GetEntity());
    EXPECT_NE(nullptr, std::strstr(ref.Describe().CStr(), " Entity: "));
}

TEST(WorldObjectRef, aShortArchiveFailsAndKeepsTheType)
{
    HRESULT error = S_OK;
    // Two bytes are too few for the four-byte type, so the read fails and the type stays at its
    // initial kWotNone.
    const WorldObjectRef ref = ReadWorldObject({0x10, 0}, &error);
    EXPECT_NE(S_OK, error);
    EXPECT_EQ(kWotNone, ref.type);
}

TEST(WorldObjectRef, fromEntityTakesTheKindOrNoneAndAlwaysThePointerAndId)
{
    PhysicsTestWorld world;
    WorldEntity* mobile = world.Make(0x50, kPhysicsKindMobile);
    // Kind 7 matches no object type, so the type becomes kWotNone while the pointer and the id are
    // still filled in.
    WorldEntity* odd = world.Make(0x51, 7);
    EXPECT_EQ(kWotMobileEntity, WorldObjectRef::FromEntity(mobile).type);
    const WorldObjectRef none = WorldObjectRef::FromEntity(odd);
    EXPECT_EQ(kWotNone, none.type);
    EXPECT_EQ(PhysicsTestWorld::Physics(odd), none.object);
    EXPECT_EQ(0x51u, none.instanceID);
}

TEST(WorldObjectRef, landscapeWithoutPointerDescribesItsTypeAlone)
{
    EXPECT_STREQ("Landscape", WorldObjectRef(nullptr, kWotLandscape, 0).Describe().CStr());
}

} // namespace
