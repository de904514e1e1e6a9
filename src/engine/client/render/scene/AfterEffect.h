// AfterEffect: a full-screen colour wash, tint or texture/material overlay requested by the
// effect system, faded in, held and faded out by its FadeTimer base.
//
// Kinds 1 (a curve and a colour), 3 (three curves) and 4 (texture, material, colour curve,
// clock and four parameter curves) are built here; the scene render reads the values of 1
// and 3, kind 4 draws itself. Kind 4 loads its texture and material through the resource
// port; a resource that cannot be found is reported as a warning and the effect is created
// without it. The list operations here look effects up by id and gather the full-viewport
// overlays. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "core/container/Buffer.h"
#include "engine/client/render/scene/FadeTimer.h"
#include "engine/shared/gametime/Waveform.h"
#include "platform/base/Result.h"

// A material as the after-effects see it (realised by the materials).
class AfterEffectMaterial {
public:
    virtual ~AfterEffectMaterial() = default;
    virtual void Release() = 0;
    virtual std::uint32_t GetFlags() const = 0;
    // Lets a material that needs it refresh itself before use.
    virtual void RefreshIfNeeded() = 0;
};
class AfterEffectTexture {
public:
    virtual ~AfterEffectTexture() = default;
    virtual void Release() = 0;
};
// Loads data objects by id (texture: type 10, material: type 54); null when not found.
class AfterEffectResources {
public:
    virtual ~AfterEffectResources() = default;
    virtual AfterEffectTexture* LoadTexture(std::uint32_t id) = 0;
    virtual AfterEffectMaterial* LoadMaterial(std::uint32_t id) = 0;
};
void SetAfterEffectResources(AfterEffectResources* resources);

// The invalid data id: no resource asked for.
inline constexpr std::uint32_t kInvalidDataId = 0;

struct AfterEffectTiming {
    bool persistent = false;
    float fadeIn = 0.0f;
    float visible = 0.0f;
    float fadeOut = 0.0f;
    bool flag = false; // a persistent effect; the timer runs with persistent = not flag
    std::uint32_t blendMode = 5;
    float strength = 1.0f;
};

class AfterEffect : public FadeTimer {
public:
    ~AfterEffect() override = default;
    virtual std::uint32_t GetKind() const = 0;
    virtual void Draw() {}

    std::uint32_t id = 0;
    bool persistent = true;
    std::uint32_t blendMode = 5; // 1 subtract, 2 replace, 3 add, 5 multiply, other alpha blend
    float strength = 1.0f;
    std::uint32_t word = 0;

protected:
    // The construction every kind shares; the timer starts last.
    void StartWith(const AfterEffectTiming& timing);
};

class ColourAfterEffect final : public AfterEffect {
public:
    ColourAfterEffect(const AfterEffectTiming& timing, const Waveform& curve, const std::array<float, 4>& colour);
    std::uint32_t GetKind() const override { return 1; }
    Waveform curve;
    std::array<float, 4> colour{};
};

class CurvesAfterEffect final : public AfterEffect {
public:
    CurvesAfterEffect(const AfterEffectTiming& timing, const Waveform& a, const Waveform& b, const Waveform& c);
    std::uint32_t GetKind() const override { return 3; }
    Waveform curves[3];
};

struct OverlayAfterEffectRecord {
    AfterEffectTiming timing;
    std::uint32_t textureId = kInvalidDataId;
    std::uint32_t materialId = kInvalidDataId;
    bool flagByte = false;
    Waveform colourCurve;
    std::array<float, 4> colour{};
    const void* clock = nullptr; // null: the game time
    Waveform parameters[4];
    bool trailingFlag = false;
};

class OverlayAfterEffect final : public AfterEffect {
public:
    explicit OverlayAfterEffect(const OverlayAfterEffectRecord& record);
    ~OverlayAfterEffect() override;
    std::uint32_t GetKind() const override { return 4; }

    AfterEffectTexture* texture = nullptr;
    AfterEffectMaterial* material = nullptr;
    bool flagByte = false;
    Waveform colourCurve;
    std::array<float, 4> colour{};
    const void* clock = nullptr;
    Waveform parameters[4];
    bool trailingFlag = false;
};

// The scene's after-effects by id (the list's creation and update belong to the scene render).
class AfterEffectList {
public:
    void Add(std::unique_ptr<AfterEffect> effect);
    AfterEffect* Find(std::uint32_t id) const;
    // S_OK when the id names an effect (its fade-out is requested), E_FAIL otherwise.
    HRESULT RequestFadeOut(std::uint32_t id);
    // Kind-4 effects whose material carries flag 0x400, in id order.
    void CollectFullViewportOverlays(Buffer<AfterEffect*>& out) const;

private:
    std::map<std::uint32_t, std::unique_ptr<AfterEffect>> m_effects;
};
