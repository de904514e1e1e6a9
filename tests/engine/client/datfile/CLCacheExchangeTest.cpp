// The data-file update exchange, played against a cache over files on disk: the headless
// harness of the update path (a fake message sink records what the client sends, and the
// archives are read back from disk afterwards).
#include <gtest/gtest.h>

#include "ClientSetFixture.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/datfile/DatFormat.h"
#include "support/TempHome.h"

using namespace clcachetest;

namespace {

// Plays the server's side of a data-file update by handing message objects to a CLCache that works
// on archives in a temporary home. SetUp writes the archives, Start opens them, and Deliver passes
// in one message at a time. Part of the work is queued, so DrainCache has to run before its
// results are checked. What the client sends, its errors and its exit codes are collected in
// services. Stop releases the cache, after which Load reads the archives back from disk.
constexpr DID kReplaced = 0x28001005;
constexpr DID kUntouched = 0x28001006;
// A key the cache finds in its language list; the test of an unlisted language sends 0x55 instead.
constexpr std::uint32_t kListKey = 0x77;

// Keeps events in the order they arrive. Saw compares only the event number and ignores the value
// that came with it.
class Events : public CLCacheListener {
public:
    void OnCacheEvent(std::uint32_t event, std::uint32_t value) override { seen.push_back({event, value}); }
    bool Saw(std::uint32_t event) const
    {
        for (const auto& e : seen)
            if (e.first == event) return true;
        return false;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
};

class CLCacheExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Types and messages are registered before the archives are written and the cache is
        // created.
        dbtest::EnsureEngineRegistry();
        RegisterCLCacheMessages();
        ClientSetLayout set;
        // Two files in the same archive: one is replaced during the exchange, and the other shows
        // that its neighbour was left alone.
        set.generalFiles.push_back(DIDMapFile(kReplaced, {{1, 0x28000001}}));
        set.generalFiles.push_back(DIDMapFile(kUntouched, {{1, 0x28000002}}));
        ASSERT_TRUE(BuildClientSet(home.Root(), set));
    }
    // Also covers a test that stopped early at a failed ASSERT and never reached its own Stop.
    void TearDown() override { Stop(); }
    // If Init fails, the cache pointer stays set, so TearDown still releases it. The listener is
    // added after Init, so events raised during Init are not recorded.
    bool Start(bool readOnly = false)
    {
        cache = new CLCache(&services);
        CLCacheInitParams params = ParamsFor(home.Root());
        params.readOnly = readOnly;
        if (!cache->Init(params)) return false;
        cache->AddListener(&events);
        return true;
    }
    // May be called twice: tests stop the cache to read the files, and TearDown calls this again
    // and finds null.
    void Stop()
    {
        if (cache != nullptr) cache->Release();
        cache = nullptr;
    }
    // Takes over the caller's reference and releases it whatever the result, so a message must not
    // be used after it was delivered.
    HRESULT Deliver(NetMessage* message)
    {
        const HRESULT result = cache->HandleMessage(message);
        message->Release();
        return result;
    }
    HRESULT StartExchange(std::uint32_t key = kListKey)
    {
        auto* start = new CLExchangeStartMessage();
        start->region = 1;
        start->languageListKey = key;
        return Deliver(start);
    }
    // Two archives with different work: the general one moves to iteration 7 and loses one file,
    // which must then be sent anew, while the cell archive only moves to iteration 9.
    CLUpdateListMessage* UpdateList()
    {
        auto* list = new CLUpdateListMessage();
        FileUpdateRecord general;
        general.dataFileId = DataFileId{0, 0x01030000};
        general.iteration = 7;
        general.removals.push_back(DataID::Raw(kReplaced, 73));
        list->records.push_back(general);
        FileUpdateRecord cell;
        cell.dataFileId = DataFileId{1, 0x02030000};
        cell.iteration = 9;
        list->records.push_back(cell);
        return list;
    }
    // Archive and iteration match the general record of UpdateList, so the message can answer that
    // list. A test for another archive changes dataFileId afterwards.
    CLFileDataMessage* FileData(DID did, const std::vector<std::uint8_t>& bytes, bool compressed = false)
    {
        auto* data = new CLFileDataMessage();
        data->dataFileId = DataFileId{0, 0x01030000};
        data->dataType = 73;
        data->did = did;
        data->iteration = 7;
        data->compressed = compressed;
        data->blockValue = 38;
        // Cloned so that the message does not depend on the caller's vector, which can be a
        // temporary that is gone before the queued write runs.
        data->data = BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
        return data;
    }
    // Opens the archive with a controller of its own, so the tests stop the cache first. A file
    // that cannot be loaded gives an empty vector; the iteration record is filled in either case
    // if asked for.
    std::vector<std::uint8_t> Load(const char* name, DID did, IterationRecord* record = nullptr)
    {
        SimpleDiskController controller;
        EXPECT_TRUE(controller.InitFile(datfiletest::OpenParams(home.Root(), name, DiskInitParams::kTrackIterations)))
            << name;
        bool ok = false;
        std::vector<std::uint8_t> bytes = datfiletest::LoadBytes(controller, did, &ok);
        if (record != nullptr) *record = controller.GetIterationRecord();
        controller.Close();
        return ok ? bytes : std::vector<std::uint8_t>();
    }
    static bool Has(const IterationRecord& record, std::uint32_t value)
    {
        for (std::uint32_t v : record.values)
            if (v == value) return true;
        return false;
    }

