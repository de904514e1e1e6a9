/*
 * Checks how script code reads and writes engine properties through a script object handle. An
 * object made from a data id answers from a property object in the test store and refuses writes,
 * while an object bound to an engine object goes through the service interfaces. One fake
 * implements both interfaces and records what reaches it, so the tests see what was forwarded as
 * well as what came back. The fixture installs the property table, the services and a small script
 * class before it saves the object that the data id loads. A process-wide switch puts a world
 * override table in front of the stored property object.
 */
#include "engine/shared/interp/property/ScriptObjectProperties.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../InterpTestSupport.h"
#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/interp/property/ScriptPropertyServices.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

using namespace interp_test;
using namespace proptest;

constexpr DID kScriptData = 0x70000005;   // type 69 in the engine's ranges
constexpr DID kPropertyData = 0x79000005; // its property object (type 50)

// The mapping keeps the low part of the id, 5 here, and changes only the range, from 0x70 to 0x79
// or back. An id of any other type gives InvalidDID, including one that is already on the target
// side.
TEST(ScriptPropertyIds, mapBetweenTheTwoTypesAndRefuseOthers)
{
    PropertyTestWorld world;
    EXPECT_EQ(ResolvePropertyObjectDID(kScriptData), kPropertyData);
    EXPECT_EQ(ResolveScriptDataDID(kPropertyData), kScriptData);
    EXPECT_EQ(ResolvePropertyObjectDID(kPropertyData), InvalidDID) << "not a type-69 id";
    EXPECT_EQ(ResolvePropertyObjectDID(InvalidDID), InvalidDID);
    // 0x78000005 differs from the valid 0x79000005 in bit 24 alone, so a range check that ignores
    // this bit would accept it.
    EXPECT_EQ(ResolveScriptDataDID(0x78000005), InvalidDID) << "bit 24 clear after masking";
    EXPECT_EQ(ResolveScriptDataDID(kScriptData), InvalidDID) << "not a type-50 id";
}

// The entity layer and the database as the core sees them.
class FakeWorld final : public InterpEngineServices, public ScriptPropertyServices {
public:
    // Type questions go to the real registry, so the ids in these tests follow the engine's own
    // ranges.
    std::uint32_t TypeOfDID(std::uint32_t did) override { return DataTypeRegistry::GetTypeOfDID(did); }
    std::uint32_t BaseDIDOfType(std::uint32_t type) override { return DataTypeRegistry::GetBaseDID(type); }
    bool GetScriptDataObject(std::uint32_t did, ScriptDataObjectView& out) override
    {
        const auto it = objects.find(did);
        if (it == objects.end()) {
            return false;
        }
        // Every stored object claims class 1, the one class that SetUp defines.
        out.classIndex = 1;
        out.savedState = BufferSlice(it->second.data(), static_cast<std::uint32_t>(it->second.size()));
        return true;
    }
    // Nothing can be found by instance id here. Tests bind an engine object by passing its address
    // to MakeScriptObject.
    void* GetEntityByInstanceID(std::uint64_t) override { return nullptr; }
    ScriptHandle GetScriptHandle(void*) override { return kNullScriptHandle; }
    std::uint64_t GetInstanceID(void*) override { return 0; }
    std::uint32_t GetScriptDataDID(void*) override { return 0; }
    void ReleaseBinding(void*) override {}

