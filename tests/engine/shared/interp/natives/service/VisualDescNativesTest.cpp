// Visual descriptions built, combined, scaled and loaded by script, with the part-data objects
// served by a double; and the handle registry and the layout store's clearing.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <map>

#include "core/serialize/Archive.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/natives/service/VisualPartData.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/property/PropertyLink.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/objdesc/appearance/AppearanceMapRecord.h"
#include "engine/shared/position/UISaveLocations.h"

namespace {

using namespace script_native_test;

// Ids for the load test: only kStoredDesc is ever put into the store. kMissingDesc has the same
// high byte but no data, and kNotADesc has another high byte, so two different ways of failing are
// covered.
constexpr DID kStoredDesc = 0x1F000001;
constexpr DID kMissingDesc = 0x1F000077;
constexpr DID kNotADesc = 0x20000001;
// Serves as both the part id and the table its modifiers belong to. Tests form neighbours such as
// kTable + 1 or kTable + 5 when they need a table that must not be confused with this one.
constexpr std::uint32_t kTable = 0x20000002;

// Part data kept beside the objects that carry it.
template <class Save> std::vector<std::uint8_t> WrittenBytes(Save save)
{
    MemoryArchive writer;
    writer.InitForWrite();
    save(writer);
    // An EXPECT and not an ASSERT, because the fatal macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    // Copied out because the slice is only a pointer and a length over data obtained from the
    // local writer, and the caller keeps the bytes after the writer is gone.
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

// A view without a copy, so the vector must outlive the slice and anything reading it. The cut
// drops bytes from the end: 20 bytes with a cut of 3 give a slice of 17. It must not exceed the
// size, since the unsigned subtraction would wrap.
BufferSlice Slice(const std::vector<std::uint8_t>& bytes, std::size_t cut = 0)
{
    return BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size() - cut));
}

// Keeps the part data in a map keyed by object address, so a script object of whatever type can
// carry it. The natives reach it through SetVisualPartData, and the tests read the maps directly
// to see what was written.
class PartDataDouble : public VisualPartData {
public:
    bool Read(const ScriptObject& object, std::uint32_t, AppearanceInfo& out) const override
    {
        const auto it = data.find(&object);
        // An object that was never given data answers false and leaves the output as it was. The
        // table id is ignored here: the whole record comes back whichever table is asked for.
        if (it == data.end()) return false;
        out = it->second;
        return true;
    }
    bool Write(ScriptObject& object, std::uint32_t tableId, const AppearanceInfo& value) const override
    {
        // Replaces the object's whole record and does not merge into it, so a value read back
        // afterwards comes from this write.
        data[&object] = value;
        lastTable = tableId;
        return true;
    }
    bool WriteSet(ScriptObject& object, const VisualPart& set) const override
    {
        // Only the number of slots is kept, which is enough to tell that the right set arrived.
        sets[&object] = static_cast<std::uint32_t>(set.slots.size());
        return true;
    }
    // Mutable because the interface's methods are const, yet the double has to record what it is
    // handed.
    mutable std::map<const ScriptObject*, AppearanceInfo> data;
    mutable std::map<const ScriptObject*, std::uint32_t> sets;
    mutable std::uint32_t lastTable = 0;
};

class VisualDescNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterVisualDescType());
        // Registers the address of a fixture member, which is valid only as long as the fixture.
        // TearDown has to clear it before the member is destroyed.
        SetVisualPartData(&parts);
    }
    void TearDown() override
    {
        SetVisualPartData(nullptr);
        // Cached objects go first, then the per-type caches, then the reference taken by new in
        // SetUp. The file store is a fixture member, so it is still alive while this runs.
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
        ScriptNativeFixture::TearDown();
    }

    // Type 213 is the script type whose payload is a VisualDesc, so Desc can look straight into
    // what the natives changed.
    ScriptHandle NewDesc() { return NewEmpty(213); }
    VisualDesc& Desc(ScriptHandle h) { return Payload<VisualDesc>(h); }
    // An object carrying part data with one modifier.
    ScriptHandle NewPartData(std::uint32_t key, float value)
    {
        const ScriptHandle h = NewEmpty(211);
        // The index operator creates the record on first use. The key is the object behind the
        // handle, the same address the natives pass to the double.
        parts.data[ReferenceTable::Instance().Lookup(h)].Set(key, value);
        return h;
    }
    float DataValue(ScriptHandle h, std::uint32_t key)
    {
        // A start value that no test stores, so a key that Get does not fill is not mistaken for a
        // genuine weight of zero.
        float v = -99.0f;
        parts.data[ReferenceTable::Instance().Lookup(h)].Get(key, v);
        return v;
    }
    bool BoolResult() const { return Result().value != 0; }

    PartDataDouble parts;
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

