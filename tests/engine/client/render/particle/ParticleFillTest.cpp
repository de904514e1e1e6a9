// Particles as vertices: texture frames, the emitter fade, bad frame counts, and the order
// and limit of the fill.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/client/render/particle/ParticleSystem.h"

namespace {

TEST(ParticleFillTest, frameAnimationRunsThroughVThenU)
{
    PEmitterDesc d;
    d.NumUFrames = 4;
    d.NumVFrames = 2;
    d.FramesPerSec = 8;
    struct Case {
        double age;
        float u, v;
    };
    // frame 2 at 0.3 s: u index 1, v index 0; the 1 s cycle wraps back to frame 0
    for (const Case& c : {Case{0.3, 0.25f, 0.0f}, Case{1.0, 0.0f, 0.0f}, Case{0.14, 0.0f, 0.5f}}) {
        float u = 0.0f, v = 0.0f;
        EmitterInstance::AnimateFrame(u, v, d, 0.0f, c.age);
        EXPECT_FLOAT_EQ(c.u, u) << c.age;
        EXPECT_FLOAT_EQ(c.v, v) << c.age;
    }
    // Frame counts of 0 from bad data count as one frame: the coordinates stay.
    PEmitterDesc bad;
    bad.NumUFrames = 3;
    bad.NumVFrames = 0;
    bad.RandomizeStartFrame = true;
    float u = 1.0f, v = 1.0f;
    EmitterInstance::AnimateFrame(u, v, bad, 0.5f, 0.3);
    EXPECT_TRUE(std::isfinite(u) && std::isfinite(v));
}

TEST(ParticleFillTest, theEmitterFadesInAndOut)
{
    PEmitterDesc d;
    d.FadeIn = 0.5f;
    EXPECT_FLOAT_EQ(0.5f, EmitterInstance::EmitterFade(d, 0.0f, 0.25));
    EXPECT_FLOAT_EQ(1.0f, EmitterInstance::EmitterFade(d, 0.0f, 0.75));
    d.FadeIn = 0.0f;
    d.FadeOut = 2.0f;
    d.TimeLimit = 4.0f;
    EXPECT_FLOAT_EQ(1.0f, EmitterInstance::EmitterFade(d, 0.0f, 1.0));
    EXPECT_FLOAT_EQ(0.5f, EmitterInstance::EmitterFade(d, 0.0f, 3.0));
    EXPECT_FLOAT_EQ(0.0f, EmitterInstance::EmitterFade(d, 0.0f, 5.0));
}

TEST(ParticleFillTest, quadsFillTheBufferFirstAndStopAtItsEnd)
{
    ResetParticleRegistries();
    PSDesc desc;
    desc.Emitters.resize(3);
    desc.Emitters[0].ParticleShape = 1; // triangles, listed first
    desc.Emitters[1].ParticleShape = 2; // quads: two emitters of 5000, more than the buffer holds
    desc.Emitters[2].ParticleShape = 2;
    for (PEmitterDesc& e : desc.Emitters) {
        e.MaxParticles = 5000;
        e.BirthRate = 0.001f;
        e.BlastCount = 5000.0f;
        e.Lifespan = Waveform::WaveformConstant(100.0f);
    }
    auto* system = new PSDescParticleSystem();
    system->desc = &desc;
    system->CreateEmitters();
    system->RestartAt(0.0);
    for (EmitterInstance* e : system->emitters) {
        e->Emit(0.0005);
        ASSERT_EQ(5000u, e->store.count);
    }
    FrameTimeSeconds = 0.001;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<NormalColourVertex> buffer(32768);
    const std::uint32_t written =
        system->FillVertices(identity, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, buffer.data(), 32768);
    EXPECT_EQ(32768u, written) << "8192 quads, no triangles";
    EXPECT_EQ(written, system->verticesWritten);
    EXPECT_EQ(written, system->quadVertices);
    EXPECT_EQ(0xFFFFFFFFu, buffer[0].colour) << "white, no fade";
    EXPECT_FLOAT_EQ(0.0f, buffer[0].u);
    EXPECT_FLOAT_EQ(1.0f, buffer[1].v);
    // With room for everything the triangles follow the quads, each shape's corners in turn
    // and every place written.
    buffer.assign(5000 * 11, NormalColourVertex{0, 0, 0, 0, 0, 0, 0, -1.0f, -1.0f});
    EXPECT_EQ(5000u * 11, system->FillVertices(identity, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, buffer.data(),
                                               static_cast<std::uint32_t>(buffer.size())));
    EXPECT_EQ(5000u * 8, system->quadVertices);
    constexpr float kCornerU[4] = {0.0f, 0.0f, 1.0f, 1.0f}, kCornerV[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    int misplaced = 0;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const std::size_t corner = i < 5000 * 8 ? i % 4 : (i - 5000 * 8) % 3;
        if (buffer[i].u != kCornerU[corner] || buffer[i].v != kCornerV[corner] || buffer[i].colour != 0xFFFFFFFFu)
            ++misplaced;
    }
    EXPECT_EQ(0, misplaced);
    system->Release();
    FrameTimeSeconds = 0.0;
}

// A texture of several frames animates the filled corners; one of a single frame leaves
// them at the whole texture.
TEST(ParticleFillTest, theFillAnimatesOnlyTexturesOfSeveralFrames)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const std::int32_t frames : {1, 2}) {
        ResetParticleRegistries();
        PSDesc desc;
        desc.Emitters.resize(1);
        PEmitterDesc& e = desc.Emitters[0];
        e.ParticleShape = 2;
        e.MaxParticles = 1;
        e.BirthRate = 0.001f;
        e.BlastCount = 1.0f;
        e.Lifespan = Waveform::WaveformConstant(100.0f);
        e.NumUFrames = frames;
        auto* system = new PSDescParticleSystem();
        system->desc = &desc;
        system->CreateEmitters();
        system->RestartAt(0.0);
        system->emitters[0]->Emit(0.0005);
        FrameTimeSeconds = 0.001;
        std::vector<NormalColourVertex> buffer(4);
        ASSERT_EQ(4u, system->FillVertices(identity, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, buffer.data(), 4));
        const float right = 1.0f / static_cast<float>(frames);
        EXPECT_FLOAT_EQ(0.0f, buffer[0].u) << frames;
        EXPECT_FLOAT_EQ(right, buffer[2].u) << frames;
        EXPECT_FLOAT_EQ(1.0f, buffer[2].v) << frames;
        system->Release();
        FrameTimeSeconds = 0.0;
    }
    ResetParticleRegistries();
}

