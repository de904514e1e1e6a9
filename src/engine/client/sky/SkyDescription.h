// SkyDescription (data type 58): the sky of a region over the day — keyframes of light,
// distance and layer values, and the sky objects (bodies drawn in the sky, each with an
// optional lens flare) with the window of the day in which they show.
//
// The world renderer asks it, for a time of day in [0, 1) that wraps from 1 back to 0, for
// the values interpolated between the keyframe at or before the time and the one after it
// (wrapping to the first), and for the state of every sky object. Lookups stay inside the
// keyframe list whatever order the data holds; without keyframes the answers are fixed
// defaults. Reading checks every count against the bytes left and stops a list at the first
// error. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/region/SkyState.h"

// A keyframe of the sky: the sky state record read with the names the sky gives its fields.
struct SkyKeyframe {
    SkyState state;

    float Time() const { return state.s0; }
    // Light block.
    float L1() const { return state.s6; }
    const Color& L2() const { return state.c2; }
    const Color& L3() const { return state.c3; }
    float L4() const { return state.s7; }
    const Color& L5() const { return state.c4; }
    const Color& L6() const { return state.c5; }
    const Color& L7() const { return state.c6; }
    float Heading() const { return state.s4; }
    float Elevation() const { return state.s5; }
    DID LightId() const { return state.d; }
    std::uint32_t LightWord() const { return state.w; }
    // Distance block.
    const Color& D0() const { return state.c1; }
    float D1() const { return state.s1; }
    float D2() const { return state.s2; }
    float D3() const { return state.s3; }
    // Layer block.
    const Color& M0() const { return state.c7; }
    std::array<float, 7> M() const
    {
        return {state.s9, state.s10, state.s11, state.s12, state.s13, state.s14, static_cast<float>(state.s8)};
    }
    Waveform GetWaveform1() const { return state.v[0]; }
    Waveform GetWaveform2() const { return state.v[1]; }
    Waveform GetWaveform3() const { return state.v[2]; }
    Waveform GetWaveform4() const { return state.v[3]; }
    // The override of a sky object's key, or null.
    const SkyStateEntry* FindOverride(std::uint32_t key) const { return state.FindEntry(key); }
};

// The lens flare embedded in a sky object; its archive form and element arrays belong to the
// visual effects, which install the factory. Without one a sky object cannot be read.
class SkyLensFlare {
public:
    virtual ~SkyLensFlare() = default;
    virtual void Serialize(Archive& archive) = 0;
    virtual void CollectDependencies(DataIDSet& set) const = 0;
    // Defined: the element list is not empty.
    virtual bool IsDefined() const = 0;
    virtual std::unique_ptr<SkyLensFlare> Clone() const = 0;
};
using SkyLensFlareFactory = std::unique_ptr<SkyLensFlare> (*)();
void SetSkyLensFlareFactory(SkyLensFlareFactory factory);
bool HasSkyLensFlareFactory() noexcept;

struct SkyObjectDesc {
    static constexpr std::uint32_t kVersionTag = 0x53544F44; // "STOD"

    SkyObjectDesc();
    SkyObjectDesc(const SkyObjectDesc& other);
    SkyObjectDesc& operator=(const SkyObjectDesc& other);
    void Serialize(Archive& archive);

    std::uint32_t key = 0;
    DID object = InvalidDID;
    float windowStart = 0.0f;
    float windowEnd = 1.0f;
    float angleBStart = 0.0f, angleBEnd = 0.0f;
    float angleAStart = 0.0f, angleAEnd = 0.0f;
    float size = 0.0f;
    bool decreasing = false;
    bool flag1 = false, flag2 = false;
    float integer1 = 0.0f, integer2 = 0.0f;
    bool flag3 = false, flag4 = false;
    std::unique_ptr<SkyLensFlare> lensFlare;
};

struct SkyObjectInstance {
    DID object = InvalidDID;
    DID loadedObject = InvalidDID;
    float angleA = 0.0f;
    float angleB = 0.0f;
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool flag1 = false, flag3 = false;
    float size = 0.0f;
    bool flag2 = false;
    std::int32_t integer1 = 0, integer2 = 0;
    bool hasFlare = false;
    std::unique_ptr<SkyLensFlare> lensFlare;
    bool flag4 = false;
};

struct SkyLightState {
    float l1 = 0.7f;
    Color l2{1, 1, 1, 1}, l3{1, 1, 1, 1};
    float l4 = 0.1f;
    Vec3 direction{1.0f, 0.0f, -0.4f};
    Color l5{1, 1, 1, 1}, l6{1, 1, 1, 1}, l7{1, 1, 1, 1};
    DID id = InvalidDID;
    std::uint32_t word = 0;
};

struct SkyDistanceState {
    float d1 = 0.0f, d2 = 10000.0f, d3 = 0.0f;
    Color d0{1, 1, 1, 1};
    std::uint32_t mode = 0;
};

struct SkyLayerState {
    std::array<Waveform, 4> waves;
    Color colour{1, 1, 1, 1};
    std::array<float, 7> m{0, 1, 0, 0, 0, 0, 0};
};

class SkyDescription : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 58;
    // The fewest bytes a stored keyframe and sky object take.
    static constexpr std::uint32_t kMinKeyframeBytes = 4;
    static constexpr std::uint32_t kMinSkyObjectBytes = 8 + 7 * 4 + 3 + 8 + 1;

    SkyDescription() = default;

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new SkyDescription(); }
    static DBObject* Create() { return new SkyDescription(); }

    bool EvaluateLight(float time, SkyLightState& out) const;
    bool EvaluateDistances(float time, SkyDistanceState& out) const;
    void EvaluateLayers(float time, SkyLayerState& out) const;
    bool UpdateSkyObjects(float time, std::vector<SkyObjectInstance>& instances);

    // Index of the keyframe at or before the time, and of the one after it; -1 without any.
    std::int32_t FindKeyframeAtOrBefore(float x) const;
    std::int32_t FindKeyframeAfter(float x) const;

    std::uint32_t leadingWord = 0;
    std::vector<SkyKeyframe> keyframes;
    std::vector<SkyObjectDesc> skyObjects;
    float scale = 0.0f;
    bool rebuild = false;

protected:
    ~SkyDescription() override = default;

private:
    // p, q and the fraction between them; false without keyframes.
    bool Bracket(float time, const SkyKeyframe*& p, const SkyKeyframe*& q, float& f) const;
};

bool RegisterSkyDescription();

// ---- interpolation --------------------------------------------------------------------------

float CycleFraction(float a, float b, float x);
float LerpAngleShortest(float a, float b, float t, float period = 360.0f);
float LerpAngleDirected(float a, float b, float t, float period, bool decreasing);
Color LerpColour3(const Color& a, const Color& b, float t);
Color LerpColour4(const Color& a, const Color& b, float t);
Waveform LerpWaveform(const Waveform& w1, const Waveform& w2, float t);
