// Sound descriptions with their sound data (a tone as WAV), handed to the sound manager as the
// database cache would hand them out.
#pragma once

#include <cstdint>
#include <map>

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
    // A description (ids from the start of the description range) of a mono 22 kHz tone.
    DID Add(std::uint32_t flags, std::uint32_t frames = 22050 * 5, float priority = 0.0f);

private:
    std::map<DID, sound::SoundDescription*> m_descriptions;
    std::map<DID, sound::SoundData*> m_data;
    std::uint32_t m_next = 1;
};

// Installs the engine's data type registry when none is (the description id range).
void UseEngineDataTypes();

} // namespace testsupport
