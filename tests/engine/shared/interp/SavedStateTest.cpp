/*
 * Exercises the saved form of script object graphs against byte streams built by hand and against
 * its own output. Each test runs on a small interpreter whose script classes are assembled in
 * SetUp, with a fake engine that answers data id and entity lookups from two maps the test fills.
 * State usually travels from live objects through SaveBytes into a byte vector and back through
 * LoadBytes, which yields a new root handle; fixtures enter at the byte vector instead. The form
 * flag and the version are not part of those bytes, so both must be set on the archive beforehand.
 * The last tests cover containers of such state: a blob and two maps from keys to handles.
 */
#include "engine/shared/interp/SavedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "InterpTestSupport.h"
#include "core/serialize/Archive.h"
#include "core/string/NameHash.h"
#include "core/time/Clock.h"
#include "engine/shared/interp/InterpDataPackage.h"
#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/ScriptObjectMap.h"

namespace {

using namespace interp_test;

constexpr std::uint32_t kBase69 = 0x70000000u;
constexpr std::uint32_t kBase50 = 0x50000000u;

// Records what the core asks of the database and the entity layer.
class FakeEngineServices final : public InterpEngineServices {
public:
    // Data ids fall into two blocks of 0x10000000: 0x70000000 to 0x7FFFFFFF has type 69 and
    // 0x50000000 to 0x5FFFFFFF has type 50. Any other id, 0 included, has type 0. The
    // malformed-state test uses kBase50 + 1 as an id that resolves, but to another type.
    std::uint32_t TypeOfDID(std::uint32_t did) override
    {
        if (did >= kBase69 && did < kBase69 + 0x10000000u) {
            return 69;
        }
        return did >= kBase50 && did < kBase50 + 0x10000000u ? 50 : 0;
    }
    std::uint32_t BaseDIDOfType(std::uint32_t type) override { return type == 69 ? kBase69 : kBase50; }
    bool GetScriptDataObject(std::uint32_t did, ScriptDataObjectView& out) override
    {
        // Counted before the search, so misses count too. The cache test compares this number
        // before and after a repeated request to see that the database was not asked again.
        ++lookups;
        const auto it = objects.find(did);
        if (it == objects.end()) {
            return false;
        }
        out.classIndex = it->second.first;
        out.savedState = BufferSlice(it->second.second.data(), static_cast<std::uint32_t>(it->second.second.size()));
        return true;
    }
    // There are no entity objects behind the fake: the pointer is the instance id itself, cast,
    // and GetInstanceID casts it back. Id 0x77 becomes pointer 0x77, so it must never be
    // dereferenced. An id without an entry gives null.
    void* GetEntityByInstanceID(std::uint64_t id) override
    {
        const auto it = entities.find(id);
        return it != entities.end() ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)) : nullptr;
    }
    ScriptHandle GetScriptHandle(void* entity) override
    {
        // at() throws for an entity missing from the map, where operator[] would quietly add a
        // value-initialised handle.
        return entities.at(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(entity)));
    }
    // Needs no entry in entities, so a script object bound to 0x77 can be saved before a test
    // registers that entity.
    std::uint64_t GetInstanceID(void* entity) override
    {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(entity));
    }
    std::uint32_t GetScriptDataDID(void*) override { return entityDataDID; }
    void ReleaseBinding(void*) override { ++released; }

    std::map<std::uint32_t, std::pair<std::int32_t, std::vector<std::uint8_t>>> objects;
    std::map<std::uint64_t, ScriptHandle> entities; // instance id -> its script object
    std::uint32_t entityDataDID = 0;
    int lookups = 0;
    int released = 0;
};

