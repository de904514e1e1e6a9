// Particles as vertices: texture frames, the emitter fade, bad frame counts, and the order
// and limit of the fill.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/MathConstants.h"
#include "core/time/Clock.h"
#include "engine/client/render/particle/ParticleCorners.h"
#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/particle/ParticleTestDescriptions.h"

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

// Where a world-space system's emitter faces when its particle is born and when it is drawn.
struct EmitterTurns {
    bool worldSpace = false;
    bool locked = false; // LockWorldSpaceRotation
    Quaternion atBirth = Quaternion::Identity();
    Quaternion atDrawing = Quaternion::Identity();
};

// One particle at (1, 2, 3) of an emitter whose particles turn by the given angles (own or
// world), drawn as a quad through the system's fill with the given view; no vertices when the
// particle was not born or not drawn.
std::vector<NormalColourVertex> FillOneTurnedQuad(const Vec3& rotation, const Vec3& worldRotation, const float* view,
                                                  const EmitterTurns& turns, std::uint32_t& featureWord)
{
    ResetParticleRegistries();
    PSDesc desc;
    desc.Emitters.resize(1);
    PEmitterDesc& e = desc.Emitters[0];
    e.ParticleShape = 2;
    e.MaxParticles = 1;
    e.BirthRate = 0.001f;
    e.BlastCount = 1.0f;
    e.Lifespan = Waveform::WaveformConstant(100.0f);
    desc.WorldSpace = turns.worldSpace;
    e.LockWorldSpaceRotation = turns.locked;
    for (std::size_t k = 0; k < 3; ++k) {
        e.Rotation[k] = Waveform::WaveformConstant((&rotation.x)[k]);
        e.WorldRotation[k] = Waveform::WaveformConstant((&worldRotation.x)[k]);
    }
    auto* system = new PSDescParticleSystem();
    system->desc = &desc;
    system->CreateEmitters();
    system->RestartAt(0.0);
    EmitterInstance& emitter = *system->emitters[0];
    Position at;
    at.SetOutside(1, 10, 20, 0);
    at.frame.rotation = turns.atBirth;
    if (turns.worldSpace) emitter.SetPosition(at);
    emitter.Emit(0.0005);
    at.frame.rotation = turns.atDrawing;
    if (turns.worldSpace) emitter.SetPosition(at);
    std::vector<NormalColourVertex> buffer(4);
    featureWord = emitter.store.layout.featureWord;
    if (emitter.store.count == 1) {
        const ParticleLayout& layout = emitter.store.layout;
        const float point[3] = {1.0f, 2.0f, 3.0f};
        std::memcpy(emitter.store.Record(0) + layout.position, point, sizeof point);
        if (layout.Has(particlefeature::kPreviousPosition))
            std::memcpy(emitter.store.Record(0) + layout.previousPosition, point, sizeof point);
        FrameTimeSeconds = 0.001;
        if (system->FillVertices(view, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, buffer.data(), 4) != 4) buffer.clear();
        FrameTimeSeconds = 0.0;
    } else {
        buffer.clear();
    }
    system->Release();
    ResetParticleRegistries();
    return buffer;
}

