/*
 * Computes time-varying scalars and carries them between memory, text nodes, archives, the console
 * and the reflection system. Evaluate wraps the time, then either computes the selected wave from
 * numbers drifted by their velocities, or hands over to the key-frame path, which keeps its start
 * time and last value in the object between calls. The type decides which fields count, so the
 * readers and Assign settle it through SetType before they fill the rest. Perlin and Fractal waves
 * share gradient tables that are built once, on first use. Text and archive hold the ten wave
 * numbers in different orders, so a new number needs its place in both readers and both writers.
 */
#include "engine/shared/gametime/Waveform.h"

#include <cmath>
#include <cstring>

#include "core/console/ConsoleValueText.h"
#include "core/math/FloatSerialize.h"
#include "core/math/MathConstants.h"
#include "core/pfile/PFileNode.h"
#include "core/pfile/PFileValue.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/position/ReflectedMemberIterator.h"
#include "engine/shared/random/Random.h"
#include "platform/crt/MsRand.h"
#include "platform/crt/Utf16.h"

namespace waveform_detail {

constexpr float kPi = 3.1415927f;
constexpr float kSmallestNormal = 1.1754944e-38f;

// Indexed by type - 1, because the enumeration starts at 1. ReadText matches these words and
// WriteText writes them, so changing one changes the text format as well as the printed name.
const char* const kTypeNames[] = {"None",   "Speed",  "Noise",   "Sine",      "Square",
                                  "Bounce", "Perlin", "Fractal", "FrameLoop", "Keyframe"};

// The time as the waves see it: wrapped into (-3600, 3600) so single precision keeps its
// resolution however long the client runs.
float WrapTime(double t)
{
    // fmod keeps the sign: 7300 becomes 100 and -7300 becomes -100. At a wrap the wrapped time
    // jumps back, which EvaluateKeyframes has to notice.
    if (t < -3600.0 || t > 3600.0) t = std::fmod(t, 3600.0);
    return static_cast<float>(t);
}

// A shuffled permutation of 0 to 255 and one gradient per lattice point. Both arrays repeat their
// first entries past 256, so an index a little beyond one period still lands on valid data.
struct PerlinTables {
    int permutation[514];
    float gradient[514];

    PerlinTables()
    {
        // The tables Perlin's reference code builds after srand(0), from our own copy of
        // that generator.
        platform::MsRand rng(0);
        // Gradients and shuffle draw from one random stream, so the order of the draws is part of
        // the result: moving a call or merging the loops would change every noise value. A draw
        // with remainder 0 gives gradient -1, one with remainder 511 gives 255/256.
        for (int i = 0; i < 256; ++i) {
            permutation[i] = i;
            gradient[i] = static_cast<float>((rng.Next() % 512) - 256) / 256.0f;
        }
        // Swaps each entry with one drawn from the whole table, so the array stays a permutation
        // of 0 to 255.
        for (int i = 255; i > 0; --i) {
            const int j = rng.Next() % 256;
            const int k = permutation[i];
            permutation[i] = permutation[j];
            permutation[j] = k;
        }
        // Must run upwards: steps 256 and 257 read entries 256 and 257, which steps 0 and 1 have
        // just written.
        for (int i = 0; i < 258; ++i) {
            permutation[256 + i] = permutation[i];
            gradient[256 + i] = gradient[i];
        }
    }
};

// The function-local static is built by the first caller, and the language makes that
// initialisation thread-safe; afterwards the tables are only read.
const PerlinTables& Tables()
{
    static const PerlinTables tables;
    return tables;
}

// Octave weights kept between calls to spare a pow per octave. `count` is the number of filled
// entries; the highest index in use is 62, since FractalNoise1D caps the whole octaves there.
struct FractalCache {
    bool built = false;
    float h = 0.0f;
    int count = 0;
    float exponent[64] = {};
};

// Reads a node as a float, converting other value kinds and storing the converted number back, so
// reading can modify the node. A null node simply fails, which lets callers pass the result of
// GetChild unchecked. `out` is written only on success, so a failed read leaves the caller's
// default in place.
bool ReadNodeFloat(PFileNode* node, float& out)
{
    if (node == nullptr) return false;
    if (node->GetKind() == kPFileFloat) {
        out = static_cast<const FloatValue*>(node->GetValue())->Get();
        return true;
    }
    FloatValue converted;
    if (!converted.AssignFrom(*node->GetValue())) return false;
    node->SetValue(converted); // later reads take the number directly
    out = converted.Get();
    return true;
}

// Adds one number as the next child. The text form is positional, so the order of these calls
// decides what each number means to ReadText.
bool AppendFloatChild(PFileNode* node, float value)
{
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    child->EmplaceValue<FloatValue>(value);
    return true;
}

} // namespace waveform_detail

