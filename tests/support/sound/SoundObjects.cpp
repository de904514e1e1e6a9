/*
 * Keeps reference-counted descriptions and sound data in two maps and plays the part of the loader
 * for the code under test. Unloading merely hides an id from the find calls, and the object stays
 * in its map. RequestLoad records a request, and a later CompleteLoad makes its ids visible again
 * and calls the listener. A successful find adds a reference that the caller must release; the
 * destructor gives up the store's own.
 */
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
    if (m_unloaded.count(id) != 0) return nullptr;
    auto it = m_descriptions.find(id);
    if (it == m_descriptions.end()) return nullptr;
    it->second->AddRef();
    return it->second;
}

sound::SoundData* SoundObjectStore::FindData(DID id)
{
    if (m_unloaded.count(id) != 0) return nullptr;
    auto it = m_data.find(id);
    if (it == m_data.end()) return nullptr;
    it->second->AddRef();
    return it->second;
}

DID SoundObjectStore::Add(std::uint32_t flags, std::uint32_t frames, float priority)
{
    const DID id = DataTypeRegistry::GetBaseDID(sound::kSoundDescriptionType) + m_next;
    // One counter serves both ids, so a pair shares its offset: the first call gives the range's
    // base + 1 and 0x0A000001.
    const DID dataId = 0x0A000000u + m_next++;
    auto* description = new sound::SoundDescription();
    description->SetDID(id);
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

std::uint32_t SoundObjectStore::RequestLoad(const std::vector<DataID>& ids, LoadGroupListener* listener,
                                            std::uintptr_t waitingLoads)
{
    const std::uint32_t id = m_nextLoad++;
    loads[id] = Load{ids, listener, waitingLoads};
    return id;
}

void SoundObjectStore::ReleaseLoad(std::uint32_t loadId)
{
    released.push_back(loadId);
    loads.erase(loadId);
}

void SoundObjectStore::Unload(DID id)
{
    m_unloaded.insert(id);
}

DID SoundObjectStore::DataOf(DID description) const
{
    auto it = m_descriptions.find(description);
    return it != m_descriptions.end() ? it->second->soundData : InvalidDID;
}

void SoundObjectStore::CompleteLoad(std::uint32_t loadId, std::uint32_t status)
{
    auto it = loads.find(loadId);
    if (it == loads.end()) return;
    // A copy, because the listener may call ReleaseLoad, which erases this entry while its fields
    // are still needed.
    const Load load = it->second;
    // With another status the ids stay hidden, but the listener is still called.
    if (status == 1)
        for (const DataID& id : load.ids) {
            m_unloaded.erase(id.did);
            m_unloaded.erase(DataOf(id.did));
        }
    // The entry stays in loads until ReleaseLoad removes it.
    load.listener->OnDone(loadId, status, load.waitingLoads);
}

void UseEngineDataTypes()
{
    if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
}

} // namespace testsupport
