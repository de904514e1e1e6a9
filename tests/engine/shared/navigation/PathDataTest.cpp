/*
 * Checks how a path data variant is chosen for an entity, and how descriptors, blobs and id tables
 * are read and written. The archive tests mostly write an object to bytes, or build the bytes by
 * hand, then read them into a fresh object. Many change one word or cut the end off first, and
 * expect an error with nothing left in the object. Selection is tested on keys and probes alone,
 * without a manager.
 */
#include "engine/shared/navigation/PathData.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/serialize/VersionList.h"
#include "engine/shared/navigation/IdTables.h"
#include "platform/base/Result.h"
#include "NavigationFixture.h"

using namespace navigation_test;

namespace {

using PathBytes = std::vector<std::uint8_t>;

// The version frame has to be on the archive before Serialize, which picks its layout by it. A
// tibl of 0 declares no version at all. The bytes are copied out because the archive ends with the
// function.
template <class T> PathBytes WriteObjectPath(T& object, std::uint32_t tibl = 0)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    VersionList list;
    if (tibl != 0) list.Declare(PathDataDescriptor::kTagTIBL, tibl);
    archive.PushVersionFrame(list);
    object.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    return PathBytes(written.GetData(), written.GetData() + written.GetLength());
}

// Read with the tibl the bytes were written with, or the fields no longer line up. An archive can
// be in error while its code is still S_OK; that case becomes E_FAIL, so S_OK here means a read
// without error.
template <class T> HRESULT ReadObject(T& object, const PathBytes& bytes, std::uint32_t tibl = 0)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    VersionList list;
    if (tibl != 0) list.Declare(PathDataDescriptor::kTagTIBL, tibl);
    reader.PushVersionFrame(list);
    object.Serialize(reader);
    return reader.IsInError() ? (reader.GetError() != S_OK ? reader.GetError() : E_FAIL) : S_OK;
}

// Releases the created reference even when an ASSERT leaves the test early. Do not copy it: both
// copies would release the same reference.
template <class T> struct Ref {
    T* object = T::Create();
    ~Ref() { object->Release(); }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
};