TEST_F(VisualDescNatives, partsAreAddedToSetsAndFoundAgain)
{
    const ScriptHandle desc = NewDesc();
    // 0x00D50002 tells whether the description is empty: true here, and false once parts have been
    // added below.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50002, {Handle(desc)}));
    EXPECT_TRUE(BoolResult());

    struct Case {
        std::uint32_t set;
        std::uint32_t part;
        bool added;
    };
    // Sets 7 and 2 are accepted, 2 being the built-in one. A zero set or a zero part is refused
    // with a false result while the call itself still ends as Done.
    for (const Case& k : {Case{7, kTable, true}, Case{2, kTable, true}, Case{0, kTable, false}, Case{7, 0, false}}) {
        ASSERT_EQ(NativeStatus::Done, Call(0x00D50003, {Handle(desc), Word(k.set), Word(k.part), Handle(NewPartData(1, 0.25f))}));
        EXPECT_EQ(k.added, BoolResult()) << k.set << " " << k.part;
    }
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50002, {Handle(desc)}));
    EXPECT_FALSE(BoolResult());

    // Starts with 0.0 under key 1, so the 0.25 expected below can only have come from the
    // description.
    const ScriptHandle out = NewPartData(1, 0.0f);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50004, {Handle(desc), Word(7), Word(kTable), Handle(out)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(0.25f, DataValue(out, 1));
    // The lookup hands the part's id on as the table to write under, which matters to part data
    // that keeps several tables in one object.
    EXPECT_EQ(kTable, parts.lastTable);
    // A missing set or part, and the built-in set's lookup.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50004, {Handle(desc), Word(8), Word(kTable), Handle(out)}));
    EXPECT_FALSE(BoolResult());
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50004, {Handle(desc), Word(7), Word(kTable + 1), Handle(out)}));
    EXPECT_FALSE(BoolResult());
    // This call takes no set number. It finds the part that was added to set 2 in the loop above.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D5000B, {Handle(desc), Word(kTable), Handle(out)}));
    EXPECT_TRUE(BoolResult());

    // A whole set, the built-in one included; a missing set gives false.
    const ScriptHandle setOut = NewEmpty(211);
    // The native takes a reference to a local variable and not the handle itself, so the receiving
    // object has to be put in that variable before the call.
    Local(0) = Handle(setOut);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D5000A, Slots{Handle(desc), Word(2)} + Ref(0)));
    EXPECT_TRUE(BoolResult());
    // Set 2 received one part in the loop, hence one slot.
    EXPECT_EQ(1u, parts.sets[ReferenceTable::Instance().Lookup(setOut)]);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D5000A, Slots{Handle(desc), Word(99)} + Ref(0)));
    EXPECT_FALSE(BoolResult());

    ASSERT_EQ(NativeStatus::Done, Call(0x00D50001, {Handle(desc)}));
    EXPECT_TRUE(Desc(desc).IsEmpty());
    EXPECT_EQ(nullptr, Desc(desc).FindPart(7));
}

TEST_F(VisualDescNatives, withoutPartDataAccessPartsAreRefused)
{
    // Takes away the double that SetUp installed. Adding a part must then answer false and leave
    // the description empty, without ending the call in an error.
    SetVisualPartData(nullptr);
    const ScriptHandle desc = NewDesc();
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50003, {Handle(desc), Word(7), Word(kTable), Handle(NewEmpty(211))}));
    EXPECT_FALSE(BoolResult());
    EXPECT_TRUE(Desc(desc).IsEmpty());
}