using namespace waveform_detail;

// Blends the slopes of the two lattice points around x. The result is 0 at whole positions, where
// r and w are both 0, and it repeats every 256 units.
float PerlinNoise1D(float x)
{
    const PerlinTables& t = Tables();
    // The offset keeps s positive for x above -10000, where truncation equals rounding down. For x
    // = 0.5, s is 10000.5, i is 10000, the lattice points are 16 and 17, and r is 0.5.
    const float s = x + 10000.0f;
    // Data can push the argument beyond the int range (or to NaN), where truncation is
    // undefined; the lattice has no gradient there, so the noise is 0.
    if (!(s > -2147483648.0f && s < 2147483648.0f)) return 0.0f;
    const int i = static_cast<int>(s);
    const float r = s - static_cast<float>(i);
    const float u = r * t.gradient[t.permutation[i & 255]];
    const float v = (r - 1.0f) * t.gradient[t.permutation[(i + 1) & 255]];
    // Smoothstep weight: 0 at r = 0, 0.5 at r = 0.5, 1 at r = 1, with zero slope at both ends, so
    // neighbouring cells join without a kink.
    const float w = r * r * (3.0f - 2.0f * r);
    return u + w * (v - u);
}

// Sums octaves of noise, each at `lacunarity` times the previous frequency and weighted by
// frequency to the power -h. With lacunarity 2 and h = 1 the weights are 1, 0.5, 0.25 and so on;
// with h = 0 every octave counts fully.
float FractalNoise1D(float x, float h, float lacunarity, float octaves)
{
    // One cache per thread, so no lock is needed. Calls that alternate between different h values
    // refill it each time.
    thread_local FractalCache cache;
    int whole = static_cast<int>(octaves);
    if (whole < 0) whole = 0;
    // Keeps index `whole`, used by the fractional octave, inside the 64 entries.
    if (whole > 62) whole = 62;
    // A request for fewer octaves with the same h reuses the longer table.
    if (!cache.built || cache.h != h || cache.count < whole + 1) {
        float frequency = 1.0f;
        // Fills one entry more than the whole octaves, because the fractional octave below reads
        // exponent[whole].
        for (int k = 0; k <= whole; ++k) {
            cache.exponent[k] = static_cast<float>(std::pow(static_cast<double>(frequency), static_cast<double>(-h)));
            frequency *= lacunarity;
        }
        cache.built = true;
        cache.h = h;
        cache.count = whole + 1;
    }
    float value = 0.0f;
    for (int k = 0; k < whole; ++k) {
        value += PerlinNoise1D(x) * cache.exponent[k];
        x *= lacunarity;
    }
    // A fractional octave count fades in the next octave: 2.5 octaves give two full ones plus half
    // of the third. At exactly 6, as Evaluate passes, nothing is added here.
    const float remainder = octaves - static_cast<float>(whole);
    if (std::fabs(remainder) > mathconst::kTolerance) value += remainder * PerlinNoise1D(x) * cache.exponent[whole];
    return value;
}

Waveform Waveform::WaveformConstant(float value)
{
    Waveform w;
    w.base = value;
    return w;
}

// Leaves a constant 0 with unit amplitude, frequency and duration. A startTime of -1 means "not
// started": the next key-frame evaluation takes its own time as the start.
void Waveform::Reset()
{
    ReleaseKeyframes();
    type = None;
    base = 0.0f;
    baseVelocity = 0.0f;
    amplitude = 1.0f;
    amplitudeVelocity = 0.0f;
    phase = 0.0f;
    phaseVelocity = 0.0f;
    frequency = 1.0f;
    frequencyVelocity = 0.0f;
    roughness = 0.0f;
    roughnessVelocity = 0.0f;
    startTime = -1.0f;
    lastValue = 0.0f;
    duration = 1.0f;
    looping = true;
}