// Stores the low byte first, so 0x10000000 becomes 00 00 00 10. The four bytes from at on must
// already exist.
void PutWord(PathBytes& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

// The score is minus the radius difference, with 500 more taken off when a more general kind
// stands in. Entry radius 0.55 of kind 1 for a probe of 0.5 and kind 2 gives -0.05 - 500 =
// -500.05. A different inside flag rules the entry out.
TEST(PathDataMatch, KindsInsideAndScores)
{
    struct Case {
        const char* name;
        PathDataKey entry;
        NavProbe probe;
        bool matches;
        float score;
    };
    const Case cases[] = {
        {"kind 0 serves kind 3 with the penalty", {0.5f, 2, 1, 0, false}, {0.5f, 2, 0, 3, false}, true, -500.0f},
        {"kind 0 serves kind 0", {0.5f, 2, 1, 0, false}, {0.5f, 2, 0, 0, false}, true, 0.0f},
        {"kind 3 only serves kind 3", {0.5f, 2, 1, 3, false}, {0.5f, 2, 0, 1, false}, false, 0.0f},
        {"kind 3 serves kind 3", {0.7f, 2, 1, 3, false}, {0.5f, 2, 0, 3, false}, true, -0.2f},
        {"kind 1 serves kind 2", {0.55f, 2, 1, 1, false}, {0.5f, 2, 0, 2, false}, true, -500.05f},
        {"kind 2 serves kind 2", {0.4f, 2, 1, 2, false}, {0.5f, 2, 0, 2, false}, true, -0.1f},
        {"kind 1 never serves kind 4", {0.5f, 2, 1, 1, false}, {0.5f, 2, 0, 4, false}, false, 0.0f},
        {"inside differs", {0.5f, 2, 1, 1, true}, {0.5f, 2, 0, 1, false}, false, 0.0f},
    };
    for (const Case& c : cases) {
        // A value no match can produce, so a score that was never written shows up.
        float score = 12345.0f;
        EXPECT_EQ(MatchPathData(c.entry, c.probe, score), c.matches) << c.name;
        if (c.matches) {
            EXPECT_NEAR(score, c.score, 1e-4f) << c.name;
        }
    }
}

TEST(PathDataMatch, SelectionPrefersTheBestScoreAndTheEarlierOfEqualOnes)
{
    Ref<PathDataDescriptor> d;
    d->entries.push_back({{0.55f, 2, 1, 1, false}, {}});
    d->entries.push_back({{0.4f, 2, 2, 2, false}, {}});
    d->entries.push_back({{0.6f, 2, 3, 2, false}, {}});
    // The result is an index, not an id. Entry 0 scores -500.05 for its kind, while entries 1 and
    // 2 miss the radius by about 0.1, and index 1 wins. Below, -1 means that no entry fits.
    EXPECT_EQ(SelectEntry(*d, NavProbe{0.5f, 2, 0, 2, false}), 1);
    EXPECT_EQ(SelectEntry(*d, NavProbe{0.5f, 2, 0, 3, false}), -1);
    EXPECT_EQ(SelectEntry(*d, NavProbe{0.5f, 2, 0, 2, true}), -1);
}

TEST(PathDataMatch, ProbeOfTheMainInstanceDefaultsToKindOne)
{
    FakeNavEntity entity;
    EXPECT_EQ(BuildProbe(entity).kind, 1u);
    EXPECT_FALSE(BuildProbe(entity).inside);
    entity.navClass = 3;
    EXPECT_EQ(BuildProbe(entity).kind, 3u);
    // Back to class 0, so the kind comes from the instance again: 1 in the main one, 0 in instance
    // 4.
    entity.navClass = 0;
    entity.position.instance = 4;
    EXPECT_EQ(BuildProbe(entity).kind, 0u);
    entity.position.cell = 0x105;
    EXPECT_TRUE(BuildProbe(entity).inside);
}

TEST(PathDataMatch, KitNamesAreUpperCaseHex)
{
    EXPECT_STREQ(PathDataName(0x1A2B).CStr(), "T:1A2B");
    EXPECT_STREQ(PathDataName(0).CStr(), "T:0");
}

TEST(PathDataDescriptorArchive, RoundTripsAndTheTiblVersionDecidesTheFifthWord)
{
    Ref<PathDataDescriptor> d;
    d->SetDID(0x80600A14);
    d->header[0] = 3;
    d->header[3] = 77;
    d->entries.push_back({{0.5f, 2.0f, 0x1A2B, 1, false}, {}});
    d->entries.push_back({{1.5f, 4.0f, 0x1A2C, 0, true}, {}});
    const PathBytes v1 = WriteObjectPath(*d, 1);
    const PathBytes v2 = WriteObjectPath(*d, 2);
    // Version 2 stores one more word, header[3]. Bytes of version 1 lack it, so it reads back as 0
    // there and as 77 from version 2.
    EXPECT_EQ(v2.size(), v1.size() + 4);
    Ref<PathDataDescriptor> back;
    ASSERT_EQ(ReadObject(*back, v2, 2), S_OK);
    EXPECT_EQ(back->GetDID(), 0x80600A14u);
    EXPECT_EQ(back->header[3], 77u);
    ASSERT_EQ(back->entries.size(), 2u);
    EXPECT_EQ(back->entries[1].key.id, 0x1A2Cu);
    EXPECT_TRUE(back->entries[1].key.inside);
    Ref<PathDataDescriptor> old;
    ASSERT_EQ(ReadObject(*old, v1, 1), S_OK);
    EXPECT_EQ(old->header[3], 0u);
    EXPECT_EQ(old->entries.size(), 2u);
}

TEST(PathDataDescriptorArchive, BadCountsAndFlagsAreArchiveErrors)
{
    Ref<PathDataDescriptor> d;
    d->entries.push_back({{0.5f, 2.0f, 1, 1, false}, {}});
    const PathBytes good = WriteObjectPath(*d, 1);
    // Header 4, four words, then the count at 20 and the entry's inside byte last.
    PathBytes forged = good;
    // The count claims far more entries than the bytes can hold, and must be refused before
    // entries grows.
    PutWord(forged, 20, 0x10000000);
    Ref<PathDataDescriptor> a;
    EXPECT_EQ(ReadObject(*a, forged, 1), E_FAIL);
    EXPECT_TRUE(a->entries.empty());
    PathBytes flag = good;
    flag.back() = 7;
    Ref<PathDataDescriptor> b;
    EXPECT_EQ(ReadObject(*b, flag, 1), E_FAIL);
    Ref<PathDataDescriptor> c;
    EXPECT_NE(ReadObject(*c, PathBytes(good.begin(), good.end() - 3), 1), S_OK);
}

TEST(PathDataDescriptorArchive, DependenciesAreTheComposedBlobIds)
{
    // A plain TEST has no fixture to install the registry, and it may run before any test that has
    // one.
    if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
    Ref<PathDataDescriptor> d;
    d->SetDID(0x80610A14);
    d->entries.resize(2);
    // The low 20 bits, 0x10A14, come from the descriptor's DID, and the entry index is added from
    // bit 20 up: 0x90010A14 + 0x100000 = 0x90110A14.
    EXPECT_EQ(ComposeBlobId(*d, 0), 0x90010A14u);
    EXPECT_EQ(ComposeBlobId(*d, 1), 0x90110A14u);
}

TEST(PathDataBlobArchive, RoundTripsAndBuildsItsKitDatabase)
{
    const auto mesh = navkit_test::TwoRoomsBlob();
    Ref<PathDataBlob> blob;
    blob->key = {0.5f, 2.0f, 0x1A2B, 1, false};
    blob->version = 2;
    blob->data = BufferSlice(mesh.data(), static_cast<std::uint32_t>(mesh.size())).Clone();
    const PathBytes bytes = WriteObjectPath(*blob);
    Ref<PathDataBlob> back;
    ASSERT_EQ(ReadObject(*back, bytes), S_OK);
    EXPECT_EQ(back->version, 2u);
    EXPECT_EQ(back->key.id, 0x1A2Bu);
    ASSERT_EQ(back->data.GetLength(), mesh.size());
    // Reading only fills in the bytes; the kit database is built here. Its three polygons are room
    // A, the door and room B.
    ASSERT_TRUE(back->FinishLoad());
    ASSERT_NE(back->GetKitDatabase(), nullptr);
    EXPECT_EQ(back->GetKitDatabase()->Polygons().size(), 3u);
}

TEST(PathDataBlobArchive, VersionZeroShortDataAndBadBytesAreRefused)
{
    const auto mesh = navkit_test::TwoRoomsBlob();
    Ref<PathDataBlob> blob;
    blob->data = BufferSlice(mesh.data(), static_cast<std::uint32_t>(mesh.size())).Clone();
    const PathBytes good = WriteObjectPath(*blob);

    PathBytes zero = good;
    // The version is the first word, and 0 is refused before any data is kept.
    PutWord(zero, 0, 0);
    Ref<PathDataBlob> a;
    EXPECT_EQ(ReadObject(*a, zero), E_FAIL);
    EXPECT_EQ(a->data.GetLength(), 0u);

    Ref<PathDataBlob> b;
    EXPECT_NE(ReadObject(*b, PathBytes(good.begin(), good.end() - 1)), S_OK);
    EXPECT_EQ(b->data.GetLength(), 0u);

    PathBytes garbage = good;
    // This byte lies in the mesh data, so the archive still reads without error and the damage
    // shows only when the kit database is built.
    garbage[25] ^= 0xFF; // the blob's own magic
    Ref<PathDataBlob> c;
    ASSERT_EQ(ReadObject(*c, garbage), S_OK);
    EXPECT_FALSE(c->FinishLoad());
    EXPECT_EQ(c->GetKitDatabase(), nullptr);
    // The cache activates what it loads: a blob the kit cannot read is not handed out.
    EXPECT_FALSE(c->Activate());
    Ref<PathDataBlob> d;
    ASSERT_EQ(ReadObject(*d, good), S_OK);
    // FinishLoad was not called on this blob, so Activate must build the database itself.
    EXPECT_TRUE(d->Activate());
    EXPECT_NE(d->GetKitDatabase(), nullptr);
}

TEST(IdNameTableArchive, RepeatedIdsKeepTheFirstNameAndNewNamesStillMap)
{
    Ref<IdNameTable> table;
    // Written by hand: header, count 3, rows (1, "alpha"), (1, "beta"), (2, "alpha").
    PathBytes bytes = {0x4B, 0, 0, 0, 3, 0, 0, 0};
    // A row is the id with its low byte first, one length byte, then the characters without a
    // terminator, so a name can have at most 255 bytes.
    auto row = [&](std::uint32_t id, const char* name) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
        bytes.push_back(static_cast<std::uint8_t>(std::strlen(name)));
        bytes.insert(bytes.end(), name, name + std::strlen(name));
    };
    row(1, "alpha");
    row(1, "beta");
    row(2, "alpha");
    ASSERT_EQ(ReadObject(*table, bytes), S_OK);
    // Each direction keeps its first entry. Id 1 stays "alpha", yet "beta" still leads to 1; id 2
    // is also named "alpha", but "alpha" keeps leading to 1.
    EXPECT_EQ(table->namesById.Count(), 2u);
    EXPECT_STREQ(table->FindName(1)->CStr(), "alpha");
    EXPECT_STREQ(table->FindName(2)->CStr(), "alpha");
    EXPECT_EQ(*table->FindId(RefString("beta")), 1u);
    EXPECT_EQ(*table->FindId(RefString("alpha")), 1u);

    Ref<IdNameTable> copy;
    ASSERT_EQ(ReadObject(*copy, WriteObjectPath(*table)), S_OK);
    EXPECT_EQ(copy->namesById.Count(), 2u);
}

