// AnimationMotionData: the database object (data type 15) holding the root motion of one
// animation, which the animation code asks for the motion between two times and for whole
// loops. An animation whose motion is zero everywhere keeps no reference frame and answers
// the identity.
//
// In the client's process mode (bit 0 of the process mode word) reading needs the "ANAS"
// version 4 and the "HVKO" version 2 (else E_FAIL before anything is read) and also carries
// the uncompressed animation and the track weights; the weight count is checked against the
// bytes left, and a read that fails midway keeps no weights.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/geometry/Frame.h"
#include "platform/animkit/AnimKit.h"

class Archive;

class AnimationMotionData : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 15;
    static constexpr std::uint32_t kAnimationTag = 0x414E4153; // "ANAS"
    static constexpr std::uint32_t kKitTag = 0x48564B4F;       // "HVKO"
    static constexpr float kZeroTolerance = 0.001f;
    static constexpr std::int32_t kMaxLoops = 10;

    AnimationMotionData() = default;

    // --- DBObject ----------------------------------------------------------------------------
    void Serialize(Archive& archive) override;
    bool CopyTo(DBObject& target) const override;
    void Reset() override { Clear(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new AnimationMotionData(); }

    void Clear();
    bool HasMotion() const noexcept { return referenceFrame != nullptr; }
    // The motion from start to start + length, both ends clamped to the animation.
    void GetMotion(float start, float length, Frame& out) const;
    // The motion of n whole loops (n clamped to [-10, 10]; negative runs backwards).
    void GetLoopMotion(std::int32_t loops, Frame& out) const;
    float GetTrackWeight(std::uint32_t index) const noexcept;

    std::int32_t serializedSize = 0;
    float duration = -1.0f;
    std::int32_t value = 0;
    std::unique_ptr<animkit::AnimatedReferenceFrame> referenceFrame;
    std::unique_ptr<animkit::InterleavedAnimation> animation;
    std::vector<float> trackWeights;
};

// Files the data-type-15 object cache (the first registration wins).
bool RegisterAnimationMotionDataType();