// Changes the type and restarts the curve, but keeps base, amplitude and the other numbers. Keys
// are dropped on entering or leaving Keyframe; setting Keyframe on a key-framed waveform keeps
// them.
void Waveform::SetType(std::int32_t newType)
{
    // Both tests compare with the old type, so they must come before the assignment below.
    if (type == Keyframe && newType != Keyframe) ReleaseKeyframes();
    if (newType == Keyframe && type != Keyframe) {
        m_keyFrames.Clear();
        looping = true;
    }
    type = newType;
    startTime = -1.0f;
    lastValue = 0.0f;
}

// Resets first, so velocities and roughness return to 0 and no key frames survive; a Keyframe
// waveform made this way still needs AddKeyFrame.
void Waveform::Set(std::int32_t newType, float newBase, float newAmplitude, float newPhase, float newFrequency)
{
    Reset();
    SetType(newType);
    base = newBase;
    amplitude = newAmplitude;
    phase = newPhase;
    frequency = newFrequency;
}

void Waveform::ReleaseKeyframes()
{
    m_keyFrames.Clear();
}

// Copies the running state too, so the copy continues the curve where the source stands. The
// source must be another object, since the keys are cleared before they are copied; operator=
// checks for this.
void Waveform::Assign(const Waveform& source)
{
    // Comes first because SetType resets startTime and lastValue and may turn looping on; the
    // assignments below then put the source's values over them.
    SetType(source.type);
    base = source.base;
    baseVelocity = source.baseVelocity;
    amplitude = source.amplitude;
    amplitudeVelocity = source.amplitudeVelocity;
    phase = source.phase;
    phaseVelocity = source.phaseVelocity;
    frequency = source.frequency;
    frequencyVelocity = source.frequencyVelocity;
    roughness = source.roughness;
    roughnessVelocity = source.roughnessVelocity;
    startTime = source.startTime;
    lastValue = source.lastValue;
    duration = source.duration;
    looping = source.looping;
    m_keyFrames.Clear();
    if (type == Keyframe) {
        for (const WaveformKeyFrame& k : source.m_keyFrames)
            m_keyFrames.Add(k);
    }
}

// Refuses keys unless the type is already Keyframe, so SetType comes first. Keys may arrive in any
// time order, because CurveAt searches all of them.
bool Waveform::AddKeyFrame(float time, float value)
{
    if (type != Keyframe) return false;
    return m_keyFrames.Add(WaveformKeyFrame{time, value});
}

// Constants return before any velocity is applied, and key-framed curves ignore the phase offset
// as well as all the wave numbers.
float Waveform::Evaluate(float phaseOffset, double time)
{
    if (type == None) return base;
    const float t = WrapTime(time);
    if (type == Keyframe) return EvaluateKeyframes(t);

    const float b = base + baseVelocity * t;
    const float a = amplitude + amplitudeVelocity * t;
    const float f = frequency + frequencyVelocity * t;
    const float r = roughness + roughnessVelocity * t;
    // Phase and offset are in units of π, but phaseVelocity and frequency are in radians per
    // second. With phase 0.5, frequency 2 and t = 1, theta is π/2 + 2.
    const float phi = kPi * (phase + phaseOffset) + phaseVelocity * t;
    const float theta = phi + f * t;

    switch (type) {
    case Speed: return b + phi + f * t;
    // Draws a new number on each call, so two evaluations at the same time differ.
    case Noise: return b + a * RandomFloatInRange(-1.0f, 1.0f);
    case Sine: return b + a * FloatSin(theta);
    // Zero counts as the upper half, so a square wave with theta 0 starts at b + a.
    case Square: return FloatSin(theta) >= 0.0f ? b + a : b - a;
    case Bounce: return b + a * std::fabs(FloatSin(theta));
    case Perlin: return b + a * PerlinNoise1D(theta);
    // Roughness lowers h: at 0 each octave weighs half of the one before, at 1 all six weigh the
    // same.
    case Fractal: return b + a * FractalNoise1D(theta, 1.0f - r, 2.0f, 6.0f);
    case FrameLoop: {
        // Truncation of values outside the int range would be undefined; such counts and
        // rates make no loop.
        if (!(a >= 1.0f && a < 2147483648.0f && f >= 1.0f && f < 2147483648.0f)) return b;
        // Amplitude is the frame count, frequency the frames per second, and phi the step per
        // frame. With 8 frames at rate 4 the period is 2 s; at t = 5 two cycles are complete, 1 s
        // remains, and the result is b + phi * 4.
        const int frames = static_cast<int>(a);
        const int rate = static_cast<int>(f);
        const float period = static_cast<float>(frames) / static_cast<float>(rate);
        const float cycles = std::trunc(t / period);
        const float rest = t - period * cycles;
        const float frame = std::trunc(static_cast<float>(frames) * rest / period);
        return b + phi * frame;
    }
    default: return b;
    }
}

