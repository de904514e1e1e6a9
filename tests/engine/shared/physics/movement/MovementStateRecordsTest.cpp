// The movement state, four-slot and map-visualisation saved forms.
#include "engine/shared/physics/movement/MovementStateRecords.h"

#include <tuple>

#include <gtest/gtest.h>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/support/EntityTestWorld.h"

#include "engine/shared/physics/movement/MovementTestSupport.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

using movementtest::ArchiveBytes;

namespace {

// Runs the given reader over the bytes and reports only whether the archive ended in error. On
// false the record may be partly filled, and bytes left over after a good read are not noticed.
template <class Record, class Read> bool ReadBack(const std::vector<std::uint8_t>& bytes, Record& record, Read read)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read(record, in);
    return !in.IsInError();
}

// Both the controller type registry and the property table outlive a single test, so the fixture
// resets the registry before and after and drops the table at the end. Otherwise types filed by
// one test would answer the lookups of the next.
class MovementState : public testing::Test {
protected:
    MovementState()
    {
        ResetControllerTypeRegistryForTesting();
        MasterProperty* table = proptest::BuildMasterTable();
        MasterProperty::Install(table);
        // Gives up only the reference the test got from building the table; the table is used
        // again through Get() right after, so the installed one must still be alive.
        table->Release();
        // Two bools, an enum and a float: the float is there as a type that neither the bool list
        // nor the enum list of a controller type takes.
        for (const auto& [id, type] : {std::pair{9001u, PropertyType::Bool}, std::pair{9002u, PropertyType::Bool},
                                       std::pair{9003u, PropertyType::Enum}, std::pair{9004u, PropertyType::Float}})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    }
    ~MovementState() override
    {
        ResetControllerTypeRegistryForTesting();
        MasterProperty::ResetGlobal();
    }
};

TEST_F(MovementState, presenceBitsCarryOnlyTheNonZeroFloatsAndTheControllerType)
{
    MovementStateRecord record;
    record.word = 0x01020304;
    record.flag = true;
    record.floats[1] = 2.0f;
    record.extraWords = {7};
    const auto bytes = ArchiveBytes([&](Archive& a) { SerializeMovementState(record, a); });
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(0x01 | 0x04, bytes[0]); // the flag and the second float; type 12 is the default

    MovementStateRecord read;
    // The record read into starts with values that were not written. They must come back as 0 and
    // 12, which shows that the reader puts defaults in place of absent fields instead of leaving
    // what was there.
    read.floats[0] = 9.0f;
    read.controllerType = 40;
    ASSERT_TRUE(ReadBack(bytes, read, [](auto& r, Archive& a) { SerializeMovementState(r, a); }));
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(0x01020304u, read.word);
    EXPECT_EQ(0.0f, read.floats[0]);
    EXPECT_EQ(2.0f, read.floats[1]);
    EXPECT_EQ(12u, read.controllerType);
    EXPECT_EQ(std::vector<std::uint32_t>{7}, read.extraWords);
}

