// A weather emitter told to emit sends out one particle from each of its system's emitters where
// it is told, also when the system's data never bursts on its own; placing it alone emits none.
#include "engine/client/reziruza/worldrender/ParticleWeatherEmitter.h"

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/shared/script/desc/PSDescRecord.h"

namespace {

class ParticleWeatherEmitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParticleRegistries();
        m_savedFrameTime = FrameTimeSeconds.load();
        FrameTimeSeconds.store(1.0);
        desc.Emitters.resize(2);
        for (PEmitterDesc& emitter : desc.Emitters) {
            emitter.BirthRate = 0.0f; // no bursts of its own
            emitter.Lifespan = Waveform::WaveformConstant(2.0f);
            emitter.Keyframes.push_back({}); // gives the records a birth time
        }
        system = new PSDescParticleSystem();
        system->desc = &desc;
        system->CreateEmitters();
        system->RestartAt(0.0);
        auto* handle = new ParticleSystemHandle();
        handle->system = system;
        emitter = std::make_unique<ParticleWeatherEmitter>(handle);
    }
    void TearDown() override
    {
        emitter.reset();
        FrameTimeSeconds.store(m_savedFrameTime);
        ResetParticleRegistries();
    }
    std::uint32_t Particles() const
    {
        std::uint32_t count = 0;
        for (const EmitterInstance* e : system->emitters)
            count += e != nullptr ? e->store.count : 0;
        return count;
    }
    static Position At(float x, float y, float z)
    {
        Position p;
        p.SetOffset(Vec3{x, y, z});
        return p;
    }

    PSDesc desc;
    PSDescParticleSystem* system = nullptr; // the handle holds its reference
    std::unique_ptr<ParticleWeatherEmitter> emitter;
    double m_savedFrameTime = 0.0;
};

TEST_F(ParticleWeatherEmitterTest, anEmitSendsOutOneParticleFromEachEmitterAndAPlacementNone)
{
    ASSERT_EQ(system->emitters.size(), 2u);
    emitter->Place(At(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Particles(), 0u) << "placed, the emitter emitted";
    emitter->Emit(At(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(Particles(), 2u);
    emitter->Emit(At(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(Particles(), 4u);
    EXPECT_EQ(emitter->CountPlacements(), 3u) << "an emit places the system where it emits";
}

} // namespace