// Little-endian byte writer for hand-made fixtures.
struct SavedBytes {
    // Chains end in .b on a temporary writer, and the tests copy it into a vector at once. A
    // reference to it would dangle when the full expression ends.
    std::vector<std::uint8_t> b;
    // Keeps the low eight bits. The wider writers depend on that and shift the rest down:
    // U16(0x1234) pushes 0x34, then 0x12.
    SavedBytes& U8(std::uint32_t v)
    {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    SavedBytes& U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
    SavedBytes& U32(std::uint32_t v) { return U16(v).U16(v >> 16); }
    SavedBytes& U64(std::uint64_t v) { return U32(static_cast<std::uint32_t>(v)).U32(static_cast<std::uint32_t>(v >> 32)); }
    SavedBytes& F32(float f)
    {
        // Copies the bit pattern rather than converting the number: 0.5f becomes 0x3F000000 and is
        // written as 00 00 00 3F.
        std::uint32_t w;
        std::memcpy(&w, &f, 4);
        return U32(w);
    }
    SavedBytes& F64(double d)
    {
        std::uint64_t w;
        std::memcpy(&w, &d, 8);
        return U64(w);
    }
    // One length byte, then the characters without a terminator: Str("x") gives 01 78. The length
    // would wrap for text over 255 characters.
    SavedBytes& Str(const char* s)
    {
        U8(static_cast<std::uint32_t>(std::strlen(s)));
        for (const char* p = s; *p != 0; ++p) {
            U8(static_cast<unsigned char>(*p));
        }
        return *this;
    }
};

// Hashes of the member names. They key the member tables in SetUp and appear as they are in
// version 5 class tables, while the version 4 and version 1 fixtures spell names as text.
const std::uint32_t kX = NameHash("x");
const std::uint32_t kY = NameHash("y");
const std::uint32_t kWhen = NameHash("when");
const std::uint32_t kNext = NameHash("next");

float SlotFloat(const InterpValue& v)
{
    return v.AsFloat();
}

class SavedState : public InterpFixture {
protected:
    void SetUp() override
    {
        InterpSetEngineServices(&services);
        // class 1: x int, y float, when time (2 slots), next handle
        init = as.Here();
        as.Enter(0, 1).Op(69).Op(17);
        // Slots 2 and 3 together hold the double -1.0, low word first: its bits are
        // 0xBFF0000000000000, so slot 2 is 0 and slot 3 is 0xBFF00000. That is the unset time,
        // which tests recognise by the value of slot 3.
        const std::vector<InterpValue> defaults = {InterpValue::MakeInt(1),
                                                   InterpValue::MakeFloat(0.5f),
                                                   {0, 195},
                                                   {0xBFF00000u, 195},
                                                   InterpValue::MakeHandle(-1)};
        // Ids without a SetClass call, such as 77, stay undefined; the unknownClass case depends
        // on that.
        as.SetClass(1, {1, defaults, {4}, {init}, {}});
        as.SetClass(2, {2, {InterpValue::MakeInt(0)}, {}, {init}, {}});
        as.SetClass(223, {223, {}, {}, {init}, {}});
        as.SetClass(224, {224, {InterpValue::MakeInt(0)}, {}, {init}, {}});
        // Indexed by class id, with -1 for no parent, so it needs 225 entries to reach 224. Class
        // 224 derives from 223, which is what separates it from class 1 when a runtime is created
        // for an engine object.
        std::vector<std::int32_t> chain(225, -1);
        chain[224] = 223;
        as.SetChain(chain);
        // Name, first slot, type. The time takes slots 2 and 3, so "next" sits in slot 4 although
        // it is the fourth member.
        const std::vector<testsupport::ScriptAssembler::MemberSpec> members = {
            {kX, 0, 2}, {kY, 1, 3}, {kWhen, 2, 195}, {kNext, 4, 1}};
        as.SetMemberTable(0, 1, members);
        as.SetMemberTable(1, 1, members);
        as.SetMemberTable(1, 224, {{kX, 0, 2}});
        // The handle in slot 4 must refer to an object of class 1. Loading enforces this, and the
        // tests that link objects through "next" have to respect it.
        as.SetTypedMembers(1, {{4, 1, 1}});
        Start(256);
    }
    void TearDown() override
    {
        // The base teardown runs while the fake is still installed, so any service call it makes
        // still lands there. The pointer is cleared afterwards because services dies with this
        // fixture.
        InterpFixture::TearDown();
        InterpSetEngineServices(nullptr);
    }

