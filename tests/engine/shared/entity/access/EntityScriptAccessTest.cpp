/*
 * Checks the functions that forward script work to an entity's script component, and the callbacks
 * that wake a script waiting for such a run. SetUp attaches FakeScripts to an entity and installs
 * RecordWake, so a call goes from the forwarder to the fake, and a wake ends up in g_wakes. A
 * callback can also finish by way of a message, and the installed poster decides whether that
 * message is accepted. FakeScriptControl offers a second interface under the same component kind,
 * which a second group of forwarders needs. Waker and poster are global hooks that TearDown
 * removes.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/support/TestComponentWith.h"
#include "engine/shared/entitywait/EntityRequestMessage.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

using namespace physicstest;

namespace {

struct Wake {
    std::uint32_t native;
    std::vector<std::int32_t> values;
};
// Kept at namespace scope because the waker is a plain function and the poster a lambda without
// captures, neither of which can reach the fixture. SetUp empties both lists so that no test
// counts another's entries.
std::vector<Wake> g_wakes;
std::vector<InstanceID> g_posted;

void RecordWake(const ScriptWaitRecord&, std::uint32_t native, const std::int32_t* values, std::uint32_t count)
{
    // Copies the values, so the entry does not depend on the caller's array after the wake
    // returns. A count of 0 gives an empty list.
    g_wakes.push_back({native, std::vector<std::int32_t>(values, values + count)});
}

class FakeScripts final : public TestComponentWith<EntityScriptComponent, kComponentScript> {
public:
    HRESULT RunScripts(std::uint32_t, const ScriptRunParams&, ScriptRunCallbackInterface* callback,
                       std::uint32_t) override
    {
        ++runs;
        lastCallback = callback;
        return runResult;
    }
    HRESULT StopScripts(std::uint32_t, std::int32_t, std::uint32_t) override { return S_OK; }
    std::uint32_t GetScriptCount(std::uint32_t) override { return 2; }
    std::uint32_t GetScriptState(std::uint32_t, std::int32_t) override { return 2; }
    // Returns the number before raising it, so the first caller gets 10 and the next 11.
    std::uint32_t TakeSequence() override { return sequence++; }
    double GetSchedulerTime() override { return 4.5; }
    HRESULT runResult = S_OK;
    int runs = 0;
    // Holds no reference, so it is only fit for comparing with null, not for calling after the
    // run.
    ScriptRunCallbackInterface* lastCallback = nullptr;
    std::uint32_t sequence = 10;
};

class EntityScriptAccessTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_wakes.clear();
        g_posted.clear();
        SetScriptWaker(&RecordWake);
        entity = world.Make(0x10);
        scripts = new FakeScripts();
        entity->AttachComponent(scripts);
        // Gives up the reference from new; the attached entity keeps the component alive, and the
        // raw pointer stays usable as long as it does.
        scripts->Release();
    }
    void TearDown() override
    {
        SetScriptWaker(nullptr);
        // Only some tests install a poster, but clearing it here also covers a test that an ASSERT
        // ends early.
        SetDeferredCallPoster(nullptr);
    }
    PhysicsTestWorld world;
    WorldEntity* entity = nullptr;
    FakeScripts* scripts = nullptr;
};

TEST_F(EntityScriptAccessTest, withoutAScriptComponentForwardersAnswerFixedValues)
{
    WorldEntity* bare = world.Make(0x11);
    EXPECT_EQ(E_FAIL, RunEntityScript(bare, 1, ScriptRunParams()));
    EXPECT_EQ(E_FAIL, RunEntityScript(nullptr, 1, ScriptRunParams()));
    // A real sequence number or clock reading starts above zero in the fake, so -1 can be told
    // apart from an answer by a component.
    EXPECT_EQ(-1, NextEntityScriptSequence(bare));
    EXPECT_EQ(-1.0, GetEntityScriptClock(bare));
    EXPECT_EQ(0u, GetEntityScriptCount(bare, 1));
}

TEST_F(EntityScriptAccessTest, sequencesAreConsecutive)
{
    EXPECT_EQ(10, NextEntityScriptSequence(entity));
    EXPECT_EQ(11, NextEntityScriptSequence(entity));
    EXPECT_TRUE(IsEntityScriptRunning(entity, 1, 0));
    EXPECT_EQ(4.5, GetEntityScriptClock(entity));
}

TEST_F(EntityScriptAccessTest, noWaitWithTheWaitBitDoesNothing)
{
    ScriptRunParams params;
    params.flags = kScriptRunWaitForCompletion;
    RunEntityScriptNoWait(entity, 1, params);
    // This call has nobody to wait for the result, so a request with the wait bit is dropped
    // before it reaches the component instead of being run without waiting.
    EXPECT_EQ(0, scripts->runs);
    params.flags = 0;
    RunEntityScriptNoWait(entity, 1, params);
    EXPECT_EQ(1, scripts->runs);
}

TEST_F(EntityScriptAccessTest, withoutTheWaitBitTheCallerWakesAtOnceEvenWhenTheRunFails)
{
    scripts->runResult = E_FAIL;
    EXPECT_EQ(E_FAIL, RunEntityScriptFromScript(ScriptWaitRecord(), entity, 1, ScriptRunParams()));
    // The component gets no callback here, so nothing could wake the caller later. The wake
    // therefore has to happen during the call, whatever the run returns, and the failure is still
    // handed back.
    ASSERT_EQ(1u, g_wakes.size());
    EXPECT_EQ(kNativeWaitForRun, g_wakes[0].native);
    EXPECT_EQ(nullptr, scripts->lastCallback);
}

TEST_F(EntityScriptAccessTest, aFailedWaitingRunFinishesItsCallbackAtOnce)
{
    scripts->runResult = E_FAIL;
    ScriptRunParams params;
    params.flags = kScriptRunWaitForCompletion;
    RunEntityScriptWithResult(ScriptWaitRecord(), entity, 1, params);
    // A run that failed to start will not report its end, so the callback is finished on the spot;
    // otherwise the script would sleep on.
    ASSERT_EQ(1u, g_wakes.size());
    EXPECT_EQ(kNativeWaitForRunResult, g_wakes[0].native);
    EXPECT_EQ(std::vector<std::int32_t>({0, 1}), g_wakes[0].values);
}

TEST_F(EntityScriptAccessTest, aCallbackFinishesOnceAndDeliversByMessage)
{
    SetDeferredCallPoster([](InstanceID owner, DeferredCall*) {
        g_posted.push_back(owner);
        // True means the message was accepted, so the callback must leave the wake to it. The
        // lambda does not run the call, which keeps g_wakes empty until Deliver.
        return true;
    });
    ScriptWaitRecord record;
    // The record begins with the owner's ID, lowest byte first, so 0x42 in byte 0 is posted to
    // owner 0x42.
    record.bytes[0] = 0x42;
    auto* callback = new ScriptRunCallback(record);
    callback->OnScriptFinished(entity, 1, 0, 0);
    // The second finish must do nothing: one wait may be answered only once, so a single post is
    // expected.
    callback->OnScriptFinished(entity, 1, 0, 0);
    ASSERT_EQ(1u, g_posted.size());
    EXPECT_EQ(0x42u, g_posted[0]);
    EXPECT_TRUE(g_wakes.empty());
    callback->Deliver();
    EXPECT_EQ(1u, g_wakes.size());
    callback->Release();
}

// The callback is the handler an entity request message carries; an owner not here cannot
// receive one, so the script wakes at once instead.
TEST_F(EntityScriptAccessTest, aPostedCallbackWakesWhenItsMessageRunsOrAtOnceWithoutItsOwner)
{
    auto* callback = new ScriptRunCallback(ScriptWaitRecord{});
    auto* message = new EntityRequestMessage(callback);
    EXPECT_EQ(S_OK, message->Execute(nullptr));
    EXPECT_EQ(1u, g_wakes.size());
    // Releasing the message must not use up the test's own reference to the callback, which is
    // needed again below and released at the end.
    message->Release();

    SetDeferredCallPoster(&PostDeferredCallToOwner);
    EXPECT_FALSE(PostDeferredCallToOwner(0x0100000000007777ull, callback));
    // The poster refuses because no entity has the owner's ID, and the callback then wakes the
    // script itself, raising the count from 1 to 2.
    callback->OnScriptFinished(entity, 1, 0, 0);
    EXPECT_EQ(2u, g_wakes.size());
    callback->Release();
}

TEST_F(EntityScriptAccessTest, theResultCallbackArchiveRoundTrips)
{
    RegisterScriptRunCallbackClasses();
    ScriptWaitRecord record;
    record.bytes[3] = 9;
    auto* callback = new ScriptRunResultCallback(record);
    callback->intResult = -5;
    callback->boolResult = true;
    MemoryArchive out;
    out.InitForWrite();
    callback->Serialize(out);
    // That is 39 bytes. Checking the length catches a change of layout that writing and reading
    // would otherwise agree on.
    EXPECT_EQ(32u + 2u + 1u + 4u, out.GetWrittenSlice().GetLength());
    auto* copy = new ScriptRunResultCallback();
    MemoryArchive in(out.GetWrittenSlice());
    // The same Serialize both writes and reads, and the archive decides the direction, so the
    // field order cannot differ between the two.
    copy->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(-5, copy->intResult);
    EXPECT_TRUE(copy->boolResult);
    EXPECT_EQ(9, copy->waitRecord.bytes[3]);
    callback->Release();
    copy->Release();
}

// A script component's further operations, recording what reached it.
class FakeScriptControl final : public TestComponentWith<EntityScriptControl, kComponentScript> {
public:
    HRESULT RunScriptsWithParams(std::uint32_t key, IUnknown*, const ScriptRunParams&) override
    {
        calls.push_back(key);
        return S_OK;
    }
    HRESULT StopScriptAtTime(std::uint32_t, std::int32_t, double time) override
    {
        lastTime = time;
        return S_OK;
    }
    HRESULT StartScript(std::uint32_t key, std::int32_t, const ScriptRunParams&, std::uint32_t) override
    {
        calls.push_back(key);
        return key == failingKey ? static_cast<HRESULT>(E_INVALIDARG) : S_OK;
    }
    HRESULT SetScriptsValue(std::uint32_t, IUnknown*, float) override { return S_OK; }
    void StartScriptAt(std::uint32_t, std::int32_t, IUnknown*, double time) override { lastTime = time; }
    bool IsChannelActive(std::uint32_t channel) override { return channel == 7; }
    void StopChannel(std::uint32_t channel) override { calls.push_back(channel); }
    bool GetChannelScript(std::uint32_t channel, std::uint32_t& key, std::int32_t& id) override
    {
        // Leaves key and id untouched on failure, so whatever a caller then finds in them was put
        // there by the forwarder.
        if (channel != 7) return false;
        key = 0x70;
        id = 3;
        return true;
    }
    IUnknown* GetScriptHost() override { return static_cast<EntityScriptControl*>(this); }
    void* FindChannelObject(const void*) override { return &lastTime; }
    // Script keys and stopped channels share this list in order of arrival, so a test clears it
    // before comparing a sequence.
    std::vector<std::uint32_t> calls;
    // Compared with each started key, so at its initial 0 a start with key 0 fails while the
    // others succeed.
    std::uint32_t failingKey = 0;
    // Written by both timed operations, which is why the test uses a different time for each. Its
    // address also serves as a recognisable channel object.
    double lastTime = 0.0;
};

TEST_F(EntityScriptAccessTest, furtherForwardersAnswerTheirFixedValueWithoutTheControl)
{
    // The entity's script component answers only the run interface, as does a bare entity.
    for (WorldEntity* target : {entity, static_cast<WorldEntity*>(nullptr), world.Make(0x12)}) {
        EXPECT_EQ(E_FAIL, RunEntityScriptWithParams(target, 1, nullptr, ScriptRunParams()));
        EXPECT_EQ(E_FAIL, StopEntityScriptAtTime(target, 1, 0, 2.0));
        EXPECT_EQ(E_FAIL, StartEntityScript(target, 1, 0, ScriptRunParams(), 0));
        // Unlike a single start, starting a list reports success when there is no control, so S_OK
        // does not prove that a script was started.
        EXPECT_EQ(S_OK, StartEntityScripts(target, {ScriptStartRequest{}}));
        EXPECT_EQ(E_FAIL, SetEntityScriptsValue(target, 1, nullptr, 1.0f));
        EXPECT_EQ(E_FAIL, StartEntityScriptAt(target, 1, 0, nullptr, 1.0));
        EXPECT_FALSE(IsEntityScriptChannelActive(target, 7));
        StopEntityScriptChannel(target, 7);
        std::uint32_t key = 5;
        std::int32_t id = 5;
        EXPECT_FALSE(GetEntityScriptChannelScript(target, 7, key, id));
        // Without a control the outputs keep the caller's values, here 5.
        EXPECT_EQ(5u, key);
        EXPECT_EQ(nullptr, GetEntityScriptHost(target));
        EXPECT_EQ(nullptr, FindEntityScriptChannelObject(target, nullptr));
    }
}

TEST_F(EntityScriptAccessTest, furtherForwardersReachTheControl)
{
    WorldEntity* other = world.Make(0x13);
    auto* control = new FakeScriptControl();
    other->AttachComponent(control);
    control->Release();
    control->failingKey = 2;

    EXPECT_EQ(S_OK, RunEntityScriptWithParams(other, 9, nullptr, ScriptRunParams()));
    EXPECT_EQ(S_OK, StopEntityScriptAtTime(other, 1, 0, 2.5));
    EXPECT_EQ(2.5, control->lastTime);
    EXPECT_EQ(S_OK, StartEntityScriptAt(other, 1, 0, nullptr, 3.5));
    EXPECT_EQ(3.5, control->lastTime);
    // The last failure is kept even when later requests succeed.
    ScriptStartRequest first, failing, last;
    first.key = 1;
    failing.key = 2;
    last.key = 3;
    // Removes the 9 that RunScriptsWithParams recorded above, leaving only the keys of the list.
    control->calls.clear();
    // The failure of key 2 does not end the loop: key 3 is still started, and its success does not
    // overwrite the error.
    EXPECT_EQ(E_INVALIDARG, StartEntityScripts(other, {first, failing, last}));
    EXPECT_EQ(std::vector<std::uint32_t>({1, 2, 3}), control->calls);
    EXPECT_EQ(S_OK, StartEntityScripts(other, {first, last}));

    EXPECT_TRUE(IsEntityScriptChannelActive(other, 7));
    EXPECT_FALSE(IsEntityScriptChannelActive(other, 8));
    std::uint32_t key = 5;
    std::int32_t id = 5;
    ASSERT_TRUE(GetEntityScriptChannelScript(other, 7, key, id));
    EXPECT_EQ(0x70u, key);
    EXPECT_EQ(3, id);
    // An idle channel still returns true, with key 0 and the invalid ID, although the control
    // itself said false. Callers have to look at the ID to learn whether a script is there.
    ASSERT_TRUE(GetEntityScriptChannelScript(other, 8, key, id));
    EXPECT_EQ(0u, key);
    EXPECT_EQ(kInvalidScriptID, id);
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<EntityScriptControl*>(control)), GetEntityScriptHost(other));
    EXPECT_EQ(&control->lastTime, FindEntityScriptChannelObject(other, nullptr));
}

} // namespace
