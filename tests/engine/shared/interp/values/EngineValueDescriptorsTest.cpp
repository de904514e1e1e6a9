/*
 * Exercises the engine's value types mostly through their registered descriptors, so that
 * creating, cloning, hashing, comparing, saving, loading and destroying are reached by type id as
 * the interpreter would reach them. A fixture registers the types before each test and unregisters
 * them afterwards, because the type registry is shared state. Golden bytes and round trips pin the
 * saved forms; cut, oversized or unresolvable input pins what a failed load leaves behind. The
 * sample records that drive the truncation test also feed a seed writer, which runs only when an
 * environment variable names a folder. A derived fixture adds a database for references to
 * property objects.
 */
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "support/script/SavedValueSeed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <functional>
#include <utility>

#include "core/container/BitSet.h"
#include "core/math/Heading.h"
#include "core/pfile/PFileNode.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/entity/EntityValueRecords.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/property/PropertyLink.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/interp/values/PersistentObjectValue.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/places/PlacesRecords.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "support/Bytes.h"
#include "EngineValueTestSupport.h"

namespace engine_values_test {

using testsupport::HexBytes;

class EngineValues : public ::testing::Test {
protected:
    void SetUp() override { RegisterEngineTypesForTest(types); }
    void TearDown() override { UnregisterEngineTypesForTest(); }

    const ValueTypeDescriptor& Type(std::uint32_t id)
    {
        const ValueTypeDescriptor* d = TypeRegistry::Get(id);
        EXPECT_NE(d, nullptr) << "type " << id;
        return *d;
    }

    // TearDown unregisters while this member still exists, since gtest destroys the fixture object
    // only after TearDown.
    EngineTypes types;
};

// --- Saved forms, golden bytes from the field sequences --------------------------------

struct GoldenCase {
    // Used as the test's suffix, so it may hold only letters, digits and underscores and must be
    // unique in the table.
    const char* name;
    std::uint32_t typeId;
    // Runs on a payload fresh from the descriptor's Create; an empty function therefore pins what
    // a default value writes.
    std::function<void(void*)> fill;
    const char* hex;
};

class EngineValueSavedForms : public EngineValues, public ::testing::WithParamInterface<GoldenCase> {};

// Saves a filled payload, compares it with the golden bytes, loads those bytes into a second
// payload and saves that again. Comparing the second save with the first proves the round trip
// without needing an equality function for the type. bytesLeft must be 0, so a reader that
// consumes less than the writer produced fails as well. Types that write nothing pass through the
// same steps with an empty buffer and must still load successfully.
TEST_P(EngineValueSavedForms, writeTheFieldSequenceAndReadItBack)
{
    const GoldenCase& c = GetParam();
    const ValueTypeDescriptor& d = Type(c.typeId);
    void* payload = d.Create();
    ASSERT_NE(payload, nullptr);
    c.fill(payload);
    bool ok = false;
    const std::vector<std::uint8_t> written = Save(c.typeId, payload, &ok);
    EXPECT_TRUE(ok);
    EXPECT_BYTES_EQ(HexBytes(c.hex), written);

    void* loaded = d.Create();
    const LoadResult r = Load(c.typeId, &loaded, written);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytesLeft, 0u);
    EXPECT_BYTES_EQ(written, Save(c.typeId, loaded));
    d.Destroy(payload);
    d.Destroy(loaded);
}

// An unchecked cast: T has to be the payload class registered under the type id that created p, or
// the access is undefined.
template <class T> T& As(void* p)
{
    return *static_cast<T*>(p);
}