    // Declared first and therefore destroyed last, so the directory stays until the other members
    // have gone.
    testsupport::TempHome home;
    datfiletest::Deterministic deterministic;
    RecordingServices services;
    CacheLogCapture log;
    Events events;
    // Holds the one reference from new, which Stop gives back. That happens in TearDown at the
    // latest, while services and events, to which the cache has pointers, still exist.
    CLCache* cache = nullptr;
};

// Follows the handshake from state 1, with the file list sent, through 2, with the update list
// received, to 4 at the end. The awaited count goes from 0 to 1 with the removal and back to 0
// with the replacement.
TEST_F(CLCacheExchangeTest, aScriptedExchangeReplacesFilesAndRecordsTheIterations)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(StartExchange(), S_OK);
    EXPECT_EQ(cache->GetHandshakeState(), 1u);
    ASSERT_EQ(services.sent.size(), 1u);
    ASSERT_EQ(services.sent[0].first, clmsg::kFileList);
    {
        auto* list = new CLFileListMessage(false);
        // Starts as a failure, so unpacking that never sets the status does not pass.
        HRESULT status = E_FAIL;
        const auto& bytes = services.sent[0].second;
        list->SetPackedData(&status, BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone(), false, true);
        EXPECT_EQ(status, S_OK);
        EXPECT_EQ(list->language, kEnglish);
        EXPECT_EQ(list->one, 1u);
        // Every open file: six global kinds, cell and map of region 1, the English file (the
        // missing highres file is in the map unopened and is not listed).
        EXPECT_EQ(list->files.size(), 9u);
        list->Release();
    }

    ASSERT_EQ(Deliver(UpdateList()), S_OK);
    EXPECT_EQ(cache->GetHandshakeState(), 2u);
    ASSERT_TRUE(DrainCache(*cache));
    EXPECT_EQ(cache->AwaitedCount(), 1u);
    EXPECT_EQ(cache->FindArchive(DataID::Raw(kReplaced, 73), 0), nullptr); // removed by the worker

    // Key 1 led to 0x28000001 in the file written by SetUp. The new target makes it clear which
    // version is read later.
    dbtest::DIDMapContent replacement;
    replacement.dids1 = {{1, 0x28000099}};
    ASSERT_EQ(Deliver(FileData(kReplaced, dbtest::WriteDIDMap(kReplaced, replacement))), S_OK);
    ASSERT_TRUE(DrainCache(*cache));
    EXPECT_EQ(cache->AwaitedCount(), 0u);
    EXPECT_TRUE(events.Saw(5));

    ASSERT_EQ(Deliver(new CLUpdateDoneMessage()), S_OK);
    EXPECT_EQ(cache->GetHandshakeState(), 4u);
    EXPECT_TRUE(events.Saw(4));
    EXPECT_EQ(services.sent.size(), 1u); // the client sends no 0xf5 in state 2

    // Read while the cache is still open, to show that the running client gets the new content and
    // not an older object.
    DBObject* object = GetDBObject(kReplaced, 73);
    ASSERT_NE(object, nullptr);
    DID value = InvalidDID;
    EXPECT_TRUE(static_cast<DIDMap*>(object)->Lookup(1, value));
    EXPECT_EQ(value, 0x28000099u);
    object->Release();
    Stop();

    IterationRecord general;
    // Compared byte for byte with a fresh copy of what was sent, now from the file on disk.
    EXPECT_EQ(Load("client_general.dat", kReplaced, &general), dbtest::WriteDIDMap(kReplaced, replacement));
    EXPECT_FALSE(Load("client_general.dat", kUntouched).empty());
    EXPECT_TRUE(Has(general, 7));
    IterationRecord cell;
    // Only the iteration record is of interest here, so the bytes returned for id 1 are not used.
    Load("client_cell_1.dat", 1, &cell);
    EXPECT_TRUE(Has(cell, 9));
}

