/*
 * Runs a scene's screen effects. An AfterEffectList keeps them sorted by blend mode, and
 * AdvanceSceneFades feeds it the time passed since the last call. Update moves the fade timers,
 * deletes what has finished and merges the colour and curve kinds into the screen parameters. Fog,
 * overlays and lighting have their own passes, which walk the same list when asked. GetKind tells
 * a pass which class to cast to, so the numbers and the casts must stay in step. The resource port
 * and the fade stepper are global pointers that nothing here deletes.
 */
#include "engine/client/render/scene/AfterEffect.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneStaticData.h"

namespace aftereffect_detail {

// Null until a port is set; the overlay constructor then treats a requested resource as not found.
AfterEffectResources* g_resources = nullptr;

void WarnMissing(const char* what, std::uint32_t id)
{
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                     "src/engine/client/render/scene/AfterEffect: %s 0x%08X not found; the effect has none\n", what,
                     id);
}

} // namespace aftereffect_detail

using namespace aftereffect_detail;

void SetAfterEffectResources(AfterEffectResources* resources)
{
    g_resources = resources;
}

AfterEffectResources* GetAfterEffectResources()
{
    return g_resources;
}

void AfterEffect::StartWith(const AfterEffectTiming& timing)
{
    persistent = timing.persistent;
    blendMode = timing.blendMode;
    strength = timing.strength;
    // The timer's own persistence is the inverse of flag. timing.persistent is a separate switch
    // that picks the clock in AfterEffectTime, so the two may differ.
    Start(!timing.flag, timing.fadeIn, timing.visible, timing.fadeOut);
}

ColourAfterEffect::ColourAfterEffect(const AfterEffectTiming& timing, const Waveform& c,
                                     const std::array<float, 4>& rgba)
    : curve(c), colour(rgba)
{
    StartWith(timing);
}

CurvesAfterEffect::CurvesAfterEffect(const AfterEffectTiming& timing, const Waveform& a, const Waveform& b,
                                     const Waveform& c)
{
    curves[0] = a;
    curves[1] = b;
    curves[2] = c;
    StartWith(timing);
}

OverlayAfterEffect::OverlayAfterEffect(const OverlayAfterEffectRecord& record)
{
    // kInvalidDataId means nothing was asked for and gives no warning. Another id that yields
    // null, also because no port is set, does warn, and the effect carries on without that
    // resource.
    if (record.textureId != kInvalidDataId) {
        texture = g_resources != nullptr ? g_resources->LoadTexture(record.textureId) : nullptr;
        if (texture == nullptr) WarnMissing("texture", record.textureId);
    }
    if (record.materialId != kInvalidDataId) {
        material = g_resources != nullptr ? g_resources->LoadMaterial(record.materialId) : nullptr;
        if (material == nullptr) WarnMissing("material", record.materialId);
    }
    flagByte = record.flagByte;
    colourCurve = record.colourCurve;
    colour = record.colour;
    clock = record.clock;
    for (int i = 0; i < 4; ++i) parameters[i] = record.parameters[i];
    trailingFlag = record.trailingFlag;
    StartWith(record.timing);
}

OverlayAfterEffect::~OverlayAfterEffect()
{
    // The effect holds one reference to each resource it loaded and gives it back here.
    if (texture != nullptr) texture->Release();
    if (material != nullptr) material->Release();
}