TEST_F(MovementState, aKnownControllerTypeCarriesItsBoolBitsAndEnumValues)
{
    ControllerTypeEntry entry;
    entry.type = 30;
    // Each id is sorted by the type in its definition: 9001 and 9002 go to the bool list, 9003 to
    // the enum list, and the float 9004 to neither. The entry has to be filed before the record is
    // written, because both writing and reading depend on the type being known.
    for (PropertyID id : {9001u, 9002u, 9003u, 9004u}) CollectMonitoredObjects(id, entry);
    EXPECT_EQ((std::vector<PropertyID>{9001, 9002}), entry.boolIds);
    EXPECT_EQ(std::vector<PropertyID>{9003}, entry.enumIds);
    AddControllerTypeProperties(entry);

    MovementStateRecord record;
    record.controllerType = 30;
    // Only 9002 is given a value, yet the read record has a pair for both bool ids of the entry:
    // 9001 comes back false at index 0 and 9002 true at index 1.
    record.boolValues = {{9002, true}};
    // 300 does not fit in one byte, so the check below would catch an enum value cut down to 8
    // bits (300 would become 44).
    record.enumValues = {{9003, PropertyType::Enum, 300}};
    const auto bytes = ArchiveBytes([&](Archive& a) { SerializeMovementState(record, a); });
    MovementStateRecord read;
    ASSERT_TRUE(ReadBack(bytes, read, [](auto& r, Archive& a) { SerializeMovementState(r, a); }));
    EXPECT_EQ(30u, read.controllerType);
    ASSERT_EQ(2u, read.boolValues.size());
    EXPECT_FALSE(read.boolValues[0].second);
    EXPECT_TRUE(read.boolValues[1].second);
    ASSERT_EQ(1u, read.enumValues.size());
    EXPECT_EQ(300u, read.enumValues[0].value);

    // The same record under a type nobody knows carries no property values at all.
    record.controllerType = 31;
    const auto unknown = ArchiveBytes([&](Archive& a) { SerializeMovementState(record, a); });
    EXPECT_LT(unknown.size(), bytes.size() + 0u);
    MovementStateRecord plain;
    ASSERT_TRUE(ReadBack(unknown, plain, [](auto& r, Archive& a) { SerializeMovementState(r, a); }));
    EXPECT_TRUE(plain.boolValues.empty());
}

TEST_F(MovementState, theRegistryAsksThePropertySourceOnceForANewType)
{
    // A static can be used in the lambda without a capture. It is set to 0 again because it keeps
    // its value when the test is run more than once in a process.
    static int asked = 0;
    asked = 0;
    SetControllerTypePropertySource([](WorldEntity*, std::uint32_t type, std::vector<PropertyID>& ids) {
        ++asked;
        if (type != 50) return false;
        ids = {9001, 9003};
        return true;
    });
    // The first lookup asks the source and files its answer under type 50; the second is served
    // from the registry, so the counter stays at 1. For type 51 the source answers false and the
    // lookup gives null.
    ASSERT_NE(nullptr, LookUpControllerTypeProperties(50, nullptr));
    ASSERT_NE(nullptr, LookUpControllerTypeProperties(50, nullptr));
    EXPECT_EQ(1, asked);
    EXPECT_EQ(nullptr, LookUpControllerTypeProperties(51, nullptr));
}

TEST_F(MovementState, anExtraWordCountBeyondTheBytesLeftFails)
{
    MovementStateRecord record;
    record.extraWords = {1, 2};
    auto bytes = ArchiveBytes([&](Archive& a) { SerializeMovementState(record, a); });
    // Presence byte, word, the compact position's flag byte, the byte: then the word count.
    const std::size_t countAt = 1 + 4 + 1 + 1;
    ASSERT_EQ(2, bytes[countAt]);
    // The low byte of the count sits at index 1 + 4 + 1 + 1 = 7, so index 10 is its highest byte
    // and the count goes from 2 to 0x40000002. Only two words were written, so the reader must
    // refuse the count instead of making room for over a billion words.
    bytes[countAt + 3] = 0x40;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    MovementStateRecord read;
    SerializeMovementState(read, in);
    EXPECT_EQ(E_FAIL, in.GetError());
}

