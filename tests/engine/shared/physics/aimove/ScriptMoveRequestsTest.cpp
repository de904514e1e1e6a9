/*
 * Checks how move and path requests report their outcome to an entity's script and to scripts that
 * wait for it. The fixture swaps the global script hooks for recorders that write into a per-test
 * log. Tests then either call the request functions with a null entity, which are refused at once,
 * or build a callback object and feed it status codes by hand, and compare the functions called,
 * the waits woken and the texts traced. The last three tests do without the fixture: they cover
 * the status predicate, path requests and the archiving of callbacks by class id.
 */
#include "engine/shared/physics/aimove/ScriptMoveRequests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/aimove/support/RecordingMoveCallback.h"

struct MoveHookLog {
    std::vector<std::uint32_t> functions;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wakes; // native, status
    std::vector<std::string> traces;
    // Handed back by the wakeScript hook as its result; the tests here leave it true, so a wake
    // succeeds.
    bool wakeAnswer = true;
};

namespace {

// The hook lambdas capture nothing, so they reach the running test's log through this pointer. It
// is valid only while a fixture object exists.
MoveHookLog* g_log = nullptr;

// Builds a record that counts as waiting, unlike a default-constructed one, which has nothing to
// wake. The tag sits in byte 8, where the round-trip test looks for it again.
ScriptWaitRecord Waiting(std::uint8_t tag)
{
    ScriptWaitRecord r;
    r.bytes[0] = 0;
    r.bytes[8] = tag;
    return r;
}

MoveStatusReport Status(std::uint32_t code)
{
    MoveStatusReport r;
    r.status = code;
    return r;
}

} // namespace

class ScriptMoveRequestsTest : public ::testing::Test {
protected:
    ScriptMoveRequestsTest()
    {
        g_log = &log;
        MoveScriptHooks& hooks = MoveScriptHooks::Get();
        hooks.callEntityFunction = [](WorldEntity*, std::uint32_t function, const MoveStatusReport&) -> std::uint32_t {
            g_log->functions.push_back(function);
            return 1;
        };
        hooks.wakeScript = [](const ScriptWaitRecord&, std::uint32_t native, const MoveStatusReport& s) {
            g_log->wakes.emplace_back(native, s.status);
            return g_log->wakeAnswer;
        };
        hooks.trace = [](const char* text) { g_log->traces.emplace_back(text); };
    }
    ~ScriptMoveRequestsTest() override
    {
        // The hooks go first, so that none can run after the log pointer has been cleared.
        MoveScriptHooks::Reset();
        g_log = nullptr;
    }

    MoveHookLog log;
};

TEST_F(ScriptMoveRequestsTest, aRefusedMoveToWithoutCallbackAnswersOneAndTracesOnce)
{
    AIMoveRequest request;
    EXPECT_EQ(1u, MoveTo(nullptr, request));
    ASSERT_EQ(1u, log.traces.size());
    // A find result of 0 means the text starts with this prefix; what follows "Entity: " is left
    // open.
    EXPECT_EQ(0u, log.traces[0].find("Non-NPC entity attempting to execute a MoveTo. Entity: "));
    EXPECT_TRUE(MoveToNoWait(nullptr, request)) << "a refusal is not a failure";
}

TEST_F(ScriptMoveRequestsTest, aRefusalTellsTheCallbackStatus17AndCutsNestedRefusalsAtSix)
{
    RecordingMoveCallback* raw = nullptr;
    AIMoveRequest request;
    request.callback = RecordingMoveCallback::Make(&raw);
    EXPECT_EQ(1u, MoveTo(nullptr, request));
    ASSERT_EQ((std::vector<std::uint32_t>{17}), raw->Statuses());
    EXPECT_EQ(nullptr, raw->entities[0]);

    // The callback repeats the refused request from inside its own notification, so each refusal
    // causes the next. Only the nesting limit ends this: six reports arrive in all, and the
    // outermost call still answers 1.
    raw->then = [&](const MoveStatusReport&) { MoveTo(nullptr, request); };
    // Drops the report of the first refusal, which would otherwise make the count seven.
    raw->reports.clear();
    EXPECT_EQ(1u, MoveTo(nullptr, request));
    EXPECT_EQ(6u, raw->reports.size());
    raw->then = nullptr;
}

TEST_F(ScriptMoveRequestsTest, aScriptWaitingForAMoveIsWokenWithTheFinalStatus)
{
    AIMoveRequest request;
    // The null entity is refused before the call returns, so the entity function and the wake can
    // be checked straight away.
    MoveToFromScript(Waiting(7), nullptr, request);
    EXPECT_EQ((std::vector<std::uint32_t>{move_natives::kEntityMoveFinished}), log.functions);
    ASSERT_EQ(1u, log.wakes.size());
    EXPECT_EQ(move_natives::kWaitForMove, log.wakes[0].first);
    EXPECT_EQ(17u, log.wakes[0].second);
}