// A particle's own angles turn its sprite about its view-space centre; its world angles turn
// it through the view as well, so a view turned the opposite way leaves it square to the view.
// A world-space emitter's own facing joins the world angles (the facing at the particle's
// birth when it is locked). A quarter turn about the sprite's depth axis moves each corner onto
// the next one's place.
TEST(ParticleFillTest, turnedParticlesTurnTheirCornersAboutTheirCentre)
{
    const float quarter = static_cast<float>(mathconst::kPi / 2.0);
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    // The view turned a quarter about its y axis the other way, then moved.
    const float turnedBack[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 20, 30, 1};
    // An emitter facing a quarter turn about its y axis, which undoes the world angles' turn.
    const float h = std::sqrt(0.5f);
    const Quaternion facingBack{h, 0.0f, h, 0.0f};
    const EmitterTurns none{};
    const EmitterTurns facing{true, false, facingBack, facingBack};
    const EmitterTurns faced{true, false, facingBack, Quaternion::Identity()};
    const EmitterTurns facedLocked{true, true, facingBack, Quaternion::Identity()};
    struct Case {
        const char* name;
        Vec3 rotation, worldRotation;
        const float* view;
        EmitterTurns turns;
        std::uint32_t feature;
        int shift; // the plain corner each turned corner lands on, k + shift
    };
    const Case cases[] = {
        {"own angles", {0, 0, quarter}, {}, moved, none, particlefeature::kRotation, 1},
        {"own angles, turned view", {0, 0, quarter}, {}, turnedBack, none, particlefeature::kRotation, 1},
        {"world angles", {}, {0, 0, quarter}, moved, none, particlefeature::kWorldRotation, 1},
        {"world angles undone by the view", {}, {0, 0, quarter}, turnedBack, none, particlefeature::kWorldRotation, 0},
        {"half a turn of own angles", {0, 0, 2 * quarter}, {}, moved, none, particlefeature::kRotation, 2},
        {"world angles undone by the emitter's facing",
         {},
         {0, 0, quarter},
         moved,
         facing,
         particlefeature::kWorldRotation,
         0},
        {"the emitter's facing when drawn", {}, {0, 0, quarter}, moved, faced, particlefeature::kWorldRotation, 1},
        {"a locked emitter's facing at birth",
         {},
         {0, 0, quarter},
         moved,
         facedLocked,
         particlefeature::kWorldRotation,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t plainFeatures = 0, features = 0;
        const std::vector<NormalColourVertex> plain = FillOneTurnedQuad({}, {}, c.view, c.turns, plainFeatures);
        const std::vector<NormalColourVertex> turned =
            FillOneTurnedQuad(c.rotation, c.worldRotation, c.view, c.turns, features);
        ASSERT_EQ(4u, plain.size());
        ASSERT_EQ(4u, turned.size());
        EXPECT_EQ(0u, plainFeatures & (particlefeature::kRotation | particlefeature::kWorldRotation));
        EXPECT_EQ(c.feature, features & (particlefeature::kRotation | particlefeature::kWorldRotation));
        for (std::size_t k = 0; k < 4; ++k) {
            const NormalColourVertex& want = plain[(k + static_cast<std::size_t>(c.shift)) % 4];
            EXPECT_NEAR(want.x, turned[k].x, 1e-5f) << "corner " << k;
            EXPECT_NEAR(want.y, turned[k].y, 1e-5f) << "corner " << k;
            EXPECT_NEAR(want.z, turned[k].z, 1e-5f) << "corner " << k;
            // The texture stays with the corner: a turned sprite shows its picture turned.
            EXPECT_EQ(plain[k].u, turned[k].u) << "corner " << k;
            EXPECT_EQ(plain[k].v, turned[k].v) << "corner " << k;
        }
    }
}

// The fill builds axis sprites a vector at a time; for every kind of emitter it must write
// what building them a particle at a time writes, to the bit, and not a byte beyond.
TEST(ParticleFillTest, theVectorFillWritesWhatTheFillOneByOneWrites)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Turned about z by a 3-4-5 angle, moved, and one with perspective (w about 2).
    const float turned[16] = {0.6f, 0.8f, 0, 0, -0.8f, 0.6f, 0, 0, 0, 0, 1, 0, 3.5f, -7.25f, 11.0f, 1};
    const float perspective[16] = {1.2f, 0, 0, 0.01f, 0, 0.9f, 0.3f, 0.02f, 0, -0.3f, 0.9f, 0.5f, 1, 2, 3, 2};
    struct Case {
        const char* name;
        std::int32_t shape;
        bool keyframes;     // a ballistic key from birth, then one blending size and colour
        bool scaled;        // a per-particle size
        std::int32_t frames; // U × 2 frames at 8 per second, started at random
        Vec3 pivot;
        float fadeIn;
        float timeStep;
        const float* view;
        float size;
        std::uint32_t room; // 0: room for every particle
        bool streak;        // drawn through the stretched builder in both fills
    };
    const Case cases[] = {
        {"plain quads", 2, false, false, 1, {}, 0.0f, 0.0f, identity, 1.0f, 0, false},
        {"plain triangles", 1, false, false, 1, {}, 0.0f, 0.0f, identity, 1.0f, 0, false},
        {"turned view, pivot, size", 2, false, false, 1, {0.25f, -0.5f, 0.75f}, 0.0f, 0.0f, turned, 2.5f, 0, false},
        // The plain sprites two at a time, between their last two steps, and an odd count of them.
        {"plain quads, interpolated", 2, false, false, 1, {}, 0.0f, 0.05f, turned, 1.0f, 0, false},
        {"room for an odd count of plain triangles", 1, false, false, 1, {}, 0.0f, 0.05f, identity, 1.0f, 3 * 7 + 2,
         false},
        {"perspective triangles", 1, false, false, 1, {0.1f, 0.2f, -0.3f}, 0.0f, 0.0f, perspective, 1.0f, 0, false},
        {"keyframes, interpolated", 2, true, false, 1, {}, 0.0f, 0.05f, turned, 1.0f, 0, false},
        {"keyframes, faded, perspective", 1, true, false, 1, {0.5f, 0, 0}, 2.0f, 0.05f, perspective, 0.75f, 0, false},
        {"scaled", 2, false, true, 1, {0, 0.3f, 0.4f}, 0.0f, 0.0f, turned, 1.5f, 0, false},
        {"scaled keyframes", 2, true, true, 1, {}, 0.0f, 0.05f, perspective, 1.0f, 0, false},
        {"animated", 2, false, false, 4, {}, 0.0f, 0.0f, identity, 1.0f, 0, false},
        {"animated keyframes", 1, true, true, 3, {0.2f, 0.2f, 0.2f}, 1.0f, 0.05f, turned, 1.0f, 0, false},
        {"room for part of the quads", 2, true, false, 1, {}, 0.0f, 0.05f, turned, 1.0f, 4 * 17 + 3, false},
        {"room for three plain quads", 2, false, false, 1, {}, 0.0f, 0.05f, turned, 1.0f, 4 * 3 + 1, false},
        {"room for part of the triangles", 1, false, true, 1, {}, 0.0f, 0.0f, identity, 1.0f, 3 * 5 + 1, false},
        {"no room", 2, false, false, 1, {}, 0.0f, 0.0f, identity, 1.0f, 2, false},
        {"streaks", 2, true, false, 1, {}, 0.0f, 0.05f, turned, 1.0f, 0, true},
    };
    for (const Case& c : cases) {
        ResetParticleRegistries();
        PSDesc desc;
        desc.TimeStep = c.timeStep;
        desc.Emitters.resize(1);
        PEmitterDesc& e = desc.Emitters[0];
        e.ParticleShape = c.shape;
        e.MaxParticles = 64;
        e.BirthRate = 0.05f;
        e.BlastCount = 8.0f;
        e.Lifespan = Waveform::WaveformConstant(100.0f);
        e.Shape = 3;
        e.Scale = Waveform::WaveformConstant(6.0f);
        e.Velocity = Waveform::WaveformConstant(2.0f);
        e.MaxSpread = Waveform::WaveformConstant(60.0f);
        if (c.keyframes) {
            e.Keyframes.push_back(particletest::Key(0.0f, 1.0f, 2));
            PEKeyframeDesc blend = particletest::Key(2.0f, 1.0f, 2);
            blend.Flags |= keyframeflag::kSize | keyframeflag::kColour;
            blend.ScaleX = 3.0f;
            blend.ScaleY = 0.5f;
            blend.Color = Color{0.2f, 0.45f, 0.7f, 0.9f};
            e.Keyframes.push_back(blend);
        }
        if (c.scaled) e.ParticleScale.Set(Waveform::Sine, 1.0f, 0.5f, 0.0f, 3.0f);
        if (c.frames > 1) {
            e.NumUFrames = c.frames;
            e.NumVFrames = 2;
            e.FramesPerSec = 8;
            e.RandomizeStartFrame = true;
        }
        for (std::size_t k = 0; k < 3; ++k)
            e.PivotOrigin[k] = Waveform::WaveformConstant((&c.pivot.x)[k]);
        e.FadeIn = c.fadeIn;
        if (c.streak) e.Streak = Waveform::WaveformConstant(0.1f);
        auto* system = new PSDescParticleSystem();
        system->desc = &desc;
        system->CreateEmitters();
        system->RestartAt(0.0);
        EmitterInstance& emitter = *system->emitters[0];
        for (double t = 0.01; t < 0.5; t += 0.03) {
            emitter.Emit(t);
            emitter.Update(t);
        }
        ASSERT_GT(emitter.store.count, 20u) << c.name;
        EXPECT_EQ(c.streak, SelectParticleCornerBuilder(emitter.store.layout.featureWord) != &BuildAxisQuadCorners)
            << c.name;
        const double now = emitter.lastStep + 0.6 * c.timeStep;
        const auto corners = static_cast<std::uint32_t>(emitter.GetParticleCornerCount());
        const std::uint32_t room = c.room != 0 ? c.room : emitter.store.count * corners;
        std::vector<NormalColourVertex> oneByOne(room + 8);
        std::memset(oneByOne.data(), 0xA5, oneByOne.size() * sizeof(NormalColourVertex));
        std::uint32_t oneByOneCount = 5;
        const bool oneByOneFitted =
            emitter.FillVerticesOneByOne(c.view, c.size, now, oneByOne.data(), room, oneByOneCount);
        // A vertex is 36 bytes, so the sixteen vertices after a 64-byte boundary start at every
        // 4-byte place within a cache line: the vector fill must write the same from each.
        std::vector<NormalColourVertex> buffer(room + 8 + 32);
        NormalColourVertex untouched;
        std::memset(&untouched, 0xA5, sizeof untouched);
        std::size_t aligned = 0;
        while (reinterpret_cast<std::uintptr_t>(&buffer[aligned]) % 64 != 0)
            ++aligned;
        for (const SpriteFillWidth width : {SpriteFillWidth::k128, SpriteFillWidth::k256, SpriteFillWidth::k512}) {
            SpriteFillWidthLimit() = width;
            for (std::size_t place = 0; place < 16; ++place) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", width " << static_cast<int>(width) << ", place " << place);
                NormalColourVertex* const vector = &buffer[aligned + place];
                std::memset(buffer.data(), 0xA5, buffer.size() * sizeof(NormalColourVertex));
                std::uint32_t vectorCount = 5;
                const bool vectorFitted = emitter.FillVertices(c.view, c.size, now, vector, room, vectorCount);
                EXPECT_EQ(oneByOneFitted, vectorFitted);
                EXPECT_EQ(c.room == 0, vectorFitted);
                EXPECT_EQ(oneByOneCount, vectorCount);
                EXPECT_EQ(5 + room / corners * corners, vectorCount);
                int differing = 0;
                for (std::size_t i = 0; i < oneByOne.size(); ++i)
                    differing += std::memcmp(&vector[i], &oneByOne[i], sizeof(NormalColourVertex)) != 0;
                EXPECT_EQ(0, differing);
                int before = 0;
                for (const NormalColourVertex* v = buffer.data(); v != vector; ++v)
                    before += std::memcmp(v, &untouched, sizeof(NormalColourVertex)) != 0;
                EXPECT_EQ(0, before) << "written before the destination";
                // The particles stand apart: a fill that wrote one particle's sprite for all would show.
                if (room >= 2 * corners) {
                    EXPECT_NE(vector[0].x, vector[corners].x);
                }
            }
        }
        system->Release();
    }
    SpriteFillWidthLimit() = SpriteFillWidth::k512;
    ResetParticleRegistries();
}

} // namespace
