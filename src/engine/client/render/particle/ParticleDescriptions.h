// The parts of the particle descriptions (system description, data type 30, and its emitter
// descriptions) that the particle records, motions and system queries read. The loading
// and text forms of these descriptions belong to the visual-effects unit, which extends
// these records; the fields here keep their description names.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/gametime/Waveform.h"

// An entry of an emitter description's Keyframes. Motion kinds: 1 path follow, 2 ballistic,
// 3 path step, 4 stepped simulation, 5 waveform offset; other values leave the particle still.
struct ParticleKeyframe {
    float startTime = 0.0f;
    float weight = 1.0f;
    std::int32_t motionKind = 0;
};

// A path of a path keyframe, in the system's local frame.
struct ParticlePath {
    std::vector<Vec3> points;
    std::uint16_t Count() const { return static_cast<std::uint16_t>(points.size()); }
};

struct PEmitterDesc {
    bool Active = true;
    std::vector<ParticleKeyframe> Keyframes;
    bool RandomizeStartFrame = false;
    bool VelocityFacing = false;
    bool LockWorldSpaceRotation = false;
    Waveform Streak = Waveform::WaveformConstant(0.0f);
    Waveform ParticleScale = Waveform::WaveformConstant(1.0f);
    std::array<Waveform, 3> WorldRotation{Waveform::WaveformConstant(0.0f), Waveform::WaveformConstant(0.0f),
                                          Waveform::WaveformConstant(0.0f)};
    std::array<Waveform, 3> Rotation{Waveform::WaveformConstant(0.0f), Waveform::WaveformConstant(0.0f),
                                     Waveform::WaveformConstant(0.0f)};
    std::array<Waveform, 3> RotationVelocity{Waveform::WaveformConstant(0.0f), Waveform::WaveformConstant(0.0f),
                                             Waveform::WaveformConstant(0.0f)};
    std::array<Waveform, 3> PivotOrigin{Waveform::WaveformConstant(0.0f), Waveform::WaveformConstant(0.0f),
                                        Waveform::WaveformConstant(0.0f)};
    Waveform ParticleSnap = Waveform::WaveformConstant(0.0f);
    Waveform Lifespan = Waveform::WaveformConstant(1.0f);
    std::int32_t ParticleShape = 2;
    std::uint32_t EntityHoldingLocation = 0;
    std::uint32_t BoneType = 0;
    float StartTime = 0.0f;
    float TimeLimit = 0.0f;
    float EmissionLimit = 0.0f;
    float BirthRate = 0.0f;
    float BlastCount = 1.0f;
    // Units the emitter travels between bursts (0: no emission by distance).
    float EmissionDistance = 0.0f;
    std::array<std::uint8_t, 3> Constraints{0, 0, 0};
    std::uint32_t MaxParticles = 100;
    // The emitter's fade: in over FadeIn seconds, out from FadeOut to TimeLimit.
    float FadeIn = 0.0f;
    float FadeOut = 0.0f;
    // Texture frames: NumUFrames × NumVFrames, FramesPerSec through v, then u.
    std::int32_t NumUFrames = 1;
    std::int32_t NumVFrames = 1;
    std::int32_t FramesPerSec = 0;
    // 1 line (along Direction, up to Scale long), 2 circle, 3 sphere, 4 point, 5 square; any
    // other value emits at the emitter.
    std::int32_t Shape = 4;
    bool Inclusive = false;
    // Particles fly out from the emitter's centre (a random direction for a point emitter)
    // instead of along Direction.
    bool Exploding = false;
    // The bone or holding location transform is applied when drawing, not at birth.
    bool StickToBones = false;
    // Added to every particle's birth offset, in the emitter's axes.
    std::array<Waveform, 3> Origin{Waveform::WaveformConstant(0.0f), Waveform::WaveformConstant(0.0f),
                                   Waveform::WaveformConstant(0.0f)};
    Waveform Scale = Waveform::WaveformConstant(1.0f);
    Waveform Velocity = Waveform::WaveformConstant(0.0f);
    // Degrees the emission direction is tilted by, at random between the two.
    Waveform MinSpread = Waveform::WaveformConstant(0.0f);
    Waveform MaxSpread = Waveform::WaveformConstant(0.0f);
    std::array<Waveform, 3> Direction{Waveform::WaveformConstant(0.0f), Waveform::WaveformConstant(0.0f),
                                      Waveform::WaveformConstant(1.0f)};
};

struct PSDesc {
    static constexpr std::uint32_t kDataType = 30;
    std::uint32_t dataType = kDataType;
    bool WorldSpace = false;
    bool UseLighting = false;
    bool UsesVideoPost = false;
    bool InheritOpacity = false;
    bool CanBeShared = false;
    bool HasValidBoundingBox = false;
    Vec3 BoundingBoxMin;
    Vec3 BoundingBoxMax;
    std::int32_t SortingPriority = 0;
    float FastForward = 0.0f;
    float TimeStep = 0.05f;
    // Seconds after the start past which nothing is emitted, moved or aged (0: never).
    float PhysicsDuration = 0.0f;
    // Distances from the camera: full opacity up to StartFade, none beyond StopFade.
    float StartFade = 40.0f;
    float StopFade = 60.0f;
    // 1: the placement's scale scales the drawn particles.
    std::int32_t ScaleType = 1;
    // The material instance (data type 54) the particles are drawn with; 0 draws nothing.
    std::uint32_t Material = 0;
    std::vector<PEmitterDesc> Emitters;
};