TEST_F(ScriptMoveRequestsTest, moveToCallbackWakesOnArrivalOnlyWhenTheRequestAskedForIt)
{
    // Codes 15 and 18 each wake the script only if their own flag is set. For example, 18 with
    // just onCode15 set leaves it waiting, 18 with onCode18 wakes it, and 3 wakes it with both
    // flags clear.
    struct Case {
        std::uint32_t status;
        bool onCode18;
        bool onCode15;
        bool woken;
    };
    const Case cases[] = {
        {15, false, false, false}, // persistent request without the script bit
        {15, false, true, true},   {18, false, true, false}, {18, true, false, true},
        {3, false, false, true},   // any other code wakes a waiting script
    };
    for (const Case& c : cases) {
        // Assigning in place empties the log for the next case while g_log keeps pointing at the
        // same object.
        log = MoveHookLog();
        InterfaceHolder<MoveCallback> holder;
        auto* cb = new MoveToCallback(Waiting(1), c.onCode18, c.onCode15);
        holder.Attach(cb);
        cb->OnMoveFinished(nullptr, Status(c.status));
        EXPECT_EQ(1u, log.functions.size()) << "the entity script always hears it";
        EXPECT_EQ(c.woken, !log.wakes.empty()) << c.status;
        EXPECT_EQ(!c.woken, cb->IsWaiting()) << "a wait record is kept until the script is woken";
    }
}

TEST_F(ScriptMoveRequestsTest, pathCallbackLeavesMovingStatusesToTheEntityScript)
{
    InterfaceHolder<MoveCallback> holder;
    auto* cb = new PathCallback(Waiting(2));
    holder.Attach(cb);
    cb->OnMoveFinished(nullptr, Status(5));
    EXPECT_TRUE(log.wakes.empty());
    EXPECT_EQ((std::vector<std::uint32_t>{move_natives::kEntityPathFinished}), log.functions);
    // No flag is needed for code 15 here, unlike with MoveToCallback: arrival always wakes a
    // script that waits for a path.
    cb->OnMoveFinished(nullptr, Status(15));
    ASSERT_EQ(1u, log.wakes.size());
    EXPECT_EQ(move_natives::kWaitForPath, log.wakes[0].first);
    EXPECT_FALSE(cb->IsWaiting());
}

TEST_F(ScriptMoveRequestsTest, moveWaitCallbackIgnoresMovingAndEmptyRecords)
{
    InterfaceHolder<MoveCallback> holder;
    auto* cb = new MoveWaitCallback();
    holder.Attach(cb);
    // The record is still the default one, so there is no script to wake and the answer is false.
    EXPECT_FALSE(cb->OnMoveFinished(nullptr, Status(1)));
    cb->waitRecord = Waiting(3);
    // Code 18 must leave the record in place, or the call with code 3 below would find nothing to
    // wake.
    EXPECT_FALSE(cb->OnMoveFinished(nullptr, Status(18)));
    EXPECT_TRUE(cb->OnMoveFinished(nullptr, Status(3)));
    ASSERT_EQ(1u, log.wakes.size());
    EXPECT_EQ(move_natives::kWaitForMoveOnly, log.wakes[0].first);
}

TEST(ScriptMoveRequests, statusesForScriptsAreTheTerminalOnesAndArrival)
{
    std::vector<std::uint32_t> yes;
    for (std::uint32_t s = 0; s < 30; ++s)
        if (IsMoveStatusForScript(s)) yes.push_back(s);
    // Codes 5 and 18 are absent, in line with the callback tests that see no wake for them.
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 4, 6, 9, 10, 12, 14, 15, 17, 25, 26}), yes);
}

TEST(ScriptMoveRequests, pathRequestsNeedThePathFollowingComponent)
{
    AIMoveRequestEx request;
    // A null entity has no component to ask. StartPath and StopPathIf answer false, yet
    // FollowPathNoWait answers true, just as MoveToNoWait does for a refusal.
    EXPECT_FALSE(StartPath(nullptr, request, 0));
    EXPECT_TRUE(FollowPathNoWait(nullptr, request, 0));
    EXPECT_FALSE(StopPathIf(nullptr, 1));
}

TEST(ScriptMoveRequests, callbacksRoundTripByClassIdAndOthersAreRefused)
{
    // Reading creates the object from its class id, so the classes have to be known beforehand.
    RegisterMoveCallbackClasses();
    InterfaceHolder<MoveCallback> written;
    written.Attach(new MoveToCallback(Waiting(9), true, false));
    MemoryArchive out;
    ASSERT_TRUE(out.InitForWrite());
    SerializeInterface(out, written);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice slice = out.GetWrittenSlice();
    std::vector<std::uint8_t> raw(slice.GetData(), slice.GetData() + slice.GetLength());
    // The 51 bytes are one leading byte, 16 for the class id, 32 for the wait record and one for
    // each of the two flags.
    ASSERT_EQ(1u + 16u + 32u + 2u, raw.size());

    InterfaceHolder<MoveCallback> read;
    MemoryArchive in(BufferSlice(raw.data(), static_cast<std::uint32_t>(raw.size())));
    SerializeInterface(in, read);
    ASSERT_FALSE(in.IsInError());
    ASSERT_TRUE(read);
    auto* back = static_cast<MoveToCallback*>(read.Get());
    EXPECT_TRUE(back->wakeOnCode18);
    EXPECT_FALSE(back->wakeOnCode15);
    EXPECT_EQ(9, back->waitRecord.bytes[8]);

    // Index 0 is the leading byte, so the class id starts at index 1. Changing one byte of it is
    // enough for the read to fail and leave the holder empty.
    raw[1] ^= 0xFF; // another class id
    InterfaceHolder<MoveCallback> refused;
    MemoryArchive bad(BufferSlice(raw.data(), static_cast<std::uint32_t>(raw.size())));
    SerializeInterface(bad, refused);
    EXPECT_TRUE(bad.IsInError());
    EXPECT_FALSE(refused);
}