    // Looks in entityValues only, which is why SetEntityProperty adds an entry there for values of
    // every type.
    bool HasEntityProperty(void*, PropertyID id) override { return entityValues.count(id) != 0; }
    bool InqEntityProperty(void*, PropertyID id, PropertyValue& out) override
    {
        // A value stored through a setter comes back with its own type and wins over a plain
        // integer planted by a test. Planted integers are wrapped as Int values on the way out.
        const auto typed = typedValues.find(id);
        if (typed != typedValues.end()) {
            out = typed->second;
            return true;
        }
        const auto it = entityValues.find(id);
        if (it == entityValues.end()) {
            return false;
        }
        out = IntValue(id, it->second);
        return true;
    }
    bool SetEntityProperty(void*, const PropertyValue& value) override
    {
        typedValues[value.GetPropertyID()] = value;
        std::int32_t v = 0;
        value.GetInt(v);
        // sets keeps every write in order, so a test can show that a refused setter never got this
        // far.
        sets.emplace_back(value.GetPropertyID(), v);
        entityValues[value.GetPropertyID()] = v;
        return true;
    }
    // 0x40000001 is the one entity type this world knows.
    DID GetEntityTypeDID(DID did) override { return did == 0x40000001 ? 0x40000001 : InvalidDID; }
    bool InqWorldProperty(PropertyID id, PropertyValue& out) override
    {
        // Until a test binds worldTable, the world answers that it has no override table.
        if (id != kWorldOverrideTable || !worldTable.IsBound()) {
            return false;
        }
        out = worldTable;
        return true;
    }
    bool HasOwnEntityProperty(void* entity, PropertyID id) override
    {
        // The call is recorded before the answer is decided, so a question answered with false
        // also counts as a call.
        calls.push_back({"hasOwn", entity, nullptr, id});
        return id == kHealth;
    }
    bool SetEntityProperties(void* entity, const PropertyCollection& values) override
    {
        // Only the address of the collection is kept. It serves to check identity and must not be
        // read after the test's collection is gone.
        calls.push_back({"setAll", entity, &values, 0});
        return true;
    }
    bool InqPositionProperty(const Position& position, PropertyID id, PropertyValue& out) override
    {
        return RecordPosition("position", position, id, out);
    }
    bool InqTerrainProperty(const Position& position, PropertyID id, PropertyValue& out) override
    {
        return RecordPosition("terrain", position, id, out);
    }
    bool InqLandblockRecordProperty(const Position& position, PropertyID id, PropertyValue& out) override
    {
        return RecordPosition("landblock", position, id, out);
    }
    bool RecordPosition(const char* what, const Position& position, PropertyID id, PropertyValue& out)
    {
        calls.push_back({what, nullptr, &position, id});
        // out is filled for every id, and only the return value depends on it, so the answer must
        // be judged by the return value.
        out = IntValue(kCount, 5);
        return id == kCount;
    }

    struct Call {
        std::string what;
        void* entity;
        // Points to a PropertyCollection or a Position depending on what, and is only ever
        // compared by address.
        const void* argument;
        PropertyID id;
    };
    std::vector<Call> calls;
    PropertyValue worldTable;
    std::map<PropertyID, PropertyValue> typedValues;

    // Saved object bytes by script data id, filled by SetUp.
    std::map<std::uint32_t, std::vector<std::uint8_t>> objects;
    std::map<PropertyID, std::int32_t> entityValues;
    std::vector<std::pair<PropertyID, std::int32_t>> sets;
};

class ScriptObjectProperties : public InterpFixture {
protected:
    void SetUp() override
    {
        // The synthetic table plus the world's override table: 2753 an array of structures
        // whose member 2752 names a script data object and whose member 2751 holds values.
        MasterProperty* table = BuildMasterTable();
        table->AddDefinition(MakeDefinition(kWorldOverrideTable, PropertyType::Array));
        table->AddDefinition(MakeDefinition(kOverrideTargetDID, PropertyType::UInt32));
        table->AddDefinition(MakeDefinition(kOverrideValues, PropertyType::Struct));
        // The definitions go in before Install, and the local reference is given up right after
        // it, so table must not be used past the Release.
        MasterProperty::Install(table);
        table->Release();
        InterpSetEngineServices(&fake);
        SetScriptPropertyServices(&fake);
        RegisterScriptPropertyObjects();
        // The address is taken before anything is emitted, so it points at the Enter that follows.
        // Class 1 refers to the code by this address.
        const std::uint32_t init = as.Here();
        as.Enter(0, 1).Op(69).Op(17);
        as.SetClass(1, {1, {InterpValue::MakeInt(0)}, {}, {init}, {}});
        Start(64);

        PropertyCollection values;
        values.Set(IntValue(kCount, 7));
        // The values are stored under the property object's id, not the script data id, so a read
        // finds them only if it maps one id to the other.
        world.store.Put(kPropertyData, WriteDBProperties(kPropertyData, values));
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        out.SetFlags(Archive::kFlag2000);
        SetScriptStateVersion(out, kScriptStateVersion);
        // The saved object is a fresh one of class 1 without an engine object. GetOrCreateByDID
        // later rebuilds it from these bytes.
        SaveObjectGraph(MakeScriptObject(1, nullptr), out);
        const BufferSlice written = out.GetWrittenSlice();
        // The bytes are copied because the archive is a local that ends with SetUp.
        fake.objects[kScriptData] =
            std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
    }
    void TearDown() override
    {
        // The base teardown runs while the fake services are still installed, for whatever it
        // releases.
        InterpFixture::TearDown();
        // The switch is shared by the whole process, so leaving it on would change the reads in
        // later tests.
        PropertyObject::SetUseWorldOverrides(false);
        InterpSetDataObjectBinding(nullptr, nullptr);
        // fake is a member and dies with the fixture, so no global pointer to it may remain.
        SetScriptPropertyServices(nullptr);
        InterpSetEngineServices(nullptr);
    }