ScreenQuad OverlayAfterEffect::QuadAt(double time)
{
    ScreenQuad quad;
    // The colour curve and the fade weight shape the alpha of the effect's colour.
    const float level = colourCurve.ValueAt(time) * Alpha() * strength;
    for (int i = 0; i < 3; ++i) quad.colour[i] = std::clamp(colour[i], 0.0f, 1.0f);
    // The fade acts on alpha alone: a colour alpha of 0.8 with a curve value of 0.5, a fade weight
    // of 0.5 and a strength of 1 gives 0.2. Clamping comes last, so a strength above 1 can make up
    // for a low curve value.
    quad.colour[3] = std::clamp(colour[3] * level, 0.0f, 1.0f);
    quad.texture = texture != nullptr ? texture->GetTexturePort() : nullptr;
    quad.filter = 2; // linear
    switch (blendMode) {
    case 1: quad.sourceBlend = 5, quad.destinationBlend = 2, quad.blendOperation = 3; break; // subtract
    case 2: quad.sourceBlend = 5, quad.destinationBlend = 1; break;                          // replace
    case 3: quad.sourceBlend = 5, quad.destinationBlend = 2; break;                          // add
    case 5: quad.sourceBlend = 9, quad.destinationBlend = 1; break;                          // multiply
    default: quad.sourceBlend = 5, quad.destinationBlend = 6; break;                         // alpha blend
    }
    // The first two curves shift the texture and the last two scale it; 0, 0, 1, 1 covers the
    // screen with it once.
    const float p[4] = {parameters[0].ValueAt(time), parameters[1].ValueAt(time), parameters[2].ValueAt(time),
                        parameters[3].ValueAt(time)};
    quad.uvOffset[0] = p[0], quad.uvOffset[1] = p[1];
    quad.uvScale[0] = p[2], quad.uvScale[1] = p[3];
    const float plain[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    quad.wrap = false;
    // A departure from the plain placement beyond rounding turns wrapping on, since coordinates
    // may then leave 0 to 1: a u scale of 2 repeats the texture. The plain placement clamps, which
    // keeps linear filtering from mixing in the opposite edge.
    for (int i = 0; i < 4; ++i)
        if (std::fabs(p[i] - plain[i]) > 0.0002f) quad.wrap = true;
    quad.time = time;
    return quad;
}

void OverlayAfterEffect::Draw()
{
    const double time = AfterEffectTime(*this);
    ScreenQuad quad = QuadAt(time);
    if (material != nullptr) {
        // Materials with this flag cover the whole target and are not mapped to screenshot tiles.
        // DrawOverlays passes them over, so this branch serves a caller that draws what
        // CollectFullViewportOverlays gathered.
        if ((material->GetFlags() & 0x400u) != 0) {
            quad.fullViewport = true;
            quad.mapToScreenshotTile = false;
        }
        const std::array<float, 4> values{quad.uvOffset[0], quad.uvOffset[1], quad.uvScale[0], quad.uvScale[1]};
        material->DrawScreenQuad(quad, values, time);
        // The material path ends here whatever DrawScreenQuad returned; there is no fall back to
        // the texture.
        return;
    }
    // Subtracting needs the device's support for blend operations. Without it the overlay is left
    // out, as the same factors would add its colour instead.
    if (blendMode == 1) {
        const RenderDevice* device = GetCurrentRenderDevice();
        if (device == nullptr || !device->Features().blendOperations) return;
    }
    DrawScreenQuad(quad);
}

TintAfterEffect::TintAfterEffect(const AfterEffectTiming& timing, const std::array<float, 4>& rgba, float fa,
                                 float fb, float fc)
    : colour(rgba), a(fa), b(fb), c(fc)
{
    StartWith(timing);
}

EnvironmentOverride::EnvironmentOverride(const AfterEffectTiming& timing, const EnvironmentLightingBlock& b)
    : block(b)
{
    StartWith(timing);
}

// Moves target toward the block by strength alone; the fade weight has no part here. At a strength
// of 0.25 a value going from 30 to 60 becomes 37.5. Several overrides stack, each starting from
// what the one before it left.
void EnvironmentOverride::Apply(EnvironmentLightingBlock& target) const
{
    const float t = strength;
    auto blend = [t](float f, float g) { return f + t * (g - f); };
    EnvironmentLightingBlock result;
    for (std::size_t i = 0; i < result.values.size(); ++i) result.values[i] = blend(target.values[i], block.values[i]);
    // A switch cannot be blended, so it changes over at half strength.
    result.black = t >= 0.5f ? block.black : target.black;
    result.colours.clear();
    // The result holds the keys of both sides. A key that one side lacks counts as black there, so
    // its colour fades instead of jumping. This loop takes target's keys, the next one those found
    // in the block alone.
    for (const auto& [key, from] : target.colours) {
        const auto it = block.colours.find(key);
        const std::array<float, 4>& to = it != block.colours.end() ? it->second : kSceneColourBlack;
        std::array<float, 4> c{};
        for (int i = 0; i < 4; ++i) c[i] = blend(from[i], to[i]);
        result.colours[key] = c;
    }
    for (const auto& [key, to] : block.colours) {
        if (target.colours.count(key) != 0) continue;
        std::array<float, 4> c{};
        for (int i = 0; i < 4; ++i) c[i] = blend(kSceneColourBlack[i], to[i]);
        result.colours[key] = c;
    }
    // Written back at the end because both loops read target's old values.
    target = std::move(result);
}

// One counter serves all lists, so ids from different lists do not clash. It starts at 1, so 0 is
// not handed out at first.
std::uint32_t& AfterEffectIdCounter()
{
    static std::uint32_t next = 1;
    return next;
}

double AfterEffectTime(const AfterEffect& effect)
{
    return effect.persistent ? effect.Elapsed() : FrameTimeSeconds.load(std::memory_order_relaxed);
}

AfterEffectList::~AfterEffectList()
{
    // m_ids points at the same effects, so they are deleted through the list alone.
    for (AfterEffect* effect : m_effects) delete effect;
    m_effects.Clear();
    m_ids.clear();
}

HRESULT AfterEffectList::Create(AfterEffectList*& out)
{
    out = new (std::nothrow) AfterEffectList();
    return out != nullptr ? S_OK : E_FAIL;
}

void AfterEffectList::Release()
{
    // The count starts at 1 for the creator. The last Release destroys the list, so the caller
    // must not touch it afterwards.
    if (--m_references == 0) delete this;
}

HRESULT AfterEffectList::Add(std::unique_ptr<AfterEffect> effect, std::uint32_t& id)
{
    // The creating methods allocate without throwing and rely on this check to turn a null result
    // into E_FAIL.
    if (effect == nullptr) return E_FAIL;
    effect->id = AfterEffectIdCounter()++;
    // Stops at the first effect whose mode is not lower: adding mode 3 to modes 1, 3, 5 puts it at
    // index 1, ahead of the older 3.
    std::uint32_t at = 0;
    while (at < m_effects.Count() && m_effects[at]->blendMode < effect->blendMode) ++at;
    // The unique_ptr still owns the effect here, so a failed insert destroys it and leaves the
    // caller's id alone. The list takes over at release.
    if (!m_effects.InsertAt(at, effect.get())) return E_FAIL;
    id = effect->id;
    m_ids[id] = effect.release();
    return S_OK;
}

HRESULT AfterEffectList::CreateCurveEffect(const AfterEffectTiming& timing, const Waveform& curve,
                                           const std::array<float, 4>& colour, std::uint32_t& id)
{
    return Add(std::unique_ptr<AfterEffect>(new (std::nothrow) ColourAfterEffect(timing, curve, colour)), id);
}

HRESULT AfterEffectList::CreateTintEffect(const AfterEffectTiming& timing, const std::array<float, 4>& colour,
                                          float a, float b, float c, std::uint32_t& id)
{
    return Add(std::unique_ptr<AfterEffect>(new (std::nothrow) TintAfterEffect(timing, colour, a, b, c)), id);
}

HRESULT AfterEffectList::CreateTripleCurveEffect(const AfterEffectTiming& timing, const Waveform& a,
                                                 const Waveform& b, const Waveform& c, std::uint32_t& id)
{
    return Add(std::unique_ptr<AfterEffect>(new (std::nothrow) CurvesAfterEffect(timing, a, b, c)), id);
}

HRESULT AfterEffectList::CreateOverlayEffect(const OverlayAfterEffectRecord& record, std::uint32_t& id)
{
    return Add(std::unique_ptr<AfterEffect>(new (std::nothrow) OverlayAfterEffect(record)), id);
}

HRESULT AfterEffectList::AddEnvironmentOverride(const AfterEffectTiming& timing,
                                                const EnvironmentLightingBlock& block, std::uint32_t& id)
{
    return Add(std::unique_ptr<AfterEffect>(new (std::nothrow) EnvironmentOverride(timing, block)), id);
}

AfterEffect* AfterEffectList::Find(std::uint32_t id) const
{
    const auto it = m_ids.find(id);
    return it != m_ids.end() ? it->second : nullptr;
}

HRESULT AfterEffectList::RequestFadeOut(std::uint32_t id)
{
    AfterEffect* effect = Find(id);
    if (effect == nullptr) return E_FAIL;
    effect->RequestFadeOut();
    return S_OK;
}

// Fills out with borrowed pointers; the next Update may delete the effects behind them.
void AfterEffectList::CollectFullViewportOverlays(Buffer<AfterEffect*>& out) const
{
    out.Clear();
    for (AfterEffect* effect : m_effects) {
        if (effect->GetKind() != 4) continue;
        AfterEffectMaterial* material = effect->GetMaterial();
        if (material == nullptr) continue;
        // Refreshing first means the flags tested are those of the refreshed material.
        material->RefreshIfNeeded();
        if ((material->GetFlags() & 0x400u) != 0) out.Add(effect);
    }
}

void AfterEffectList::Update(double step)
{
    ++m_updates;
    // The timers move before the removal and Evaluate runs after it, so the screen parameters
    // never include an effect that finished in this step.
    for (AfterEffect* effect : m_effects) effect->Update(step);
    std::uint32_t i = 0;
    while (i < m_effects.Count()) {
        AfterEffect* effect = m_effects[i];
        if (!effect->IsFinished()) {
            ++i;
            continue;
        }
        // The id entry goes while effect->id can still be read. i stays where it is, because after
        // RemoveAt that slot holds an effect not yet tested, or the list has ended.
        m_ids.erase(effect->id);
        m_effects.RemoveAt(i);
        delete effect;
        ++m_removed;
    }
    Evaluate();
}

void AfterEffectList::Evaluate()
{
    screen.curveFlag = false;
    screen.curveAmount = 1.0f;
    screen.curveAverages[0] = screen.curveAverages[1] = 1.0f;
    screen.colourFlag = false;
    screen.colourAmount = 0.0f;
    screen.colour = kSceneColourWhite;
    screen.words[0] = screen.words[1] = 0;

    constexpr float kCounts = 0.0002f;
    float colourSum[3] = {kSceneColourBlack[0], kSceneColourBlack[1], kSceneColourBlack[2]};
    float weightSum = 0.0f, largest = 0.0f, sums[2] = {0.0f, 0.0f};
    std::uint32_t n1 = 0, n3 = 0;
    for (AfterEffect* effect : m_effects) {
        const float w = effect->Alpha() * effect->strength;
        const double time = AfterEffectTime(*effect);
        if (effect->GetKind() == 3) {
            auto& e = static_cast<CurvesAfterEffect&>(*effect);
            // The strongest first curve wins, while the other two curves are averaged without
            // weights; an effect faded to nothing still counts in those averages.
            largest = std::max(largest, w * e.curves[0].ValueAt(time));
            sums[0] += e.curves[1].ValueAt(time);
            sums[1] += e.curves[2].ValueAt(time);
            ++n3;
        } else if (effect->GetKind() == 1) {
            auto& e = static_cast<ColourAfterEffect&>(*effect);
            weightSum += w * e.curve.ValueAt(time);
            for (int c = 0; c < 3; ++c) colourSum[c] += e.colour[static_cast<std::size_t>(c)];
            ++n1;
        }
    }
    // largest starts at 0 and grows only in the kind-3 branch, so passing this test means n3 is at
    // least 1 and can be divided by.
    if (largest > kCounts) {
        screen.curveFlag = true;
        screen.curveAmount = std::min(largest, 0.95f);
        screen.curveAverages[0] = sums[0] / static_cast<float>(n3);
        screen.curveAverages[1] = sums[1] / static_cast<float>(n3);
    }
    // Testing n1 first avoids dividing by zero. The amount is the mean weight: two effects at 0.5
    // and 0.1 give 0.3. The colour is a plain mean, whatever the weights.
    if (n1 > 0 && weightSum / static_cast<float>(n1) > kCounts) {
        const float n = static_cast<float>(n1);
        screen.colour = {colourSum[0] / n, colourSum[1] / n, colourSum[2] / n, kSceneColourBlack[3]};
        screen.colourFlag = true;
        screen.colourAmount = weightSum / n;
    }
}

void AfterEffectList::ApplyFogEffects(bool& enabled, std::array<float, 4>& colour, float& start, float& end,
                                      float& density) const
{
    for (AfterEffect* effect : m_effects) {
        if (effect->GetKind() != 2) continue;
        const auto& e = static_cast<const TintAfterEffect&>(*effect);
        const float w = e.Alpha() * e.strength;
        // The negated comparison also skips a NaN weight.
        if (!(w > 0.0002f)) continue;
        const bool had = enabled;
        enabled = true;
        // With no fog to blend with, the first effect's values are taken whole, whatever its
        // weight. Later effects blend: a start of 100 with an a of 20 and a weight of 0.25 becomes
        // 80.
        if (!had) {
            colour = e.colour;
            start = e.a, end = e.b, density = e.c;
            continue;
        }
        for (std::size_t i = 0; i < 4; ++i) colour[i] += (e.colour[i] - colour[i]) * w;
        start += (e.a - start) * w;
        end += (e.b - end) * w;
        density += (e.c - density) * w;
    }
}

void AfterEffectList::DrawOverlays()
{
    for (AfterEffect* effect : m_effects) {
        if (effect->GetKind() != 4) continue;
        AfterEffectMaterial* material = effect->GetMaterial();
        if (material != nullptr) {
            material->RefreshIfNeeded();
            if ((material->GetFlags() & 0x400u) != 0) continue;
        }
        effect->Draw();
    }
}

bool AfterEffectList::ApplyEnvironmentOverrides(EnvironmentLightingBlock& block) const
{
    // The reset happens even without a kind-5 effect, so what the caller had in the block is gone.
    block.Reset();
    bool any = false;
    for (AfterEffect* effect : m_effects) {
        if (effect->GetKind() != 5) continue;
        static_cast<const EnvironmentOverride&>(*effect).Apply(block);
        any = true;
    }
    return any;
}

namespace {
SceneFadeStepper* g_fadeStepper = nullptr;
} // namespace

void SetSceneFadeStepper(SceneFadeStepper* stepper)
{
    g_fadeStepper = stepper;
}

SceneFadeStepper* GetSceneFadeStepper()
{
    return g_fadeStepper;
}

void AdvanceSceneFades(AfterEffectList* list)
{
    // Set on the first call, so the first step is 0 and not the whole run time so far.
    static double previous = FrameTimeSeconds.load(std::memory_order_relaxed);
    const double now = FrameTimeSeconds.load(std::memory_order_relaxed);
    const double step = now - previous;
    if (list != nullptr) list->Update(step);
    if (g_fadeStepper != nullptr) g_fadeStepper->AdvanceFades(step);
    // Moves on even when list is null, so time spent without a list does not reach the next one as
    // one large step.
    previous = now;
}
