/*
 * Drives the kit's error handler with messages of several classes, ids and modes, and judges it by
 * two effects: the lines that reach a capturing log sink and the ids that reach a recorded fatal
 * hook. States arrive by three routes, a direct call, the command channel of Message and a decoded
 * network message, and all of them end in the same handler. The fixture rebuilds the log, the hook
 * and the handler around each test, because all three are process-wide or installed globally. The
 * last tests use no fixture and cover the aligned allocator, starting and stopping the kit, and
 * the packed bytes of the network message.
 */
#include "engine/shared/physics/kit/KitErrorHandler.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/kit/KitStartup.h"
#include "net/message/MessageFactory.h"
#include "support/Bytes.h"

using platform::physkit::KitMessageClass;

namespace {

// The slice is built over a local buffer that is gone when the function returns, so the clone is
// what the caller gets.
BufferSlice SliceOfKitError(const std::string& hex)
{
    const testsupport::Bytes bytes = testsupport::HexBytes(hex);
    return BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
}

// Global because the hook is a plain function that cannot carry a fixture pointer. SetUp clears
// it, so ids from one test never count in the next.
std::vector<std::int32_t> g_fatalIds;

// Returns instead of ending the process, which lets a test send further messages after a fatal one
// and count how many would have stopped it.
void RecordFatal(std::int32_t id, const char*)
{
    g_fatalIds.push_back(id);
}

} // namespace

// A fresh log with a capturing sink on the default and crash-report channels, the kit
// handler installed as the kit's current one, and the fatal stop recorded.
class KitMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is torn down and rebuilt before the sinks are added, and the handler comes last,
        // so whatever it logs from its first message on is captured.
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        LogAddSink(kLogChannelDefault, m_sink.get());
        LogAddSink(kLogChannelCrashReport, m_sink.get());
        g_fatalIds.clear();
        SetKitFatalHook(&RecordFatal);
        handler = new KitErrorHandler();
        platform::physkit::SetErrorHandler(handler);
    }
    void TearDown() override
    {
        // The kit lets go of the handler before the fixture drops the reference it got from new;
        // the other way round the kit's current handler could point at a destroyed object.
        platform::physkit::SetErrorHandler(nullptr);
        handler->RemoveReference();
        SetKitFatalHook(nullptr);
        LogSystem::Destroy();
    }
    void Send(KitMessageClass c, std::int32_t id) { handler->Message(c, id, "text", "file.cpp", 12); }
    // The result starts as E_NOTIMPL, so a record that the handler never answers fails the check.
    // An applied change answers 0, and setting the state an id already has answers 1.
    void SetState(std::int32_t id, std::int32_t state, HRESULT expected = 0)
    {
        KitMessageStateRecord record{id, state, E_NOTIMPL};
        handler->SetMessageState(record);
        EXPECT_EQ(record.result, expected);
    }
    std::vector<std::string> Texts() const { return m_sink->Texts(); }

    KitErrorHandler* handler = nullptr;
    testsupport::SinkRef<testsupport::CapturingLogSink> m_sink{new testsupport::CapturingLogSink()};
};

TEST_F(KitMessages, TheDefaultModeLogsEveryClassInItsFormatAndStopsNothing)
{
    Send(KitMessageClass::Report, 1);
    Send(KitMessageClass::Warning, 0x2A);
    Send(KitMessageClass::Assert, 0x2B);
    Send(KitMessageClass::Error, 0x2C);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Havok REPORT: text\n");
    EXPECT_EQ(texts[1], "Havok WARNING 0x0000002A: text, file file.cpp, line 12\n");
    // Assert and error lines carry no line feed of their own (the log adds one).
    EXPECT_EQ(texts[2].rfind("HAVOK ASSERT 0000002B: text (file.cpp line 12)", 0), 0u);
    EXPECT_EQ(texts[3].rfind("HAVOK ERROR 0000002C: text (file.cpp line 12)", 0), 0u);
    EXPECT_EQ(m_sink->Lines()[3].channel, kLogChannelCrashReport);
    EXPECT_TRUE(g_fatalIds.empty());
}

TEST_F(KitMessages, IdsDisabledAtConstructionAreSilent)
{
    // No state is set here, so the silence comes from the constructor. These ids do not show up as
    // entries either: elsewhere a new handler reports an empty state list.
    Send(KitMessageClass::Warning, 0x13452345);
    Send(KitMessageClass::Warning, 0x5FE59C18);
    EXPECT_TRUE(Texts().empty());
}