TEST(FourSlotStateRecord, keepsCountersFlagsVectorsScriptsAndTheTrailingWord)
{
    FourSlotState record;
    record.word = 0x1122334455667788ull;
    record.byte = 9;
    // Only the fourth slot has a counter. The slots before it read back one lower each until 0: 2,
    // then 1, then 0 and 0, going from index 3 down to index 0.
    record.slots[3].counter = 2;
    record.slots[1].flags[0] = FourSlotState::Slot::kHasScripts;
    record.slots[1].vectors[2] = Vec3(1.0f, -2.0f, 0.5f);
    ScriptRunEntry entry;
    entry.data = {1, 2, 3};
    entry.params.flags = 0x10;
    entry.params.target = 77;
    record.slots[1].scripts.push_back(entry);
    record.trailing = 0xCAFE;
    const auto bytes = ArchiveBytes([&](Archive& a) { SerializeFourSlotState(record, a); });
    ASSERT_FALSE(bytes.empty());

    FourSlotState read;
    ASSERT_TRUE(ReadBack(bytes, read, [](auto& r, Archive& a) { SerializeFourSlotState(r, a); }));
    EXPECT_EQ(record.word, read.word);
    EXPECT_EQ(9, read.byte);
    // Counters count down from the fourth slot and stop at 0.
    EXPECT_EQ(0u, read.slots[0].counter);
    EXPECT_EQ(0u, read.slots[1].counter);
    EXPECT_EQ(1u, read.slots[2].counter);
    EXPECT_EQ(2u, read.slots[3].counter);
    // Vector parts are compared within 0.001 and not for equality, so the saved form need not keep
    // them bit for bit.
    EXPECT_NEAR(-2.0f, read.slots[1].vectors[2].y, 1e-3f);
    EXPECT_NEAR(0.5f, read.slots[1].vectors[2].z, 1e-3f);
    ASSERT_EQ(1u, read.slots[1].scripts.size());
    EXPECT_EQ(entry.data, read.slots[1].scripts[0].data);
    EXPECT_EQ(77u, read.slots[1].scripts[0].params.target);
    EXPECT_EQ(0xCAFEu, read.trailing);
}

TEST(FourSlotStateRecord, moreThan255ScriptsInASlotCannotBeWrittenAndShortCountsFail)
{
    FourSlotState record;
    record.slots[0].flags[0] = FourSlotState::Slot::kHasScripts;
    // One more than 255. The write puts the archive in error, and ArchiveBytes turns that into an
    // empty vector, so no partial record gets out.
    record.slots[0].scripts.resize(256);
    EXPECT_TRUE(ArchiveBytes([&](Archive& a) { SerializeFourSlotState(record, a); }).empty());

    // Back to a single entry, which makes the same record writable again and gives good bytes to
    // cut.
    record.slots[0].scripts.resize(1);
    auto bytes = ArchiveBytes([&](Archive& a) { SerializeFourSlotState(record, a); });
    ASSERT_FALSE(bytes.empty());
    // Cut the record inside the script entry: the count no longer fits.
    bytes.resize(bytes.size() - 20);
    FourSlotState read;
    EXPECT_FALSE(ReadBack(bytes, read, [](auto& r, Archive& a) { SerializeFourSlotState(r, a); }));
}

TEST(MapVisualizationPart, writesOnlyTheFieldsThatDifferFromTheirDefaults)
{
    MapVisualizationPart part;
    part.values[0] = 1.5f;
    part.words[1] = 44;
    part.last = 3;
    part.position.region = 1;
    const auto bytes = ArchiveBytes([&](Archive& a) { SerializeMapVisualizationPart(part, a); });
    ASSERT_FALSE(bytes.empty());
    // The first byte is 0x20 | 0x04 = 0x24. Four fields were set above but just two bits are
    // expected, so not every field is marked in this byte.
    EXPECT_EQ(0x20 | 0x04, bytes[0]);

    MapVisualizationPart read;
    // A value that is neither written nor the default: the reader has to replace it with
    // kDefaultSecondToLast because the field is absent from the bytes.
    read.secondToLast = 99;
    ASSERT_TRUE(ReadBack(bytes, read, [](auto& r, Archive& a) { SerializeMapVisualizationPart(r, a); }));
    EXPECT_EQ(1.5f, read.values[0]);
    EXPECT_EQ(0u, read.words[0]);
    EXPECT_EQ(44u, read.words[1]);
    EXPECT_EQ(MapVisualizationPart::kDefaultSecondToLast, read.secondToLast);
    EXPECT_EQ(3, read.last);
    EXPECT_EQ(1, read.position.region);
    EXPECT_STREQ("Rendering map visualization part 2 of 5", DescribeMapVisualizationPart(2, 5).CStr());
}

