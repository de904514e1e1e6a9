// Sound descriptions with their sound data (a tone as WAV), handed to the sound manager as the
// database cache would hand them out.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/client/sound/SoundData.h"
#include "engine/client/sound/SoundManager.h"

namespace testsupport {

class SoundObjectStore : public sound::SoundObjectSource {
public:
    SoundObjectStore() = default;
    SoundObjectStore(const SoundObjectStore&) = delete;
    SoundObjectStore& operator=(const SoundObjectStore&) = delete;
    ~SoundObjectStore();

    sound::SoundDescription* FindDescription(DID id) override;
    sound::SoundData* FindData(DID id) override;
    // Loads complete only when CompleteLoad says so, as the database cache's do a frame later.
    std::uint32_t RequestLoad(const std::vector<DataID>& ids, LoadGroupListener* listener,
                              std::uintptr_t waitingLoads) override;
    void ReleaseLoad(std::uint32_t loadId) override;
    // A description (ids from the start of the description range) of a mono 22 kHz tone.
    DID Add(std::uint32_t flags, std::uint32_t frames = 22050 * 5, float priority = 0.0f);
    // Not loaded yet: found only after a load that names it (a description brings its data).
    void Unload(DID id);
    // The load's objects become available (status 1) and the listener hears of it.
    void CompleteLoad(std::uint32_t loadId, std::uint32_t status = 1);
    DID DataOf(DID description) const;

    struct Load {
        std::vector<DataID> ids;
        LoadGroupListener* listener;
        std::uintptr_t waitingLoads;
    };
    std::map<std::uint32_t, Load> loads;
    std::vector<std::uint32_t> released;

private:
    std::set<DID> m_unloaded;
    std::uint32_t m_nextLoad = 100;
    std::map<DID, sound::SoundDescription*> m_descriptions;
    std::map<DID, sound::SoundData*> m_data;
    std::uint32_t m_next = 1;
};

// Installs the engine's data type registry when none is (the description id range).
void UseEngineDataTypes();

} // namespace testsupport
