// The database loader of animation data: a layer's request for an animation that is not
// resident is a database cache request whose completion, delivered by the cache's per-frame
// work, starts the animation (or fails it) on the layer that waited.
#include "engine/client/entity/component/animation/CacheAnimationDataLoader.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "../ComponentWorld.h"
#include "engine/client/entity/component/animation/CAnimationLayer.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/database/DBAccess.h"

namespace cache_animation_loader_test {

using componenttest::RecordingAnimationListener;
using componenttest::ReportCapture;

// The tests run a real layer and the cache's loader over a store that the fixture fills, and
// decide themselves when a cache frame passes. Play opens a request, the next frame delivers it,
// and the listener records whether it started. Whatever way a request ends, by delivery, failure,
// stop or the loss of its layer, the loader must have no open request and the cache no group
// afterwards.
constexpr DID kSetup = 0x04000010;
constexpr DID kStored = 0x03000010;
// Never put in the store, so its request fails because there is nothing to read, while kMalformed
// has bytes that do not form an animation.
constexpr DID kMissing = 0x03000011;
constexpr DID kMalformed = 0x03000012;
constexpr DID kStoredToo = 0x03000013;
constexpr std::uint32_t kDataVersion = 38;

class CacheAnimationDataLoaderTest : public componenttest::ComponentWorld {
protected:
    void SetUp() override
    {
        ComponentWorld::SetUp();
        AddSetup(kSetup, 3);
        ASSERT_TRUE(component->SetSetup(kSetup));
        // Stored in the client's forms, but not resident until a request loads it.
        m_mode = GetProcessModeWord();
        // This must come before WriteObject, since the mode decides the form in which the objects
        // are written. The word is global to the process, so TearDown puts the earlier value back.
        SetProcessModeWord(kClientProcessMode);
        for (const DID did : {kStored, kStoredToo}) {
            auto* data = new AnimationMotionData();
            data->SetDID(did);
            data->duration = 2.0f;
            data->animation = std::make_unique<animkit::InterleavedAnimation>();
            data->animation->duration = 2.0f;
            data->animation->transformTracks = 3;
            // Six transforms are two for each of the three tracks, and the tracks match the three
            // bones of the setup. A different number of bones would have the animation refused.
            data->animation->transforms.resize(6);
            store.Put(did, dbtest::WriteObject(*data, kDataVersion), kDataVersion);
            data->Release();
        }
        // Writing an object must not leave it resident, or Play would start it at once and the
        // loader would not be used.
        ASSERT_EQ(nullptr, FindCachedObject(kStored, AnimationMotionData::kDataType));
        store.Put(kMalformed, {0xFF, 0xFF, 0xFF});
        SetAnimationDataLoader(&loader);
    }
    void TearDown() override
    {
        // Null when a test has released the component itself. It goes first because its layers
        // cancel their open requests, which needs the loader and the cache to be still there.
        if (component != nullptr) component->Release();
        component = nullptr;
        SetAnimationDataLoader(nullptr);
        ComponentWorld::TearDown();
        SetProcessModeWord(m_mode);
    }
    AnimationHandle Play(DID animation)
    {
        AnimationPlayParams params;
        params.animation = animation;
        params.layer = 1;
        params.listener = AnimationListenerRef(&listener);
        return component->Play(params);
    }
    // One frame of the cache's work. Completions are delivered here, so a test can look at the
    // state before and after.
    void RunCacheFrame() { cache->Update(nullptr, 0); }