    // The caller must name the form and version the bytes were written in, since the loader cannot
    // find them in the data. A failed load shows up twice: as a null handle and as the archive's
    // error.
    ScriptHandle LoadBytes(const std::vector<std::uint8_t>& bytes, std::uint32_t form, std::uint32_t version,
                           HRESULT* error = nullptr)
    {
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        archive.SetFlags(form);
        SetScriptStateVersion(archive, version);
        const ScriptHandle h = LoadObjectGraph(archive);
        if (error != nullptr) {
            *error = archive.GetError();
        }
        return h;
    }
    std::vector<std::uint8_t> SaveBytes(ScriptHandle root, std::uint32_t form)
    {
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        archive.SetFlags(form);
        SetScriptStateVersion(archive, kScriptStateVersion);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed save is
        // recorded and the bytes written so far are still returned.
        EXPECT_TRUE(SaveObjectGraph(root, archive));
        const BufferSlice written = archive.GetWrittenSlice();
        // Copied out so that the result outlives the local archive.
        return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
    }
    // Dereferences the lookup result without a check, so pass live handles only.
    static ScriptObject& Obj(ScriptHandle h) { return *ReferenceTable::Instance().Lookup(h); }

    FakeEngineServices services;
    std::uint32_t init = 0;
};

// The clone has to remember which objects it has already copied. Otherwise following a to b and
// back to a would never end, or would produce a third object instead of closing the loop.
TEST_F(SavedState, cloningACycleGivesANewCycle)
{
    const ScriptHandle a = MakeScriptObject(1, nullptr);
    const ScriptHandle b = MakeScriptObject(1, nullptr);
    ReferenceTable::Instance().AddGlobalRoot(a);
    Obj(a).slots[4] = InterpValue::MakeHandle(b);
    Obj(b).slots[4] = InterpValue::MakeHandle(a);
    Obj(b).slots[0] = InterpValue::MakeInt(99);
    const ScriptHandle a2 = CloneObjectGraph(a);
    ASSERT_NE(a2, kNullScriptHandle);
    ASSERT_NE(a2, a);
    const ScriptHandle b2 = Obj(a2).slots[4].AsInt();
    ASSERT_NE(b2, b);
    EXPECT_EQ(Obj(b2).slots[0].AsInt(), 99);
    // Back to a2, not to the original a: the copied cycle has no link into the old graph.
    EXPECT_EQ(Obj(b2).slots[4].AsInt(), a2);
    EXPECT_EQ(CloneObjectGraph(kNullScriptHandle), kNullScriptHandle);
}

// The record has no member names: handle count 1, the handle, flags 0, class id 2, then a value
// word and a tag word per slot, here 0x1234 with tag 2. Class 2 has no member table, and this form
// does not need one.
TEST_F(SavedState, thePlainFormWritesRawSlots)
{
    const ScriptHandle h = MakeScriptObject(2, nullptr);
    Obj(h).slots[0] = InterpValue::MakeInt(0x1234);
    const std::vector<std::uint8_t> expected =
        SavedBytes().U8(1).U32(static_cast<std::uint32_t>(h)).U32(0).U16(2).U32(0x1234).U32(2).b;
    EXPECT_EQ(SaveBytes(h, 0), expected);
}

// After the handle comes a table for the one class used, with a hash and a type for its four
// members. The object record follows: flags 0, class id 1, then the bare values in table order,
// since the types are already known. Slot y was not touched and shows its default 0.5, and the -1
// handle in "next" becomes 0xFFFFFFFF.
TEST_F(SavedState, theDatabaseFormWritesMembersByNameWithTimesRelative)
{
    const ScriptHandle h = MakeScriptObject(1, nullptr);
    Obj(h).slots[0] = InterpValue::MakeInt(3);
    // An unset time is not made relative to the clock. It is written as the double
    // -3.4028234663852886e38, and the version 1 test shows that value loading as -1 again.
    WriteTwoSlotBits(Obj(h).slots + 2, DoubleToBits(-1.0), InterpTag::Time); // unset
    const std::vector<std::uint8_t> expected = SavedBytes()
                                                   .U8(1)
                                                   .U32(static_cast<std::uint32_t>(h))
                                                   .U16(1)
                                                   .U16(1)
                                                   .U16(4)
                                                   .U32(kX)
                                                   .U8(2)
                                                   .U32(kY)
                                                   .U8(3)
                                                   .U32(kWhen)
                                                   .U8(195)
                                                   .U32(kNext)
                                                   .U8(1)
                                                   .U32(0)
                                                   .U16(1)
                                                   .U32(3)
                                                   .F32(0.5f)
                                                   .F64(-3.4028234663852886e38)
                                                   .U32(0xFFFFFFFFu)
                                                   .b;
    EXPECT_EQ(SaveBytes(h, Archive::kFlag2000), expected);
}

// Values follow the order of the saved class table, not the slots: 7 belongs to y, 2.5 to x and 42
// to the unknown hash 0x9999. Those last four bytes must still be consumed by their saved type,
// although no slot receives them. The current member table decides slot and tag, so x keeps tag 2.
TEST_F(SavedState, aVersionFiveFixtureConvertsMembersAndDropsUnknownOnes)
{
    // saved: y as an int 7, x as a float 2.5, a removed member, and no "when"
    const std::vector<std::uint8_t> fixture = SavedBytes()
                                                  .U8(1)
                                                  .U32(5)
                                                  .U16(1)
                                                  .U16(1)
                                                  .U16(3)
                                                  .U32(kY)
                                                  .U8(2)
                                                  .U32(kX)
                                                  .U8(3)
                                                  .U32(0x9999)
                                                  .U8(2)
                                                  .U32(0)
                                                  .U16(1)
                                                  .U32(7)
                                                  .F32(2.5f)
                                                  .U32(42)
                                                  .b;
    HRESULT error = S_OK;
    const ScriptHandle h = LoadBytes(fixture, Archive::kFlag2000, 5, &error);
    ASSERT_NE(h, kNullScriptHandle);
    EXPECT_EQ(error, S_OK);
    EXPECT_EQ(Obj(h).slots[0].AsInt(), 0) << "a float into an integer member gives 0";
    EXPECT_EQ(Obj(h).slots[0].tag, 2u);
    EXPECT_EQ(SlotFloat(Obj(h).slots[1]), 7.0f) << "an integer into a real member is converted";
    EXPECT_EQ(Obj(h).slots[3].value, 0xBFF00000u) << "a member the data lacks keeps its default";
}

// Differs from version 5 in naming members by length-prefixed text. The fixture lists just x and
// "when", and each must still find its slot by name.
TEST_F(SavedState, aVersionFourFixtureNamesMembersByText)
{
    const std::vector<std::uint8_t> fixture =
        SavedBytes().U8(1).U32(5).U16(1).U16(1).U16(2).Str("x").U8(2).Str("when").U8(195).U32(0).U16(1).U32(11).F64(5.0).b;
    // A set time is saved relative to the clock, so loading adds the current time to 5.0. The load
    // reads the clock at some moment between the two readings here, hence a range: if they were
    // 100.0 and 100.2, the result would lie between 105.0 and 105.2.
    const double before = GetCurrentTimeSeconds();
    const ScriptHandle h = LoadBytes(fixture, Archive::kFlag2000, 4);
    ASSERT_NE(h, kNullScriptHandle);
    EXPECT_EQ(Obj(h).slots[0].AsInt(), 11);
    const double when = BitsToDouble(ReadTwoSlotBits(Obj(h).slots + 2));
    EXPECT_GE(when, before + 5.0);
    EXPECT_LE(when, GetCurrentTimeSeconds() + 5.0);
    EXPECT_EQ(Obj(h).slots[2].tag, 195u);
}

// This layout has no class table up front. The record gives its member count, 2, and then name,
// type and value for each member in turn.
TEST_F(SavedState, aVersionOneFixtureCarriesTypesAndNamesPerRecord)
{
    // Here the name text is the hash itself in hexadecimal, which the loader must turn back into a
    // number instead of hashing it. "0x" and eight digits take 11 bytes with the terminator, so 16
    // are enough.
    char xName[16], whenName[16];
    std::snprintf(xName, sizeof xName, "0x%08X", kX);
    std::snprintf(whenName, sizeof whenName, "0x%08X", kWhen);
    const std::vector<std::uint8_t> fixture = SavedBytes()
                                                  .U8(1)
                                                  .U32(5)
                                                  .U32(0)
                                                  .U32(1)
                                                  .U32(0)
                                                  .U32(2)
                                                  .Str(xName)
                                                  .U8(2)
                                                  .U32(21)
                                                  .Str(whenName)
                                                  .U8(195)
                                                  .F64(-3.4028234663852886e38)
                                                  .b;
    const ScriptHandle h = LoadBytes(fixture, Archive::kFlag2000, 1);
    ASSERT_NE(h, kNullScriptHandle);
    EXPECT_EQ(Obj(h).slots[0].AsInt(), 21);
    EXPECT_EQ(BitsToDouble(ReadTwoSlotBits(Obj(h).slots + 2)), -1.0) << "an unset time loads as -1";
}

// Runs through both name-based forms. The object b is reached only through slot 4 of a, so finding
// -8 behind the copy shows that the saved handle was mapped to the new object.
TEST_F(SavedState, aNameBasedRoundTripKeepsTheGraph)
{
    const ScriptHandle a = MakeScriptObject(1, nullptr);
    const ScriptHandle b = MakeScriptObject(1, nullptr);
    ReferenceTable::Instance().AddGlobalRoot(a);
    Obj(a).slots[4] = InterpValue::MakeHandle(b);
    Obj(b).slots[0] = InterpValue::MakeInt(-8);
    for (const std::uint32_t form : {Archive::kFlag2000, Archive::kFlag4000}) {
        const ScriptHandle copy = LoadBytes(SaveBytes(a, form), form, 5);
        ASSERT_NE(copy, kNullScriptHandle);
        const ScriptHandle copyB = Obj(copy).slots[4].AsInt();
        ASSERT_NE(copyB, kNullScriptHandle);
        EXPECT_NE(copyB, b);
        EXPECT_EQ(Obj(copyB).slots[0].AsInt(), -8);
    }
}

// Whatever the defect, a load must return the null handle and leave E_FAIL on the archive, never a
// partly built graph.
TEST_F(SavedState, malformedStateFailsWithEFail)
{
    // Each entry carries one defect. Counts are checked against the remaining bytes: 0x7F handles
    // are announced with four bytes left, and a class table claims 500 members with none left.
    // Version 6 is refused even when the handle count is 0.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint32_t form;
        std::uint32_t version;
    } cases[] = {
        {"moreHandlesThanBytes", SavedBytes().U8(0x7F).U32(1).b, 0, 5},
        {"truncatedRecord", SavedBytes().U8(1).U32(1).U32(0).b, 0, 5},
        {"unknownClass", SavedBytes().U8(1).U32(1).U32(0).U16(77).b, 0, 5},
        {"unknownValueType", SavedBytes().U8(1).U32(1).U32(ReferenceTable::kFlagNativeValue).U16(99).b, 0, 5},
        {"unsupportedVersion", SavedBytes().U8(0).b, Archive::kFlag2000, 6},
        {"classTableLongerThanTheBytes", SavedBytes().U8(1).U32(1).U16(1).U16(1).U16(500).b, Archive::kFlag2000, 5},
        {"dataIdOfAnotherType", SavedBytes().U8(1).U32(1).U32(ReferenceTable::kFlagFromDataId).U32(kBase50 + 1).b, 0, 5},
        {"runtimeRootWithoutADataObject",
         SavedBytes().U8(1).U32(1).U32(ReferenceTable::kFlagRuntime).U32(kBase69 + 3).U16(0).b, Archive::kFlag2000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for every case, so an E_FAIL left by the previous one cannot satisfy the check.
        HRESULT error = S_OK;
        EXPECT_EQ(LoadBytes(c.bytes, c.form, c.version, &error), kNullScriptHandle);
        EXPECT_EQ(error, E_FAIL);
    }
}

// Saving does not check member classes, so SaveBytes succeeds with a class 2 object in "next". The
// bytes are well formed, and it is the class rule for slot 4 that makes the load fail.
TEST_F(SavedState, aHandleMemberOfTheWrongClassFailsVerification)
{
    const ScriptHandle a = MakeScriptObject(1, nullptr);
    const ScriptHandle other = MakeScriptObject(2, nullptr);
    Obj(a).slots[4] = InterpValue::MakeHandle(other);
    const std::vector<std::uint8_t> saved = SaveBytes(a, 0);
    HRESULT error = S_OK;
    EXPECT_EQ(LoadBytes(saved, 0, 5, &error), kNullScriptHandle);
    EXPECT_EQ(error, E_FAIL);
}

TEST_F(SavedState, aRuntimeObjectThatIsNotTheRootTravelsAsItsInstanceId)
{
    // The payload doubles as the entity pointer, so the fake reports instance id 0x77 for this
    // object.
    const ScriptHandle entityScript = MakeScriptObject(224, reinterpret_cast<void*>(std::uintptr_t{0x77}));
    Obj(entityScript).flags |= ReferenceTable::kFlagRuntime;
    const ScriptHandle a = MakeScriptObject(1, nullptr);
    Obj(a).slots[4] = InterpValue::MakeHandle(entityScript);
    const std::vector<std::uint8_t> saved = SaveBytes(a, Archive::kFlag4000);
    // the second record: runtime flag, then the instance id and nothing else
    const std::vector<std::uint8_t> tail = SavedBytes().U32(ReferenceTable::kFlagRuntime).U64(0x77).b;
    // Guards the iterator arithmetic below, which would otherwise step back past the beginning.
    // The tail is 12 bytes long: 4 for the flags and 8 for the id.
    ASSERT_GE(saved.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), saved.end() - static_cast<std::ptrdiff_t>(tail.size())));

    // On loading it refers to whatever script object that entity has now.
    const ScriptHandle now = MakeScriptObject(1, nullptr);
    services.entities[0x77] = now;
    // "next" must then be of class 1: the entity's current script object is.
    const ScriptHandle loaded = LoadBytes(saved, Archive::kFlag4000, 5);
    ASSERT_NE(loaded, kNullScriptHandle);
    // The slot holds the existing handle, not a copy: the object behind an instance id is looked
    // up, not rebuilt.
    EXPECT_EQ(Obj(loaded).slots[4].AsInt(), now);
}