// The quad stands about the particle's centre in view space, with the divide of a view that
// has perspective (w of 2 here) and without one for a plain camera view.
TEST(ParticleFillTest, theQuadStandsAboutTheViewSpaceCentre)
{
    struct Case {
        float w;
        Vec3 centre; // (1, 2, 3) seen through a view moved by (10, 20, 30), divided by w
    };
    for (const Case& c : {Case{1.0f, {11.0f, 22.0f, 33.0f}}, Case{2.0f, {5.5f, 11.0f, 16.5f}}}) {
        ResetParticleRegistries();
        PSDesc desc;
        desc.Emitters.resize(1);
        PEmitterDesc& e = desc.Emitters[0];
        e.ParticleShape = 2;
        e.MaxParticles = 1;
        e.BirthRate = 0.001f;
        e.BlastCount = 1.0f;
        e.Lifespan = Waveform::WaveformConstant(100.0f);
        auto* system = new PSDescParticleSystem();
        system->desc = &desc;
        system->CreateEmitters();
        system->RestartAt(0.0);
        EmitterInstance& emitter = *system->emitters[0];
        emitter.Emit(0.0005);
        ASSERT_EQ(1u, emitter.store.count);
        const ParticleLayout& layout = emitter.store.layout;
        const float point[3] = {1.0f, 2.0f, 3.0f};
        std::memcpy(emitter.store.Record(0) + layout.position, point, sizeof point);
        if (layout.Has(particlefeature::kPreviousPosition))
            std::memcpy(emitter.store.Record(0) + layout.previousPosition, point, sizeof point);
        const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, c.w};
        FrameTimeSeconds = 0.001;
        std::vector<NormalColourVertex> buffer(4);
        ASSERT_EQ(4u, system->FillVertices(view, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, buffer.data(), 4));
        // Corners 0 and 2 are opposite: their midpoint is the centre, with y and z swapped.
        EXPECT_FLOAT_EQ(c.centre.x, (buffer[0].x + buffer[2].x) / 2.0f) << c.w;
        EXPECT_FLOAT_EQ(c.centre.z, (buffer[0].y + buffer[2].y) / 2.0f) << c.w;
        EXPECT_FLOAT_EQ(c.centre.y, buffer[0].z) << c.w;
        EXPECT_GT(buffer[2].x, buffer[0].x) << c.w;
        system->Release();
        FrameTimeSeconds = 0.0;
    }
    ResetParticleRegistries();
}

} // namespace