    RecordingAnimationListener listener;
    CacheAnimationDataLoader loader;
    CAnimationComponent* component = new CAnimationComponent();
    std::uint32_t m_mode = 0;
};

TEST_F(CacheAnimationDataLoaderTest, aStoredAnimationStartsWhenTheCacheDeliversItAndNotBefore)
{
    const AnimationHandle handle = Play(kStored);
    ASSERT_NE(0u, handle);
    CAnimationLayer* layer = component->FindLayer(1);
    ASSERT_NE(nullptr, layer);
    EXPECT_TRUE(layer->IsPending(handle)) << "the completion never runs inside the request";
    EXPECT_EQ(1u, loader.OpenRequests());
    EXPECT_TRUE(listener.results.empty());

    RunCacheFrame();
    EXPECT_FALSE(layer->IsPending(handle));
    ASSERT_NE(nullptr, layer->Find(handle));
    EXPECT_FLOAT_EQ(2.0f, layer->Find(handle)->Duration());
    ASSERT_EQ(1u, listener.results.size());
    EXPECT_EQ(std::make_pair(handle, true), listener.results[0]);
    EXPECT_EQ(0u, loader.OpenRequests());
    EXPECT_EQ(0u, cache->GroupCount()) << "the finished request lets its group go";

    // Resident now: the next request starts at once without the loader.
    const AnimationHandle again = Play(kStored);
    // No frame was run since the second Play, so the instance was started inside the call.
    EXPECT_NE(nullptr, layer->Find(again));
    EXPECT_EQ(0u, loader.OpenRequests());
}

TEST_F(CacheAnimationDataLoaderTest, aMissingOrMalformedAnimationFailsItsRequestAndLeavesNothingOpen)
{
    for (const DID animation : {kMissing, kMalformed}) {
        SCOPED_TRACE(animation);
        // Made anew for each animation, so a report about the first cannot satisfy the check for
        // the second.
        ReportCapture reports;
        listener.results.clear();
        listener.ended.clear();
        const AnimationHandle handle = Play(animation);
        // The request itself is accepted, as the failure is only known at the delivery. The
        // listener then gets a false result and an end for a handle that the caller already holds.
        ASSERT_NE(0u, handle);
        RunCacheFrame();
        ASSERT_EQ(1u, listener.results.size());
        EXPECT_EQ(std::make_pair(handle, false), listener.results[0]);
        EXPECT_EQ(std::vector<AnimationHandle>{handle}, listener.ended);
        EXPECT_EQ(nullptr, component->FindLayer(1)->Find(handle));
        EXPECT_EQ(0, component->GetPendingRequests());
        EXPECT_EQ(0u, loader.OpenRequests());
        EXPECT_EQ(0u, cache->GroupCount());
        char text[64];
        std::snprintf(text, sizeof text, "The animation 0x%08X could not be loaded.", static_cast<unsigned>(animation));
        EXPECT_TRUE(reports.Has(text)) << testing::PrintToString(reports.Texts());
    }
    // The good animation still loads after the bad ones.
    listener.results.clear();
    const AnimationHandle good = Play(kStored);
    RunCacheFrame();
    EXPECT_NE(nullptr, component->FindLayer(1)->Find(good));
}

TEST_F(CacheAnimationDataLoaderTest, aRequestWithdrawnBeforeItsDeliveryIsNeverCompleted)
{
    // Stopped while loading: the layer withdraws it.
    const AnimationHandle stopped = Play(kStored);
    component->Stop(stopped);
    // The stop withdraws the request at once, without waiting for a frame.
    EXPECT_EQ(0u, loader.OpenRequests());
    // The layer goes with its component while loading.
    Play(kStoredToo);
    EXPECT_EQ(1u, loader.OpenRequests());
    // This drops the last reference, and the layer withdraws its request as it goes. The pointer
    // is then cleared so that TearDown does not release it again.
    component->Release();
    component = nullptr;
    EXPECT_EQ(0u, loader.OpenRequests());
    EXPECT_EQ(0u, cache->GroupCount());
    // With anything left open, this frame would deliver to a layer that is gone. The two failures
    // below came from the withdrawals, and the frame adds no third result.
    RunCacheFrame();
    ASSERT_EQ(2u, listener.results.size());
    EXPECT_FALSE(listener.results[0].second);
    EXPECT_FALSE(listener.results[1].second);
}

// A loader that refuses the request leaves the layer to load the data at once.
TEST_F(CacheAnimationDataLoaderTest, aRefusedRequestLoadsTheAnimationAtOnce)
{
    struct Refusing final : AnimationDataLoader {
        // Returning 0 means that no request was taken. There is no id to give back later, so a
        // call to Cancel would be an error in the layer.
        std::uint32_t Request(DID, CAnimationLayer*, AnimationHandle) override { return 0; }
        void Cancel(std::uint32_t) override { ADD_FAILURE() << "nothing was requested"; }
    } refusing;
    SetAnimationDataLoader(&refusing);
    const AnimationHandle handle = Play(kStored);
    ASSERT_NE(0u, handle);
    EXPECT_FALSE(component->FindLayer(1)->IsPending(handle));
    EXPECT_NE(nullptr, component->FindLayer(1)->Find(handle));
    EXPECT_EQ(0, component->GetPendingRequests());
    // Here the failure is known inside Play, so the caller gets 0, where the cache's loader gives
    // a handle first and fails it later.
    EXPECT_EQ(0u, Play(kMissing)) << "and a missing one fails at once";
}

} // namespace cache_animation_loader_test
