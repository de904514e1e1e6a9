// The animation component's play requests, layers, sharing, construction hold-back, timing,
// fades and reports, on code-built setups and animations.
#include "engine/client/entity/component/animation/CAnimationComponent.h"

#include <gtest/gtest.h>

#include "../ComponentWorld.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"

namespace anim_component_test {

using componenttest::RecordingAnimationListener;
using componenttest::ReportCapture;
using componenttest::ScriptedAnimationLoader;

// The tests drive a real component through Play and Stop, move the clock with AdvanceTo, and check
// handles, the layer's instances and what the listener was told. Requests for resident animations
// start inside Play, while the others stay pending until a ScriptedAnimationLoader completes them.
// A stop or a timer only marks an instance as finished, and a later Update removes it, so an ended
// instance can still be looked up in between. Refused requests show as handle 0.
constexpr DID kSetup = 0x04000010;
constexpr DID kWalk = 0x03000001;
constexpr DID kRun = 0x03000002;
constexpr DID kWrongBones = 0x03000003;
// SetUp does not add this one, so a request for it finds nothing resident. A test that wants the
// load to succeed adds it between Play and the loader's completion.
constexpr DID kLate = 0x03000004;

// Owns the one reference that comes with construction and gives it back with Release, as the
// component is reference counted. Do not copy it: both copies would release the same reference.
struct ComponentRef {
    CAnimationComponent* component = new CAnimationComponent();
    ~ComponentRef() { Reset(); }
    void Reset()
    {
        // The pointer is cleared before the release, so the destructor finds null when TearDown
        // has already called Reset, and the reference is given back once.
        if (component != nullptr) std::exchange(component, nullptr)->Release();
    }
    CAnimationComponent* operator->() const { return component; }
};

class AnimationComponentTest : public componenttest::ComponentWorld {
protected:
    void SetUp() override
    {
        ComponentWorld::SetUp();
        AddSetup(kSetup, 3);
        AddAnimation(kWalk, 3, 1.0f);
        AddAnimation(kRun, 3, 2.0f);
        AddAnimation(kWrongBones, 2, 1.0f);
        // The setup must be registered before this call, and a component without one refuses every
        // request, so a failure here ends the test early.
        ASSERT_TRUE(anim->SetSetup(kSetup));
    }
    void TearDown() override
    {
        // The component has to go while the world of the base class is still up, so it is released
        // here and not left to the member's destructor, which runs after TearDown.
        anim.Reset();
        ComponentWorld::TearDown();
    }
    // What is not set keeps its default, which is neither looping nor held: such a request ends
    // after its cycles, and a shared component refuses it.
    static AnimationPlayParams Params(DID animation, std::uint32_t layer = 1)
    {
        AnimationPlayParams params;
        params.animation = animation;
        params.layer = layer;
        return params;
    }