TEST_F(VisualDescNatives, appearanceMapsCarryThePartDataOnceInstalled)
{
    // From here the natives read and write the AppearanceMapRecord payload of type 33 objects, and
    // no longer the double's maps. TearDown's reset to null undoes this as well.
    InstallAppearanceMapPartData();
    const ScriptHandle desc = NewDesc();
    const ScriptHandle in = NewEmpty(33);
    // One map carries choices for two tables. Adding part kTable must pick up only key 4 with 0.5,
    // and adding part kTable + 1 only key 9 with 0.75.
    Payload<AppearanceMapRecord>(in).modifiers.Set(kTable, AppearanceModifier{4, 0.5f});
    Payload<AppearanceMapRecord>(in).modifiers.Set(kTable + 1, AppearanceModifier{9, 0.75f});
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50003, {Handle(desc), Word(7), Word(kTable), Handle(in)}));
    EXPECT_TRUE(BoolResult());
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50003, {Handle(desc), Word(2), Word(kTable + 1), Handle(in)}));
    EXPECT_TRUE(BoolResult());
    float weight = 0.0f;
    AppearanceInfo stored;
    ASSERT_TRUE(Desc(desc).FindPartData(7, kTable, stored));
    EXPECT_EQ(1u, stored.values.Count()) << "only the modifier of the part's own table";
    ASSERT_TRUE(stored.Get(4, weight));
    EXPECT_EQ(0.5f, weight);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50003, {Handle(desc), Word(7), Word(kTable + 2), Handle(in)}));
    EXPECT_FALSE(BoolResult()) << "the map chooses nothing in that table";

    const ScriptHandle out = NewEmpty(33);
    // An unrelated entry already in the receiving map. Writing one part adds kTable beside it,
    // which makes the count 2 below.
    Payload<AppearanceMapRecord>(out).modifiers.Set(kTable + 5, AppearanceModifier{1, 1.0f});
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50004, {Handle(desc), Word(7), Word(kTable), Handle(out)}));
    EXPECT_TRUE(BoolResult());
    AppearanceModifier found;
    ASSERT_TRUE(Payload<AppearanceMapRecord>(out).modifiers.Get(kTable, found));
    EXPECT_EQ((AppearanceModifier{4, 0.5f}), found);
    EXPECT_EQ(2u, Payload<AppearanceMapRecord>(out).Count()) << "other tables of the map stay";
    ASSERT_EQ(NativeStatus::Done, Call(0x00D5000B, {Handle(desc), Word(kTable + 1), Handle(out)}));
    EXPECT_TRUE(BoolResult());
    ASSERT_TRUE(Payload<AppearanceMapRecord>(out).modifiers.Get(kTable + 1, found));
    EXPECT_EQ((AppearanceModifier{9, 0.75f}), found);

    const ScriptHandle setOut = NewEmpty(33);
    // Put there to be lost: writing a whole set clears the map first. The count is 1 before and
    // after, so the lookup of kTable that follows is what shows the old entry was replaced.
    Payload<AppearanceMapRecord>(setOut).modifiers.Set(kTable + 5, AppearanceModifier{1, 1.0f});
    Local(0) = Handle(setOut);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D5000A, Slots{Handle(desc), Word(7)} + Ref(0)));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(1u, Payload<AppearanceMapRecord>(setOut).Count()) << "the set replaces what the map held";
    ASSERT_TRUE(Payload<AppearanceMapRecord>(setOut).modifiers.Get(kTable, found));
    EXPECT_EQ((AppearanceModifier{4, 0.5f}), found);

    // Type 211 is not an appearance map, so both reading from it and writing to it give false. The
    // handle does resolve, which is why these calls are Done and not Error.
    const ScriptHandle other = NewEmpty(211);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50003, {Handle(desc), Word(7), Word(kTable), Handle(other)}));
    EXPECT_FALSE(BoolResult()) << "an object of another type carries no part data";
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50004, {Handle(desc), Word(7), Word(kTable), Handle(other)}));
    EXPECT_FALSE(BoolResult());
}

