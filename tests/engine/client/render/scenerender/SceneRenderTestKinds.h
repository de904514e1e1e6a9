// A small scene object kind and a recording device for the scene render tests.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/shared/position/Position.h"

namespace scenerendertest {

// A plain object of any kind: every answer is a field, every draw is recorded.
class TestSceneObject : public SceneObject {
public:
    // Starts with a box two units wide around the origin, so an object has usable bounds before a
    // test sets its own.
    explicit TestSceneObject(std::uint32_t k = KindEntity, std::uint32_t f = 0)
    {
        SetKind(k);
        SetFlags(f);
        worldBounds = BoundingBox(Vec3{-1, -1, -1}, Vec3{1, 1, 1});
    }
    void GetPosition(Position& out) const override { out = position; }
    // Points at the object's own field, so it follows later changes to position and is valid only
    // while the object lives.
    const Position* GetPositionPointer() const override { return &position; }
    // Both transform updates are empty, so the position and bounds a test has set are not
    // recomputed through them.
    void UpdateTransform(const CellLocation&) override {}
    void UpdateTransformForced(const CellLocation&) override {}
    // Packs the array into a mask, with element n as bit n, then keeps only the bits asked for.
    // With elements 3 and 5 set the answers are 8 | 32 = 40, and a caller wanting 8 gets 8.
    std::uint32_t OwnerFlags(std::uint32_t wanted) const override
    {
        std::uint32_t answers = 0;
        for (std::uint32_t number = 0; number < 16; ++number)
            if (ownerFlags[number]) answers |= std::uint32_t{1} << number;
        return answers & wanted;
    }
    std::uint32_t RenderQueries(std::uint32_t wanted) const override
    {
        std::uint32_t answers = 0;
        // The bound comes from the array itself, so lengthening queries needs no change here.
        // Elements 0 and 6 set give 1 | 64 = 65 before the mask is applied.
        for (std::size_t number = 0; number < std::size(queries); ++number)
            if (queries[number]) answers |= std::uint32_t{1} << number;
        return answers & wanted;
    }
    SceneLightDescription* GetLightDescription() const override { return light; }
    std::uint32_t GetDescriptionSortKey() const override { return descriptionSortKey; }
    std::uint32_t GetBlendMode() const override { return blendMode; }
    void GetLightSum(float& intensity, float (&colour)[4]) const override
    {
        intensity = lightIntensity;
        for (int i = 0; i < 4; ++i) colour[i] = lightColour[static_cast<std::size_t>(i)];
    }
    void GetTint(float (&rgba)[4]) const override
    {
        for (int i = 0; i < 4; ++i) rgba[i] = tint[static_cast<std::size_t>(i)];
    }
    // Keeps the newest tint for GetTint and appends it to the history, so a test can check a tint
    // that was set for a draw and then put back.
    void SetTint(float r, float g, float b, float a) override
    {
        tint = {r, g, b, a};
        tints.push_back(tint);
    }
    void Draw(std::uint32_t code, std::uint32_t pass) override
    {
        // Recorded before the hook runs, so onDraw already finds this draw's code at the end of
        // draws.
        draws.push_back(code);
        (void)pass;
        if (onDraw) onDraw(*this);
    }
    void PrepareToDraw(bool flag) override
    {
        // The base does its own work first; the counter only adds how often the object was
        // prepared.
        SceneObject::PrepareToDraw(flag);
        ++updates;
    }

    Position position;
    bool ownerFlags[16] = {};
    bool queries[7] = {};
    SceneLightDescription* light = nullptr;
    std::uint32_t descriptionSortKey = 0;
    std::uint32_t blendMode = 1;
    float lightIntensity = 1.0f;
    std::array<float, 4> lightColour{1, 1, 1, 1};
    std::array<float, 4> tint{1, 1, 1, 1};
    std::vector<std::array<float, 4>> tints;
    std::vector<std::uint32_t> draws;
    int updates = 0;
    // A plain function pointer: a lambda given here can't capture, so the hook works on the object
    // it is passed. Null means no hook.
    void (*onDraw)(TestSceneObject&) = nullptr;
};

// Records what a frame asked of the device, keeping the light binding of the base.
class RecordingSceneDevice : public SceneRenderDevice {
public:
    // Records the value and then forwards it, so the base device's own handling still runs; the
    // quad, scissor and directional light overrides do the same.
    void SetStencilRef(std::uint32_t reference) override
    {
        stencilRefs.push_back(reference);
        SceneRenderDevice::SetStencilRef(reference);
    }
    void DrawScreenQuad(const std::array<float, 4>& colour, std::uint32_t s, std::uint32_t d, float depth) override
    {
        quads.push_back(colour);
        SceneRenderDevice::DrawScreenQuad(colour, s, d, depth);
    }
    void ScissorOff() override
    {
        ++scissorOffs;
        SceneRenderDevice::ScissorOff();
    }
    void SetDirectionalLight(const std::array<float, 3>& direction, const std::array<float, 4>& colour,
                             const std::array<float, 4>& second) override
    {
        sunDirection = direction;
        SceneRenderDevice::SetDirectionalLight(direction, colour, second);
    }
    // Unlike the directional light, this replaces the base call: only the colour and the two
    // factors are kept, and the position and second colour are dropped.
    void SetPointLight(const std::array<float, 3>& p, const std::array<float, 4>& colour,
                       const std::array<float, 4>& second, float f0, float f1) override
    {
        pointColour = colour;
        pointFactors = {f0, f1};
        (void)p, (void)second;
    }
    // Also stands in for the base call, storing the upper colour at index 0 and the lower at index
    // 1.
    void SetAmbientColours(const std::array<float, 4>& upper, const std::array<float, 4>& lower) override
    {
        ambient = {upper, lower};
    }
    // Answers from a field, so a test can clear it and run a frame as on a device without stencil.
    bool HasStencil() const override { return stencil; }

    std::vector<std::uint32_t> stencilRefs;
    std::vector<std::array<float, 4>> quads;
    int scissorOffs = 0;
    // This and the light values below hold just the last call, whereas stencilRefs and quads keep
    // the whole sequence.
    std::array<float, 3> sunDirection{};
    std::array<float, 4> pointColour{};
    std::array<float, 2> pointFactors{};
    std::array<std::array<float, 4>, 2> ambient{};
    bool stencil = true;
};

// Installs the recording device and clean frame state for one test.
struct SceneRenderTestScope {
    // The members are built before this body runs, so the global pointers set here refer to
    // finished objects. Frame and options are replaced by default values, which drops whatever an
    // earlier test left in them.
    SceneRenderTestScope()
    {
        SetSceneRenderDevice(&device);
        GetSceneRenderFrame() = SceneRenderFrame();
        SceneRenderOptions() = SceneRenderOptionValues();
        SetCurrentSceneRenderParams(&params);
    }
    ~SceneRenderTestScope()
    {
        // The globals are cleared in the body because device and params are destroyed right after
        // it; otherwise the pointers would dangle into the next test.
        SetCurrentSceneRenderParams(nullptr);
        SetSceneRenderDevice(nullptr);
        ResetRenderLists(0);
        // Tests share their process: a later one without a scope (full brightness left on
        // would unlight its objects) starts from the defaults too.
        GetSceneRenderFrame() = SceneRenderFrame();
        SceneRenderOptions() = SceneRenderOptionValues();
    }
    RecordingSceneDevice device;
    SceneRenderParams params;
};

} // namespace scenerendertest