// The second argument of GetOrCreateByDID is the required class, with -1 accepting any. It is
// checked on cached objects too: the id that has just succeeded gives null when class 2 is
// demanded. An id without a stored object and id 0 also give null.
TEST_F(SavedState, objectsOfADataIdAreCachedAndClassChecked)
{
    const ScriptHandle proto = MakeScriptObject(1, nullptr);
    Obj(proto).slots[0] = InterpValue::MakeInt(5);
    const std::vector<std::uint8_t> state = SaveBytes(proto, Archive::kFlag2000);
    services.objects[kBase69 + 10] = {1, state};
    const ScriptHandle h = GetOrCreateByDID(kBase69 + 10, -1);
    ASSERT_NE(h, kNullScriptHandle);
    EXPECT_EQ(Obj(h).slots[0].AsInt(), 5);
    EXPECT_NE(Obj(h).flags & ReferenceTable::kFlagFromDataId, 0u);
    EXPECT_EQ(DataIdOfHandle(h), kBase69 + 10);
    const int lookups = services.lookups;
    EXPECT_EQ(GetOrCreateByDID(kBase69 + 10, -1), h);
    EXPECT_EQ(services.lookups, lookups) << "the second call is answered by the cache";
    EXPECT_EQ(GetOrCreateByDID(kBase69 + 10, 2), kNullScriptHandle) << "another required class";
    EXPECT_EQ(GetOrCreateByDID(kBase69 + 11, -1), kNullScriptHandle) << "a missing object";
    EXPECT_EQ(GetOrCreateByDID(0, -1), kNullScriptHandle);
    EXPECT_EQ(GetClassIdOfDID(kBase69 + 10), 1);
    // A class data id whose class is no data class makes a new object of the class.
    const ScriptHandle byClass = GetOrCreateByDID(kBase69 + kClassDataOffset + 2, -1);
    EXPECT_EQ(InterpClassIdOfHandle(byClass), 2);
}