// Interpolates linearly between the nearest keys below and above p, whatever order they are stored
// in; of several keys with the same time, the first stored wins.
float Waveform::CurveAt(float p, bool atEnd) const
{
    const WaveformKeyFrame* lo = nullptr;
    const WaveformKeyFrame* hi = nullptr;
    for (const WaveformKeyFrame& k : m_keyFrames) {
        if (k.time < p) {
            if (lo == nullptr || k.time > lo->time) lo = &k;
        } else if (k.time > p || (atEnd && k.time == p)) {
            if (hi == nullptr || k.time < hi->time) hi = &k;
        }
    }
    // A missing neighbour is replaced by value 0 at 0 % or 100 %. With the single key (50, 10),
    // both p = 25 and p = 75 give 5.
    const float tLo = lo != nullptr ? lo->time : 0.0f;
    const float vLo = lo != nullptr ? lo->value : 0.0f;
    const float tHi = hi != nullptr ? hi->time : 100.0f;
    const float vHi = hi != nullptr ? hi->value : 0.0f;
    if (!(tHi > tLo)) return vLo; // p at 0 or 100 with no key beyond it
    const float g = (p - tLo) / (tHi - tLo);
    return (1.0f - g) * vLo + g * vHi;
}

// Turns the wrapped time into a percentage of the run, starting or restarting the run when needed.
// It writes startTime and lastValue, so the result depends on earlier calls.
float Waveform::EvaluateKeyframes(float now)
{
    // Written as a negated comparison so that a NaN duration also takes this branch and never
    // reaches the division.
    if (!(duration > 0.0f)) {
        // No run length: the curve is over as soon as it starts, so it shows its end value
        // (the limit towards 100 %, a key at 100 % included).
        if (startTime == -1.0f) startTime = now;
        lastValue = CurveAt(100.0f, true);
        return lastValue;
    }
    if (startTime == -1.0f) {
        startTime = now;
    } else if (now - startTime >= duration) {
        // A finished one-shot curve holds the value of its last evaluation.
        if (!looping) return lastValue;
        // A new loop starts at the present time, dropping any overshoot: with duration 2 and start
        // 10, a call at 13.5 starts again at 13.5.
        startTime = now;
    }
    // Restarts when time has gone backwards, as it does when WrapTime wraps: a start at 3590 and a
    // present time of 5 differ by -3585. Steps back of up to 0.1 s keep the start.
    if (now - startTime < -0.1f) startTime = now;
    float p = (now - startTime) / duration * 100.0f;
    // CurveAt looks for a lower key strictly below p, so at exactly 0 a key at 0 % would not be
    // found. Starting at 0.1 % lets it count.
    if (p <= 0.0f) p = 0.1f;
    lastValue = CurveAt(p, false);
    return lastValue;
}

bool Waveform::GetMaxValue(float& out) const
{
    switch (type) {
    case None: out = base; return true;
    case Speed: out = base; return !(amplitude > 0.0f);
    case Noise:
    case Sine:
    case Square:
    case Bounce:
    case Perlin:
    case Fractal:
    // `out` receives the present peak in either case; false means that the amplitude is growing,
    // so the peak will not hold. Base 1 and amplitude 2 give 3.
    case FrameLoop: out = base + amplitude; return !(amplitudeVelocity > 0.0f);
    case Keyframe: {
        float m = kSmallestNormal;
        for (const WaveformKeyFrame& k : m_keyFrames) {
            if (k.value > m) m = k.value;
        }
        out = m;
        return true;
    }
    default: return true;
    }
}

const char* Waveform::TypeName(std::int32_t t)
{
    return t >= None && t <= Keyframe ? kTypeNames[t - 1] : "Unknown";
}