// With no removals there is nothing to wait for. The client therefore sends its own end message as
// soon as the iterations are written and goes to state 3, where an exchange with removals stays in
// 2.
TEST_F(CLCacheExchangeTest, anUpdateListWithoutRemovalsSetsIterationsAndAnswersAtOnce)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(StartExchange(), S_OK);
    auto* list = new CLUpdateListMessage();
    FileUpdateRecord cell;
    cell.dataFileId = DataFileId{1, 0x02030000};
    cell.iteration = 11;
    list->records.push_back(cell);
    list->value = 5;
    ASSERT_EQ(Deliver(list), S_OK);
    EXPECT_TRUE(events.Saw(3)); // the announced total differs from the byte counter
    ASSERT_TRUE(DrainCache(*cache));
    // The first message is the file list from the start of the exchange, so the end message is the
    // second.
    ASSERT_EQ(services.sent.size(), 2u);
    EXPECT_EQ(services.sent[1].first, clmsg::kUpdateDone);
    EXPECT_EQ(cache->GetHandshakeState(), 3u);
    Stop();
    IterationRecord record;
    Load("client_cell_1.dat", 1, &record);
    EXPECT_TRUE(Has(record, 11));
}

// No exchange is started, so the file is expected by nobody. It is stored all the same, and the
// awaited count stays at 0.
TEST_F(CLCacheExchangeTest, fileDataNobodyAwaitsIsWrittenWithoutTouchingRecords)
{
    ASSERT_TRUE(Start());
    dbtest::DIDMapContent content;
    // Two hundred entries with the same target give repetitive data, so the compressed form
    // differs clearly from the plain bytes expected on disk.
    for (std::uint32_t key = 1; key <= 200; ++key) content.dids1.push_back({key, 0x28000042});
    const auto bytes = dbtest::WriteDIDMap(0x28001007, content);
    std::vector<std::uint8_t> stored;
    ASSERT_TRUE(CompressAlways(bytes.data(), static_cast<std::uint32_t>(bytes.size()), stored));
    ASSERT_EQ(Deliver(FileData(0x28001007, stored, true)), S_OK);
    ASSERT_TRUE(DrainCache(*cache));
    EXPECT_EQ(cache->AwaitedCount(), 0u);
    EXPECT_TRUE(services.errors.empty());
    Stop();
    EXPECT_EQ(Load("client_general.dat", 0x28001007), bytes); // inflated before storing
}

TEST_F(CLCacheExchangeTest, fileDataForAnArchiveThatIsNotOpenIsDropped)
{
    ASSERT_TRUE(Start());
    auto* data = FileData(0x28001007, {1, 2, 3});
    data->dataFileId = DataFileId{0, 0x01080000}; // the missing highres file
    EXPECT_EQ(Deliver(data), S_OK);
    // Checked without draining: the message was dropped on arrival and no write was queued. The
    // result is still S_OK, so a closed archive does not count as an error.
    EXPECT_EQ(cache->InFlight(), 0u);
    EXPECT_FALSE(events.Saw(5));
}

// The end message arrives in state 1, before an update list. Here the client answers with its own
// end message, whereas in state 2 it finishes without one.
TEST_F(CLCacheExchangeTest, serverEndWhileTheListIsOutIsAnsweredWithTheClientsEnd)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(StartExchange(), S_OK);
    ASSERT_EQ(Deliver(new CLUpdateDoneMessage()), S_OK);
    ASSERT_EQ(services.sent.size(), 2u);
    EXPECT_EQ(services.sent[1].first, clmsg::kUpdateDone);
    EXPECT_EQ(cache->GetHandshakeState(), 4u);
}