// The stored object's class decides: 224 derives from 223 and is accepted, while class 1 is
// refused with null. The runtime's owner starts from the saved state, so x is 3, and it is bound
// to the engine object through its payload.
TEST_F(SavedState, aRuntimeForAnEngineObjectNeedsTheRuntimeClass)
{
    const ScriptHandle proto = MakeScriptObject(224, nullptr);
    Obj(proto).slots[0] = InterpValue::MakeInt(3);
    services.objects[kBase69 + 20] = {224, SaveBytes(proto, Archive::kFlag2000)};
    services.objects[kBase69 + 21] = {1, SaveBytes(MakeScriptObject(1, nullptr), Archive::kFlag2000)};
    int engineObject = 0;
    const std::uint32_t id[4] = {1, 0, 5, 0};
    InterpRuntime* runtime = CreateRuntimeForEngineObject(id, kBase69 + 20, &engineObject);
    ASSERT_NE(runtime, nullptr);
    const ScriptObject& script = Obj(runtime->GetOwner());
    EXPECT_EQ(script.payload, &engineObject);
    EXPECT_NE(script.flags & ReferenceTable::kFlagRuntime, 0u);
    EXPECT_EQ(script.slots[0].AsInt(), 3);
    EXPECT_EQ(CreateRuntimeForEngineObject(id, kBase69 + 21, &engineObject), nullptr) << "class 1 is no runtime class";
    // The refused call returned null, so there is just this one runtime to destroy, after the last
    // use of its owner.
    InterpRuntime::Destroy(runtime);
}

