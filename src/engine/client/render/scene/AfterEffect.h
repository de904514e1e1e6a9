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

class TexturePort;
struct ScreenQuad;

// A material as the after-effects see it (realised by the materials).
class AfterEffectMaterial {
public:
    virtual ~AfterEffectMaterial() = default;
    virtual void Release() = 0;
    virtual std::uint32_t GetFlags() const = 0;
    // Lets a material that needs it refresh itself before use.
    virtual void RefreshIfNeeded() = 0;
    // Draws the material over the screen with the quad's colour and placement, its four
    // parameters and the time; false when it cannot draw.
    virtual bool DrawScreenQuad(const ScreenQuad& quad, const std::array<float, 4>& parameters, double time)
    {
        (void)quad, (void)parameters, (void)time;
        return false;
    }
};
class AfterEffectTexture {
public:
    virtual ~AfterEffectTexture() = default;
    virtual void Release() = 0;
    // The device texture an overlay draws (null: none).
    virtual TexturePort* GetTexturePort() const { return nullptr; }
};
// Loads data objects by id (texture: type 10, material: type 54); null when not found.
class AfterEffectResources {
public:
    virtual ~AfterEffectResources() = default;
    virtual AfterEffectTexture* LoadTexture(std::uint32_t id) = 0;
    virtual AfterEffectMaterial* LoadMaterial(std::uint32_t id) = 0;
};
void SetAfterEffectResources(AfterEffectResources* resources);
AfterEffectResources* GetAfterEffectResources();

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
    // The material an overlay draws with (null for every other kind and for none).
    virtual AfterEffectMaterial* GetMaterial() const { return nullptr; }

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
    // Over the whole screen: the material's own passes, or the texture (or plain colour)
    // blended by the effect's mode.
    void Draw() override;
    // The quad Draw hands to the device at a time (the colour, blend and UV placement).
    ScreenQuad QuadAt(double time);
    AfterEffectMaterial* GetMaterial() const override { return material; }

    AfterEffectTexture* texture = nullptr;
    AfterEffectMaterial* material = nullptr;
    bool flagByte = false;
    Waveform colourCurve;
    std::array<float, 4> colour{};
    const void* clock = nullptr;
    Waveform parameters[4];
    bool trailingFlag = false;
};

// Kind 2: moves the frame's fog toward its colour and its start, end and density (a, b, c).
class TintAfterEffect final : public AfterEffect {
public:
    TintAfterEffect(const AfterEffectTiming& timing, const std::array<float, 4>& colour, float a, float b, float c);
    std::uint32_t GetKind() const override { return 2; }
    std::array<float, 4> colour{};
    float a = 0.0f, b = 0.0f, c = 0.0f;
};

// The lighting values an environment override blends: key-light colours and factors, the
// ambient offsets (the meaning of each float is the scene environment's), the black switch
// and a colour per id.
struct EnvironmentLightingBlock {
    // Opaque black key-light colours (no key light), no ambient offsets, and the entity light
    // pair's forward distance, side offset, up offset and fade distance.
    static constexpr std::array<float, 28> kDefaultValues = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 30, 60, 30, 150,
                                                             0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0};
    // As a new block, keeping the storage of its colours.
    void Reset()
    {
        values = kDefaultValues;
        black = false;
        if (!colours.empty()) colours.clear();
    }
    std::array<float, 28> values = kDefaultValues;
    bool black = false;
    std::map<std::uint32_t, std::array<float, 4>> colours;
};

// Kind 5: blends its block into the frame's lighting block by its strength.
class EnvironmentOverride final : public AfterEffect {
public:
    EnvironmentOverride(const AfterEffectTiming& timing, const EnvironmentLightingBlock& block);
    std::uint32_t GetKind() const override { return 5; }
    void Apply(EnvironmentLightingBlock& target) const;
    EnvironmentLightingBlock block;
};

// The list's evaluation result, which the render pass copies into the video post stage.
struct AfterEffectScreenParameters {
    bool curveFlag = false;
    float curveAmount = 1.0f;
    float curveAverages[2] = {1.0f, 1.0f};
    bool colourFlag = false;
    float colourAmount = 0.0f;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t words[2] = {0, 0};
    // Filled by the render pass for the video post stage.
    bool fadeFlag = false;
    float time = 0.0f;
    float fadeStrength = 0.0f;
    float postValue = 0.0f;
};

