#include "game/client/scriptglue/GameValueDescriptors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/records/GameNoneIds.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/records/battle/BattleStatRecords.h"
#include "game/client/records/battle/MedalRecords.h"
#include "game/client/records/cinematic/CinematicRecords.h"
#include "game/client/records/cinematic/OrderedEntryList.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/containers/RoundRobinQueue.h"
#include "game/client/records/encounter/EncounterFilter.h"
#include "game/client/records/encounter/EncounterSelection.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/records/map/LocationStore.h"
#include "game/client/records/map/PlacementGrid.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/records/plain/ScriptRecord3461.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/social/HousePermissions.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/records/text/ScriptTextRecords.h"
#include "game/client/records/text/TwoTextRecord.h"
#include "game/client/records/text/WordJoinRuleIndex.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"

namespace {

// The game types in the order they are registered, as the type list gives it.
const std::uint32_t kRegistrationOrder[104] = {
    388,  3845, 1935, 392,  393,  1967, 1968, 3740, 3103, 2567, 1942, 3617, 3600, 3621, 3785, 3885, 395,  396,
    398,  401,  402,  2283, 288,  289,  290,  403,  4078, 405,  406,  407,  3906, 3832, 408,  2760, 299,  411,
    1936, 300,  301,  414,  415,  417,  361,  3181, 362,  363,  1980, 1981, 1990, 2049, 2050, 2031, 2032, 1969,
    2051, 2397, 432,  3903, 433,  2160, 3710, 435,  3346, 441,  437,  439,  2052, 1960, 1961, 2628, 2715, 444,
    3053, 448,  2479, 2478, 3599, 1802, 453,  454,  3461, 379,  455,  3911, 457,  458,  459,  3680, 386,  2745,
    2617, 465,  463,  4067, 464,  420,  421,  422,  423,  424,  427,  428,  3634, 4063};

bool Contains(std::initializer_list<std::uint32_t> ids, std::uint32_t id)
{
    for (std::uint32_t x : ids)
        if (x == id) return true;
    return false;
}

std::vector<const ValueTypeDescriptor*> BuiltDescriptors()
{
    // An id for which no descriptor is found is left out, so the tests that walk this list cover
    // just the types that have one. The registration order is kept.
    std::vector<const ValueTypeDescriptor*> built;
    for (std::uint32_t id : kRegistrationOrder)
        if (const ValueTypeDescriptor* d = FindGameValueDescriptor(id)) built.push_back(d);
    return built;
}

// The records the interpreter keeps inside the value cell.
std::vector<const ValueTypeDescriptor*> BuiltInlineRecords()
{
    std::vector<const ValueTypeDescriptor*> built;
    // A boxed value lives in an object of its own and cannot be built in a cell. Filtering on
    // boxed leaves the types whose ConstructAt, CopyConstructAt and DestructAt can be used.
    for (const ValueTypeDescriptor* d : BuiltDescriptors())
        if (d->boxed == 0) built.push_back(d);
    return built;
}

// Gives the records whose default saves only empty tables something in each table.
void FillForRoundTrip(std::uint32_t typeId, void* payload)
{
    // The payload must be a live object of the type the id stands for, because each case casts it
    // unchecked. A type without a case is saved with its default contents. A new record type whose
    // tables start empty needs a case here, or its round trip never reads an entry.
    switch (typeId) {
    case 288: {
        Recipe record;
        record.id = 3;
        record.entries1.Add(RecipeIngredient());
        static_cast<ProfessionInfo*>(payload)->AddRecipe(record);
        break;
    }
    case 3600: {
        BattleStatData stats;
        stats.stats.Set(7, PropertyValue());
        static_cast<BattleStatUpdateBlob*>(payload)->Add(0x0200000000000003ull, stats);
        break;
    }
    case 3621: static_cast<BattleStatData*>(payload)->stats.Set(7, PropertyValue()); break;
    case 4078: {
        auto* grid = static_cast<PlacementGrid*>(payload);
        grid->Reset(4.0f, 2.0f, 1.0f);
        grid->Store(Vec3(1.5f, 0.0f, 0.5f));
        break;
    }
    case 2479: {
        auto* registry = static_cast<LocationStore*>(payload);
        registry->AddToCategory(2, 9, 40);
        // The list stored under 3 is empty on purpose of the check: an entry without points must
        // still come back as an entry, and the key with it.
        registry->pointMap.Set(3, LocationStore::PointList());
        break;
    }
    case 2745: {
        auto* selection = static_cast<EncounterSelection*>(payload);
        WordKeyHashSet values;
        // Keys that share a bucket lie 23 apart, here 28 - 5, as 28 % 23 is 5 again. They form a
        // chain, and the order within it shows in the saved bytes: a reader that turned the chain
        // round would write other bytes the second time.
        values.InsertKey(5);
        values.InsertKey(28); // shares a bucket with 5
        selection->attributeValues.Set(3, values);
        selection->numbers.Set(4, 9);
        selection->AddPlayer(0x0200000000000001ull);
        selection->AddPlayer(0x0200000000000018ull);
        selection->SetReady();
        break;
    }
    case 2715: {
        auto* filter = static_cast<EncounterFilter*>(payload);
        // The same pair of keys as for the selection, but one level deeper: a key set inside a
        // table inside a map, so the chain order has to survive at the innermost level too.
        filter->AddAttributeValue(0x70000001, 3, 5);
        filter->AddAttributeValue(0x70000001, 3, 28); // shares a bucket with 5
        filter->AddEncounter(0x70000002);
        filter->AddAttributeKey(0x70000003, 4);
        break;
    }
    case 439: {
        auto* member = static_cast<MemberData*>(payload);
        member->player = 0x0200000000000001ull;
        member->name.SetRawLiteral(RefWString(u"n"));
        member->order = 3;
        member->flag = true;
        break;
    }
    case 3461: {
        auto* record = static_cast<ScriptRecord3461*>(payload);
        record->secondId = 0x21;
        record->word4 = 4;
        record->flag = true;
        record->objectId = 0x0200000000000001ull;
        record->position.region = 1;
        record->position.blockX = 3;
        record->position.blockY = 4;
        record->position.cell = CellOutside;
        record->position.frame.origin = Vec3(1.0f, 2.0f, 3.0f);
        break;
    }
    case 3845: {
        auto* record = static_cast<DualIdSetRecord*>(payload);
        record->setA.InsertKey(5);
        record->setA.InsertKey(28); // shares a bucket with 5
        record->setB.InsertKey(0x70000001);
        record->flagC = true;
        break;
    }
    case 441: {
        ScriptRecord1935 entry;
        entry.recordID = 0x70000001;
        static_cast<RecordListHolder*>(payload)->AppendEntry(entry);
        break;
    }
    case 453: static_cast<ScorePad*>(payload)->counters.Set(3, 7); break;
    case 1981: {
        auto* record = static_cast<HouseAccessRecord*>(payload);
        record->AddId(0x0200000000000001ull);
        record->permissions.groupPermissions.Set(2, 5);
        record->permissions.userPermissions.Set(0x0200000000000001ull, 3);
        // Three different tables are filled, and the name is stored under another user than the
        // permission, so a reader that mixed up the two user tables would not give the same bytes.
        record->permissions.userNames.Set(0x0200000000000018ull, StringInfo(4));
        break;
    }
    case 2628: {
        auto* info = static_cast<PrivateEncounterInfo*>(payload);
        info->attributes.Set(1, 2);
        info->team = 3;
        info->playerEffects.Set(0x0200000000000001ull, 4);
        info->playerEffects.Set(0x0200000000000018ull, 5); // shares a bucket
        break;
    }
    case 2478: {
        auto* point = static_cast<LocationPoint*>(payload);
        point->position.region = 1;
        point->position.blockX = 3;
        point->position.blockY = 4;
        point->position.cell = 0x0105;
        point->value = 1.5f;
        point->flag = true;
        break;
    }
    case 3785: {
        auto* record = static_cast<BigBattleMedalRecord*>(payload);
        WordHashTable counts;
        counts.Set(2, 3);
        // 0x18 - 0x01 is 23, so the two outer keys are again the distance of a shared bucket
        // apart. Both get the same inner table, which leaves the outer keys as the only
        // difference.
        record->AddMedalCounts(0x70000001, counts);
        record->AddMedalCounts(0x70000018, counts);
        break;
    }
    case 3885: {
        auto* record = static_cast<MedalAwardRecord*>(payload);
        record->medalByQuest.Set(0x70000001, 2);
        record->AddAward(2, true);
        break;
    }
    case 2617: {
        auto* summary = static_cast<PrivateEncounterSummary*>(payload);
        summary->InsertMember(MemberData());
        summary->info.team = 2;
        break;
    }
    case 448: {
        auto* data = static_cast<PrivateEncounterData*>(payload);
        data->members.PushBack(MemberData());
        data->scorePad.counters.Set(1, 2);
        data->info.playerEffects.Set(0x0200000000000001ull, 4);
        break;
    }
    case 427: {
        auto* scene = static_cast<gmSceneInfo*>(payload);
        gmKeyframe keyframe;
        keyframe.SetVideoTrack(0x06000001);
        keyframe.SetTextTrack(StringInfo(5));
        scene->actId = 7;
        // Two equal keyframes are added, so the list is longer than one and a reader that stopped
        // after the first would be noticed.
        scene->AddKeyframe(keyframe);
        scene->AddKeyframe(keyframe);
        break;
    }
    case 2397: {
        auto* record = static_cast<LinkedObjectRecord*>(payload);
        record->object = 0x0200000000000001ull;
        record->tableA.Set(1, 5);
        record->tableB.Set(24, 6);
        record->list.PushBack(7);
        record->word7 = 7;
        record->word9 = 9;
        break;
    }
    case 3599: {
        auto* record = static_cast<NamedWordsRecord*>(payload);
        record->texts.Set(3, StringInfo(4));
        record->texts.Set(26, StringInfo(5)); // shares a bucket with 3
        record->word11 = 11;
        break;
    }
    case 3053: {
        auto* index = static_cast<WordJoinRuleIndex*>(payload);
        index->AddRule(RefWString(u"ab"), RefWString(u"c"), RefWString(u"X"), RefWString(u"Y"));
        index->AddRule(RefWString(u"de"), RefWString(u"fgh"), RefWString(u""), RefWString(u"Z"));
        break;
    }
    case 3710: static_cast<GameRecord3710*>(payload)->Append(WordTriple{1, 2, 3}); break;
    case 407: static_cast<DiscoveredMapNotes*>(payload)->MarkDiscovered(9); break;
    case 454: {
        auto* slot = static_cast<Shortcut*>(payload);
        slot->type = 2;
        slot->id = 0x0200000000000001ull;
        break;
    }
    case 415: {
        auto* profile = static_cast<GameplayOptionsProfile*>(payload);
        profile->AddAlias(RefWString(u"/a"), RefWString(u"/b"));
        profile->ResetBars(1);
        profile->chatColors.Set(2, 3);
        break;
    }
    // Nothing to fill: the value is saved as its constructor left it.
    default: break;
    }
}

// Stand-ins for the engine objects behind the handle and heap-record kinds.
int g_released = 0;
// Stands in for an interface object. It has no count: one Release deletes it, so g_released tells
// how often the descriptor let a handle go. The descriptor template compiles with just a default
// constructor and Release, which is all it asks of the type here.
struct FakeHandle {
    std::uint32_t Release()
    {
        ++g_released;
        delete this;
        return 0;
    }
};
// Stands in for a counted heap record. It starts with one reference, and g_released rises only
// when the last one goes, so a test can tell a dropped reference from a deleted record.
struct FakeHeapRecord {
    std::uint32_t count = 1;
    std::uint32_t word = 7;
    std::uint32_t Release()
    {
        // The new count is kept in a local, because the member is gone once the record has deleted
        // itself and the value is still to be returned.
        const std::uint32_t left = --count;
        if (left == 0) {
            ++g_released;
            delete this;
        }
        return left;
    }
    void Serialize(Archive& archive) { archive.SerializeUInt32(word); }
};

class GameValueDescriptors : public ::testing::Test {
protected:
    void TearDown() override
    {
        // All three are shared by the whole test program. Without this, the types registered or
        // contributed by one test would still be there when the next one counts them.
        TypeRegistry::Shutdown();
        GameValueTypeContributions().ResetForTesting();
        EngineValueTypeContributions().ResetForTesting();
    }
};

TEST_F(GameValueDescriptors, theTableListsTheGameTypesInRegistrationOrder)
{
    const ValueTypeContributionList& rows = GameValueTypeContributions();
    ASSERT_EQ(104u, rows.GetCount());
    for (std::uint32_t i = 0; i < rows.GetCount(); ++i) {
        const ValueTypeTableRow& row = rows.GetRow(i);
        EXPECT_EQ(kRegistrationOrder[i], row.typeId) << i;
        // Three kinds of row are told apart by two flags. The six ids listed here are handles,
        // boxed and created on load; 422 is boxed but not created on load; the other 97 rows have
        // neither flag.
        const bool handle = Contains({398, 3906, 417, 464, 420, 421}, row.typeId);
        EXPECT_EQ(handle || row.typeId == 422, row.boxed != 0) << row.typeId;
        EXPECT_EQ(handle, row.createOnLoad != 0) << row.typeId;
    }
}

TEST_F(GameValueDescriptors, everyBuiltRecordIsContributedAndRegisteredWithItsRowsFlags)
{
    // Contributing comes before Initialize, since the provider registers what has been contributed
    // by then.
    RegisterGameValueDescriptors();
    RegisterGameValueDescriptors(); // a second call adds nothing
    auto* provider = new GameValueTypeProvider();
    TypeRegistry::Initialize(*provider);
    const ValueTypeContributionList& rows = GameValueTypeContributions();
    const std::vector<const ValueTypeDescriptor*> built = BuiltDescriptors();
    // Keeps the loop below from passing on an empty list. It is a lower bound, so that further
    // descriptors do not break the test.
    EXPECT_GE(built.size(), 20u);
    for (const ValueTypeDescriptor* d : built) {
        // The row comes back signed, with a negative number for an id that is not in the table. It
        // must be checked before it is turned into an unsigned index.
        const std::int32_t row = rows.FindRow(d->typeId);
        ASSERT_GE(row, 0) << d->typeId;
        EXPECT_TRUE(rows.IsContributed(static_cast<std::uint32_t>(row))) << d->typeId;
        const ValueTypeDescriptor* registered = TypeRegistry::Get(d->typeId);
        ASSERT_NE(nullptr, registered) << d->typeId;
        // Compares function addresses: the registry must hold the very serializer that the
        // descriptor was built with, not just one for the same id.
        EXPECT_EQ(d->Serialize, registered->Serialize);
        // The five optional operations are never set for game types.
        EXPECT_EQ(nullptr, registered->Hash);
        EXPECT_EQ(nullptr, registered->ForEachReference);
    }
    // Each row is either contributed or pending, so the pending ones are the 104 rows less the
    // descriptors found. A second contribution of the same type would upset this sum.
    EXPECT_EQ(104u - built.size(), rows.GetPendingCount());
    // Comes last, because releasing the provider frees the registered descriptors that the loop
    // above points to.
    provider->Release();
}

TEST_F(GameValueDescriptors, serializingAValueWithoutObjectRecordsEFailForEveryVariant)
{
    for (const ValueTypeDescriptor* d : BuiltDescriptors()) {
        for (const bool writing : {true, false}) {
            // Four zero bytes for the reading pass. When writing, InitForWrite readies the same
            // archive for output, so both directions go through one set of checks.
            const std::uint8_t bytes[4] = {};
            MemoryArchive archive(BufferSlice(bytes, 4).Clone());
            if (writing) archive.InitForWrite();
            void* payload = nullptr;
            EXPECT_FALSE(d->Serialize(&payload, archive)) << d->typeId;
            EXPECT_EQ(E_FAIL, archive.GetError()) << d->typeId;
            // Reading must not make an object by itself either: whoever calls Serialize supplies
            // one, and an empty cell stays empty.
            EXPECT_EQ(nullptr, payload);
        }
    }
    const ValueTypeDescriptor handle = MakeGameInterfaceDescriptor<FakeHandle>(398);
    MemoryArchive archive;
    archive.InitForWrite();
    void* payload = nullptr;
    EXPECT_FALSE(handle.Serialize(&payload, archive));
    EXPECT_EQ(E_FAIL, archive.GetError());
}

TEST_F(GameValueDescriptors, nullStorageAndPayloadAreIgnored)
{
    for (const ValueTypeDescriptor* d : BuiltInlineRecords()) {
        EXPECT_EQ(nullptr, d->ConstructAt(nullptr)) << d->typeId;
        void* source = d->Create();
        ASSERT_NE(nullptr, source);
        // This call and the two Destroy calls have no result to check; the test passes them by
        // coming back without a crash. ConstructAt and Clone do have one, and answer null with
        // null.
        d->CopyConstructAt(source, nullptr);
        EXPECT_EQ(nullptr, d->Clone(nullptr));
        d->Destroy(nullptr);
        d->Destroy(source);
    }
}

TEST_F(GameValueDescriptors, presenceOnlyValuesSaveNoBytes)
{
    for (const ValueTypeDescriptor* d : BuiltDescriptors()) {
        // Every other type saves its contents: a value that saved nothing would come back empty.
        const bool presenceOnly = Contains({396, 1936, 300, 301, 361, 362, 363, 435, 1802, 386, 463, 4063}, d->typeId);
        EXPECT_NE(nullptr, d->Serialize) << d->typeId;
        // Works in both directions: a type in the list must use the presence-only serializer, and
        // a type outside it must not. A new type that really has nothing to save has to be added
        // to the list.
        EXPECT_EQ(presenceOnly, d->Serialize == &game_value_detail::SerializePresence) << d->typeId;
        if (!presenceOnly) continue;
        void* payload = d->Create();
        MemoryArchive archive;
        archive.InitForWrite();
        EXPECT_TRUE(d->Serialize(&payload, archive)) << d->typeId;
        // Success with the cursor still at 0: for these types the fact that a value exists is all
        // that is kept.
        EXPECT_EQ(0u, archive.GetCursor());
        d->Destroy(payload);
    }
}

TEST_F(GameValueDescriptors, everyRecordRoundTripsByteForByteThroughItsDescriptor)
{
    // Two different ids for the length of this test. They are shared state, so the last line of
    // the test sets both back to 0.
    SetScriptRecordNoneIds(0x1234, 0x5678);
    for (const ValueTypeDescriptor* d : BuiltInlineRecords()) {
        void* original = d->Create();
        ASSERT_NE(nullptr, original) << d->typeId;
        // Without this step many records would save nothing but empty tables, and the comparison
        // below would prove little.
        FillForRoundTrip(d->typeId, original);
        MemoryArchive writer;
        writer.InitForWrite();
        ASSERT_TRUE(d->Serialize(&original, writer)) << d->typeId;
        const BufferSlice written = writer.GetWrittenSlice();

        // Into a value cell's own storage, as the interpreter keeps inline records.
        alignas(16) std::uint8_t cell[1024];
        // The cell is a fixed 1024 bytes, so a record that outgrows it has to stop the test here,
        // before ConstructAt writes past the end.
        ASSERT_LE(static_cast<std::size_t>(d->size), sizeof cell);
        void* copy = d->ConstructAt(cell);
        MemoryArchive reader(written.Clone());
        ASSERT_TRUE(d->Serialize(&copy, reader)) << d->typeId;
        // The reader must use up the whole form. Bytes left over would mean that it reads less
        // than the writer saves, and in a larger stream the next value would start at the wrong
        // place.
        EXPECT_EQ(0u, reader.GetBytesLeft()) << d->typeId;

        MemoryArchive again;
        again.InitForWrite();
        // The payloads are untyped and cannot be compared as objects, so the copy is written out
        // again and the bytes are compared. A field that is read into the wrong place, or a chain
        // whose order changes, shows up this way.
        ASSERT_TRUE(d->Serialize(&copy, again));
        const BufferSlice rewritten = again.GetWrittenSlice();
        // The lengths are compared first, since memcmp goes by the first form's length and would
        // run past a shorter second one. For an empty form it is skipped, as memcmp needs valid
        // pointers even for no bytes.
        ASSERT_EQ(written.GetLength(), rewritten.GetLength()) << d->typeId;
        if (written.GetLength() != 0) {
            EXPECT_EQ(0, std::memcmp(written.GetData(), rewritten.GetData(), written.GetLength())) << d->typeId;
        }
        // Ends the record but not its storage, which is a local array; Destroy would be wrong
        // here. The cell is then free for the next record.
        d->DestructAt(copy);

        // One byte short: refused.
        if (written.GetLength() != 0) {
            // Cutting the last byte makes the final field the one that fails, after all the others
            // have been read. The half-read record must still be fit for DestructAt. A type that
            // saves nothing has no shorter form and is passed over.
            void* cut = d->ConstructAt(cell);
            MemoryArchive shortReader(BufferSlice(written.GetData(), written.GetLength() - 1).Clone());
            EXPECT_FALSE(d->Serialize(&cut, shortReader)) << d->typeId;
            d->DestructAt(cut);
        }
        d->Destroy(original);
    }
    SetScriptRecordNoneIds(0, 0);
}

// Stored forms written out by hand that a reader must refuse: a bucket-count index past the
// 23 primes (a key set's header counts such an index as the last prime instead), a count
// larger than the bytes left, a presence byte of 2. With the one bad byte
// mended (badAt, good) each form reads, so the refusal is that byte's.
struct RefusedForm {
    const char* what;
    std::uint32_t typeId;
    std::vector<std::uint8_t> bytes;
    // Index into bytes of the one byte that is wrong, and below it the value that makes the form
    // readable.
    std::size_t badAt;
    std::uint8_t good;
};

// Puts n zero bytes after the given head: Zeros(4, {23, 0}) is 23 followed by five zeros, six
// bytes in all. The zeros stand for empty fields, so a form need only spell out its beginning.
std::vector<std::uint8_t> Zeros(std::size_t n, std::vector<std::uint8_t> head = {})
{
    head.resize(head.size() + n, 0);
    return head;
}

TEST_F(GameValueDescriptors, handWrittenBadFormsAreRefusedWithEFail)
{
    std::vector<std::uint8_t> summary = Zeros(53); // an id, a word, then an encounter as above
    // The encounter starts after 12 bytes, the 8 of the id and the 4 of the word, and its presence
    // byte is at offset 6, as in the encounter form of type 2628 below: 12 + 6 = 18.
    summary[18] = 2;
    // Each row breaks one rule. In the nested map, for example, 0 is the outer bucket index, 1 the
    // count and 7, 0, 0, 0 the key, so the inner map starts at offset 6, and there the index 23 is
    // one too many. With 0 in its place the inner map is empty and the form reads to its end.
    const std::vector<RefusedForm> forms = {
        {"map bucket index 23", 403, {23, 0}, 0, 0},
        {"wide-text map bucket index 23", 3103, {23, 0}, 0, 0},
        {"property map of 100 entries in no bytes", 3621, {0, 100}, 1, 0},
        {"nested map bucket index 23", 3785, {0, 1, 7, 0, 0, 0, 23, 0}, 6, 0},
        {"permission map bucket index 23", 1980, Zeros(4, {23, 0}), 0, 0},
        {"filter map bucket index 23", 2715, Zeros(6, {23, 0}), 0, 0},
        {"filter key set of 5 keys in two bytes", 2715, {0, 0, 5, 0, 0, 0, 0, 0}, 2, 0},
        {"store point map bucket index 23", 2479, Zeros(18, {23, 0, 7, 0, 0, 0}), 0, 0},
        {"store of 6 categories", 2479, Zeros(18, {0, 0, 6, 0, 0, 0}), 2, 7},
        {"options section 1 with bucket index 23", 415, {1, 0, 0, 0, 0, 0, 0, 0, 23, 0}, 8, 0},
        {"entry list of 256 in two bytes", 428, {0, 1, 0, 0, 0, 0}, 1, 0},
        {"queue ring of 232 words in 10 bytes", 3903, Zeros(10, {0, 0, 0, 0, 0xE8, 0, 0, 0}), 4, 0},
        {"id list of 16 in six bytes", 1981, Zeros(6, {16, 0, 0, 0}), 0, 0},
        {"encounter presence byte 2", 2628, Zeros(22, {0, 0, 0, 0, 0, 0, 2}), 6, 1},
        {"summary's encounter presence byte 2", 2617, summary, 18, 1},
        {"selection map bucket index 23", 2745, Zeros(11, {0, 0, 0, 0, 0, 0, 0, 0, 23, 0}), 8, 0},
    };
    RegisterGameValueDescriptors();
    const auto read = [](const ValueTypeDescriptor* d, const std::vector<std::uint8_t>& bytes, HRESULT& error) {
        void* payload = d->Create();
        MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
        const bool ok = d->Serialize(&payload, reader);
        // The error is taken out of the archive here, because the archive ends with this lambda. A
        // new payload is made for each read, so a refused form leaves nothing behind for its
        // mended one.
        error = reader.GetError();
        d->Destroy(payload);
        return ok;
    };
    for (const RefusedForm& form : forms) {
        const ValueTypeDescriptor* d = FindGameValueDescriptor(form.typeId);
        ASSERT_NE(nullptr, d) << form.what;
        HRESULT error = S_OK;
        EXPECT_FALSE(read(d, form.bytes, error)) << form.what;
        EXPECT_EQ(E_FAIL, error) << form.what;
        std::vector<std::uint8_t> mended = form.bytes;
        // at() throws on an index outside the form, so a mistyped badAt cannot write past the
        // vector.
        mended.at(form.badAt) = form.good;
        EXPECT_TRUE(read(d, mended, error)) << form.what << " (mended)";
    }

    // A map read that fails leaves it empty, not half filled.
    auto* counts = static_cast<CounterTable*>(FindGameValueDescriptor(403)->Create());
    // The table holds key 5 before the read, and the cut form brings 5 as its first entry. Not
    // finding 5 afterwards therefore shows that neither the old contents nor the half that was
    // read is left.
    ASSERT_TRUE(counts->Add(5, 1));
    // Byte by byte: bucket index 0, a count of 2, then key 5 with value 1 as two little-endian
    // words. The second entry is not there, so the read fails after the first has been taken in.
    const std::uint8_t cut[] = {0, 2, 5, 0, 0, 0, 1, 0, 0, 0}; // two entries, one stored
    MemoryArchive reader(BufferSlice(cut, sizeof cut).Clone());
    void* payload = counts;
    EXPECT_FALSE(FindGameValueDescriptor(403)->Serialize(&payload, reader));
    std::uint32_t count = 0;
    EXPECT_FALSE(counts->Find(5, count));
    FindGameValueDescriptor(403)->Destroy(counts);
}

TEST_F(GameValueDescriptors, registeredCopiesOfNestedMapsKeepBucketCountsAndShareNothing)
{
    RegisterGameValueDescriptors();
    const ValueTypeDescriptor* medals = FindGameValueDescriptor(3785);
    ASSERT_NE(nullptr, medals);
    auto* source = static_cast<BigBattleMedalRecord*>(medals->Create());
    // Given a bucket count of its own, so a copy made with the default count would be noticed. The
    // count matters because it is part of the saved form and decides the order of the entries.
    ASSERT_TRUE(source->medalsByQuest.Rehash(89));
    WordHashTable counts(47);
    counts.Set(1, 10);
    source->AddMedalCounts(4, counts);
    auto* copy = static_cast<BigBattleMedalRecord*>(medals->Clone(source));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(89u, copy->medalsByQuest.BucketCount());
    ASSERT_NE(nullptr, copy->GetMedalCounts(4));
    // Compared with the source's table and not with 47, so the check concerns what Clone keeps and
    // not what AddMedalCounts does when it takes the table in.
    EXPECT_EQ(source->GetMedalCounts(4)->BucketCount(), copy->GetMedalCounts(4)->BucketCount());
    // Changes the copy and then looks at the source: 99 on one side and still 10 on the other
    // shows that the inner tables are separate, and not one table reached by two pointers.
    copy->GetMedalCounts(4)->Set(1, 99);
    EXPECT_EQ(10u, *source->GetMedalCounts(4)->FindValue(1));
    medals->Destroy(copy);
    medals->Destroy(source);

    const ValueTypeDescriptor* filters = FindGameValueDescriptor(2715);
    ASSERT_NE(nullptr, filters);
    auto* filter = static_cast<EncounterFilter*>(filters->Create());
    KeySetTable* values = filter->attributeValues.FindOrInsert(2);
    ASSERT_NE(nullptr, values);
    WordKeyHashSet* keys = values->FindOrInsert(3);
    ASSERT_NE(nullptr, keys);
    // keys points into the source filter. It is read again after the copy has changed, so nothing
    // may be inserted into the source in between, which could move or replace the set.
    keys->InsertKey(5);
    alignas(16) std::uint8_t cell[256];
    ASSERT_LE(static_cast<std::size_t>(filters->size), sizeof cell);
    // The second way to copy, into storage that the caller owns. It gets its own check because
    // Clone and CopyConstructAt are separate operations of the descriptor.
    filters->CopyConstructAt(filter, cell);
    // The array's address does not by itself point to the object built inside it; std::launder
    // gives a pointer that may be used as one.
    auto* placed = std::launder(reinterpret_cast<EncounterFilter*>(cell));
    placed->attributeValues.FindValue(2)->FindValue(3)->InsertKey(6);
    EXPECT_EQ(1u, keys->Count());
    EXPECT_EQ(2u, placed->attributeValues.FindValue(2)->FindValue(3)->Count());
    // Each object ends the way it began: the one in the cell with DestructAt, the one from Create
    // with Destroy.
    filters->DestructAt(placed);
    filters->Destroy(filter);
}

TEST_F(GameValueDescriptors, aBoolStoredAsTwoIsRefused)
{
    // The written form of a default record with its last byte, a bool, replaced by 2.
    RegisterGameValueDescriptors();
    // Both types end their saved form with a bool. The rest of the form is the record's own
    // output, so only the changed byte can cause the refusal.
    for (const std::uint32_t typeId : {3845u, 457u}) {
        const ValueTypeDescriptor* d = FindGameValueDescriptor(typeId);
        ASSERT_NE(nullptr, d);
        void* original = d->Create();
        MemoryArchive writer;
        writer.InitForWrite();
        ASSERT_TRUE(d->Serialize(&original, writer)) << typeId;
        const BufferSlice written = writer.GetWrittenSlice();
        std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
        // Confirms that the byte to be changed is a false bool in the default record; if a field
        // were added after it, this would stop the test rather than let it damage something else.
        ASSERT_EQ(0u, bytes.back()) << typeId;
        bytes.back() = 2;
        void* read = d->Create();
        MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
        EXPECT_FALSE(d->Serialize(&read, reader)) << typeId;
        EXPECT_EQ(E_FAIL, reader.GetError()) << typeId;
        d->Destroy(read);
        d->Destroy(original);
    }
}

TEST_F(GameValueDescriptors, interfaceHandlesStartEmptyAndHeapRecordsAreCounted)
{
    const ValueTypeDescriptor handle = MakeGameInterfaceDescriptor<FakeHandle>(398);
    EXPECT_EQ(1, handle.boxed);
    EXPECT_EQ(1, handle.createOnLoad);
    // An interface value is neither cloned nor built in place, so these operations are null, and
    // code that works with any descriptor has to check them before it calls.
    EXPECT_EQ(nullptr, handle.Clone);
    EXPECT_EQ(nullptr, handle.ConstructAt);
    EXPECT_EQ(nullptr, handle.CopyConstructAt);
    EXPECT_EQ(nullptr, handle.DestructAt);
    g_released = 0;
    handle.Destroy(nullptr);
    // Create makes one object and Destroy releases it, which takes the counter to 1. The null
    // passed just before adds nothing to it.
    handle.Destroy(handle.Create());
    EXPECT_EQ(1, g_released);

    const ValueTypeDescriptor heap = MakeGameHeapRecordDescriptor<FakeHeapRecord>(422);
    EXPECT_EQ(1, heap.boxed);
    EXPECT_EQ(0, heap.createOnLoad);
    auto* record = static_cast<FakeHeapRecord*>(heap.Create());
    // The count goes from 1 to 2, so the first Destroy only drops it to 1: g_released stays where
    // it was and the record can still be saved. The second Destroy takes it to 0 and the counter
    // to 2.
    ++record->count; // a second holder
    heap.Destroy(record);
    EXPECT_EQ(1, g_released);
    void* payload = record;
    MemoryArchive archive;
    archive.InitForWrite();
    EXPECT_TRUE(heap.Serialize(&payload, archive));
    EXPECT_EQ(4u, archive.GetCursor());
    heap.Destroy(record);
    EXPECT_EQ(2, g_released);
    // A null record fails even on an archive that has just been written to without trouble, so the
    // error comes from the missing record.
    payload = nullptr;
    EXPECT_FALSE(heap.Serialize(&payload, archive));
    EXPECT_EQ(E_FAIL, archive.GetError());
}

// Seeds for the game value fuzz target (fuzz/gamevalues/corpus): run with
// QORIN_WRITE_FUZZ_SEEDS=<corpus folder> to regenerate them with the records' own writers.
TEST_F(GameValueDescriptors, writesFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QORIN_WRITE_FUZZ_SEEDS");
    if (folder == nullptr) GTEST_SKIP() << "QORIN_WRITE_FUZZ_SEEDS not set";
    // Writes one seed: the type id as two bytes, low byte first, and then the value as its
    // descriptor saves it. Id 4078 is 0x0FEE and gives EE 0F. The record must be of the type the
    // id names, as it is passed as a void pointer, and a value that saves nothing gives a file of
    // two bytes.
    const auto write = [&](const char* name, std::uint32_t typeId, void* record) {
        const ValueTypeDescriptor* d = FindGameValueDescriptor(typeId);
        ASSERT_NE(nullptr, d);
        MemoryArchive archive;
        archive.InitForWrite();
        ASSERT_TRUE(d->Serialize(&record, archive));
        const BufferSlice slice = archive.GetWrittenSlice();
        std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(typeId), static_cast<std::uint8_t>(typeId >> 8)};
        if (slice.GetLength() != 0) bytes.insert(bytes.end(), slice.GetData(), slice.GetData() + slice.GetLength());
        std::FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    // Built from the inside out: the ingredient is filled before it is added to the recipe, and
    // the recipe before it is added to the list. Three seeds come of it, one for each level of
    // nesting.
    RecipeIngredient entry;
    entry.text.SetRawLiteral(RefWString(u"e"));
    entry.total = 3;
    Recipe record;
    record.id = 4;
    record.entries1.Add(entry);
    record.AddToIds2(9);
    ProfessionInfo list;
    list.AddRecipe(record);
    write("professioninfo", 288, &list);
    write("recipe", 289, &record);
    write("recipeingredient", 299, &entry);
    EntityTarget target(2, 0x0200000000000001ull);
    write("entitytarget", 3740, &target);
    EnumNameOverrides names;
    names.SetName(1, RefWString(u"x"));
    write("enumnameoverrides", 3103, &names);
    NamedCounterTable named;
    named.counts.Set(5, 6);
    write("namedcountertable", 1968, &named);
    ScriptRecord379 record379;
    record379.recordID = 2;
    write("scriptrecord379", 379, &record379);
    ScriptRecord3911 timed;
    timed.Append(1, 0.5f, 0.25f, 3.0);
    write("scriptrecord3911", 3911, &timed);
    DescriptionChoiceList choices;
    choices.Append(3, DataIDPair(0x41000002, 1));
    write("descriptionchoicelist", 395, &choices);
    RoundRobinQueue queue;
    queue.AddKey(1, 2);
    queue.Enqueue(0x10, 1);
    write("roundrobinqueue", 3903, &queue);
    OrderedEntryList ordered;
    gmSceneInfo orderedScene;
    orderedScene.actId = 3;
    orderedScene.AddKeyframe(gmKeyframe());
    ordered.InsertOrdered(orderedScene);
    write("orderedentrylist", 428, &ordered);
    // This record is counted, so it is made with new and ended with Release, unlike the others
    // here, which are locals.
    auto* request = new ClientRequestMessage(1, 2);
    request->text = RefWString(u"Ayla");
    write("clientrequestmessage", 422, request);
    request->Release();
    BattleStatUpdateBlob blob;
    BattleStatData stats;
    stats.stats.Set(7, PropertyValue());
    blob.Add(0x0200000000000003ull, stats);
    write("battlestatupdateblob", 3600, &blob);
    write("battlestatdata", 3621, &stats);
    EncounterSelection selection;
    WordKeyHashSet values;
    values.InsertKey(5);
    selection.attributeValues.Set(3, values);
    selection.numbers.Set(4, 9);
    selection.AddPlayer(0x0200000000000001ull);
    write("encounterselection", 2745, &selection);
    EncounterFilter filter;
    filter.AddAttributeValue(0x70000001, 3, 5);
    filter.AddEncounter(0x70000002);
    filter.AddAttributeKey(0x70000003, 4);
    write("encounterfilter", 2715, &filter);
    MemberData member;
    member.player = 0x0200000000000001ull;
    member.name.SetRawLiteral(RefWString(u"n"));
    member.order = 3;
    write("memberdata", 439, &member);
    ScriptRecord3461 located;
    located.secondId = 0x21;
    located.word4 = 4;
    located.position.region = 1;
    located.position.blockX = 3;
    located.position.blockY = 4;
    located.position.cell = CellOutside;
    write("locatedrecord", 3461, &located);
    ScriptRecord455 record455;
    record455.flag2 = true;
    record455.object = 0x0200000000000001ull;
    write("scriptrecord455", 455, &record455);
    gmSceneInfo scene;
    gmKeyframe keyframe;
    keyframe.SetVideoTrack(0x06000001);
    scene.AddKeyframe(keyframe);
    write("gmkeyframe", 424, &keyframe);
    write("gmsceneinfo", 427, &scene);
    DualIdSetRecord sets;
    sets.setA.InsertKey(5);
    sets.setB.InsertKey(0x70000001);
    write("dualidsetrecord", 3845, &sets);
    IdWordsRecord idWords;
    idWords.flag = true;
    write("idwordsrecord", 2160, &idWords);
    RecordListHolder group;
    group.AppendEntry(ScriptRecord1935());
    write("recordgroup", 441, &group);
    ScorePad pad;
    pad.counters.Set(3, 7);
    write("scorepad", 453, &pad);
    HouseAccessRecord house;
    house.AddId(0x0200000000000001ull);
    house.permissions.userPermissions.Set(0x0200000000000001ull, 3);
    house.permissions.userNames.Set(0x0200000000000001ull, StringInfo(4));
    write("houseaccessrecord", 1981, &house);
    PrivateEncounterData encounter;
    // Uses the member filled for its own seed above, so the list starts with a member that has a
    // name and a player and not with a default one. The same member goes into the summary below.
    encounter.members.PushBack(member);
    encounter.info.team = 3;
    encounter.info.playerEffects.Set(0x0200000000000001ull, 4);
    write("privateencounterdata", 448, &encounter);
    write("privateencounterinfo", 2628, &encounter.info);
    PrivateEncounterSummary summary;
    summary.InsertMember(member);
    write("privateencountersummary", 2617, &summary);
    BigBattleMedalRecord medals;
    WordHashTable counts;
    counts.Set(2, 3);
    medals.AddMedalCounts(0x70000001, counts);
    write("bigbattlemedalrecord", 3785, &medals);
    MedalAwardRecord awards;
    awards.medalByQuest.Set(0x70000001, 2);
    awards.AddAward(2, true);
    write("medalawardrecord", 3885, &awards);
    LocationPoint point;
    point.position.region = 1;
    point.position.cell = 0x0105;
    point.flag = true;
    write("mappointrecord", 2478, &point);
    LocationStore registry;
    // One entry goes into each part of the store that is touched here: a category, a point list, a
    // tagged location and an entry list two maps deep. A seed without them would show a fuzzer
    // only empty tables.
    registry.AddToCategory(1, 4, 9);
    LocationStore::PointList stored;
    stored.Add(point);
    registry.pointMap.Set(6, stored);
    TaggedLocation tagged;
    tagged.tags.Add(3);
    // FindOrInsert makes the missing list and returns a pointer to it inside the map, so the
    // location is added in place. The line for entryMap does the same through two levels.
    registry.taggedMap.FindOrInsert(2)->Add(tagged);
    LocationEntryList entries;
    LocationEntry gate;
    gate.textA = RefString("gate");
    entries.entries.PushBack(gate);
    registry.entryMap.FindOrInsert(1)->FindOrInsert(2)->Add(entries);
    write("mappointregistry", 2479, &registry);
    PlacementGrid grid;
    grid.Reset(2.0f, 1.0f, 1.0f);
    grid.Store(Vec3(0.5f, 0.0f, 0.5f));
    write("pointspacinggrid", 4078, &grid);
    ItemSlotRecord slot;
    slot.owner = 0x0200000000000001ull;
    write("itemslotrecord", 2567, &slot);
    LinkedObjectRecord linked;
    linked.object = 0x0200000000000001ull;
    linked.tableA.Set(1, 5);
    linked.list.PushBack(7);
    write("linkedobjectrecord", 2397, &linked);
    GameRecord3710 triples;
    triples.Append(WordTriple{1, 2, 3});
    write("gamerecord3710", 3710, &triples);
    WordJoinRuleIndex rules;
    rules.AddRule(RefWString(u"ab"), RefWString(u"c"), RefWString(u"X"), RefWString(u"Y"));
    write("wordjoinruleindex", 3053, &rules);
    NamedWordsRecord named3599;
    named3599.texts.Set(7, StringInfo());
    write("namedwordsrecord", 3599, &named3599);
    PlacedObject placed;
    placed.position.region = 1;
    placed.radius = 0.5f;
    write("placedobject", 423, &placed);
    DiscoveredMapNotes notes;
    notes.MarkDiscovered(9);
    write("discoveredmapnotes", 407, &notes);
    Shortcut shortcut;
    // Another type value than the 2 used for the round trip, and with a text where that one sets
    // an id.
    shortcut.type = 3;
    shortcut.text = RefWString(u"x");
    write("shortcut", 454, &shortcut);
    GameplayOptionsProfile profile;
    profile.AddAlias(RefWString(u"/a"), RefWString(u"/b"));
    profile.ResetBars(1);
    profile.chatFonts.Set(2, 3);
    write("gameplayoptionsprofile", 415, &profile);
    MailMessage mail;
    mail.flags = 0x24;
    write("mailmessage", 437, &mail);
    ScriptTextEntry pair388;
    pair388.id = 1;
    write("scriptrecord388", 388, &pair388);
    TextBuilder builder(4);
    builder.Append(RefWString(u"abc"));
    builder.Append(RefWString(u"defgh"));
    write("textbuilder", 3634, &builder);
    TwoTextRecord twoTexts;
    twoTexts.SetSecond(StringInfo());
    write("twotextrecord", 3617, &twoTexts);
    ScriptRecord290 idText290;
    idText290.dataId = 0x70000001;
    write("scriptrecord290", 290, &idText290);
    ScriptRecord2283 idText2283;
    write("scriptrecord2283", 2283, &idText2283);
    GameInfoEntry infoEntry;
    infoEntry.words[1] = 5;
    infoEntry.block.idSet.InsertKey(7);
    infoEntry.block.numberMap.Set(1, 2);
    infoEntry.flag2 = true;
    write("gameinfoentry", 457, &infoEntry);
    // Saves the block inside the entry under its own type id, so the same filled tables are tried
    // alone as well as nested.
    write("gameinfoblock", 458, &infoEntry.block);
    ScriptRecord3680 record3680;
    record3680.bytes[3] = 1;
    write("scriptrecord3680", 3680, &record3680);
}

} // namespace