TEST(IdNameTableArchive, ACountTheBytesCannotHoldIsAnError)
{
    // The count is checked against four bytes a row: 1,000 rows ask for 4,000 bytes, so 3,999 is
    // refused before any row is stored. The added bytes are zeros, so the rows that are read share
    // id 0 and leave one name.
    for (const auto& [left, error] : {std::pair{3999u, true}, std::pair{4000u, false}}) {
        PathBytes bytes = {0x4B, 0, 0, 0, 0xE8, 0x03, 0, 0}; // count 1,000
        bytes.resize(bytes.size() + left);
        Ref<IdNameTable> table;
        const HRESULT result = ReadObject(*table, bytes);
        if (error) {
            EXPECT_EQ(result, E_FAIL) << left;
            EXPECT_EQ(table->namesById.Count(), 0u);
        } else {
            EXPECT_EQ(table->namesById.Count(), 1u) << left; // 1,000 rows of id 0 and ""
        }
    }
}

TEST(IdPairTableArchive, WritesSortedAndRefusesForgedCounts)
{
    Ref<IdPairTable> table;
    table->pairs.Add({5, 1});
    table->pairs.Add({2, 7});
    const PathBytes bytes = WriteObjectPath(*table);
    // In words this is 0, 2, 2, then the pairs (2, 7) and (5, 1): sorted by first value, although
    // 5 was added before 2.
    const PathBytes expected = {0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    Ref<IdPairTable> back;
    ASSERT_EQ(ReadObject(*back, bytes), S_OK);
    ASSERT_EQ(back->pairs.Count(), 2u);
    EXPECT_EQ(back->pairs[1].first, 5u);

    PathBytes forged = bytes;
    PutWord(forged, 4, 0xFFFFFFFF);
    Ref<IdPairTable> a;
    EXPECT_EQ(ReadObject(*a, forged), E_FAIL);
    EXPECT_EQ(a->pairs.Count(), 0u);
    PathBytes second = bytes;
    // The words at offsets 4 and 8 both hold 2 in good bytes; raising only the second to 3 must
    // fail too.
    PutWord(second, 8, 3);
    Ref<IdPairTable> b;
    EXPECT_EQ(ReadObject(*b, second), E_FAIL);
}
