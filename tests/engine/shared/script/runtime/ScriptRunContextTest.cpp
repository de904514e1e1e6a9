/*
 * Exercises run contexts, activity frames and their trail, trace filtering, and the gathering of
 * target ids from a port. A context is shared through holders until one asks for its own copy, and
 * the tests follow this through addresses and reference counts. ScriptDebug keeps one trail and
 * one trace switch for the process, so tests that rely on them start with ResetForTests and Init.
 * The port tests compare filtered evaluation with the raw list, then check duplicate removal by
 * itself.
 */
#include "engine/shared/script/runtime/ScriptRunContext.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "ScriptRuntimeFakes.h"
#include "core/thread/Thread.h"
#include "engine/shared/script/runtime/ScriptActivity.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

namespace {

using namespace scriptruntime_test;

TEST(ScriptRunContext, makeUniqueCopiesOnlyASharedContext)
{
    ScriptRunParams params;
    params.intensity = 0.25f;
    ScriptRunContext::Holder a;
    ScriptRunContext::Create(a, 77, params);
    ScriptRunContext* original = a.Get();
    ScriptRunContext::MakeUnique(a);
    EXPECT_EQ(original, a.Get()); // held once: kept

    // Copying the holder shares the context, so the count is 2. MakeUnique then moves b to a copy,
    // which leaves one reference on each context.
    ScriptRunContext::Holder b = a;
    EXPECT_EQ(2, original->GetRefCount());
    ScriptRunContext::MakeUnique(b);
    ASSERT_NE(original, b.Get());
    EXPECT_EQ(1, original->GetRefCount());
    EXPECT_EQ(1, b->GetRefCount());
    EXPECT_EQ(77u, b->GetEntity());
    EXPECT_FLOAT_EQ(0.25f, b->GetIntensity());
    b->SetIntensity(0.5f);
    EXPECT_FLOAT_EQ(0.25f, a->GetIntensity());
}

TEST(ScriptRunContext, defaultContextHasNoEntityAndDefaultParams)
{
    ScriptRunContext::Holder h;
    ScriptRunContext::CreateDefault(h);
    ASSERT_TRUE(h);
    EXPECT_EQ(kInvalidEntityInstanceID, h->GetEntity());
    EXPECT_FLOAT_EQ(1.0f, h->GetIntensity());
    // The holder has the only reference, so an Assign that released before taking the new one
    // would destroy the context on the way.
    ScriptRunContext* same = h.Get();
    h.Assign(same); // the same context: no change of count
    EXPECT_EQ(1, same->GetRefCount());
}

TEST(ActivityTrail, keepsTheLast64Frames)
{
    ActivityTrail trail;
    std::vector<ScriptActivityFrame*> frames;
    // One frame more than the ring holds: the 65th push drops frames[0], so frames[1] becomes the
    // oldest.
    for (int i = 0; i < 65; ++i)
        frames.push_back(new ScriptActivityFrame(ScriptActivityKind::Use, nullptr, nullptr));
    // The frames pushed themselves on the process trail too; the local ring is driven by hand.
    for (auto* f : frames)
        trail.Push(f);
    EXPECT_EQ(64u, trail.Count());
    EXPECT_EQ(frames[1], trail.At(0));
    EXPECT_EQ(frames[64], trail.Pop());
    EXPECT_EQ(frames[63], trail.Pop());
    // Two of the 64 are already popped, so 62 more empty the ring and the next pop must give null.
    for (int i = 0; i < 62; ++i)
        trail.Pop();
    EXPECT_EQ(nullptr, trail.Pop());
    // Deleted newest first, the order in which scoped frames would leave the process trail.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        delete *it;
}

TEST(ActivityTrail, framesPushOnTheMainThreadOnly)
{
    ScriptDebug::ResetForTests();
    ScriptDebug::Init();
    {
        const ScriptActivityFrame outer(ScriptActivityKind::Start, nullptr, nullptr);
        EXPECT_EQ(1u, ScriptDebug::Trail().Count());
        std::thread other([] { const ScriptActivityFrame elsewhere(ScriptActivityKind::Stop, nullptr, nullptr); });
        // After the join the other frame has been both built and destroyed, so the checks below
        // would show a stray push as well as a stray pop of outer.
        other.join();
        EXPECT_EQ(1u, ScriptDebug::Trail().Count());
        EXPECT_EQ(&outer, ScriptDebug::Trail().At(0));
    }
    EXPECT_EQ(0u, ScriptDebug::Trail().Count());
}

TEST(ScriptDebug, shouldTraceNeedsTheSwitchTheMainThreadAndBit3Clear)
{
    ScriptDebug::ResetForTests();
    ScriptDebug::Init();
    const std::uint32_t main = GetCurrentThreadId();
    ScriptDebug::SetTraceEnabled(false);
    EXPECT_FALSE(ScriptDebug::ShouldTrace(0, main));
    ScriptDebug::SetTraceEnabled(true);
    EXPECT_TRUE(ScriptDebug::ShouldTrace(0, main));
    // 0x8 has only bit 3 set. This call and the next each change one condition of the accepted
    // call above.
    EXPECT_FALSE(ScriptDebug::ShouldTrace(0x8, main));
    EXPECT_FALSE(ScriptDebug::ShouldTrace(0, main + 1));
    ScriptDebug::SetTraceEnabled(false);
}

TEST(ScriptActivityFrame, wordsOfEachKind)
{
    struct Case {
        ScriptActivityKind kind;
        const char* word;
        bool scriptForm;
    };
    const Case cases[] = {
        {ScriptActivityKind::Start, "starting", true},
        {ScriptActivityKind::Stop, "stopping", true},
        {ScriptActivityKind::Use, "use time", true},
        {ScriptActivityKind::Activate, "activating", false},
        {ScriptActivityKind::Deactivate, "deactivating", false},
        {ScriptActivityKind::GameCallback, "making game callback", false},
        {ScriptActivityKind::ReturnFromGameCallback, "return from game callback", false},
    };
    for (const Case& c : cases) {
        const ScriptActivityFrame frame(c.kind, nullptr, nullptr);
        EXPECT_EQ(c.word, frame.GetWord());
        EXPECT_EQ(c.scriptForm, frame.UsesScriptForm());
    }
    const ScriptActivityFrame change(nullptr, nullptr, 1.0f, 0.5f);
    EXPECT_EQ("intensity change [1.000] -> [0.500]", change.GetWord());
    ScriptActivityFrame property(ScriptActivityKind::PropertyChange, nullptr, nullptr);
    // Type 2, old value 1 and new value 0x10 are each printed as eight hex digits.
    property.SetPropertyChange("Health", 2, 1, 0x10);
    EXPECT_EQ("property change [Health], type 0x00000002, value [0x00000001] -> [0x00000010]", property.GetWord());
}

TEST(EvaluatePortTarget, dropsRepeatsAndRefusesPortsWithoutAnEntityTarget)
{
    ScriptRunContext::Holder run;
    ScriptRunContext::CreateDefault(run);
    const ScriptNodeContext node;
    ScriptRef<TargetPort> port;
    port.Adopt(new TargetPort(kScriptPortTarget, {1, 2, 1, 1, 3}));
    Buffer<InstanceID> ids;
    EXPECT_EQ(0, EvaluatePortTarget(run.Get(), node, nullptr, port.Get(), ids));
    std::vector<InstanceID> got(ids.begin(), ids.end());
    // Sorting makes the check cover which ids remain, not their order.
    std::sort(got.begin(), got.end());
    EXPECT_EQ((std::vector<InstanceID>{1, 2, 3}), got);

    Buffer<InstanceID> all;
    // The list evaluation keeps repeats: the same port gives all five ids here and three above.
    ScriptTargetContext context;
    EXPECT_EQ(0, EvaluateTargetList(context, nullptr, port.Get(), all));
    EXPECT_EQ(5u, all.Count());

    port->entry.kind = 2;
    EXPECT_EQ(E_UNEXPECTED, EvaluatePortTarget(run.Get(), node, nullptr, port.Get(), ids));
    // The kind is put back so that the next refusal comes from the missing object and not from
    // kind 2.
    port->entry.kind = 1;
    port->entry.object.Reset();
    EXPECT_EQ(E_UNEXPECTED, EvaluatePortTarget(run.Get(), node, nullptr, port.Get(), ids));
    EXPECT_EQ(E_UNEXPECTED, EvaluatePortTarget(run.Get(), node, nullptr, nullptr, ids));
}

TEST(RemoveDuplicateIds, keepsOneOfEach)
{
    Buffer<InstanceID> ids;
    // With equal neighbours, a removal that steps past the id moved into the freed slot would
    // leave some behind.
    for (const InstanceID id : {5, 5, 5, 5})
        ids.Add(id);
    RemoveDuplicateIds(ids);
    EXPECT_EQ(1u, ids.Count());
    Buffer<InstanceID> none;
    RemoveDuplicateIds(none);
    EXPECT_EQ(0u, none.Count());
}

TEST(RemoveDuplicateIds, longListsKeepTheFirstOccurrences)
{
    Buffer<InstanceID> ids;
    // 7 and 53 share no factor, so the first 53 steps give 53 different ids, from 948 to 1000, and
    // the later ones repeat them.
    for (std::uint32_t i = 0; i < 200; ++i)
        ids.Add(1000 - (i * 7) % 53);
    const InstanceID first = ids[0];
    RemoveDuplicateIds(ids);
    EXPECT_EQ(53u, ids.Count());
    EXPECT_EQ(first, ids[0]);
    std::set<InstanceID> seen(ids.begin(), ids.end());
    EXPECT_EQ(53u, seen.size());
}

} // namespace
