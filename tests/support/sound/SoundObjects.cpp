#include "support/sound/SoundObjects.h"

#include <cstring>

#include "engine/shared/database/DataTypeRegistry.h"
#include "support/sound/SoundFiles.h"

namespace testsupport {

SoundObjectStore::~SoundObjectStore()
{
    for (auto& entry : m_descriptions)
        entry.second->Release();
    for (auto& entry : m_data)
        entry.second->Release();
}

sound::SoundDescription* SoundObjectStore::FindDescription(DID id)
{
    auto it = m_descriptions.find(id);
    if (it == m_descriptions.end()) return nullptr;
    it->second->AddRef();
    return it->second;
}

sound::SoundData* SoundObjectStore::FindData(DID id)
{
    auto it = m_data.find(id);
    if (it == m_data.end()) return nullptr;
    it->second->AddRef();
    return it->second;
}

DID SoundObjectStore::Add(std::uint32_t flags, std::uint32_t frames, float priority)
{
    const DID id = DataTypeRegistry::GetBaseDID(sound::kSoundDescriptionType) + m_next;
    const DID dataId = 0x0A000000u + m_next++;
    auto* description = new sound::SoundDescription();
    description->flags = flags;
    description->priority = priority;
    description->soundData = dataId;
    m_descriptions[id] = description;
    const Bytes wave = BuildWave(1, 22050, 16, ToneSamples(frames, 1, 22050));
    auto* data = new sound::SoundData();
    BufferSlice slice;
    slice.Reset();
    slice.Reserve(static_cast<std::uint32_t>(wave.size()), BufferSlice::kReserveExactLength);
    std::memcpy(slice.GetData(), wave.data(), wave.size());
    data->SetBytes(slice);
    m_data[dataId] = data;
    return id;
}

void UseEngineDataTypes()
{
    if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
}

} // namespace testsupport