TEST_F(CLCacheExchangeTest, anUnlistedLanguageEndsTheClientWithTheArchivesSaved)
{
    ASSERT_TRUE(Start());
    // The message itself is handled with S_OK; the refusal shows only in the recorded error and
    // exit code, and no file list goes out.
    ASSERT_EQ(StartExchange(0x55), S_OK);
    EXPECT_TRUE(services.sent.empty());
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0], kClientErrorDataFiles);
    ASSERT_EQ(services.exitCodes.size(), 1u);
    EXPECT_NE(services.exitCodes[0], 0);
    // The entry is still in the map, but its file is closed. That happens before the cache is
    // released, which is why the archive can be opened again below while the cache object exists.
    EXPECT_FALSE(cache->FindArchiveEntry(DataFileId{0, 0x01030000})->controller.IsOpen());
    // The files were closed cleanly: they open again for writing.
    SimpleDiskController controller;
    EXPECT_TRUE(controller.InitFile(datfiletest::OpenParams(home.Root(), "client_general.dat", DiskInitParams::kGrowable)));
    controller.Close();
}

// Read-only archives make the write fail. Delivery still returns S_OK because the write is queued,
// so the error appears only after the drain.
TEST_F(CLCacheExchangeTest, aFailedWriteReports207AndEndsTheClient)
{
    ASSERT_TRUE(Start(true));
    ASSERT_EQ(Deliver(FileData(0x28001007, {1, 2, 3, 4})), S_OK);
    ASSERT_TRUE(DrainCache(*cache));
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0], kClientErrorDataFileWrite);
    ASSERT_EQ(services.exitCodes.size(), 1u);
    EXPECT_NE(services.exitCodes[0], 0);
}

// Both files are tracked, but only one gets a marker value, which lets a single notice treat them
// differently.
TEST_F(CLCacheExchangeTest, retiringForgetsVersionMarkers)
{
    ASSERT_TRUE(Start());
    cache->TrackVersionMarker(DataID::Raw(kReplaced, 73));
    cache->TrackVersionMarker(DataID::Raw(kUntouched, 73));
    auto* marker = new CLVersionMarkerMessage();
    marker->dataType = 73;
    marker->did = kUntouched;
    marker->marker = 0x1234;
    ASSERT_EQ(Deliver(marker), S_OK);
    std::uint16_t value = 0;
    ASSERT_TRUE(cache->GetVersionMarker(DataID::Raw(kUntouched, 73), value));
    EXPECT_EQ(value, 0x1234);
    // A notice with another value retires only the unmarked one.
    cache->HandleNetworkNotice(1, false, 0x9999);
    EXPECT_FALSE(cache->GetVersionMarker(DataID::Raw(kReplaced, 73), value));
    EXPECT_TRUE(cache->GetVersionMarker(DataID::Raw(kUntouched, 73), value));
    // A notice with the same value as the marker, 0x1234, does not retire it either; only the
    // explicit message below does.
    cache->HandleNetworkNotice(0x1009, true, 0x1234);
    EXPECT_TRUE(cache->GetVersionMarker(DataID::Raw(kUntouched, 73), value));
    auto* retire = new CLRetireMessage();
    retire->dataType = 73;
    retire->did = kUntouched;
    ASSERT_EQ(Deliver(retire), S_OK);
    EXPECT_FALSE(cache->GetVersionMarker(DataID::Raw(kUntouched, 73), value));
}

TEST_F(CLCacheExchangeTest, otherMessagesAndFlagsDoWhatTheySay)
{
    ASSERT_TRUE(Start());
    auto* keep = new CLExtraSetStateMessage();
    keep->flag = 1;
    EXPECT_EQ(Deliver(keep), S_OK);
    EXPECT_TRUE(services.sent.empty());
    EXPECT_EQ(Deliver(new CLNoticeMessage()), S_OK);
    EXPECT_TRUE(events.Saw(2));
    // An id with no handler gives E_FAIL to the caller, and Deliver still releases the message.
    EXPECT_EQ(Deliver(new CLCacheMessage(0x999)), E_FAIL);
}

} // namespace
