// The particle descriptions: the system description (data type 30), its emitter descriptions
// and their keyframes. The particle run-time (engine/client/render/particle) reads these
// records as they are. Each record has a class description (its fields in stored order, the
// property ids of the fields the properties reach, the text forms), and the stored form is a
// walk over it.
//
// Stored form (all words little-endian; a waveform in its own archive form, a vector as its
// three waveforms x, y, z):
//   keyframe  Time, Flags, ScaleX, ScaleY, Color (one packed word), Mass, ControllerType,
//             PhysicsFlags, Points (a 4-byte count, then three floats per point), Position.
//   emitter   Origin, OriginOffset, PivotOrigin, Shape, ParticleShape, BirthRate, Velocity,
//             Direction, EmissionLimit, Lifespan, Scale, MinSpread, MaxSpread, ParticleScale,
//             Rotation, MaxParticles, Exploding, LockWorldSpaceRotation, Streak,
//             WorldRotation, RotationVelocity, BlastCount, StartTime, TimeLimit,
//             EmissionDistance, ParticleSnap, Inclusive, Active, FadeIn, FadeOut,
//             Constraints (three bytes), NumUFrames, NumVFrames, FramesPerSec,
//             RandomizeStartFrame, Keyframes (a variable-length count, then each keyframe),
//             EntityHoldingLocation, BoneType, StickToBones, VelocityFacing, Name.
//   system    TimeStep, FastForward, PhysicsDuration, WorldSpace, ForceDraw, UsesVideoPost,
//             DrawReflection, UseLighting, InheritOpacity, StartFade, StopFade, ScaleType,
//             Emitters (a variable-length count, then each emitter), HasValidBoundingBox,
//             BoundingBoxMin, BoundingBoxMax, SortingPriority, CanBeShared, Material, and the
//             id of the resolved material (the same id, or 0).
// Reading refuses (E_FAIL in the archive) a time step, fast-forward or physics duration the
// setters refuse, a bool or constraint byte other than 0 or 1, a non-finite box corner or
// path point, and a count that cannot fit in the bytes left; a list whose element fails is
// left empty.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/gametime/Waveform.h"

class Archive;
class ReflectedClass;

// One keyframe of an emitter. The run-time reads ControllerType as the particle's motion
// from Time on (1 path follow, 2 ballistic, 3 path step, 4 stepped simulation, 5 waveform
// offset; other values leave the particle still), Points as the path of a path keyframe
// (in the system's local frame), and Mass as the factor of the forces on the particle,
// blended towards the next keyframe's.
struct PEKeyframeDesc {
    float Time = 0.0f;
    // Which of the keyframe's values the run-time applies (bits 0x2, 0x4 and 0x8 are looked
    // ahead for).
    std::uint32_t Flags = 0x7F0;
    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
    ::Color Color{1.0f, 1.0f, 1.0f, 1.0f};
    float Mass = 1.0f;
    std::uint32_t ControllerType = 2;
    std::uint32_t PhysicsFlags = 1;
    std::array<Waveform, 3> Position{Waveform::WaveformConstant(0.0f), Waveform::WaveformConstant(0.0f),
                                     Waveform::WaveformConstant(0.0f)};
    std::vector<Vec3> Points;

    // Its fields in stored order, with their text forms; the stored form is a walk over it.
    static const ReflectedClass* GetClassDescription();
    void Serialize(Archive& archive);
};

struct PEmitterDesc {
    bool Active = true;
    std::vector<PEKeyframeDesc> Keyframes;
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
    std::array<Waveform, 3> OriginOffset{Waveform::WaveformConstant(0.0f), Waveform::WaveformConstant(0.0f),
                                         Waveform::WaveformConstant(0.0f)};
    Waveform ParticleSnap = Waveform::WaveformConstant(0.0f);
    Waveform Lifespan = Waveform::WaveformConstant(1.0f);
    std::int32_t ParticleShape = 2;
    std::uint32_t EntityHoldingLocation = 0;
    std::uint32_t BoneType = 0;
    float StartTime = 0.0f;
    float TimeLimit = 0.0f;
    // Stored as whole numbers; the run-time counts with them as floats.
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
    // The name a particle effect's emitter slot binds this description by.
    RefString Name;

    // The emitter's reciprocal birth rate (seconds between bursts as a rate): 1 / BirthRate,
    // 0 for 0, both ways.
    float GetBirthRateReciprocal() const;
    void SetBirthRateReciprocal(float value);
    // The two counts as the whole numbers they are stored as.
    std::uint32_t GetEmissionLimitCount() const;
    void SetEmissionLimitCount(std::uint32_t value);
    std::uint32_t GetBlastCountWhole() const;
    void SetBlastCountWhole(std::uint32_t value);

    // The 66 fields (the vectors and constraint flags followed by their unnamed component
    // properties), with their property ids and text forms.
    static const ReflectedClass* GetClassDescription();
    void Serialize(Archive& archive);
};

struct PSDesc {
    static constexpr std::uint32_t kDataType = 30;
    // The emitters a description may name; a larger count is refused as malformed.
    static constexpr std::uint32_t kMaxEmitters = 64;
    // Points a keyframe path may hold.
    static constexpr std::uint32_t kMaxPathPoints = 4096;

    std::uint32_t dataType = kDataType;
    bool WorldSpace = false;
    bool ForceDraw = false;
    bool UseLighting = false;
    bool UsesVideoPost = false;
    bool DrawReflection = false;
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
    // The id stored in the last word: the material the holder resolved (it keeps the object).
    std::uint32_t ResolvedMaterial = 0;

    // Each refuses (false, value unchanged) what the stored form may not carry: a time step
    // below 0 or of at most 0.0002 seconds, a negative fast-forward or physics duration.
    bool SetTimeStep(float value);
    bool SetFastForward(float value);
    bool SetPhysicsDuration(float value);
    // The time step as steps per second (property 681): 1 / TimeStep, 0 for a step of 0.
    // Setting it refuses 0 and otherwise sets the step to 1 / value unchecked.
    float GetStepRate() const;
    bool SetStepRate(float value);
    // How long the system runs, in seconds; -1 for one that runs until stopped (a physics
    // duration, or an emitter without an emission or time limit).
    float GetDuration() const;

    // The 21 fields with their property ids and text forms (the emitters have no text form,
    // each "Emitter" child of a text description is reported).
    static const ReflectedClass* GetClassDescription();

    // The stored form above. resolvedMaterial is the id of the material the holder resolved
    // (written in the last word); reading gives back the id found there.
    void Serialize(Archive& archive, std::uint32_t& resolvedMaterial);
};