TEST_F(VisualDescNatives, scaleIsReadSetAndMultipliedByMerge)
{
    const ScriptHandle desc = NewDesc();
    const ScriptHandle other = NewDesc();
    // The scale is passed as a handle to an object holding a Vec3. The native for reading it
    // likewise returns a handle to a Vec3, not the numbers themselves.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50009, {Handle(desc), Handle(NewValue(211, Vec3{2.0f, 3.0f, 4.0f}))}));
    Desc(other).scale = Vec3{0.5f, 2.0f, 1.0f};
    Desc(other).SetSlotValue(2, kTable, 9, 0.75f);
    // Merging multiplies the scales component by component: (2, 3, 4) times (0.5, 2, 1) gives (1,
    // 6, 4). The other's part in set 2 comes along too.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50005, {Handle(desc), Handle(other)}));
    EXPECT_TRUE(BoolResult());
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50008, {Handle(desc)}));
    const Vec3 scale = Payload<Vec3>(Result().AsInt());
    EXPECT_EQ(1.0f, scale.x);
    EXPECT_EQ(6.0f, scale.y);
    EXPECT_EQ(4.0f, scale.z);
    AppearanceInfo merged;
    EXPECT_TRUE(Desc(desc).FindPartData(2, kTable, merged));

    // Merging a description into itself squares the scale and keeps its parts.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50005, {Handle(desc), Handle(desc)}));
    // The y scale was 6 after the first merge, and 6 times 6 is 36. Source and target are the same
    // object here, so the merge must not lose parts it is still reading.
    EXPECT_EQ(36.0f, Desc(desc).scale.y);
    EXPECT_TRUE(Desc(desc).FindPartData(2, kTable, merged));
}

TEST_F(VisualDescNatives, applyAndRemoveTheOthersParts)
{
    const ScriptHandle desc = NewDesc();
    const ScriptHandle other = NewDesc();
    Desc(other).SetSlotValue(2, kTable, 9, 0.75f);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50006, {Handle(desc), Handle(other)}));
    EXPECT_TRUE(BoolResult());
    AppearanceInfo data;
    EXPECT_TRUE(Desc(desc).FindPartData(2, kTable, data));

    // An empty other answers true and changes nothing; otherwise its parts' data go.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50007, {Handle(desc), Handle(NewDesc())}));
    EXPECT_TRUE(BoolResult());
    EXPECT_FALSE(Desc(desc).IsEmpty());
    ASSERT_EQ(NativeStatus::Done, Call(0x00D50007, {Handle(desc), Handle(other)}));
    EXPECT_TRUE(BoolResult());
    float v = 0.0f;
    // Looks in rootPart directly because values for set 2 are stored there. The check is on the
    // value under key 9, not on whether the part itself still exists.
    EXPECT_FALSE(Desc(desc).rootPart.GetSlotValue(kTable, 9, v));
}

TEST_F(VisualDescNatives, loadFromTheArchives)
{
    auto* stored = new VisualDesc();
    stored->scale = Vec3{3.0f, 3.0f, 3.0f};
    stored->SetSlotValue(2, kTable, 1, 0.5f);
    stored->SetDID(kStoredDesc);
    store.Put(kStoredDesc, dbtest::WriteObject(*stored, 0));
    // Given up before the load, so the native has to build the description from the bytes in the
    // store and not from this object.
    stored->Release();

    const ScriptHandle target = NewDesc();
    // An earlier part under another table. It must be gone after the load, which shows that
    // loading replaces the target's content and does not merge into it.
    Desc(target).SetSlotValue(2, kTable + 5, 1, 0.5f);
    Local(0) = Handle(target);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D5000D, Slots{Word(kStoredDesc)} + Ref(0)));
    EXPECT_TRUE(BoolResult());
    // Read through the same handle as before the call: the loaded description is copied into the
    // object the variable already held.
    EXPECT_EQ(3.0f, Desc(target).scale.x);
    AppearanceInfo data;
    EXPECT_TRUE(Desc(target).FindPartData(2, kTable, data));
    EXPECT_FALSE(Desc(target).FindPartData(2, kTable + 5, data)) << "reset before the copy";

    for (const DID did : {kMissingDesc, kNotADesc}) {
        // An id that cannot be loaded is an ordinary false result. Contrast the wrong kind of
        // target object below, which is an error even with a good id.
        ASSERT_EQ(NativeStatus::Done, Call(0x00D5000D, Slots{Word(did)} + Ref(0)));
        EXPECT_FALSE(BoolResult()) << std::hex << did;
    }
    // The variable must hold a visual description.
    Local(0) = Handle(NewEmpty(211));
    EXPECT_EQ(NativeStatus::Error, Call(0x00D5000D, Slots{Word(kStoredDesc)} + Ref(0)));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(VisualDescNatives, layersOfTheDescription)
{
    const ScriptHandle desc = NewDesc();
    VisualLayer layer;
    layer.key = 4;
    layer.image = 0x41000001;
    Desc(desc).layers.AddOrUpdate(layer);
    Local(0) = Handle(NewEmpty(80));
    ASSERT_EQ(NativeStatus::Done, Call(0x00D5000C, Slots{Handle(desc)} + Ref(0)));
    EXPECT_TRUE(BoolResult());
    // The native fills the list object held by the variable, so the layer is counted through the
    // handle in Local(0).
    EXPECT_EQ(1u, Payload<VisualLayerList>(Local(0).AsInt()).Count());
}

