// The animation kit: skeletons, their poses and root-motion reference frames, with the
// stored forms in which the data archives carry them.
//
// The kit is pure computation with no device behind it, so the one back end serves windowed
// and headless runs alike. Quaternions inside the kit are (x, y, z, w); callers convert at
// the boundary. Kit objects travel as opaque blobs inside the archives (a 32-bit length, then
// the bytes); the readers here parse such a blob and answer false for one that does not
// parse, leaving the output empty: they never read past the blob and check every count
// against the bytes left before allocating.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace animkit {

// Translation, rotation (x, y, z, w) and scale, four floats each (the fourth translation and
// scale components are padding).
struct QsTransform {
    std::array<float, 4> translation{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> scale{1.0f, 1.0f, 1.0f, 0.0f};
};

struct Bone {
    std::string name;
    bool lockTranslation = false;
};

// Bones come parents first: every parent index is -1 or below the bone's own index.
struct Skeleton {
    std::string name;
    std::vector<Bone> bones;
    std::vector<std::int16_t> parentIndices;
    std::vector<QsTransform> referencePose;

    std::size_t BoneCount() const noexcept { return bones.size(); }
};

bool ReadSkeleton(const std::uint8_t* data, std::size_t size, Skeleton& out);
std::vector<std::uint8_t> WriteSkeleton(const Skeleton& skeleton);

// a then b: b's translation rotated by a and added to a's, rotations and scales multiplied.
QsTransform Multiply(const QsTransform& a, const QsTransform& b);
// The model-space pose from the local pose (one transform per bone) and the parents.
void ModelFromLocal(const Skeleton& skeleton, const QsTransform* local, QsTransform* model);
// 1/x by three Newton steps from the estimate 0x7F000000 minus the float's bit pattern.
float ReciprocalNewton(float x) noexcept;
// Translation: the negated translation rotated by the inverse rotation; rotation: the
// conjugate; scale: the component-wise reciprocal, the fourth component 0.
QsTransform Inverse(const QsTransform& t) noexcept;

// Root motion: samples (x, y, z, angle about the up axis z) spread evenly over the duration.
struct AnimatedReferenceFrame {
    float duration = 0.0f;
    std::vector<std::array<float, 4>> samples;

    // Whether every component of every sample lies within tolerance of 0.
    bool IsZero(float tolerance) const noexcept;
    // The motion from time a to time b, plus `loops` whole animations.
    QsTransform GetDeltaReferenceFrame(float a, float b, std::int32_t loops) const;

private:
    QsTransform FrameAt(float time) const;
};

bool ReadReferenceFrame(const std::uint8_t* data, std::size_t size, AnimatedReferenceFrame& out);
std::vector<std::uint8_t> WriteReferenceFrame(const AnimatedReferenceFrame& frame);

// An interleaved uncompressed animation: duration, track counts and the frames of
// transforms (per frame one QsTransform per transform track) and floats.
struct InterleavedAnimation {
    float duration = 0.0f;
    std::uint32_t transformTracks = 0;
    std::uint32_t floatTracks = 0;
    std::vector<QsTransform> transforms;
    std::vector<float> floats;
};

bool ReadInterleavedAnimation(const std::uint8_t* data, std::size_t size, InterleavedAnimation& out);
std::vector<std::uint8_t> WriteInterleavedAnimation(const InterleavedAnimation& animation);

} // namespace animkit