    PropertyTestWorld world;
    FakeWorld fake;
    // Stands in for an engine object; only its address is used, never its value.
    int entity = 0;
};

TEST_F(ScriptObjectProperties, anObjectMadeFromADataIdReadsItsPropertyObject)
{
    const ScriptHandle h = GetOrCreateByDID(kScriptData, -1);
    ASSERT_NE(h, kNullScriptHandle);
    EXPECT_TRUE(ScriptObjectHasProperty(h, kCount));
    EXPECT_FALSE(ScriptObjectHasProperty(h, kSpeed));
    std::int32_t count = 0;
    EXPECT_TRUE(ScriptObjectGetInt(h, kCount, count));
    EXPECT_EQ(count, 7);
    float speed = 0.0f;
    // The property exists as an Int, but a typed read does not convert: asking for a float fails.
    EXPECT_FALSE(ScriptObjectGetFloat(h, kCount, speed)) << "another type";
}

TEST_F(ScriptObjectProperties, settersLeaveObjectsMadeFromDataIdsUnchanged)
{
    const ScriptHandle h = GetOrCreateByDID(kScriptData, -1);
    // The setter answers false, the stored 7 stays, and the empty sets list below shows that the
    // write was not passed on to the entity layer either.
    EXPECT_FALSE(ScriptObjectSetInt(h, kCount, 99));
    std::int32_t count = 0;
    ASSERT_TRUE(ScriptObjectGetInt(h, kCount, count));
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(fake.sets.empty());
}

TEST_F(ScriptObjectProperties, otherObjectsGoThroughTheirEngineObject)
{
    const ScriptHandle h = MakeScriptObject(1, &entity);
    // Planted directly in the fake, so the first read has to come through the entity path and not
    // from a stored property object.
    fake.entityValues[kHealth] = 30;
    std::int32_t health = 0;
    EXPECT_TRUE(ScriptObjectHasProperty(h, kHealth));
    EXPECT_TRUE(ScriptObjectGetInt(h, kHealth, health));
    EXPECT_EQ(health, 30);
    EXPECT_TRUE(ScriptObjectSetInt(h, kHealth, 45));
    ASSERT_EQ(fake.sets.size(), 1u);
    EXPECT_EQ(fake.sets[0], (std::pair<PropertyID, std::int32_t>(kHealth, 45)));
    EXPECT_FALSE(ScriptObjectSetFloat(h, kHealth, 1.0f)) << "the property is no float";

    // Without an engine object there is nobody to ask, so the answer is false even though the fake
    // itself has Health. A null handle is answered the same way.
    const ScriptHandle unbound = MakeScriptObject(1, nullptr);
    EXPECT_FALSE(ScriptObjectHasProperty(unbound, kHealth));
    EXPECT_FALSE(ScriptObjectGetInt(kNullScriptHandle, kHealth, health));
}

TEST_F(ScriptObjectProperties, entityTypesComeFromTheEntityLayer)
{
    EXPECT_TRUE(HasEntityType(0x40000001));
    EXPECT_FALSE(HasEntityType(0x40000002));
}

TEST_F(ScriptObjectProperties, aMissingPropertyObjectAnswersFalse)
{
    PropertyObject object;
    // Nothing is stored for this id. After the failed load the object can still be asked, and it
    // answers false instead of needing a check first.
    EXPECT_FALSE(object.Load(0x70000009));
    EXPECT_FALSE(object.Has(kCount));
    PropertyValue value;
    EXPECT_FALSE(object.Inq(kCount, value));
}