    // Declared before the component, which tells it of every end when it goes.
    RecordingAnimationListener listener;
    ComponentRef anim;
};

TEST_F(AnimationComponentTest, layersUpTo255AreAcceptedAndHandlesCarryTheLayer)
{
    // 255 is the highest layer, so 256 is the first one refused. The layer fits in the top byte of
    // the handle, above a 24-bit number that is not zero, which keeps a valid handle apart from
    // the refusal value 0.
    EXPECT_EQ(0u, anim->Play(Params(kWalk, 256)));
    const AnimationHandle top = anim->Play(Params(kWalk, 255));
    const AnimationHandle low = anim->Play(Params(kWalk, 3));
    EXPECT_EQ(255u, AnimationHandleLayer(top));
    EXPECT_EQ(3u, AnimationHandleLayer(low));
    EXPECT_NE(top & 0xFFFFFFu, 0u);
    // Read as a handle this names layer 1, where nothing has been played, as the requests above
    // went to layers 255 and 3. The lookup answers 0 for it.
    EXPECT_EQ(0.0f, anim->GetNormalizedTime(0x01000099u)) << "a handle nobody played";
}

TEST_F(AnimationComponentTest, aSharedComponentPlaysOnlyAnimationsThatNeverEnd)
{
    ReportCapture reports;
    anim->MakeShared(7);
    AnimationPlayParams looping = Params(kWalk);
    looping.looping = true;
    AnimationPlayParams hold = Params(kWalk);
    hold.hold = true;
    AnimationPlayParams still = Params(kWalk);
    // Neither looping nor held, but so slow that it counts as standing still. The one-second walk
    // would need 1 / 0.0002 = 5000 seconds for a single cycle.
    still.speed = 0.0002f;
    EXPECT_NE(0u, anim->Play(looping));
    EXPECT_NE(0u, anim->Play(hold));
    EXPECT_NE(0u, anim->Play(still));
    EXPECT_EQ(0u, anim->Play(Params(kWalk)));
    EXPECT_TRUE(reports.Has("Shared object is attempting to run a non-looping animation \"\" (0x03000001)."));
}

TEST_F(AnimationComponentTest, anEntityWaitsForTheAnimationsItRequestedAndCompletesOnce)
{
    ScriptedAnimationLoader loader;
    SetAnimationDataLoader(&loader);
    WorldEntity entity;
    entity.stateFlags |= kEntityFinalized;
    // The count is set by hand to 2 so that the component's own report, which lowers it to 1, can
    // be told from a second one, which would lower it to 0.
    entity.pendingCompletions = 2; // the animation component and one more
    HRESULT result = E_FAIL;
    anim->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    AnimationPlayParams first = Params(kLate);
    first.listener = AnimationListenerRef(&listener);
    anim->Play(first);
    anim->Play(Params(kLate + 1));
    // False means that the component is not done yet: both requests are still loading, so the
    // entity has to go on waiting for it.
    EXPECT_FALSE(anim->OnConstructionComplete());
    // Added only after both requests were made, as a resident animation would have started inside
    // Play and left nothing to wait for.
    AddAnimation(kLate, 3, 1.0f);
    loader.Complete();
    EXPECT_EQ(2u, entity.pendingCompletions) << "one request still loads";
    // The second animation is never added, yet the end of its load still takes the count from 2 to
    // 1. The component reports once, when its last open request is settled.
    loader.Complete(1);
    EXPECT_EQ(1u, entity.pendingCompletions);
    anim->Play(Params(kWalk));
    EXPECT_EQ(1u, entity.pendingCompletions) << "later resolutions report nothing";
    // Only the first request carried the listener, so the other two leave no result here.
    ASSERT_EQ(1u, listener.results.size());
    EXPECT_TRUE(listener.results[0].second);
    // The entity is a local and goes before the fixture's component, so the component is told of
    // its end first.
    anim->OnEntityDestruction(&entity, 0);
}

TEST_F(AnimationComponentTest, nonLoopingRequestsEndAfterTheirCyclesAtTheirSpeed)
{
    // The layer is made directly, without Play, so the times can be computed for a chosen start
    // and no instance or timer is involved.
    CAnimationLayer layer(1, *anim.component);
    AnimationPlayParams params = Params(kWalk);
    params.cycles = 2;
    params.speed = 0.5f;
    double start = 0.0, end = 0.0;
    layer.ComputeAnimationTimes(params, 1.0f, 10.0, start, end);
    EXPECT_DOUBLE_EQ(10.0, start);
    // Two cycles of 1 second at half speed take 2 / 0.5 = 4 seconds, so a start at 10 ends at 14.
    EXPECT_DOUBLE_EQ(14.0, end);
    params.endFraction = 0.5f;
    layer.ComputeAnimationTimes(params, 1.0f, 10.0, start, end);
    // The end fraction shortens the last cycle only: 1.5 cycles at half speed take 3 seconds,
    // which gives 13.
    EXPECT_DOUBLE_EQ(13.0, end);
    // Holding wins over the cycles and the end fraction that are still set, and -1 stands for no
    // end.
    params.hold = true;
    layer.ComputeAnimationTimes(params, 1.0f, 10.0, start, end);
    EXPECT_DOUBLE_EQ(-1.0, end) << "a hold never ends";
}

TEST_F(AnimationComponentTest, synchronisedLoopsShareThePhaseOfTheFirst)
{
    AdvanceTo(5.0);
    AnimationPlayParams params = Params(kWalk);
    // Both flags matter: the first such loop on a layer sets the sync base, and later ones take it
    // as their start time.
    params.looping = params.synchronisedStart = true;
    const AnimationHandle first = anim->Play(params);
    AdvanceTo(5.25);
    anim->Play(params);
    CAnimationLayer* layer = anim->FindLayer(1);
    ASSERT_NE(nullptr, layer);
    // The second loop was played at 5.25 but starts at 5.0, so it joins a quarter of a second into
    // the motion, in step with the first.
    EXPECT_DOUBLE_EQ(5.0, layer->GetSyncBaseTime());
    for (const auto& entry : layer->Instances())
        EXPECT_DOUBLE_EQ(5.0, entry.second->startTime);
    anim->Stop(first);
    // Handles on one layer are numbered in sequence, so the second loop, whose handle was not
    // kept, is the first plus one.
    anim->Stop(first + 1);
    // Removes the stopped instances. The base stays as it is while a looping instance is left, so
    // this must come before the next play. The layer itself outlives its last instance, and the
    // pointer taken above is used again.
    anim->Update(false);
    AdvanceTo(6.0);
    anim->Play(params);
    EXPECT_DOUBLE_EQ(6.0, layer->GetSyncBaseTime()) << "no looping instance left: a new base";
}

TEST_F(AnimationComponentTest, aLateLoadStartsInTheMiddleAndOnePastItsEndFails)
{
    ScriptedAnimationLoader loader;
    SetAnimationDataLoader(&loader);
    AdvanceTo(1.0);
    AnimationPlayParams params = Params(kLate);
    params.listener = AnimationListenerRef(&listener);
    const AnimationHandle late = anim->Play(params);
    params.animation = kLate + 1;
    const AnimationHandle tooLate = anim->Play(params);
    AddAnimation(kLate, 3, 4.0f);
    AddAnimation(kLate + 1, 3, 1.0f);
    // Both loads take from 1.0 to 3.0. The 4-second animation has run from 1.0 to 5.0 in that
    // reckoning and joins at 2.0, while the 1-second one would have ended at 2.0 and has nothing
    // left to play.
    AdvanceTo(3.0);
    loader.Complete();
    loader.Complete();
    const AnimationInstance* started = anim->FindLayer(1)->Find(late);
    ASSERT_NE(nullptr, started);
    EXPECT_FLOAT_EQ(2.0f, started->control->GetLocalTime()) << "the time spent loading counts as played";
    EXPECT_DOUBLE_EQ(5.0, started->endTime);
    EXPECT_EQ(nullptr, anim->FindLayer(1)->Find(tooLate));
    ASSERT_EQ(2u, listener.results.size());
    EXPECT_EQ(std::make_pair(late, true), listener.results[0]);
    EXPECT_EQ(std::make_pair(tooLate, false), listener.results[1]);
    // A request that fails after Play gave out a handle reports both a false result and an end, so
    // a listener that waits for the end is not left hanging.
    EXPECT_EQ(std::vector<AnimationHandle>{tooLate}, listener.ended);
}

TEST_F(AnimationComponentTest, stoppingAPendingRequestReportsFailureAndEnd)
{
    ScriptedAnimationLoader loader;
    SetAnimationDataLoader(&loader);
    AnimationPlayParams params = Params(kLate);
    params.listener = AnimationListenerRef(&listener);
    const AnimationHandle handle = anim->Play(params);
    // The data never arrives, so the stop alone must settle everything: it reports to the
    // listener, cancels the loader's request and takes the request off the pending count.
    anim->Stop(handle);
    ASSERT_EQ(1u, listener.results.size());
    EXPECT_FALSE(listener.results[0].second);
    EXPECT_EQ(std::vector<AnimationHandle>{handle}, listener.ended);
    EXPECT_EQ(std::vector<std::uint32_t>{1u}, loader.cancelled);
    EXPECT_EQ(0, anim->GetPendingRequests());
}

TEST_F(AnimationComponentTest, aTinyFadeOutStopsAtOnceAndALongOneFadesThenStops)
{
    AnimationPlayParams params = Params(kWalk);
    params.looping = true;
    params.fadeOut = 0.0001f;
    params.listener = AnimationListenerRef(&listener);
    const AnimationHandle quick = anim->Play(params);
    anim->Stop(quick);
    // So short a fade counts as none, and the instance is finished inside Stop. It can still be
    // found because no Update has run.
    EXPECT_TRUE(anim->FindLayer(1)->Find(quick)->finished);
    params.fadeOut = 1.0f;
    const AnimationHandle slow = anim->Play(params);
    // With a real fade the stop only begins the fade and leaves the finish to a timer one second
    // later.
    anim->Stop(slow);
    const AnimationInstance* fading = anim->FindLayer(1)->Find(slow);
    EXPECT_TRUE(fading->fadingOut);
    EXPECT_FALSE(fading->finished);
    AdvanceTo(1.0);
    EXPECT_TRUE(anim->FindLayer(1)->Find(slow)->finished) << "the stop timer fired";
    // The ends come in the order of finishing: the quick one during its Stop, the slow one when
    // its timer fired.
    EXPECT_EQ((std::vector<AnimationHandle>{quick, slow}), listener.ended);
    anim->Update(false);
    EXPECT_EQ(0u, anim->FindLayer(1)->InstanceCount()) << "purged by the update";
}

TEST_F(AnimationComponentTest, anEndingAnimationIsStoppedByItsTimer)
{
    AnimationPlayParams params = Params(kWalk);
    params.cycles = 2;
    const AnimationHandle handle = anim->Play(params);
    AdvanceTo(1.9);
    EXPECT_FALSE(anim->FindLayer(1)->Find(handle)->finished);
    // Two cycles of 1 second from time 0 end at 2.0. No Update is called, so the timer alone
    // finishes the instance.
    AdvanceTo(2.0);
    EXPECT_TRUE(anim->FindLayer(1)->Find(handle)->finished);
}

TEST_F(AnimationComponentTest, reportsNameTheMismatchAndTheExcessiveLayer)
{
    ReportCapture reports;
    EXPECT_EQ(0u, anim->Play(Params(kWrongBones)));
    EXPECT_TRUE(reports.Has("The animation has 2 bones while the setup \"\" (0x04000010) has 3 bones. The number of "
                            "bones in the animation must be the same as the setup."));
    AnimationPlayParams params = Params(kWalk);
    params.looping = true;
    // The first thousand pass without a report and the one after them brings it. The requests loop
    // and the clock stands still, so none of them ends and the layer keeps all 1001.
    for (int i = 0; i < 1001; ++i)
        anim->Play(params);
    EXPECT_EQ(1u,
              reports.Count("Entity is playing over a thousand animations on layer \"<Unknown>\". That is excessive."));
    EXPECT_EQ(1001u, anim->FindLayer(1)->InstanceCount()) << "the request is still played";
}

TEST_F(AnimationComponentTest, aMissingSetupRefusesEveryRequest)
{
    ComponentRef bare;
    EXPECT_FALSE(bare->SetSetup(0x04000099));
    // The walk is resident and fits the fixture's setup, so the refusal comes from the component
    // having no setup.
    EXPECT_EQ(0u, bare->Play(Params(kWalk)));
}

TEST_F(AnimationComponentTest, poseOverridesNotifyOnChangesOnly)
{
    struct Counter : AnimationNotifyListener {
        void OnAnimationNotify() override { ++calls; }
        int calls = 0;
    } counter;
    anim->AddPoseOverrideListener(&counter);
    std::uint32_t id = 0;
    // The id is filled in by the call, and the later calls need it to find this override.
    anim->AddPoseOverride(id, {kWalk, 0.5f});
    EXPECT_TRUE(anim->HasPoseOverrides());
    EXPECT_TRUE(anim->SetPoseOverrideFraction(id, 0.5f));
    EXPECT_EQ(1, counter.calls) << "the fraction was already stored";
    EXPECT_TRUE(anim->SetPoseOverrideFraction(id, 0.25f));
    // An id that was never given out returns false and notifies nobody. Setting an equal fraction
    // on a known id also notifies nobody, but returns true.
    EXPECT_FALSE(anim->SetPoseOverrideFraction(id + 100, 0.25f));
    EXPECT_TRUE(anim->RemovePoseOverride(id));
    // The three calls are the add, the change to 0.25 and the removal.
    EXPECT_EQ(3, counter.calls);
    // The counter is a local and goes before the component, so it must be off the list by the end
    // of the test. Removing it twice is allowed.
    anim->RemovePoseOverrideListener(&counter);
    anim->RemovePoseOverrideListener(&counter);
}

TEST_F(AnimationComponentTest, theComponentIsMadeThroughItsFactoryAndSharedByKey)
{
    RegisterAnimationComponentClass();
    EntityConstructionRequest request;
    request.creationType = 3; // shared static
    request.dataID = 0x70000001;
    EntityComponent* first = nullptr;
    EntityComponent* second = nullptr;
    ASSERT_EQ(S_OK, CreateClientAnimationComponent(request, &first));
    ASSERT_EQ(S_OK, CreateClientAnimationComponent(request, &second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(2u, static_cast<CAnimationComponent*>(first)->GetSharerCount());
    // The data id is unchanged, so the creation type alone decides that this component is not
    // shared.
    request.creationType = 7;
    EntityComponent* own = nullptr;
    ASSERT_EQ(S_OK, CreateClientAnimationComponent(request, &own));
    EXPECT_NE(first, own);
    EXPECT_FALSE(static_cast<CAnimationComponent*>(own)->IsShared());
    own->Release();
    // Each creation gave its caller a reference, so the shared component is released twice, once
    // for each pointer to it.
    first->Release();
    second->Release();
}

} // namespace anim_component_test