TEST_F(SavedState, opcodeThirteenLoadsAFreshCopyEachTime)
{
    Stop();
    as = testsupport::ScriptAssembler();
    // SetUp fills the new assembler with the usual classes but also starts the interpreter, so it
    // is stopped again before the extra function and data class are added.
    SetUp();
    // rebuild with a function that loads class 1's data object twice
    Stop();
    const std::uint32_t main = as.Here();
    as.Enter(0, 0).Op(13).Word(1).Op(13).Word(1).Op(133).Op(17);
    as.AddDataClass(1);
    Start(256);
    // Stored after Start, because building and saving the object needs the running interpreter,
    // and before Run, which requests it twice.
    services.objects[kBase69 + kClassDataOffset + 1] = {1, SaveBytes(MakeScriptObject(1, nullptr), Archive::kFlag2000)};
    ASSERT_EQ(Run(main), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 0) << "two different objects";
}

// Serialize writes the length first, so one 32-bit word becomes 4 followed by its bytes.
// SerializeUInt32 writes or reads its argument depending on the archive's mode, which is why the
// same call serves both directions.
TEST_F(SavedState, aBlobKeepsWrittenStateForReading)
{
    ScriptStateBlob* blob = new ScriptStateBlob();
    std::uint32_t word = 0xA1B2C3D4u;
    blob->GetArchive().SerializeUInt32(word);
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    blob->Serialize(out);
    const std::vector<std::uint8_t> expected = SavedBytes().U32(4).U32(0xA1B2C3D4u).b;
    const BufferSlice written = out.GetWrittenSlice();
    EXPECT_EQ(std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength()), expected);

    ScriptStateBlob* copy = new ScriptStateBlob();
    MemoryArchive in(written);
    copy->Serialize(in);
    // A blob filled by Serialize can be read at once. The one that was written to needs BeginRead
    // first, and still has its bytes after being serialized out.
    std::uint32_t back = 0;
    copy->GetArchive().SerializeUInt32(back);
    EXPECT_EQ(back, 0xA1B2C3D4u);
    blob->BeginRead();
    // Cleared so that the value read from the copy cannot pass for this one.
    back = 0;
    blob->GetArchive().SerializeUInt32(back);
    EXPECT_EQ(back, 0xA1B2C3D4u);
    blob->Release();
    copy->Release();
}