TEST_F(ScriptObjectProperties, typedValuesOfOwningTypesTravelThroughTheEngineObject)
{
    const ScriptHandle h = MakeScriptObject(1, &entity);
    // The values show lost bits: -5000000000 does not fit in 32 bits, and the mask has only its
    // highest and lowest bit set, so dropping either half would change it.
    EXPECT_TRUE(ScriptObjectSetInt64(h, kBig, -5000000000ll));
    EXPECT_TRUE(ScriptObjectSetInstanceID(h, kOwner, 0x1122334455667788ull));
    EXPECT_TRUE(ScriptObjectSetTime(h, kStamp, 12.5));
    EXPECT_TRUE(ScriptObjectSetBitfield64(h, kMask64, 0x8000000000000001ull));
    EXPECT_TRUE(ScriptObjectSetString(h, kName, RefString("rook")));
    EXPECT_TRUE(ScriptObjectSetVector3(h, kOffset, Vec3(1.0f, 2.0f, 3.0f)));

    std::int64_t big = 0;
    std::uint64_t owner = 0, mask = 0;
    double stamp = 0.0;
    RefString name;
    Vec3 offset;
    // The reads find what the setters above stored, since the fake returns the typed value
    // unchanged.
    EXPECT_TRUE(ScriptObjectGetInt64(h, kBig, big));
    EXPECT_EQ(big, -5000000000ll);
    EXPECT_TRUE(ScriptObjectGetInstanceID(h, kOwner, owner));
    EXPECT_EQ(owner, 0x1122334455667788ull);
    EXPECT_TRUE(ScriptObjectGetTime(h, kStamp, stamp));
    EXPECT_EQ(stamp, 12.5);
    EXPECT_TRUE(ScriptObjectGetBitfield64(h, kMask64, mask));
    EXPECT_EQ(mask, 0x8000000000000001ull);
    EXPECT_TRUE(ScriptObjectGetString(h, kName, name));
    EXPECT_STREQ(name.CStr(), "rook");
    EXPECT_TRUE(ScriptObjectGetVector3(h, kOffset, offset));
    // z is the last component, so a vector cut short on the way would show here.
    EXPECT_EQ(offset.z, 3.0f);
}

TEST_F(ScriptObjectProperties, aTypedAccessOfAnotherTypeIsRefusedAndStoresNothing)
{
    const ScriptHandle h = MakeScriptObject(1, &entity);
    fake.entityValues[kCount] = 3;
    std::int64_t big = 0;
    std::uint64_t owner = 0;
    // Count is a 32-bit Int. Even widening it to 64 bits is refused: the type must match exactly.
    EXPECT_FALSE(ScriptObjectGetInt64(h, kCount, big));
    EXPECT_FALSE(ScriptObjectGetInstanceID(h, kCount, owner));
    EXPECT_FALSE(ScriptObjectSetInt64(h, kCount, 1));
    EXPECT_FALSE(ScriptObjectSetString(h, kBig, RefString("x")));
    // The refused string above stored nothing, so Big does not exist yet and the read fails
    // although its type would fit.
    EXPECT_FALSE(ScriptObjectGetInt64(h, kBig, big)) << "missing";
    EXPECT_TRUE(fake.sets.empty());
}

// One pair of accessors serves two property types: Mode holds an enum value and Target the id of a
// property. An Int is turned down even though it could hold the same number.
TEST_F(ScriptObjectProperties, enumerationsAreEnumOrPropertyName)
{
    const ScriptHandle h = MakeScriptObject(1, &entity);
    EXPECT_TRUE(ScriptObjectSetEnum(h, kMode, 2));
    EXPECT_TRUE(ScriptObjectSetEnum(h, kTarget, 0x10000003));
    std::uint32_t mode = 0, target = 0;
    EXPECT_TRUE(ScriptObjectGetEnum(h, kMode, mode));
    EXPECT_TRUE(ScriptObjectGetEnum(h, kTarget, target));
    EXPECT_EQ(mode, 2u);
    EXPECT_EQ(target, 0x10000003u);
    EXPECT_FALSE(ScriptObjectSetEnum(h, kCount, 1)) << "an Int is no enumeration";
}