void Waveform::GetTypeName(RefString& out) const
{
    out = RefString(TypeName(type));
}

void Waveform::ToString(RefString& out) const
{
    if (type == None) {
        out.Format("%.4f", static_cast<double>(base));
    } else if (type == Speed) {
        // Prints the frequency as the velocity, because Evaluate uses it as the drift per second
        // for this type.
        out.Format("[Speed] Base:%.4f, Velocity:%.4f", static_cast<double>(base), static_cast<double>(frequency));
    } else {
        out.Format("[%s] Base:%.4f, Amp:%.4f, Phase:%.4f, Freq:%.4f", TypeName(type), static_cast<double>(base),
                   static_cast<double>(amplitude), static_cast<double>(phase), static_cast<double>(frequency));
    }
}

// Accepts two forms: a node without children is a constant, while one with children names the wave
// type and lists its numbers by position. The waveform is reset first, so after a failure it holds
// defaults plus whatever was read before the error.
bool Waveform::ReadText(PFileNode* node)
{
    Reset();
    if (node == nullptr) return false;
    if (node->GetChildCount() == 0) {
        float v;
        if (!ReadNodeFloat(node, v)) {
            node->ReportError("Error parsing waveform base value");
            return false;
        }
        base = v;
        return true;
    }

    bool ok = true;
    RefString name;
    std::int32_t parsed = 0;
    if (node->GetText(name)) {
        // None is not matched here; its text form is the bare number handled above.
        for (std::int32_t t = Speed; t <= Keyframe; ++t) {
            if (platform::StrICmp(name.CStr(), kTypeNames[t - 1]) == 0) parsed = t;
        }
    }
    if (parsed == 0) {
        // An unknown name does not stop the reading: the numbers are still parsed and their errors
        // reported, but the result stays false.
        node->ReportError("Unknown wave type");
        SetType(None);
        ok = false;
    } else {
        SetType(parsed);
    }

    struct Slot {
        float* value;
        const char* error;
    };
    // The order is the text format and must match `values` in WriteText: five values, then their
    // five velocities.
    const Slot slots[10] = {
        {&base, "Error parsing waveform base value"},
        {&amplitude, "Error parsing waveform amplitude value"},
        {&phase, "Error parsing waveform phase value"},
        {&frequency, "Error parsing waveform frequency value"},
        {&roughness, "Error parsing waveform roughness value"},
        {&baseVelocity, "Error parsing waveform base velocity value"},
        {&amplitudeVelocity, "Error parsing waveform amplitude velocity value"},
        {&phaseVelocity, "Error parsing waveform phase velocity value"},
        {&frequencyVelocity, "Error parsing waveform frequency velocity value"},
        {&roughnessVelocity, "Error parsing waveform roughness velocity value"},
    };
    std::uint32_t index = 0;
    for (const Slot& slot : slots) {
        PFileNode* child = node->GetChild(index);
        // Trailing numbers may be left out and keep the defaults from Reset. A Sine node with two
        // children sets base and amplitude and runs with phase 0 and frequency 1.
        if (child == nullptr) return ok;
        if (!ReadNodeFloat(child, *slot.value)) {
            child->ReportError(slot.error);
            return false;
        }
        ++index;
    }
    if (type != Keyframe) {
        duration = 0.0f;
        looping = true;
        return ok;
    }

    m_keyFrames.Clear();
    PFileNode* child = node->GetChild(index++);
    if (child == nullptr) return ok;
    if (!ReadNodeFloat(child, duration)) {
        child->ReportError("Error parsing waveform time length value");
        return false;
    }
    PFileNode* frames = node->GetChild(index++);
    if (frames == nullptr) return ok;
    if (!frames->IsNamed("KeyFrames")) {
        frames->ReportError("Error parsing waveform keyframes");
        return false;
    }
    for (std::uint32_t i = 0; i < frames->GetChildCount(); ++i) {
        PFileNode* frameNode = frames->GetChild(i);
        if (!frameNode->IsNamed("KeyFrameNode")) continue;
        WaveformKeyFrame key;
        // A missing child arrives as null and fails like an unreadable one, so a key needs both
        // time and value.
        if (!ReadNodeFloat(frameNode->GetChild(0), key.time)) {
            frameNode->ReportError("Failed parsing keyframe time!\n");
            return false;
        }
        if (!ReadNodeFloat(frameNode->GetChild(1), key.value)) {
            frameNode->ReportError("Failed parsing keyframe base!\n");
            return false;
        }
        // The key goes to its node's place among the children; a place beyond the keys
        // stored so far (after skipped children) is dropped.
        const std::uint32_t count = m_keyFrames.Count();
        if (i > count) continue;
        if (!m_keyFrames.Add(key)) return false;
        for (std::uint32_t k = count; k > i; --k)
            m_keyFrames[k] = m_keyFrames[k - 1];
        m_keyFrames[i] = key;
    }
    PFileNode* loopNode = node->GetChild(index);
    if (loopNode == nullptr) return ok;
    float loopValue;
    if (!ReadNodeFloat(loopNode, loopValue)) {
        loopNode->ReportError("Error parsing waveform looping value");
        return false;
    }
    // Only exactly 1 turns looping on; any other number turns it off.
    looping = loopValue == 1.0f;
    return ok;
}

