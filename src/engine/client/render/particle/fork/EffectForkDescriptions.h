// Fork descriptions from the archives. A fork system's description is a particle effect data
// object (data type 86): the database reads it, the particle core prepares it once (it reads
// the effect's block into an emitter record of its own, never touching the stored bytes), and
// EffectForkDescription hands that record and the effect's settings to the fork system.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/client/render/particle/fork/CoreForkParticleSystem.h"
#include "engine/shared/script/run/ParticleEffectData.h"

// The core's and render side's part in preparing effect data: the effect's block read into the
// core's record, and each texture dependency made a device texture the emitters' stages bind.
class CoreParticleEffectServices final : public ParticleEffectServices {
public:
    bool PrepareEffectBlock(ParticleEffectData& effect) override;
    void ReleaseEmitterRenderObjects(ParticleEffectData& effect) override;
    std::shared_ptr<ParticleEffectTexture> MakeEffectTexture(DID texture) override;

    // The record read from a prepared effect's block, or null.
    std::shared_ptr<PEmitterDescData> FindEmitterData(const ParticleEffectData& effect) const;

    std::uint32_t blocksRead = 0, blocksRefused = 0;
    std::uint32_t texturesMade = 0, texturesMissing = 0;

private:
    std::unordered_map<const ParticleEffectData*, std::shared_ptr<PEmitterDescData>> m_records;
};

// One prepared effect as a fork description. Holds a reference to the effect and shares its
// emitter record; deletes itself when the last reference goes.
class EffectForkDescription final : public ForkDescription {
public:
    EffectForkDescription(ParticleEffectData* effect, std::shared_ptr<PEmitterDescData> data);

    void AddRef() override { ++m_references; }
    void Release() override;
    std::uint32_t GetDid() const override;
    bool IsLooping() const override;
    float GetDuration() const override;
    PEmitterDescData* GetEmitterData() override { return m_data.get(); }
    bool IsForkDescription() const override { return m_data != nullptr; }
    const void* GetDataBlock() const override { return m_data.get(); }
    std::uint32_t GetFlags() const override;
    const float* GetBox() const override { return m_box; }
    const float* GetMatrix() const override;
    RenderTexture* LookupEffectTexture(const RefString& name) override;
    void InitEffect(std::uint8_t*, ForkCoreSystem*) override {}
    void AttachDescription(std::uint8_t*) override {}
    void SetEmitterBit(std::uint8_t*, bool) override {}

private:
    ~EffectForkDescription() override;

    ParticleEffectData* m_effect;
    std::shared_ptr<PEmitterDescData> m_data;
    float m_box[6];
    std::uint32_t m_references = 1;
};

// Fork descriptions by id from the database: one description per effect, kept while the
// source lives, so the first binding's one-time adjustments are made once per description.
class EffectForkDescriptionSource final : public ForkDescriptionSource {
public:
    explicit EffectForkDescriptionSource(CoreParticleEffectServices& services) : m_services(services) {}
    ~EffectForkDescriptionSource() override;

    ForkDescription* Find(std::uint32_t did) override;
    // Lets go of the kept descriptions (and so of their effects).
    void Clear();

    std::uint32_t found = 0, missing = 0;

private:
    CoreParticleEffectServices& m_services;
    std::unordered_map<std::uint32_t, EffectForkDescription*> m_descriptions;
};

// The program's services and source, installed at start-up and removed at shutdown.
CoreParticleEffectServices& GetCoreParticleEffectServices();
EffectForkDescriptionSource& GetEffectForkDescriptionSource();
void InstallEffectForkDescriptions();
// Removes them, letting go of the kept effects (before the database cache shuts down).
void RemoveEffectForkDescriptions();