TEST_F(ScriptObjectProperties, ownPropertiesAndCollectionsGoToTheBoundEngineObjectOnly)
{
    const ScriptHandle bound = MakeScriptObject(1, &entity);
    PropertyCollection values;
    values.Set(IntValue(kCount, 4));
    EXPECT_TRUE(ScriptObjectHasOwnProperty(bound, kHealth));
    EXPECT_FALSE(ScriptObjectHasOwnProperty(bound, kCount));
    EXPECT_TRUE(ScriptObjectSetProperties(bound, values));
    // Two questions about own properties and one store make three calls, so the store is at index
    // 2. The question answered with false is among them.
    ASSERT_EQ(fake.calls.size(), 3u);
    EXPECT_EQ(fake.calls[2].what, "setAll");
    EXPECT_EQ(fake.calls[2].entity, &entity);
    // The same address means that the collection was handed on as it is and not copied.
    EXPECT_EQ(fake.calls[2].argument, &values);

    fake.calls.clear();
    const ScriptHandle fromData = GetOrCreateByDID(kScriptData, -1);
    const ScriptHandle unbound = MakeScriptObject(1, nullptr);
    // Three ways to have no engine object: made from a data id, never bound, and no object at all.
    // All must be refused before the services are asked.
    for (const ScriptHandle h : {fromData, unbound, kNullScriptHandle}) {
        EXPECT_FALSE(ScriptObjectHasOwnProperty(h, kHealth));
        EXPECT_FALSE(ScriptObjectSetProperties(h, values));
        EXPECT_FALSE(ScriptObjectSetInt64(h, kBig, 1));
    }
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(ScriptObjectProperties, positionReadsForwardTheirArgumentsUnchanged)
{
    const Position where;
    PropertyValue out;
    using Read = bool (*)(const Position&, PropertyID, PropertyValue&);
    // Each free function is paired with the name the fake records for it, so a function wired to
    // the wrong service would fail.
    const std::pair<const char*, Read> reads[] = {{"position", &ScriptInqPositionProperty},
                                                  {"terrain", &ScriptInqTerrainProperty},
                                                  {"landblock", &ScriptInqLandblockRecordProperty}};
    for (const auto& [what, read] : reads) {
        SCOPED_TRACE(what);
        fake.calls.clear();
        EXPECT_TRUE(read(where, kCount, out));
        // The fake says no to any id but Count, and the function must pass that answer back.
        EXPECT_FALSE(read(where, kSpeed, out));
        ASSERT_EQ(fake.calls.size(), 2u);
        EXPECT_EQ(fake.calls[0].what, what);
        EXPECT_EQ(fake.calls[0].argument, &where);
        EXPECT_EQ(fake.calls[0].id, kCount);
    }
    // With no services set, the read answers false.
    SetScriptPropertyServices(nullptr);
    EXPECT_FALSE(ScriptInqPositionProperty(where, kCount, out));
}

// An element of the world's override table: the script data id and its override values.
PropertyValue OverrideEntry(DID target, const PropertyValue& overridden)
{
    // The entry is built from the inside out: first a structure with the overriding value, then an
    // outer structure that pairs it with its target id.
    PropertyValue values(kOverrideValues);
    values.MakePayloadUnique()->SetMember(overridden.GetPropertyID(), overridden);
    // An element of the table is a structure too, so it is made from the same Struct definition as
    // the inner one. The members set below make it an entry.
    PropertyValue entry(kOverrideValues);
    PropertyPayload* members = entry.MakePayloadUnique();
    members->SetMember(kOverrideTargetDID, InlineValue(kOverrideTargetDID, target));
    members->SetMember(kOverrideValues, values);
    return entry;
}

TEST_F(ScriptObjectProperties, theWorldOverrideTableAnswersBeforeThePropertyObject)
{
    const ScriptHandle h = GetOrCreateByDID(kScriptData, -1);
    ASSERT_NE(h, kNullScriptHandle);
    // The table is set after the object was loaded and replaced further down, while the handle
    // stays the same. The reads must therefore consult the world each time and not a copy taken at
    // load.
    fake.worldTable = Value(kWorldOverrideTable);
    // Entries are searched in order: the first belongs to another id and is skipped, the second
    // gives 42, and the third, with 99, is never reached.
    ASSERT_TRUE(fake.worldTable.Append(OverrideEntry(kScriptData + 1, IntValue(kCount, 11))));
    ASSERT_TRUE(fake.worldTable.Append(OverrideEntry(kScriptData, IntValue(kCount, 42))));
    ASSERT_TRUE(fake.worldTable.Append(OverrideEntry(kScriptData, IntValue(kCount, 99))));

    std::int32_t count = 0;
    ASSERT_TRUE(ScriptObjectGetInt(h, kCount, count));
    EXPECT_EQ(count, 7) << "the table is used only where the process mode enables it";

    PropertyObject::SetUseWorldOverrides(true);
    ASSERT_TRUE(ScriptObjectGetInt(h, kCount, count));
    EXPECT_EQ(count, 42) << "the first entry for this object decides";

    // An entry for this object without the property: the object's own table answers.
    fake.worldTable = Value(kWorldOverrideTable);
    // The only entry now overrides Health. Count falls through to the stored 7, while Health,
    // which the stored object lacks, comes from the entry.
    ASSERT_TRUE(fake.worldTable.Append(OverrideEntry(kScriptData, IntValue(kHealth, 5))));
    ASSERT_TRUE(ScriptObjectGetInt(h, kCount, count));
    EXPECT_EQ(count, 7);
    std::int32_t health = 0;
    EXPECT_TRUE(ScriptObjectGetInt(h, kHealth, health)) << "a property only the override has";
    EXPECT_EQ(health, 5);
}

} // namespace