// A constant becomes a bare number on the node itself; other types put their name on the node and
// their numbers in children. If a child cannot be created, writing stops there without a report.
void Waveform::WriteText(PFileNode* node) const
{
    if (node == nullptr) return;
    if (type == None) {
        node->EmplaceValue<FloatValue>(base);
        return;
    }
    node->SetText(RefString(TypeName(type)));
    const float values[10] = {base,         amplitude,         phase,         frequency,         roughness,
                              baseVelocity, amplitudeVelocity, phaseVelocity, frequencyVelocity, roughnessVelocity};
    for (float v : values) {
        if (!AppendFloatChild(node, v)) return;
    }
    if (type != Keyframe) return;
    if (!AppendFloatChild(node, duration)) return;
    if (m_keyFrames.Count() != 0) {
        PFileNode* frames = node->CreateChild();
        if (frames == nullptr) return;
        frames->SetText(RefString("KeyFrames"));
        for (const WaveformKeyFrame& k : m_keyFrames) {
            PFileNode* frameNode = frames->CreateChild();
            if (frameNode == nullptr) return;
            frameNode->SetText(RefString("KeyFrameNode"));
            if (!AppendFloatChild(frameNode, k.time) || !AppendFloatChild(frameNode, k.value)) return;
        }
    }
    AppendFloatChild(node, looping ? 1.0f : 0.0f);
}

// Reads or writes through the same calls, so their order is the stored format. The type comes
// first because it decides how much follows: a constant has only its base, other waves nine more
// floats, and a key-framed one also its duration, looping flag and keys.
void Waveform::Serialize(Archive& archive)
{
    std::uint32_t typeWord = static_cast<std::uint32_t>(type);
    // Goes through SetType so that old keys are dropped. After a failed read the previous type
    // stays.
    if (archive.SerializeUInt32(typeWord) != nullptr && archive.IsReading())
        SetType(static_cast<std::int32_t>(typeWord));
    SerializeFloat32(archive, base);
    if (type != None) {
        float* const rest[9] = {&baseVelocity,      &amplitude, &amplitudeVelocity, &phase, &phaseVelocity, &frequency,
                                &frequencyVelocity, &roughness, &roughnessVelocity};
        for (float* v : rest)
            SerializeFloat32(archive, *v);
    }
    // Also runs when writing, so saving a waveform without key frames sets its duration to 0 and
    // turns looping on.
    if (type != Keyframe) {
        looping = true;
        m_keyFrames.Clear();
        duration = 0.0f;
        return;
    }
    SerializeFloat32(archive, duration);
    archive.SerializeBool(looping);
    std::uint32_t count = m_keyFrames.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (WaveformKeyFrame& k : m_keyFrames) {
            // Value precedes time in the archive, the reverse of the struct's order; the reading
            // loop below does the same.
            SerializeFloat32(archive, k.value);
            SerializeFloat32(archive, k.time);
        }
        return;
    }
    m_keyFrames.Clear();
    // A key takes 8 bytes, two floats. With 36 bytes left at most 4 keys fit, so a count of 5
    // fails before any memory is reserved.
    if (count > archive.GetBytesLeft() / 8) {
        archive.SetError(E_FAIL);
        return;
    }
    if (!m_keyFrames.SetCapacity(count)) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        WaveformKeyFrame k;
        SerializeFloat32(archive, k.value);
        SerializeFloat32(archive, k.time);
        // A key cut short by an archive error is not stored; the complete ones before it stay.
        if (!archive.IsInError()) m_keyFrames.Add(k);
    }
}

