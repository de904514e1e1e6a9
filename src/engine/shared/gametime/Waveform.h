// Waveform: a scalar that varies with time (a constant, a drift, periodic and noise waves,
// a looping frame counter or a key-framed curve), evaluated every frame by effects,
// particles, lights and cameras. WaveformVector3 is three of them, described to the
// reflection system.
//
// Guarantees:
//   - every computation is in 32-bit floats, rounded after each step, so values are the same
//     on every build;
//   - the gradient-noise tables come from a private copy of the C runtime's rand() sequence
//     seeded with 0; Noise waves draw from the process-wide generator (main thread);
//   - a key-framed waveform with no positive duration evaluates at the end of its curve
//     (100 %), never NaN;
//   - readers of outside data (text nodes, archives) report what is wrong and never trust
//     a key-frame count beyond the bytes left.
// Evaluate updates the key-frame state (start time, last value): one waveform belongs to one
// thread at a time.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"

class Archive;
class PFileNode;
class ReflectedClass;
class ReflectedField;

struct WaveformKeyFrame {
    float time = 0.0f; // percent of the duration, 0 to 100
    float value = 0.0f;
    bool operator==(const WaveformKeyFrame&) const = default;
};

class Waveform {
public:
    enum Type : std::int32_t {
        None = 1,
        Speed = 2,
        Noise = 3,
        Sine = 4,
        Square = 5,
        Bounce = 6,
        Perlin = 7,
        Fractal = 8,
        FrameLoop = 9,
        Keyframe = 10,
    };

    Waveform() { Reset(); }
    Waveform(const Waveform& other) { Assign(other); }
    Waveform& operator=(const Waveform& other)
    {
        if (this != &other) Assign(other);
        return *this;
    }
    static Waveform WaveformConstant(float base);

    void Reset();
    void SetType(std::int32_t type);
    void Set(std::int32_t type, float base, float amplitude, float phase, float frequency);
    void ReleaseKeyframes();
    void Assign(const Waveform& source);

    // The value at `time` (seconds); phaseOffset is added to the phase (units of π).
    float Evaluate(float phaseOffset, double time);
    // The value at `time` with no phase offset.
    float ValueAt(double time) { return Evaluate(0.0f, time); }
    bool GetMaxValue(float& out) const;
    void GetTypeName(RefString& out) const;
    static const char* TypeName(std::int32_t type);
    void ToString(RefString& out) const;
    RefString ToString() const
    {
        RefString s;
        ToString(s);
        return s;
    }

    bool ReadText(PFileNode* node);
    void WriteText(PFileNode* node) const;
    void Serialize(Archive& archive);

    // Key frames (type Keyframe only).
    bool AddKeyFrame(float time, float value);
    const Buffer<WaveformKeyFrame>& GetKeyFrames() const { return m_keyFrames; }

    std::int32_t type = None;
    float base = 0.0f;
    float baseVelocity = 0.0f;
    float amplitude = 1.0f;
    float amplitudeVelocity = 0.0f;
    float phase = 0.0f;
    float phaseVelocity = 0.0f;
    float frequency = 1.0f;
    float frequencyVelocity = 0.0f;
    float roughness = 0.0f;
    float roughnessVelocity = 0.0f;
    float startTime = -1.0f;
    float lastValue = 0.0f;
    float duration = 1.0f;
    bool looping = true;

private:
    float EvaluateKeyframes(float now);
    // atEnd: a key exactly at the percentage counts as the upper neighbour (the limit from below).
    float CurveAt(float percent, bool atEnd) const;

    Buffer<WaveformKeyFrame> m_keyFrames;
};

// One-dimensional gradient noise (Perlin's reference implementation, offset by 10000).
float PerlinNoise1D(float x);
// Fractional Brownian motion over PerlinNoise1D.
float FractalNoise1D(float x, float h, float lacunarity, float octaves);

// ---- Reflection adapters of Waveform members ----------------------------------------------

// Value kind code of a Waveform member.
inline constexpr std::uint32_t kReflectKindWaveform = 16;
// Serializer, node reader (first child of the field's node) and node writer (a new child of
// the field's node).
void SerializeElementWaveform(void* object, void* value, Archive& archive, void* handlerObject,
                              const std::uint8_t* handlerData);
bool ReadWaveformNode(void* object, void* value, PFileNode* node, void* handlerObject, const std::uint8_t* handlerData);
bool WriteWaveformNode(void* object, const void* value, PFileNode* node);
bool TransferFieldWaveform(void* object, Archive& archive, const ReflectedField& field,
                           void (*serializer)(void*, void*, Archive&, void*, const std::uint8_t*));
bool GetFieldWaveform(void* object, PFileNode* node, const ReflectedField& field,
                      bool (*writer)(void*, const void*, PFileNode*));
bool SetFieldWaveform(void* object, PFileNode* node, const ReflectedField& field,
                      bool (*reader)(void*, void*, PFileNode*, void*, const std::uint8_t*));

// ---- Console text form ----------------------------------------------------------------------

// Hands the console the text form of waveform variables and members: printed as ToString
// prints, set to a constant of the given base. Called from the start-up list.
void RegisterWaveformConsoleText();

class WaveformVector3 {
public:
    Waveform x;
    Waveform y;
    Waveform z;

    // The "WaveformVector3" description: fields "x", "y", "z".
    static ReflectedClass* GetReflectedClass();
    // Every serialised member through its access function; the first failure records
    // E_FAIL and ends the walk.
    void Serialize(Archive& archive);
};