// The scene's after-effects in ascending blend mode (the newest first among equal modes),
// with an id for each from one process-wide counter that never reuses an id. The list owns
// its effects. Main thread only.
class AfterEffectList {
public:
    AfterEffectList() = default;
    ~AfterEffectList();
    AfterEffectList(const AfterEffectList&) = delete;
    AfterEffectList& operator=(const AfterEffectList&) = delete;

    // S_OK with a new list (one reference), E_FAIL with null.
    static HRESULT Create(AfterEffectList*& out);
    void AddRef() { ++m_references; }
    void Release();

    // E_FAIL (id untouched) for a null effect; the list takes the effect.
    HRESULT Add(std::unique_ptr<AfterEffect> effect, std::uint32_t& id);
    HRESULT CreateCurveEffect(const AfterEffectTiming& timing, const Waveform& curve,
                              const std::array<float, 4>& colour, std::uint32_t& id);
    HRESULT CreateTintEffect(const AfterEffectTiming& timing, const std::array<float, 4>& colour, float a, float b,
                             float c, std::uint32_t& id);
    HRESULT CreateTripleCurveEffect(const AfterEffectTiming& timing, const Waveform& a, const Waveform& b,
                                    const Waveform& c, std::uint32_t& id);
    HRESULT CreateOverlayEffect(const OverlayAfterEffectRecord& record, std::uint32_t& id);
    HRESULT AddEnvironmentOverride(const AfterEffectTiming& timing, const EnvironmentLightingBlock& block,
                                   std::uint32_t& id);

    AfterEffect* Find(std::uint32_t id) const;
    // S_OK when the id names an effect (its fade-out is requested), E_FAIL otherwise.
    HRESULT RequestFadeOut(std::uint32_t id);
    // Kind-4 effects whose material carries flag 0x400, in list order.
    void CollectFullViewportOverlays(Buffer<AfterEffect*>& out) const;

    // Advances every fade, drops the finished effects and evaluates the rest.
    void Update(double step);
    // Merges the kind-1 and kind-3 effects into the screen parameters.
    void Evaluate();
    // Lets the kind-2 effects replace or blend the frame's fog.
    void ApplyFogEffects(bool& enabled, std::array<float, 4>& colour, float& start, float& end,
                         float& density) const;
    // Kind-4 effects that are not full-viewport overlays draw themselves.
    void DrawOverlays();
    // Resets the block to its defaults and blends every kind-5 effect in; true when any exists.
    bool ApplyEnvironmentOverrides(EnvironmentLightingBlock& block) const;

    std::uint32_t Count() const { return m_effects.Count(); }
    AfterEffect* At(std::uint32_t index) const { return m_effects[index]; }
    // How many updates the list has run, and how many finished effects they removed.
    std::uint64_t UpdateCount() const { return m_updates; }
    std::uint64_t RemovedCount() const { return m_removed; }

    AfterEffectScreenParameters screen;

private:
    Buffer<AfterEffect*> m_effects;
    std::map<std::uint32_t, AfterEffect*> m_ids;
    std::uint32_t m_references = 1;
    std::uint64_t m_updates = 0;
    std::uint64_t m_removed = 0;
};

// The next id the list counter hands out (tests).
std::uint32_t& AfterEffectIdCounter();
// The effect's clock: its elapsed time when it evaluates on its own timer, else the game time.
double AfterEffectTime(const AfterEffect& effect);
// What fades by the scene's per-frame step besides the after-effects (the world's decal
// volumes); installed by its owner, none by default.
class SceneFadeStepper {
public:
    virtual ~SceneFadeStepper() = default;
    virtual void AdvanceFades(double step) = 0;
};
void SetSceneFadeStepper(SceneFadeStepper* stepper);
SceneFadeStepper* GetSceneFadeStepper();
// The per-frame fade step of the world renderer: the time since the last call, for the list
// and then the installed stepper.
void AdvanceSceneFades(AfterEffectList* list);
