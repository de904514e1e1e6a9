/*
 * Sends a captured script run request down each of its two ways and checks the outcome: to a
 * fallback function when no script host is found, or to the issuer's answer function through a
 * recording runtime. The fixture puts one issuer in the shared reference table, and the request's
 * word picks the entry. Fallback and table are process-wide, so SetUp installs them and TearDown
 * clears them. A test that wants a host calls Host() before Capture(), then reads the recorder's
 * pushed values and the host's list of ended statuses.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/script/request/ScriptRequestSubmit.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "support/script/ScriptStubProbe.h"

namespace {

// Kept at file scope because RecordFallback is a free function and has no fixture to write to;
// SetUp resets it so that counts start at 0 in each test.
struct Fallback {
    WorldEntity* target = nullptr;
    ScriptNodeKey key;
    int calls = 0;
};
Fallback g_fallback;

void RecordFallback(WorldEntity* target, ScriptRunRequest& request)
{
    g_fallback.target = target;
    g_fallback.key = request.request.key;
    ++g_fallback.calls;
}

class ScriptRunCapture : public ::testing::Test {
protected:
    static constexpr InstanceID kTarget = 0x0300000000000051ull;
    void SetUp() override
    {
        g_fallback = Fallback();
        SetScriptRunRequestFallback(&RecordFallback);
        target = world.Make(kTarget);
        ASSERT_NE(nullptr, target);
        request = new ScriptRunRequest();
        request->request.target = kTarget;
        request->request.context = 0x0300000000000052ull;
        request->request.key = ScriptNodeKey{4, 6};
        entries[0] = &issuer;
        ReferenceTable::Instance().AttachEntries(entries, 1);
    }
    void TearDown() override
    {
        // Both shared hooks are cleared before the fixture's members go, since the table points at
        // entries and issuer, which live in the fixture.
        SetScriptRunRequestFallback(nullptr);
        ReferenceTable::Instance().AttachEntries(nullptr, 0);
        request->Release();
    }
    FakeScriptHost* Host()
    {
        auto* host = new FakeScriptHost();
        host->runtime = recorder.Runtime();
        EXPECT_TRUE(target->AttachComponent(host));
        // Drops the creating reference; the returned raw pointer is usable because the target
        // holds the component from here on.
        host->Release();
        return host;
    }

    entitytest::ContainerWorld world;
    WorldEntity* target = nullptr;
    ScriptRunRequest* request = nullptr;
    ScriptCallRecorder recorder;
    ScriptObject issuer;
    ScriptObject* entries[1] = {};
};

TEST_F(ScriptRunCapture, withoutAScriptHostTheRunGoesToTheLocalFallback)
{
    EXPECT_FALSE(request->Capture());
    EXPECT_EQ(1, g_fallback.calls);
    EXPECT_EQ(target, g_fallback.target);
    EXPECT_EQ(4u, g_fallback.key.first);
    EXPECT_EQ(0u, recorder.opens);
    // A target that is not here at all goes the same way.
    request->request.target = 0x0300000000000099ull;
    EXPECT_FALSE(request->Capture());
    EXPECT_EQ(2, g_fallback.calls);
    EXPECT_EQ(nullptr, g_fallback.target);
}

TEST_F(ScriptRunCapture, theIssuersAnswerFunctionRunsWithTheTargetsHandleAndTheIssuerLast)
{
    FakeScriptHost* host = Host();
    request->word = 0;
    EXPECT_TRUE(request->Capture());
    EXPECT_EQ(0, g_fallback.calls);
    EXPECT_EQ(1u, recorder.calls);
    EXPECT_EQ(kScriptRunAnswerFunction, recorder.calledId);
    // The link, the run parameters, the properties, the target's script handle, the issuer.
    ASSERT_EQ(5u, recorder.pushed.size());
    for (const InterpValue& slot : recorder.pushed)
        EXPECT_EQ(InterpTag::Handle, slot.Tag());
    EXPECT_EQ(host->handle, recorder.pushed[3].AsInt());
    // The issuer sits at index 0 of entries, the same number that request->word holds.
    EXPECT_EQ(0, recorder.pushed[4].AsInt());
    EXPECT_EQ(std::vector<RunStatus>{RunStatus::Finished}, host->ended);
}

TEST_F(ScriptRunCapture, theCallFailsWithoutTheIssuerOrItsFunctionAndASuspendedAnswerStaysWithTheHost)
{
    FakeScriptHost* host = Host();
    request->word = 3; // no such entry
    EXPECT_FALSE(request->Capture());
    EXPECT_EQ(0u, recorder.calls) << "no issuer: nothing is called";
    EXPECT_EQ(std::vector<RunStatus>{RunStatus::Failed}, host->ended);

    request->word = 0;
    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(request->Capture()) << "the issuer's class has no answer function";
    recorder.status = RunStatus::Suspended;
    EXPECT_TRUE(request->Capture());
    // Each Capture adds one status to the list. The missing issuer and the failed call both end as
    // Failed, while Suspended is passed on and Capture still answers true.
    EXPECT_EQ((std::vector<RunStatus>{RunStatus::Failed, RunStatus::Failed, RunStatus::Suspended}), host->ended);
}

} // namespace