TEST_F(VisualDescNatives, unresolvedArgumentsAreErrors)
{
    const ScriptHandle desc = NewDesc();
    const ScriptHandle notDesc = NewEmpty(211);
    struct Case {
        NativeId id;
        Slots slots;
    };
    // Mixes handles that name nothing with live handles of the wrong type, in the receiver and in
    // later arguments. In the 0x00D50009 case, for example, the scale argument is a live
    // description but holds no Vec3.
    const Case cases[] = {
        {0x00D50001, {Handle(notDesc)}},
        {0x00D50002, {Handle(-1)}},
        {0x00D50003, {Handle(desc), Word(7), Word(kTable), Handle(-1)}},
        {0x00D50004, {Handle(desc), Word(7), Word(kTable), Handle(-1)}},
        {0x00D50005, {Handle(desc), Handle(notDesc)}},
        {0x00D50006, {Handle(desc), Handle(-1)}},
        {0x00D50007, {Handle(notDesc), Handle(desc)}},
        {0x00D50009, {Handle(desc), Handle(desc)}},
        {0x00D5000B, {Handle(desc), Word(kTable), Handle(-1)}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(NativeStatus::Error, Call(k.id, k.slots)) << std::hex << k.id;
        // A failing call must leave the frame as it was, so arguments have to be resolved before
        // results are stored.
        EXPECT_TRUE(FrameUntouched()) << std::hex << k.id;
    }
    // Here the reference to the local is good, but the variable behind it holds -1. The natives
    // have to check the object as well as the reference.
    Local(0) = Handle(-1);
    EXPECT_EQ(NativeStatus::Error, Call(0x00D5000A, Slots{Handle(desc), Word(2)} + Ref(0)));
    EXPECT_EQ(NativeStatus::Error, Call(0x00D5000C, Slots{Handle(desc)} + Ref(0)));
}

TEST_F(VisualDescNatives, savedDescriptionRoundTripsAndATruncatedOneFails)
{
    const ValueTypeDescriptor* type = TypeRegistry::Get(213);
    ASSERT_NE(nullptr, type);
    VisualDesc desc;
    desc.scale = Vec3{2.0f, 1.0f, 1.0f};
    desc.SetSlotValue(2, kTable, 3, 0.5f);
    // Serialize takes the address of a payload pointer, so a separate pointer variable is needed.
    // The archive decides the direction: the same call writes with a writer and fills the object
    // in place with a reader.
    void* payload = &desc;
    const std::vector<std::uint8_t> bytes = WrittenBytes([&](Archive& a) { type->Serialize(&payload, a); });

    VisualDesc loaded;
    void* into = &loaded;
    MemoryArchive reader(Slice(bytes));
    ASSERT_TRUE(type->Serialize(&into, reader));
    EXPECT_EQ(2.0f, loaded.scale.x);
    AppearanceInfo data;
    EXPECT_TRUE(loaded.FindPartData(2, kTable, data));

    // Losing a single byte at the end must already be reported. A fresh object is used for each
    // length, so nothing read earlier can hide a failure.
    for (std::size_t cut = 1; cut <= 3; ++cut) {
        VisualDesc partial;
        void* partialInto = &partial;
        MemoryArchive truncated(Slice(bytes, cut));
        EXPECT_FALSE(type->Serialize(&partialInto, truncated)) << cut;
    }
}

// --- Handle registry and the layout store ---------------------------------------------------

class HandleRegistryNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
    }
    bool BoolResult() const { return Result().value != 0; }
};