// --- Script object maps -------------------------------------------------------------------

TEST_F(SavedState, aScriptObjectMapRootsItsHandlesOncePerKey)
{
    const ScriptHandle h = MakeScriptObject(2, nullptr);
    ReferenceTable& table = ReferenceTable::Instance();
    {
        ScriptObjectMap map;
        // Roots are counted per entry, not per object: keys 1 and 2 give 2, clearing key 2 leaves
        // 1, and copying the map gives 2 again. Removing key 1 from the copy and then destroying
        // both maps must bring the count to 0; one release too few would keep the object rooted.
        map.Set(1, h);
        map.Set(2, h);
        EXPECT_EQ(table.GetGlobalRootCount(h), 2u);
        map.Set(2, kNullScriptHandle);
        EXPECT_EQ(table.GetGlobalRootCount(h), 1u);
        ScriptObjectMap copy(map);
        EXPECT_EQ(table.GetGlobalRootCount(h), 2u);
        EXPECT_TRUE(copy.Remove(1));
        EXPECT_FALSE(copy.Remove(1));
    }
    EXPECT_EQ(table.GetGlobalRootCount(h), 0u);
}

// A null handle is still an entry and survives the round trip, so two entries come back. The
// object under key 7 returns as a new one with the same slot value.
TEST_F(SavedState, aScriptObjectMapSavesItsGraphsAndTheSelectiveModeOnlyFlaggedEntries)
{
    const ScriptHandle h = MakeScriptObject(2, nullptr);
    Obj(h).slots[0] = InterpValue::MakeInt(31);
    ScriptObjectMap map;
    map.Set(7, h, 1);
    map.Set(9, kNullScriptHandle, 0);

    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    map.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    ScriptObjectMap loaded;
    MemoryArchive in(out.GetWrittenSlice());
    loaded.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_EQ(loaded.Count(), 2u);
    const ScriptHandle copy = loaded.Find(7)->handle;
    ASSERT_NE(copy, h);
    EXPECT_EQ(Obj(copy).slots[0].AsInt(), 31);
    EXPECT_EQ(loaded.Find(9)->handle, kNullScriptHandle);

    MemoryArchive selective;
    selective.InitForWrite(BufferSlice());
    // With this flag set, entry 9, whose flag is 0, is skipped. The entry count comes first with
    // its low byte in front, so byte 0 is enough to see that one entry remains.
    selective.SetFlags(Archive::kFlag8000);
    map.Serialize(selective);
    const BufferSlice written = selective.GetWrittenSlice();
    EXPECT_EQ(written.GetData()[0], 1u) << "one flagged entry";
}

