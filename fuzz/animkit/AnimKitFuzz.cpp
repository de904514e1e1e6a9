// The animation kit's stored forms: skeletons, root-motion reference frames and interleaved
// animations. The first byte chooses the form (modulo 3); the rest is the blob. What reads is
// then used as the playing side uses it: a skeleton's reference pose is taken to model space,
// an animation is bound to a skeleton of its track count, stepped and sampled, a reference
// frame is asked for the motion over and past its duration.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/FuzzTarget.h"
#include "platform/animkit/AnimKit.h"
#include "platform/animkit/AnimatedSkeleton.h"

extern "C" int QORIN_FUZZ_ENTRY(animkit)(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t* blob = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 3) {
    case 0: {
        animkit::Skeleton skeleton;
        if (!animkit::ReadSkeleton(blob, length, skeleton)) break;
        if (skeleton.referencePose.size() < skeleton.BoneCount()) break;
        std::vector<animkit::QsTransform> model(skeleton.BoneCount());
        animkit::ModelFromLocal(skeleton, skeleton.referencePose.data(), model.data());
        break;
    }
    case 1: {
        animkit::AnimatedReferenceFrame frame;
        if (!animkit::ReadReferenceFrame(blob, length, frame)) break;
        (void)frame.GetDeltaReferenceFrame(0.0f, frame.duration, 2);
        (void)frame.GetDeltaReferenceFrame(frame.duration * 2.0f, -1.0f, -3);
        break;
    }
    default: {
        animkit::InterleavedAnimation animation;
        if (!animkit::ReadInterleavedAnimation(blob, length, animation)) break;
        if (animation.transformTracks > 256) break;
        animkit::Skeleton skeleton;
        for (std::uint32_t i = 0; i < animation.transformTracks; ++i) {
            skeleton.bones.push_back({});
            skeleton.parentIndices.push_back(static_cast<std::int16_t>(static_cast<int>(i) - 1));
            skeleton.referencePose.push_back({});
        }
        const animkit::AnimationBinding binding = animkit::MakeIdentityBinding(animation);
        animkit::DefaultAnimationControl control(binding, 2, true, animation.transformTracks);
        animkit::AnimatedSkeleton animated(skeleton);
        animated.AddControl(&control);
        std::vector<animkit::QsTransform> pose(skeleton.BoneCount());
        for (float step : {0.0f, 0.3f, 1.7f, -0.4f}) {
            control.Step(step);
            animated.SampleAndCombine(pose.data());
        }
        break;
    }
    }
    return 0;
}
