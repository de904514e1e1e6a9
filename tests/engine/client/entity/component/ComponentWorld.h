// A fixture for the model and animation components: a database cache over an in-memory store
// into which tests hand objects built in code (setups, animations, meshes, descriptions), the
// script timer queue whose time the components run on, and an empty shared component table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log/CapturingLogSink.h"
#include "core/log/Diagnostic.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/desc/AnimationMotionData.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

namespace componenttest {

// Catches the data-channel reports of one test.
class ReportCapture {
public:
    ReportCapture() : m_sink(new testsupport::CapturingLogSink())
    {
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        LogAddSink(kLogChannelDataMessages, m_sink.get());
    }
    ~ReportCapture() { LogSystem::Destroy(); }
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    std::vector<std::string> Texts() const { return m_sink->Texts(); }
    std::size_t Count(const std::string& text) const
    {
        std::size_t n = 0;
        for (const std::string& line : Texts())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    bool Has(const std::string& text) const { return Count(text) != 0; }

private:
    testsupport::SinkRef<testsupport::CapturingLogSink> m_sink;
};

class ComponentWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterSkeletonDescType());
        ASSERT_TRUE(RegisterAnimationMotionDataType());
        SharedComponentObjects::ResetForTesting();
        CreateScriptTimerQueue();
    }
    void TearDown() override
    {
        SetAnimationDataLoader(nullptr);
        for (DBObject* object : held)
            object->Release();
        held.clear();
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
        DestroyScriptTimerQueue();
        SharedComponentObjects::ResetForTesting();
    }

    // Makes the object resident under did (the fixture keeps a reference until tear-down).
    template <class T> T* Adopt(DID did, T* object)
    {
        object->SetDID(did);
        DBTypeCache* typeCache = GetTypeCacheOf(object->GetDataType());
        EXPECT_NE(nullptr, typeCache);
        if (typeCache != nullptr) {
            EXPECT_TRUE(typeCache->Adopt(object));
        }
        held.push_back(object);
        return object;
    }
    // A chain of bones, each one unit above its parent.
    SkeletonDesc* AddSetup(DID did, std::uint32_t bones)
    {
        animkit::Skeleton skeleton;
        for (std::uint32_t i = 0; i < bones; ++i) {
            skeleton.bones.push_back({"bone" + std::to_string(i), false});
            skeleton.parentIndices.push_back(static_cast<std::int16_t>(i == 0 ? -1 : static_cast<int>(i) - 1));
            animkit::QsTransform reference;
            if (i != 0) reference.translation = {0.0f, 1.0f, 0.0f, 0.0f};
            skeleton.referencePose.push_back(reference);
        }
        auto* setup = new SkeletonDesc();
        setup->SetSkeleton(&skeleton);
        return Adopt(did, setup);
    }
    // An animation of the given tracks whose bone 0 moves from x 0 to x 1 over the duration.
    AnimationMotionData* AddAnimation(DID did, std::uint32_t tracks, float duration)
    {
        auto* data = new AnimationMotionData();
        data->duration = duration;
        data->animation = std::make_unique<animkit::InterleavedAnimation>();
        data->animation->duration = duration;
        data->animation->transformTracks = tracks;
        for (int frame = 0; frame < 2; ++frame)
            for (std::uint32_t t = 0; t < tracks; ++t) {
                animkit::QsTransform transform;
                if (t == 0) transform.translation = {static_cast<float>(frame), 0.0f, 0.0f, 0.0f};
                data->animation->transforms.push_back(transform);
            }
        return Adopt(did, data);
    }
    static void AdvanceTo(double time) { GetScriptTimerQueue()->Advance(time); }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    std::vector<DBObject*> held;
};

// A reference-counted animation listener that records what it was told.
class RecordingAnimationListener : public AnimationListener {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++refs); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(--refs); }
    void PlayResult(AnimationHandle handle, bool success) override { results.push_back({handle, success}); }
    void Ended(AnimationHandle handle) override { ended.push_back(handle); }

    int refs = 1;
    std::vector<std::pair<AnimationHandle, bool>> results;
    std::vector<AnimationHandle> ended;
};

// A loader whose requests complete when the test says so.
class ScriptedAnimationLoader : public AnimationDataLoader {
public:
    struct Open {
        std::uint32_t id;
        DID animation;
        CAnimationLayer* layer;
        AnimationHandle cookie;
    };
    std::uint32_t Request(DID animation, CAnimationLayer* layer, AnimationHandle cookie) override
    {
        requests.push_back({++next, animation, layer, cookie});
        return next;
    }
    void Cancel(std::uint32_t request) override { cancelled.push_back(request); }
    // Completes the oldest open request with the status.
    void Complete(std::uint32_t status = 0)
    {
        const Open request = requests.front();
        requests.erase(requests.begin());
        request.layer->OnAnimationLoaded(request.id, status, request.cookie);
    }

    std::vector<Open> requests;
    std::vector<std::uint32_t> cancelled;
    std::uint32_t next = 0;
};

} // namespace componenttest