// Numbers are stored low byte first, so 1.0f, 0x3F800000, reads 0000803F in the hex strings, and
// the id 0x12345678 reads 78563412. The last float of the untouched ray, 00401C46, is 0x461C4000,
// which is 10000.
INSTANTIATE_TEST_SUITE_P(
    Families, EngineValueSavedForms,
    ::testing::Values(
        GoldenCase{"BoundingBoxMinimumThenMaximum", 41,
                   [](void* p) {
                       As<BoundingBox>(p).min = {1, 2, 3};
                       As<BoundingBox>(p).max = {4, 5, 6};
                   },
                   "0000803F 00000040 00004040 00008040 0000A040 0000C040"},
        GoldenCase{"DataIDPairIdThenCompanion", 34,
                   [](void* p) {
                       As<DataIDPair>(p).did = 0x12345678;
                       As<DataIDPair>(p).companion = 0x3F800000;
                   },
                   "78563412 0000803F"},
        GoldenCase{"PlaneNormalThenDistance", 157,
                   [](void* p) {
                       As<Plane>(p).normal = {0, 0, 1};
                       As<Plane>(p).d = 2;
                   },
                   "00000000 00000000 0000803F 00000040"},
        GoldenCase{"SphereCentreThenRadius", 191,
                   [](void* p) {
                       As<BoundingSphere>(p).centre = {1, 2, 3};
                       As<BoundingSphere>(p).radius = 4;
                   },
                   "0000803F 00000040 00004040 00008040"},
        GoldenCase{"NewRayReachesTenThousand", 177, [](void*) {},
                   "00000000 00000000 00000000 00000000 00000000 00000000 00401C46"},
        GoldenCase{"DatStampWordHalvesThenEightBytes", 208,
                   [](void* p) {
                       // The four values differ in every byte, so a swapped field or byte order
                       // cannot pass: b and c come out as 6655 and 8877, and d runs from 01 up to
                       // 08.
                       As<DatStamp>(p).a = 0x11223344;
                       As<DatStamp>(p).b = 0x5566;
                       As<DatStamp>(p).c = 0x7788;
                       As<DatStamp>(p).d = 0x0807060504030201ull;
                   },
                   "44332211 6655 8877 0102030405060708"},
        GoldenCase{"DataIdSetEntriesThenItsTwoMasks", 172,
                   [](void* p) {
                       // After the leading byte come the count 01 and one entry of nine bytes: the
                       // id, its mask 0x20 and a zero byte. The required and excluded masks close
                       // the form, and as only the excluded one is set here, the final 00 02 shows
                       // that it is written last.
                       As<DataIDSet>(p).Add(DID{0x12345678}, 0x20);
                       As<DataIDSet>(p).excludedMask = 2;
                   },
                   "02 01 78563412 20000000 00 00 02"},
        GoldenCase{"HeadingAsFourBytes", 76, [](void* p) { As<Heading>(p).SetDegrees(90.0f); }, "0000B442"},
        GoldenCase{"Vec3", 211, [](void* p) { As<Vec3>(p) = {1, 2, 3}; }, "0000803F 00000040 00004040"},
        GoldenCase{"CellLocationLedByItsFlagByte", 161,
                   [](void* p) {
                       // The saved order is not the order of these assignments: behind the flag
                       // byte, region and block, the instance 5 is written before the cell 4,
                       // hence 0500 0400. Different numbers in the two fields make an exchange
                       // visible.
                       CellLocation& l = As<CellLocation>(p);
                       l.region = 2;
                       l.blockX = 2;
                       l.blockY = 3;
                       l.cell = 4;
                       l.instance = 5;
                   },
                   "0F 02 02 03 0500 0400"},
        GoldenCase{"InterpStringAsWideString", 225, [](void* p) { As<InterpString>(p).text = RefWString(u"ab"); },
                   "02 6100 6200"},
        GoldenCase{"EmptyDBObjectRefWritesTheInvalidId", 52, [](void*) {}, "00000000"},
        GoldenCase{"ParserWritesNothing", 71, [](void*) {}, ""},
        GoldenCase{"InterfaceHolderWritesNothing", 64, [](void*) {}, ""},
        GoldenCase{"SecondInterfaceHolderWritesNothing", 2506, [](void*) {}, ""},
        GoldenCase{"LayerListCountThenLayersModesColourFirst", 80,
                   [](void* p) {
                       VisualLayer layer;
                       layer.key = 7;
                       layer.image = 0x41000001;
                       // Four float components shrink to one 32-bit word: the two full channels
                       // become the two high bytes of 0xFFFF0000, stored as 0000FFFF. The modes 9
                       // and 6 differ so that the bytes show colourMode ahead of imageBlendMode.
                       layer.colour = Color{1.0f, 0.0f, 0.0f, 1.0f};
                       layer.colourMode = 9;
                       layer.imageBlendMode = 6;
                       As<VisualLayerList>(p).AddOrUpdate(layer);
                   },
                   "01000000 07000000 01000041 0000FFFF 09000000 06000000"},
        GoldenCase{"StateBlobAsLengthAndBytes", 142,
                   [](void* p) {
                       // SerializeUInt32 takes a variable because the same call writes or reads,
                       // depending on the archive's state. A new blob's archive writes, so these
                       // four bytes become the blob's content and are saved behind their length,
                       // 04000000.
                       std::uint32_t word = 0x0A0B0C0D;
                       As<ScriptStateBlob>(p).GetArchive().SerializeUInt32(word);
                   },
                   "04000000 0D0C0B0A"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

TEST_F(EngineValues, positionsAndPointsRoundTripThroughTheirOwnForm)
{
    Position position;
    position.SetOutside(1, 10, 20, 0);
    position.frame.origin = {12.5f, 30.0f, 4.0f};
    const std::vector<std::uint8_t> bytes = Save(160, &position);
    ASSERT_FALSE(bytes.empty());
    // The flags lead the saved position, as they do in the compact cell location. The rest is
    // checked through the descriptor's Equals, which compares origins with a tolerance and not bit
    // by bit.
    EXPECT_EQ(bytes[0], position.GetFlags());
    const ValueTypeDescriptor& d = Type(160);
    void* loaded = d.Create();
    EXPECT_TRUE(Load(160, &loaded, bytes).ok);
    EXPECT_TRUE(d.Equals(&position, loaded));
    d.Destroy(loaded);
}

TEST_F(EngineValues, aValueWithoutPayloadFailsToSave)
{
    // Serialize receives the address of a null payload pointer and has to report the failure
    // twice, by returning false and by setting the archive's error. Type 71 matters in this list:
    // it writes no bytes even when it has a payload, so its failure cannot come from writing a
    // field.
    for (const std::uint32_t id : {39u, 52u, 71u, 142u, 160u, 199u, 225u}) {
        void* none = nullptr;
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        EXPECT_FALSE(Type(id).Serialize(&none, archive)) << id;
        EXPECT_TRUE(archive.IsInError()) << id;
    }
}

// --- Outside input ---------------------------------------------------------------------

TEST_F(EngineValues, aBlobLengthBeyondTheBytesLeftFails)
{
    const ValueTypeDescriptor& d = Type(142);
    void* blob = d.Create();
    // The length word says 0x10, that is 16 bytes, while only two follow.
    const LoadResult r = Load(142, &blob, HexBytes("10000000 0102"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.archiveError);
    d.Destroy(blob);
}

TEST_F(EngineValues, aLayerCountBeyondTheBytesLeftFails)
{
    const ValueTypeDescriptor& d = Type(80);
    void* list = d.Create();
    // The count claims two layers of 20 bytes each, but only 20 bytes follow. The list must stay
    // empty although the first layer is complete, so a failing load may not keep the layers it
    // could have read.
    const LoadResult r = Load(80, &list, HexBytes("02000000 07000000 01000041 0000FFFF 09000000 06000000"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.archiveError);
    EXPECT_TRUE(As<VisualLayerList>(list).IsEmpty());
    d.Destroy(list);
}

TEST_F(EngineValues, aReadBlobReadsBackWhatWasWritten)
{
    const ValueTypeDescriptor& d = Type(142);
    void* blob = d.Create();
    ASSERT_TRUE(Load(142, &blob, HexBytes("04000000 0D0C0B0A")).ok);
    std::uint32_t word = 0;
    // After a load the inner archive stands at its first byte, ready to read. The call that wrote
    // the word in the golden case now fetches it: 0D0C0B0A comes back as 0x0A0B0C0D.
    As<ScriptStateBlob>(blob).GetArchive().SerializeUInt32(word);
    EXPECT_EQ(word, 0x0A0B0C0Du);
    d.Destroy(blob);
}

TEST_F(EngineValues, aDataIdSetReadsBackWholeAndRefusesACountBeyondTheBytesLeft)
{
    const ValueTypeDescriptor& d = Type(172);
    void* set = d.Create();
    As<DataIDSet>(set).requiredMask = 0x40; // a loaded set is not filtered by the old masks
    // The entries carry the masks 0 and 3, neither with the bit 0x40, so filtering them by the
    // mask set above would show as a count below two. The saved masks, both 00, then replace the
    // old ones.
    ASSERT_TRUE(Load(172, &set, HexBytes("00 02 01000006 00000000 00 02000006 03000000 00 00 00")).ok);
    EXPECT_EQ(2u, As<DataIDSet>(set).Count());
    EXPECT_EQ(0u, As<DataIDSet>(set).requiredMask);

    // Five entries of nine bytes need 45 bytes and only nine follow. The set already holds two
    // entries, which makes a load that clears or adds before checking the count visible.
    const LoadResult r = Load(172, &set, HexBytes("00 05 01000006 00000000 00"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(2u, As<DataIDSet>(set).Count()) << "nothing changes before the count is checked";
    // Here nothing is cut short: the count is 0 and both masks are present. The refusal comes from
    // the leading byte 0x17 alone.
    EXPECT_FALSE(Load(172, &set, HexBytes("17 00 00 00")).ok) << "no such prime";
    d.Destroy(set);
}

TEST_F(EngineValues, aDataIdThatCannotBeLoadedFailsAndLeavesTheReferenceEmpty)
{
    const ValueTypeDescriptor& d = Type(52);
    void* reference = d.Create();
    // The id is well formed, 0x12345678, but this fixture stores no object under it. The load has
    // to fail instead of keeping an id that leads nowhere.
    const LoadResult r = Load(52, &reference, HexBytes("78563412"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(static_cast<bool>(As<DBObjectRef>(reference)));
    d.Destroy(reference);
}

TEST_F(EngineValues, theInvalidDataIdLoadsBackEmptyWithoutError)
{
    const ValueTypeDescriptor& d = Type(52);
    void* reference = d.Create();
    // Four zero bytes are what an empty reference saves as in the golden cases, so they must load
    // without error or an empty reference could not make the round trip.
    const LoadResult r = Load(52, &reference, HexBytes("00000000"));
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(static_cast<bool>(As<DBObjectRef>(reference)));
    d.Destroy(reference);
}

TEST_F(EngineValues, truncatedFieldsFailWithoutChangingTheRest)
{
    const ValueTypeDescriptor& d = Type(41);
    void* box = d.Create();
    As<BoundingBox>(box).max = {7, 7, 7};
    // Fourteen bytes hold the three floats of min and half of the first float of max. Fields are
    // stored as they are read and not rolled back, so after a failed load the payload can be a mix
    // of new and old values: here min is new and max still 7, 7, 7.
    EXPECT_FALSE(Load(41, &box, HexBytes("0000803F 00000040 00004040 0000")).ok);
    EXPECT_EQ(As<BoundingBox>(box).min, (Vec3{1, 2, 3}));
    EXPECT_EQ(As<BoundingBox>(box).max, (Vec3{7, 7, 7}));
    d.Destroy(box);
}

// --- Hash and equality -----------------------------------------------------------------

TEST_F(EngineValues, aCellLocationFallsIntoItsBucket)
{
    CellLocation location;
    location.region = 1;
    location.blockX = 2;
    location.blockY = 3;
    location.cell = 4;
    location.instance = 5;
    // All three types must put the same location into the same bucket, 17 of 23, whether it comes
    // as a bare location, a position or a point.
    EXPECT_EQ(Type(161).Hash(&location, 23), 17u);
    Position position;
    position.CopyLocation(location);
    EXPECT_EQ(Type(160).Hash(&position, 23), 17u);
    CellPoint point(location);
    EXPECT_EQ(Type(162).Hash(&point, 23), 17u);
    // A bucket count of 0 has to give 0; taking a remainder by zero would be undefined.
    EXPECT_EQ(Type(161).Hash(&location, 0), 0u);
}

struct ToleranceCase {
    float a;
    float b;
    bool equal;
};

class PositionTolerance : public EngineValues, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(PositionTolerance, originsAndOffsetsCompareWithinTwoTenThousandths)
{
    const ToleranceCase& c = GetParam();
    Position p1;
    p1.SetOutside(1, 5, 5, 0);
    // Copied before the origins are set, so the y offset is the only thing in which the two
    // positions can differ.
    Position p2 = p1;
    p1.frame.origin.y = c.a;
    p2.frame.origin.y = c.b;
    EXPECT_EQ(Type(160).Equals(&p1, &p2), c.equal);
    // The points are built from the same positions and must give the same answer, so the tolerance
    // of types 160 and 162 has to be changed together.
    CellPoint q1(p1);
    CellPoint q2(p2);
    EXPECT_EQ(Type(162).Equals(&q1, &q2), c.equal);
}

// The differences 0.0001 and 0.001 lie on either side of 0.0002. Repeating them at 10 shows that
// the tolerance is absolute: a relative one of 0.0002 would allow 0.002 there and accept 10.001.
INSTANTIATE_TEST_SUITE_P(Offsets, PositionTolerance,
                         ::testing::Values(ToleranceCase{1.0f, 1.0001f, true}, ToleranceCase{1.0f, 1.001f, false},
                                           ToleranceCase{10.0f, 10.0001f, true}, ToleranceCase{10.0f, 10.001f, false}));

TEST_F(EngineValues, locationsDifferingInOneFieldAreUnequal)
{
    CellLocation a;
    a.region = 1;
    a.blockX = 2;
    a.blockY = 3;
    a.cell = 4;
    a.instance = 5;
    CellLocation b = a;
    EXPECT_TRUE(Type(161).Equals(&a, &b));
    // The instance alone differs, so equality may not stop at region, block and cell.
    b.instance = 6;
    EXPECT_FALSE(Type(161).Equals(&a, &b));
}

TEST_F(EngineValues, aStringIsHashedOnceAndItsHashIsCached)
{
    InterpString s;
    s.text = RefWString(u"orchard");
    // The text is made unique before the check below, so that the test starts from a buffer with
    // no cached hash; -1 is the mark for that.
    s.text.MakeUnique();
    ASSERT_EQ(s.text.CachedHash(), -1);
    // With 0xFFFFFFFF buckets the remainder leaves nearly every 32-bit hash as it is, so the
    // result can be compared with the cached value. The one below takes the same remainder to
    // cover the exception, a hash of 0xFFFFFFFF itself.
    const std::uint32_t first = Type(225).Hash(&s, 0xFFFFFFFFu);
    EXPECT_NE(s.text.CachedHash(), -1);
    EXPECT_EQ(static_cast<std::uint32_t>(s.text.CachedHash()) % 0xFFFFFFFFu, first);
    EXPECT_EQ(Type(225).Hash(&s, 0xFFFFFFFFu), first);
}

TEST_F(EngineValues, aStringInfoLiteralHashesAsItsText)
{
    StringInfo info;
    info.SetRawLiteral(RefWString(u"orchard"));
    InterpString s;
    s.text = RefWString(u"orchard");
    // A literal StringInfo and a plain string with equal text must share a bucket even though
    // their types, 199 and 225, have separate hash functions.
    EXPECT_EQ(Type(199).Hash(&info, 23), Type(225).Hash(&s, 23));
    StringInfo copy = info;
    EXPECT_TRUE(Type(199).Equals(&info, &copy));
}

// --- Copies and destruction ------------------------------------------------------------

TEST_F(EngineValues, copyingAStringSharesTheText)
{
    const ValueTypeDescriptor& d = Type(225);
    void* a = d.Create();
    As<InterpString>(a).text = RefWString(u"shared");
    // The count is taken as a baseline rather than assumed to be 1; the clone must add exactly one
    // holder and its destruction remove exactly that one. Equal CStr pointers show that the
    // characters themselves were not duplicated.
    const std::int32_t before = As<InterpString>(a).text.RefCount();
    void* b = d.Clone(a);
    EXPECT_EQ(As<InterpString>(a).text.CStr(), As<InterpString>(b).text.CStr());
    EXPECT_EQ(As<InterpString>(a).text.RefCount(), before + 1);
    d.Destroy(b);
    EXPECT_EQ(As<InterpString>(a).text.RefCount(), before);
    d.Destroy(a);
}

TEST_F(EngineValues, aCopiedParserHasItsOwnState)
{
    const ValueTypeDescriptor& d = Type(71);
    void* source = d.Create();
    void* copy = d.Clone(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(&As<TextDataParserValue>(source).GetParser(), &As<TextDataParserValue>(copy).GetParser());
    alignas(TextDataParserValue) unsigned char storage[sizeof(TextDataParserValue)];
    // The source comes first and the destination second. Storage on the stack must be ended with
    // DestructAt, which leaves the memory alone; Destroy belongs to payloads from Create or Clone.
    // The buffer is aligned by hand, as an array of bytes has no such alignment of its own.
    d.CopyConstructAt(source, storage);
    d.DestructAt(storage);
    d.Destroy(copy);
    d.Destroy(source);
}


TEST_F(EngineValues, copyingAnInterfaceHolderSharesTheInterface)
{
    const ValueTypeDescriptor& d = Type(65);
    void* empty = d.Create();
    void* emptyCopy = d.Clone(empty);
    EXPECT_EQ(As<InterfaceValue>(emptyCopy).held.Get(), nullptr);
    CountingUnknown object;
    As<InterfaceValue>(empty).held = &object;
    void* copy = d.Clone(empty);
    // One reference is the object's own, one belongs to the first holder and one to its copy.
    // emptyCopy was cloned while the holder was still empty and adds none. The object lives on the
    // stack, so all holders are destroyed before it goes and the count ends at 1.
    EXPECT_EQ(object.refs, 3u);
    d.Destroy(copy);
    d.Destroy(empty);
    d.Destroy(emptyCopy);
    EXPECT_EQ(object.refs, 1u);
}

TEST_F(EngineValues, destroyingNullDoesNothingForEveryType)
{
    std::uint32_t seen = 0;
    for (std::uint32_t id = 0; id < TypeRegistry::GetLength(); ++id) {
        const ValueTypeDescriptor* d = TypeRegistry::Get(id);
        // Ids may have gaps, and an unregistered one is skipped.
        if (d == nullptr) continue;
        ASSERT_NE(d->Destroy, nullptr) << id;
        ASSERT_NE(d->Serialize, nullptr) << id;
        d->Destroy(nullptr);
        // Destroy and Serialize are required of every registered type, while construction in place
        // is optional. Where it exists it has to accept null memory: ConstructAt hands null back,
        // and CopyConstructAt simply returns.
        if (d->ConstructAt != nullptr) {
            EXPECT_EQ(d->ConstructAt(nullptr), nullptr) << id;
        }
        if (d->CopyConstructAt != nullptr) {
            d->CopyConstructAt(nullptr, nullptr);
        }
        ++seen;
    }
    // Guards against an empty pass: without a lower bound the loop would succeed with nothing
    // registered.
    EXPECT_GE(seen, 26u + 28u);
}

TEST_F(EngineValues, smallValuesLiveInsideTheirObjectAndBoxedOnesApart)
{
    for (const std::uint32_t id : {76u, 211u, 161u, 225u, 160u}) {
        ScriptObject* object = InterpCreateDefaultObject(TypeRegistry::Get(id));
        ASSERT_NE(object, nullptr);
        const auto* begin = reinterpret_cast<const std::uint8_t*>(object);
        const auto* payload = static_cast<const std::uint8_t*>(object->payload);
        // An inline payload starts behind the object's header, with up to 16 bytes allowed for
        // alignment. A payload allocated on its own would normally lie outside this window.
        EXPECT_GE(payload, begin + sizeof(ScriptObject)) << id;
        EXPECT_LE(payload, begin + sizeof(ScriptObject) + 16) << id;
        InterpFreeObject(object);
    }
    ScriptObject* node = InterpCreateDefaultObject(TypeRegistry::Get(70));
    ASSERT_NE(node, nullptr);
    // Counted while the object still holds its node, and compared relative to that because other
    // nodes may be alive. Freeing the object must also release the node kept apart from it.
    const std::uint32_t live = PFileNode::LiveNodeCount();
    EXPECT_GE(live, 1u);
    InterpFreeObject(node);
    EXPECT_EQ(PFileNode::LiveNodeCount(), live - 1);
}

TEST_F(EngineValues, countedObjectsAreMadeWhenAnImageIsRead)
{
    // Type 142 has its payload before any byte is read, while type 45 starts with null. Both
    // objects must be freeable in that state, which is why Destroy has to accept null.
    ScriptObject* blob = InterpCreateForLoad(142);
    ASSERT_NE(blob, nullptr);
    EXPECT_NE(blob->payload, nullptr);
    InterpFreeObject(blob);
    ScriptObject* object = InterpCreateForLoad(45);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->payload, nullptr);
    InterpFreeObject(object);
}

TEST_F(EngineValues, movementParametersSaveTheirFieldsAndLoadWithoutTheInterfaceObject)
{
    EntityParamBlock block;
    block.leading[1] = 0.5f;
    // Sets the target id and the target mode together; both are compared after the load.
    block.SetTargetObject(0x0200000000000009ull);
    block.numeric[2] = 3.0f;
    block.angle = 1.0f;
    block.flags = 0x12345;
    block.answerWord = 4;
    const std::vector<std::uint8_t> bytes = Save(21, &block);
    // Six floats, the id, the compact position, the word, four floats, the angle, mode, flags.
    ASSERT_GT(bytes.size(), 6u * 4 + 8 + 4 + 4 * 4 + 4 + 4 + 4);
    EntityParamBlock loaded;
    void* payload = &loaded;
    // payload points at a block on the stack, so the load fills it in place and no Destroy
    // follows.
    const LoadResult r = Load(21, &payload, bytes);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(0u, r.bytesLeft);
    EXPECT_EQ(0.5f, loaded.leading[1]);
    EXPECT_EQ(0x0200000000000009ull, loaded.targetId);
    EXPECT_EQ(EntityParamBlock::kTargetObject, loaded.targetMode);
    EXPECT_EQ(3.0f, loaded.numeric[2]);
    EXPECT_EQ(1.0f, loaded.angle);
    EXPECT_EQ(0x12345u, loaded.flags);
    EXPECT_EQ(4u, loaded.answerWord);
    // A short image leaves the archive in error.
    EntityParamBlock cut;
    void* cutPayload = &cut;
    // Ten bytes end in the middle of the third of the six leading floats.
    EXPECT_TRUE(Load(21, &cutPayload, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10)).archiveError);
}

// Records scripts fill in: each saved form reads back into the same bytes, and every cut
// short of the whole leaves the archive in error.
struct RecordSample {
    std::uint32_t typeId;
    std::function<void(void*)> fill;
};

// Shared by the truncation test and the seed writer, which finds its sample by type id; a new
// record type needs an entry here before a seed can be written for it.
const RecordSample kRecordSamples[] = {
    {47,
     [](void* p) {
         auto& r = As<DualInstanceRecord>(p);
         r.firstId = 0x0200000000000001ull;
         r.secondId = 0x0200000000000002ull;
         r.position.SetOutside(1, 10, 20, 0);
         r.firstVector = {1, 2, 3};
         r.secondVector = {4, 5, 6};
         r.flagBytes[1] = 1;
         r.words[1] = 9;
     }},
    {56,
     [](void* p) {
         auto& r = As<PositionedObject>(p);
         r.flags = 0x11;
         r.word = 3;
         r.position.SetOutside(1, 11, 21, 0);
         r.positionChanged = 1;
         r.vector = {7, 8, 9};
         r.vectorKind = 1;
         r.flag = 1;
     }},
    {73, [](void* p) { As<MonitorRequestRecord>(p).settings[2] = 77; }},
    {154,
     [](void* p) {
         As<PlacesPoint>(p).position.SetOutside(1, 12, 22, 0);
         As<PlacesPoint>(p).word = 5;
     }},
    {155,
     [](void* p) {
         auto& r = As<ResolvedPosition>(p);
         r.position.SetOutside(1, 13, 23, 0);
         r.flags = kPlaceAllowAdjust | kPlaceSearchFreeSpot;
         r.ringCount = 4;
         r.time = 12.5;
     }},
    {159,
     [](void* p) {
         auto& r = As<EntityParamBlockEx>(p);
         r.words[5] = 6;
         r.extraWord = 7;
         r.flagBytes[3] = 1;
     }},
    {186,
     [](void* p) {
         As<PlacesMarker>(p).position.SetOutside(1, 14, 24, 0);
         As<PlacesMarker>(p).value = 0x0102030405060708ull;
     }},
    {202,
     [](void* p) {
         auto& r = As<ResolvedPositionEx>(p);
         r.position.SetOutside(1, 15, 25, 0);
         r.flags = kPlaceSkipCheck;
         r.flag = 1;
     }},
    {2208,
     [](void* p) {
         As<LinkedPosition>(p).position.SetOutside(1, 16, 26, 0);
         As<LinkedPosition>(p).word = 8;
     }},
};

TEST_F(EngineValues, scriptRecordsReadBackWholeAndRefuseEveryTruncation)
{
    for (const RecordSample& sample : kRecordSamples) {
        const ValueTypeDescriptor& d = Type(sample.typeId);
        void* written = d.Create();
        sample.fill(written);
        const std::vector<std::uint8_t> bytes = Save(sample.typeId, written);
        d.Destroy(written);
        // Without this an empty save would pass unnoticed, since the loop over the cuts below
        // would not run at all.
        ASSERT_FALSE(bytes.empty()) << sample.typeId;

        void* read = d.Create();
        const LoadResult whole = Load(sample.typeId, &read, bytes);
        EXPECT_TRUE(whole.ok && !whole.archiveError) << sample.typeId;
        EXPECT_EQ(0u, whole.bytesLeft) << sample.typeId;
        EXPECT_EQ(bytes, Save(sample.typeId, read)) << sample.typeId;
        d.Destroy(read);

        // The cuts go from no bytes to one byte short, so even the last byte must be needed by the
        // reader. A trailing field that a record may omit would break this test. Each cut gets a
        // new payload, which keeps leftovers of the previous attempt out of it.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            void* cut = d.Create();
            EXPECT_TRUE(Load(sample.typeId, &cut, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + n)).archiveError)
                << sample.typeId << " cut at " << n;
            d.Destroy(cut);
        }
    }
}

TEST_F(EngineValues, movementParameterIdListsReadBackAndACountBeyondTheBytesIsRefused)
{
    EntityParamBlock block;
    block.SetIdList({0x0200000000000005ull, 0x0200000000000006ull});
    const std::vector<std::uint8_t> bytes = Save(21, &block);
    EntityParamBlock loaded;
    void* payload = &loaded;
    const LoadResult r = Load(21, &payload, bytes);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(0u, r.bytesLeft);
    EXPECT_EQ(EntityParamBlock::kListGiven, loaded.listKind);
    EXPECT_EQ(block.idList, loaded.idList);

    // The count is the word before the ids: claim far more than follow.
    std::vector<std::uint8_t> huge = bytes;
    // Two ids of eight bytes end the saved form and the four-byte count stands before them. This
    // offset holds only as long as the id list is the last thing written.
    const std::size_t countAt = bytes.size() - 2 * 8 - 4;
    // Byte 3 is the highest of the count, which turns 2 into 0x7F000002, over two billion ids. The
    // list must still be empty after the failure, so the count has to be refused before ids are
    // stored.
    huge[countAt + 3] = 0x7F;
    EntityParamBlock refused;
    void* refusedPayload = &refused;
    EXPECT_TRUE(Load(21, &refusedPayload, huge).archiveError);
    EXPECT_TRUE(refused.idList.empty());
}

TEST_F(EngineValues, rowsOfLaterSubsystemsStayUnregistered)
{
    // Registering one of these ids makes this loop fail; the id then belongs in the list below.
    for (const std::uint32_t id : {129u, 184u}) {
        EXPECT_EQ(TypeRegistry::Get(id), nullptr) << id;
    }
    for (const std::uint32_t id : {2u, 3u, 21u, 27u, 45u, 2166u, 81u, 168u, 202u, 2788u, 213u, 216u}) {
        EXPECT_NE(TypeRegistry::Get(id), nullptr) << id;
    }
}

} // namespace engine_values_test

// Seeds for the engine value fuzz target (fuzz/interpvalues/corpus): run with
// QORIN_WRITE_FUZZ_SEEDS=<corpus folder> to regenerate them from the writers above.
namespace engine_values_test {

TEST_F(EngineValues, writesFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QORIN_WRITE_FUZZ_SEEDS");
    // GTEST_SKIP returns from the test, so folder is not null from here on and an ordinary run
    // writes no files.
    if (folder == nullptr) GTEST_SKIP() << "QORIN_WRITE_FUZZ_SEEDS not set";
    const auto write = [&](const char* name, std::uint32_t typeId, const std::vector<std::uint8_t>& body) {
        WriteSavedValueSeed(folder, name, typeId, body);
    };
    Position position;
    position.SetOutside(1, 10, 20, 0);
    position.frame.origin = {12.5f, 30.0f, 4.0f};
    write("position", 160, Save(160, &position));
    CellPoint point(position);
    write("cellpoint", 162, Save(162, &point));
    // Types whose bytes are already pinned by the golden cases are seeded from the same literals;
    // others are saved from a value built here.
    write("celllocation", 161, HexBytes("0F 02 02 03 0500 0400"));
    write("string", 225, HexBytes("02 6100 6200"));
    StringInfo info;
    info.SetTokenAndTable(0x1234, 0x2500000A);
    info.SetIntVariable(0x11, 42);
    write("stringinfo", 199, Save(199, &info));
    // A seed need not load successfully: this is the id that the test above expects to be refused.
    write("dbobjectref", 52, HexBytes("78563412"));
    write("blob", 142, HexBytes("04000000 0D0C0B0A"));
    write("layerlist", 80, HexBytes("01000000 07000000 01000041 0000FFFF 09000000 06000000"));
    write("boundingbox", 41, HexBytes("0000803F 00000040 00004040 00008040 0000A040 0000C040"));
    write("datstamp", 208, HexBytes("44332211 6655 8877 0102030405060708"));
    write("persistent", 45, HexBytes("01 7AF1CB2C 91E2 4040 9DF9DB6578E9D4CF 04030201"));
    write("abstract", 168, HexBytes("01 A1C71E0B 0400 0040 8000000000000004 07000000"));
    BitSet bits(40);
    bits.SetBit(3, true);
    // Bit 39 is the last one in a set of 40 and lies beyond the first 32 bits, so the seed has set
    // bits in both parts.
    bits.SetBit(39, true);
    write("bitset", 57, Save(57, &bits));
    PFileNode* node = PFileNode::Create();
    write("pfilenode", 70, Save(70, node));
    // The node comes from Create and is given back here, after its bytes have been taken; it must
    // not be saved later than this.
    node->Release();
    ContextMenu inner;
    inner.AddItem(ContextMenuItem());
    ContextMenuItem item;
    item.commandId = 5;
    // The sub-menu goes into the item before the item is added to the menu, which gives the menu
    // seed two levels. The same item is also written as a seed of its own.
    item.SetSubMenu(inner);
    ContextMenu menu;
    menu.id = 0x0000000300000004ull;
    menu.AddItem(item);
    write("contextmenu", 2, Save(2, &menu));
    write("contextmenuitem", 3, Save(3, &item));
    CallIdentityValue identity;
    // Each byte holds its own index, so bytes that change place can be recognised.
    for (std::size_t i = 0; i < identity.id.bytes.size(); ++i) identity.id.bytes[i] = static_cast<std::uint8_t>(i);
    write("callidentity", 2788, Save(2788, &identity));
    // Only the file names are new here; the contents come from kRecordSamples, where the loop
    // below looks for the same type id.
    const std::pair<const char*, std::uint32_t> records[] = {
        {"dualinstance", 47}, {"positionedobject", 56}, {"monitorrequest", 73}, {"placespoint", 154},
        {"resolvedposition", 155}, {"paramblockex", 159}, {"placesmarker", 186}, {"resolvedpositionex", 202},
        {"linkedposition", 2208}};
    for (const auto& [name, typeId] : records) {
        for (const RecordSample& sample : kRecordSamples) {
            if (sample.typeId != typeId) continue;
            void* value = Type(typeId).Create();
            sample.fill(value);
            write(name, typeId, Save(typeId, value));
            Type(typeId).Destroy(value);
        }
    }
    VisualDesc desc;
    desc.scale = Vec3{2.0f, 1.0f, 1.0f};
    desc.SetSlotValue(2, 0x20000002, 3, 0.5f);
    desc.SetSlotValue(7, 0x20000002, 4, 0.25f);
    write("visualdesc", 213, Save(213, &desc));
    PropertyLink link;
    link.Register(5, 0, 1);
    link.Register(9, 3, 0);
    write("propertylink", 216, Save(216, &link));
}

} // namespace engine_values_test

namespace engine_values_test {

// A database with one property object (type 50) behind the script data object 0x70000005.
class DBObjectRefValues : public EngineValues {
protected:
    // The ids share the low part 5 and differ in the top byte. Only the property object is put
    // into the store, so loading the script data id can succeed only by mapping it to 0x79000005.
    static constexpr DID kScriptData = 0x70000005;
    static constexpr DID kPropertyData = 0x79000005;

    void SetUp() override
    {
        EngineValues::SetUp();
        world.store.Put(kPropertyData, proptest::WriteDBProperties(kPropertyData, PropertyCollection()));
    }

    proptest::PropertyTestWorld world;
};

struct RefCase {
    const char* name;
    // Four bytes, lowest first: 05000070 stands for the id 0x70000005.
    const char* hex;
    bool loads;
};

class DBObjectRefIds : public DBObjectRefValues, public ::testing::WithParamInterface<RefCase> {};

TEST_P(DBObjectRefIds, loadOnlyPropertyObjects)
{
    const ValueTypeDescriptor& d = Type(52);
    void* reference = d.Create();
    const LoadResult r = Load(52, &reference, HexBytes(GetParam().hex));
    // Success and a filled reference go together: a refused id may not leave a partly set
    // reference behind.
    EXPECT_EQ(r.ok, GetParam().loads);
    EXPECT_EQ(static_cast<bool>(As<DBObjectRef>(reference)), GetParam().loads);
    if (GetParam().loads) {
        EXPECT_EQ(As<DBObjectRef>(reference).Get()->GetDID(), kPropertyData);
        // Saved again, the reference names the property object itself.
        EXPECT_BYTES_EQ(HexBytes("05000079"), Save(52, reference));
        // Cloning yields a second reference to the same object, not a second object, so both are
        // destroyed separately.
        void* copy = d.Clone(reference);
        EXPECT_EQ(As<DBObjectRef>(copy).Get(), As<DBObjectRef>(reference).Get());
        d.Destroy(copy);
    }
    d.Destroy(reference);
}

// The two refusals differ in kind: 0x79000006 is in the property range but not in the store, while
// 0x34000001 is an id of another data type.
INSTANTIATE_TEST_SUITE_P(Ids, DBObjectRefIds,
                         ::testing::Values(RefCase{"ScriptDataIdMapsToItsPropertyObject", "05000070", true},
                                           RefCase{"PropertyObjectIdLoadsDirectly", "05000079", true},
                                           RefCase{"MissingPropertyObject", "06000079", false},
                                           RefCase{"OtherDataType", "01000034", false}),
                         [](const ::testing::TestParamInfo<RefCase>& info) { return std::string(info.param.name); });

} // namespace engine_values_test