// A data package's map carries the object behind each handle as its saved graph: the entries after
// one with an object read as they were written, and the object comes back as a copy of its own.
TEST_F(SavedState, aDataPackagesMapCarriesTheObjectsBehindItsHandles)
{
    const ScriptHandle h = MakeScriptObject(2, nullptr);
    Obj(h).slots[0] = InterpValue::MakeInt(31);
    InterpKeyValueMap map;
    map.Set(7, h, 1);
    map.Set(9, kNullScriptHandle, 0);
    // The same object again, after a null entry and with flag 0. If reading a graph consumed too
    // few or too many bytes, this last entry would come out wrong.
    map.Set(11, h, 0);

    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    map.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    InterpKeyValueMap loaded;
    MemoryArchive in(out.GetWrittenSlice());
    loaded.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_EQ(loaded.Count(), 3u);
    EXPECT_EQ(in.GetBytesLeft(), 0u) << "every graph was read";
    for (std::uint32_t key : {7u, 11u}) {
        const ScriptHandle copy = loaded.Lookup(key);
        ASSERT_NE(copy, kNullScriptHandle) << key;
        EXPECT_NE(copy, h);
        EXPECT_EQ(Obj(copy).slots[0].AsInt(), 31) << key;
    }
    EXPECT_EQ(loaded.Lookup(9), kNullScriptHandle);
    EXPECT_EQ(loaded.Find(11)->flag, 0u);
}

// The first stream holds one entry: key 3, a null handle and flag byte 2, where 0 and 1 are the
// values the maps here use. The rejected entry must not stay in the map. The second announces 1000
// entries with no bytes behind the count.
TEST_F(SavedState, aScriptObjectMapRefusesABadFlagByte)
{
    const std::vector<std::uint8_t> bytes = SavedBytes().U32(1).U32(3).U32(0xFFFFFFFFu).U8(2).b;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    ScriptObjectMap map;
    map.Serialize(in);
    EXPECT_EQ(in.GetError(), E_FAIL);
    EXPECT_EQ(map.Count(), 0u);
    const std::vector<std::uint8_t> tooMany = SavedBytes().U32(1000).b;
    MemoryArchive short_(BufferSlice(tooMany.data(), static_cast<std::uint32_t>(tooMany.size())));
    map.Serialize(short_);
    EXPECT_EQ(short_.GetError(), E_FAIL);
}

} // namespace