// ---- Console text form ------------------------------------------------------------------------

namespace waveform_detail {

void FormatConsoleText(const void* waveform, RefString& out) { static_cast<const Waveform*>(waveform)->ToString(out); }

// Turns the waveform at `address` into a constant. Amplitude, phase and the other numbers keep
// their values, but Evaluate ignores them for type None.
void SetConsoleConstant(void* address, float base)
{
    auto* waveform = static_cast<Waveform*>(address);
    if (waveform->type == Waveform::Keyframe) waveform->ReleaseKeyframes();
    waveform->startTime = -1.0f;
    waveform->lastValue = 0.0f;
    waveform->type = Waveform::None;
    waveform->base = base;
}

} // namespace waveform_detail

void RegisterWaveformConsoleText()
{
    console_text::SetWaveformTextHooks(&waveform_detail::FormatConsoleText, &waveform_detail::SetConsoleConstant);
}

// ---- Reflection adapters ----------------------------------------------------------------------

void SerializeElementWaveform(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    static_cast<Waveform*>(value)->Serialize(archive);
}

// The waveform sits in the field node's first child. Without one, ReadText receives null, so the
// member is reset to a constant 0 and the read reports failure.
bool ReadWaveformNode(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    return static_cast<Waveform*>(value)->ReadText(node->GetChild(0));
}

bool WriteWaveformNode(void*, const void* value, PFileNode* node)
{
    // The reader takes the field node's first child, so the waveform goes into a new child:
    // written over the field node itself it would replace the field's name.
    if (node == nullptr) return false;
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    static_cast<const Waveform*>(value)->WriteText(child);
    return true;
}

// This and the next two functions fix the member type of the generic reflection templates to
// Waveform and pass the given callback through.
bool TransferFieldWaveform(void* object, Archive& archive, const ReflectedField& field,
                           void (*serializer)(void*, void*, Archive&, void*, const std::uint8_t*))
{
    return ReflectTransferField<Waveform>(object, archive, field, serializer);
}

bool GetFieldWaveform(void* object, PFileNode* node, const ReflectedField& field,
                      bool (*writer)(void*, const void*, PFileNode*))
{
    return ReflectGetField<Waveform>(object, node, field, writer);
}

bool SetFieldWaveform(void* object, PFileNode* node, const ReflectedField& field,
                      bool (*reader)(void*, void*, PFileNode*, void*, const std::uint8_t*))
{
    return ReflectSetField<Waveform>(object, node, field, reader);
}

// Fills the static description on the first call and finalises it; later calls return the same
// object.
ReflectedClass* WaveformVector3::GetReflectedClass()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        description.SetName(RefString("WaveformVector3"));
        // Runs parallel to `names`: entry i of each describes the same member.
        Waveform WaveformVector3::*const members[3] = {&WaveformVector3::x, &WaveformVector3::y, &WaveformVector3::z};
        const char* const names[3] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            ReflectedField* field = description.NewField();
            // A field that cannot be created is left out, and the remaining ones are still
            // described.
            if (field == nullptr) continue;
            field->SetMemberKind(kReflectKindWaveform);
            BindMemberAddress(*field, members[i]);
            field->SetAccessors(&TransferFieldWaveform, &SerializeElementWaveform);
            field->SetNamedAccessors(RefString(names[i]), &SetFieldWaveform, &GetFieldWaveform, &ReadWaveformNode,
                                     &WriteWaveformNode);
        }
        description.Finalize();
    }
    return &description;
}

void WaveformVector3::Serialize(Archive& archive)
{
    for (ReflectedMemberIterator it(GetReflectedClass()); !it.IsAtEnd(); it.Next()) {
        const ReflectedField* field = it.Current();
        // Fields without access functions, or not serialised for this archive, are passed over
        // without counting as failures.
        if ((field->GetFlags() & ReflectedField::kFlagAccessors) == 0 || !field->IsSerialized(archive)) continue;
        if (!it.Access(this, archive)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}