TEST_F(HandleRegistryNatives, registerFindAndRemove)
{
    const ScriptHandle registry = NewEmpty(216);
    const ScriptHandle a = NewString(u"a");
    // The arguments are the object's handle, a word kept with it, and the key. The entry is then
    // found under 42 with the word 1.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D80001, {Handle(registry), Handle(a), Word(1), Word(42)}));
    EXPECT_EQ(1u, Payload<PropertyLink>(registry).FindEntry(42)->word);

    struct Case {
        NativeId id;
        std::uint32_t key;
        std::int32_t result;
    };
    // The order matters, since the cases share one registry. 0x00D80002 finds a handle, 0x00D80003
    // tells whether a key exists and 0x00D80004 removes it. Key 42 is therefore found first,
    // removed once, and then answers 0 and -1.
    for (const Case& k : {Case{0x00D80002, 42, a}, Case{0x00D80002, 7, -1}, Case{0x00D80003, 42, 1},
                          Case{0x00D80003, 7, 0}, Case{0x00D80004, 7, 0}, Case{0x00D80004, 42, 1},
                          Case{0x00D80003, 42, 0}, Case{0x00D80002, 42, -1}}) {
        ASSERT_EQ(NativeStatus::Done, Call(k.id, {Handle(registry), Word(k.key)}));
        EXPECT_EQ(k.result, Result().AsInt()) << std::hex << k.id << " " << k.key;
    }
    // A handle that names nothing is refused, as is a receiver of another type.
    EXPECT_EQ(NativeStatus::Error, Call(0x00D80001, {Handle(registry), Handle(-1), Word(0), Word(1)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(0x00D80002, {Handle(a), Word(1)}));
}

TEST_F(HandleRegistryNatives, savedRegistryRoundTripsAndKeepsItsObjectsReachable)
{
    PropertyLink link;
    // The direct call takes key, handle and word, another order than the script native's handle,
    // word and key.
    link.Register(5, 17, 1);
    link.Register(3, 9, 0);
    struct Collect : ReferenceVisitor {
        std::vector<ScriptHandle> seen;
        void Visit(ScriptHandle h) override { seen.push_back(h); }
    } collect;
    link.ForEachReference(collect);
    // Registered as 5 and then 3, but visited with key 3's handle 9 first: the order follows the
    // keys and not the registration.
    EXPECT_EQ((std::vector<ScriptHandle>{9, 17}), collect.seen);

    const std::vector<std::uint8_t> bytes = WrittenBytes([&](Archive& a) { link.Serialize(a); });
    // A four-byte count followed by two entries of fixed size.
    ASSERT_EQ(4u + 2 * PropertyLink::kEntryBytes, bytes.size());

    PropertyLink loaded;
    MemoryArchive reader(Slice(bytes));
    loaded.Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(17, loaded.Find(5));
    ReferenceHandleMap map;
    // Only handle 17 is known to the map and becomes 70. Handle 9, stored under key 3, has no new
    // number and must turn into the null handle, or it could name an unrelated object.
    map.Add(17, 70);
    loaded.RemapReferences(map);
    EXPECT_EQ(70, loaded.Find(5));
    EXPECT_EQ(kNullScriptHandle, loaded.Find(3)) << "a handle the image does not know";

    // A count larger than the bytes allow, and a cut entry: clear errors.
    PropertyLink cut;
    // The count at the front still says two, but the last entry lacks its final four bytes. The
    // registry must end up empty, without keeping the first entry that could be read.
    MemoryArchive shortReader(Slice(bytes, 4));
    cut.Serialize(shortReader);
    EXPECT_TRUE(shortReader.IsInError());
    EXPECT_EQ(0u, cut.Count());
}

TEST_F(HandleRegistryNatives, layoutStoreIsEmptied)
{
    const ScriptHandle store = NewEmpty(210);
    SavedRect rect{};
    // The rectangle is stored first, so its absence after the call shows that the native removed
    // it.
    ASSERT_TRUE(Payload<UISaveLocations>(store).SetRect(1, 2, rect));
    ASSERT_EQ(NativeStatus::Done, Call(0x00D20001, {Handle(store)}));
    EXPECT_FALSE(Payload<UISaveLocations>(store).GetRect(1, 2, rect));
    EXPECT_EQ(NativeStatus::Error, Call(0x00D20001, {Handle(NewEmpty(216))}));
}

} // namespace
