// The database cache, registered types and script timer queue the component benchmarks run
// on, made once per program; objects are made resident by adoption.
#pragma once

#include <memory>
#include <string>

#include "engine/client/render/mesh/MeshTypes.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/desc/AnimationMotionData.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

namespace componentbench {

// Prepares the type cache that adopted bench objects live in, and builds small skeletons and
// animations to put there. The world is made by a function-local static, so the first call does
// the setup and later calls find it done. Call this before the builders, because adoption looks up
// the cache by the object's data type. The builders hand back plain pointers to objects that stay
// resident under the given ID.
inline void EnsureWorld()
{
    static dbtest::MemoryFileStore store;
    static dbtest::TestDBCache* cache = [] {
        dbtest::EnsureEngineRegistry();
        auto* made = new dbtest::TestDBCache(store);
        RegisterSkeletonDescType();
        RegisterAnimationMotionDataType();
        RegisterMeshTypes();
        CreateScriptTimerQueue();
        return made;
    }();
    (void)cache;
}

template <class T> T* Adopt(DID did, T* object)
{
    // The ID goes in before the cache receives the object, so it is adopted under the ID that
    // later lookups use.
    object->SetDID(did);
    GetTypeCacheOf(object->GetDataType())->Adopt(object);
    return object; // the program keeps this reference
}

inline SkeletonDesc* AddSetup(DID did, std::uint32_t bones)
{
    animkit::Skeleton skeleton;
    for (std::uint32_t i = 0; i < bones; ++i) {
        skeleton.bones.push_back({"bone" + std::to_string(i), false});
        // The bones form a single chain: bone 0 gets parent -1 and is the root, bone 1 gets 0, and
        // bone 59 gets 58.
        skeleton.parentIndices.push_back(static_cast<std::int16_t>(static_cast<int>(i) - 1));
        animkit::QsTransform reference;
        reference.translation = {0.0f, i == 0 ? 0.0f : 0.1f, 0.0f, 0.0f};
        skeleton.referencePose.push_back(reference);
    }
    auto* setup = new SkeletonDesc();
    setup->SetSkeleton(&skeleton);
    return Adopt(did, setup);
}

// An animation of the given tracks with ten frames, every bone turning a little.
inline AnimationMotionData* AddAnimation(DID did, std::uint32_t tracks, float duration)
{
    auto* data = new AnimationMotionData();
    data->duration = duration;
    data->animation = std::make_unique<animkit::InterleavedAnimation>();
    data->animation->duration = duration;
    data->animation->transformTracks = tracks;
    // Frames are the outer loop, so track t of frame f lies at f * tracks + t. With 60 tracks,
    // frame 2 of track 5 is entry 125.
    for (int frame = 0; frame < 10; ++frame)
        for (std::uint32_t t = 0; t < tracks; ++t) {
            animkit::QsTransform transform;
            const float angle = 0.05f * static_cast<float>(frame) + 0.01f * static_cast<float>(t);
            // Sine and cosine of half the angle give a unit quaternion about z.
            transform.rotation = {0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)};
            transform.translation = {0.0f, t == 0 ? 0.0f : 0.1f, 0.0f, 0.0f};
            data->animation->transforms.push_back(transform);
        }
    return Adopt(did, data);
}

} // namespace componentbench