struct ModeCase {
    const char* name;
    // Sent as the state of id 0, which stands for the handler's mode and not for a message.
    std::int32_t mode;
    std::size_t lines;
    std::size_t fatal; // of two messages: id 7 (state 0) and id 8 (no entry)
};

class KitMessageModes : public KitMessages, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(KitMessageModes, DecideWhatIsPrintedAndWhatStops)
{
    // Id 7 gets an explicit fatal state while id 8 stays unknown, which separates the modes: mode
    // 0 stops on both, mode 1 on id 7 alone, mode 2 on neither, and mode 3 does not even print
    // them.
    SetState(7, KitErrorHandler::kStateFatal);
    SetState(0, GetParam().mode);
    Send(KitMessageClass::Warning, 7);
    Send(KitMessageClass::Warning, 8);
    EXPECT_EQ(Texts().size(), GetParam().lines);
    EXPECT_EQ(g_fatalIds.size(), GetParam().fatal);
}

INSTANTIATE_TEST_SUITE_P(Table, KitMessageModes,
                         ::testing::Values(ModeCase{"EveryPrintedIsFatal", 0, 2, 2}, ModeCase{"OnlyStateZero", 1, 2, 1},
                                           ModeCase{"NoneFatal", 2, 2, 0}, ModeCase{"Silent", 3, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitMessages, SilencingAnIdDisablesItAndStateZeroEnablesItAgainAsFatal)
{
    SetState(9, KitErrorHandler::kStateSilenced);
    EXPECT_FALSE(handler->IsEnabled(9));
    Send(KitMessageClass::Error, 9);
    EXPECT_TRUE(Texts().empty());
    SetState(9, KitErrorHandler::kStateSilenced, 1); // same state: result 1, no change
    EXPECT_EQ(handler->GetStates().size(), 1u);
    // The existing entry is changed in place, so the list still holds one entry afterwards.
    SetState(9, KitErrorHandler::kStateFatal);
    EXPECT_TRUE(handler->IsEnabled(9));
    EXPECT_EQ(handler->GetStates().size(), 1u);
    Send(KitMessageClass::Error, 9);
    // No mode was set in this test, so an id with state 0 is fatal in the default mode too,
    // although that mode stops nothing for ids without an entry.
    EXPECT_EQ(g_fatalIds, std::vector<std::int32_t>{9});
}

TEST_F(KitMessages, KnownMessagesAreInstalledInTableOrderWithTheirTexts)
{
    // An entry made before the install does not keep the front place: afterwards entry 0 is a
    // known message.
    SetState(5, 2);
    handler->InstallKnownMessages();
    ASSERT_EQ(handler->GetStates().size(), 8u);
    EXPECT_EQ(handler->GetStates()[0].id, 0x16B2D783);
    EXPECT_STREQ(handler->GetStates()[7].text, "Invalid kdtree AABB");
    // The kit's own check now stops the program.
    platform::physkit::ReportKitMessage(KitMessageClass::Assert, platform::physkit::kKitMsgInvalidPhantomAabbCtor,
                                        "Invalid AABB for phantom ctor", "kit", 1);
    EXPECT_EQ(g_fatalIds, std::vector<std::int32_t>{0x16B2D783});
}

TEST_F(KitMessages, TheCommandChannelHandsOutTheStatesAndAppliesRecords)
{
    // Message doubles as a command channel: the command number travels as the class, kKitCommandId
    // fills both the id and the line, and the text pointer really addresses a record. The handler
    // writes its answer back through that pointer, so the record must be writable.
    KitMessageStateRecord record{0x30, 3, E_NOTIMPL};
    handler->Message(static_cast<KitMessageClass>(kKitCommandSetState), kKitCommandId,
                     reinterpret_cast<const char*>(&record), nullptr, kKitCommandId);
    EXPECT_EQ(record.result, 0);
    // Here the text pointer is the address of this variable. The handler stores the address of its
    // own list in it, not a copy, so the result is good only as long as the handler lives.
    const std::vector<KitErrorHandler::Entry>* states = nullptr;
    handler->Message(static_cast<KitMessageClass>(kKitCommandGetStates), kKitCommandId,
                     reinterpret_cast<const char*>(&states), nullptr, kKitCommandId);
    ASSERT_EQ(states, &handler->GetStates());
    EXPECT_EQ(states->front().state, 3);
    EXPECT_TRUE(Texts().empty()); // commands are not kit messages
}

TEST_F(KitMessages, TheServerMessageReadsTwoWordsAndAppliesThem)
{
    // The lookup below can create the message only once its type is registered with the factory.
    RegisterKitMessageStateMessage();
    NetMessage* message = nullptr;
    ASSERT_EQ(MessageFactory::Instance().Lookup(kMsgKitMessageState, &message), MessageFactory::kCreated);
    // Starts as neither success nor a failure code, so S_OK proves that decoding wrote it.
    HRESULT status = 1;
    // Flag byte, then id 0 (the mode) and state 3, little-endian.
    message->SetPackedData(&status, SliceOfKitError(("00 00000000 03000000")), false, true);
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(message->Execute(nullptr), S_OK);
    EXPECT_EQ(handler->GetMode(), 3);
    Send(KitMessageClass::Error, 1);
    // The error just sent is silenced by mode 3. The one line comes from applying the network
    // message; a direct SetMessageState logs nothing, as the silent mode case shows.
    EXPECT_EQ(Texts().size(), 1u); // only the change itself is logged
    message->Release();
}

TEST_F(KitMessages, ATruncatedServerMessageFailsToDecodeAndChangesNothing)
{
    auto* message = static_cast<KitMessageStateMessage*>(new KitMessageStateMessage());
    HRESULT status = S_OK;
    // Seven bytes of the nine needed: the flag and id 7 are complete, but the state has only two
    // of its four bytes. Even the complete id must not leave an entry behind.
    message->SetPackedData(&status, SliceOfKitError(("00 07000000 0000")), false, true);
    EXPECT_NE(status, S_OK);
    EXPECT_TRUE(handler->GetStates().empty());
    message->Release();
}

TEST(KitSystemAllocator, BlocksAreAlignedAndFreedByAddressAlone)
{
    // The sizes sit just below, on and just above 16, where rounding errors would show. Filling
    // the whole block touches each requested byte, and the free gets neither size nor alignment
    // back.
    for (std::size_t size : {1u, 15u, 16u, 17u, 1000u}) {
        for (std::size_t alignment : {16u, 64u}) {
            void* block = KitSystemAllocator::BlockAllocate(size, alignment);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
            std::memset(block, 0xAB, size);
            KitSystemAllocator::BlockFree(block);
        }
    }
    KitSystemAllocator::BlockFree(nullptr);
}

TEST(StartPhysicsKit, ASecondStartKeepsTheFirstHandlerAndStopWithoutStartDoesNothing)
{
    // Also gives the test a known stopped state to begin from.
    StopPhysicsKit();
    EXPECT_FALSE(IsPhysicsKitStarted());
    StartPhysicsKit(true);
    platform::physkit::KitDefaultError* first = platform::physkit::GetErrorHandler();
    ASSERT_NE(first, nullptr);
    // The different argument must not replace the running handler or reinstall its messages; the
    // eight known entries are still there.
    StartPhysicsKit(false);
    EXPECT_EQ(platform::physkit::GetErrorHandler(), first);
    EXPECT_EQ(static_cast<KitErrorHandler*>(first)->GetStates().size(), 8u);
    EXPECT_TRUE(platform::physkit::IsKitMemoryRouted());
    StopPhysicsKit();
    EXPECT_EQ(platform::physkit::GetErrorHandler(), nullptr);
    StopPhysicsKit();
}

TEST(KitMessageStateMessage, WritesTheFlagByteThenIdAndStateLittleEndian)
{
    auto* message = new KitMessageStateMessage();
    // Stored low byte first, 0x16B2D783 becomes 83 D7 B2 16. With the flag byte and the four bytes
    // of state that makes nine bytes.
    message->messageId = 0x16B2D783;
    message->state = 0;
    BufferSlice packed;
    ASSERT_TRUE(message->GetPackedData(packed, false));
    const testsupport::Bytes expected = testsupport::HexBytes("00 83D7B216 00000000");
    ASSERT_EQ(packed.GetLength(), expected.size());
    EXPECT_EQ(std::memcmp(packed.GetData(), expected.data(), expected.size()), 0);
    message->Release();
}