TEST(MapVisualizationPart, aPartNamingAShapeClassIsRefused)
{
    MapVisualizationPart part;
    part.options = MapVisualizationPart::kOptionObject;
    auto bytes = ArchiveBytes([&](Archive& a) { SerializeMapVisualizationPart(part, a); });
    ASSERT_FALSE(bytes.empty());
    // Flags, two floats, options, 64-bit id, one-byte count: then the present byte.
    const std::size_t presentAt = 1 + 8 + 1 + 8 + 1;
    ASSERT_EQ(0, bytes[presentAt]);
    bytes[presentAt] = 1;
    // Sixteen bytes, the size of a GUID, go in right behind the present byte and move the rest of
    // the record back. The reader thus finds a complete class id to refuse, rather than failing
    // because the data ran out.
    bytes.insert(bytes.begin() + presentAt + 1, 16, 0x5A);
    MapVisualizationPart read;
    EXPECT_FALSE(ReadBack(bytes, read, [](auto& r, Archive& a) { SerializeMapVisualizationPart(r, a); }));
    EXPECT_FALSE(read.shape);
}

} // namespace

namespace {

// The client's source: the properties of source kind 2 on the owner's description chain.
TEST_F(MovementState, theDescriptionSourceNamesTheKindTwoPropertiesOfTheOwnersDescription)
{
    entitytest::EntityTestWorld world;
    // 9101 and 9102 have kind 2 and must be listed; 9103 is a bool as well but of kind 4, so it
    // tests the kind filter and not the type.
    for (const auto& [id, type, kind] : {std::tuple{9101u, PropertyType::Bool, 2u}, std::tuple{9102u, PropertyType::Enum, 2u},
                                         std::tuple{9103u, PropertyType::Bool, 4u}}) {
        PropertyDefinition* definition = proptest::MakeDefinition(id, type);
        definition->sourceKind = kind;
        MasterProperty::Get()->AddDefinition(definition);
    }
    constexpr DID kParent = 0x47000201;
    constexpr DID kOwnDesc = 0x47000202;
    const auto put = [&](DID did, DID parent, PropertyID id) {
        PropertyCollection own;
        PropertyValue value(id);
        own.Set(value);
        EntityDesc desc(7, parent);
        desc.SetDID(did);
        desc.SetOwnProperties(own);
        world.PutDesc(desc);
    };
    // The parent ends the chain with InvalidDID and holds only 9101. The owner's description,
    // built below, holds 9102 and 9103 and names this parent.
    put(kParent, InvalidDID, 9101);
    PropertyCollection own;
    for (PropertyID id : {9102u, 9103u}) own.Set(PropertyValue(id));
    EntityDesc desc(7, kParent);
    desc.SetDID(kOwnDesc);
    desc.SetOwnProperties(own);
    world.PutDesc(desc);

    WorldEntity owner;
    owner.creationInfo.Attach(entitytest::NewCreationInfo(kOwnDesc, 0x200000001));
    SetControllerTypePropertySource(&ListDescriptionControllerTypeProperties);
    // The lookup goes from the owner's creation info to its description and on to the parent. 9101
    // is found only through the parent, 9102 on the owner's own description, and 9103 is dropped
    // for its kind.
    const ControllerTypeEntry* entry = LookUpControllerTypeProperties(60, &owner);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(entry->boolIds, std::vector<PropertyID>{9101});
    EXPECT_EQ(entry->enumIds, std::vector<PropertyID>{9102});

    WorldEntity stranger;
    // Type 61 is used from here on because 60 is already filed and would be answered from the
    // registry without asking the source. A lookup that fails files nothing usable, so 61 can be
    // asked for again with each kind of bad owner.
    EXPECT_EQ(nullptr, LookUpControllerTypeProperties(61, &stranger)) << "no description";
    EXPECT_EQ(nullptr, LookUpControllerTypeProperties(61, nullptr));
    stranger.creationInfo.Attach(entitytest::NewCreationInfo(0x47000299, 0x200000002));
    EXPECT_EQ(nullptr, LookUpControllerTypeProperties(61, &stranger)) << "a description not in the database";
}

} // namespace
