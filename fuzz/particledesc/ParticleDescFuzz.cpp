// Stored particle system descriptions through their reader. A description read without error
// is loaded by a particle system, placed twice and released, as the factory would.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/shared/script/desc/PSDescRecord.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

class OneDescription final : public ParticleDescriptionSource {
public:
    PSDescRecord* record = nullptr;
    PSDescRecord* Find(std::uint32_t) override
    {
        if (record != nullptr) record->AddRef();
        return record;
    }
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(particledesc)(const uint8_t* data, size_t size)
{
    if (size > 0x100000) return 0;
    auto* record = new PSDescRecord();
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    record->Serialize(archive);
    if (!archive.IsInError()) {
        OneDescription source;
        source.record = record;
        ParticleFactory& factory = GetParticleFactory();
        factory.SetDescriptionSource(&source);
        auto* system = new PSDescParticleSystem();
        system->AddRef(); // the factory's completion drops one reference
        system->Load(0x39000001, true);
        ParticlePlacement at;
        system->Place(1, at, nullptr, nullptr);
        system->Place(2, at, nullptr, nullptr);
        system->Release();
        factory.SetDescriptionSource(nullptr);
    }
    record->Release();
    return 0;
}
