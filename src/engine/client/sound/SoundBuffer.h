// A whole sound uploaded into one OpenAL buffer (streamed Ogg data keeps no buffer of its own:
// each voice decodes it). The buffer registers with its device, which deletes the OpenAL side
// when output is switched off and uploads it again when it is switched on.
#pragma once

#include <cstdint>

namespace sound {

class OpenALDevice;
class SoundData;

class SoundBuffer {
public:
    // Takes a reference to the data.
    SoundBuffer(OpenALDevice& device, SoundData* data);
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Generates the OpenAL buffer when needed and uploads the data; false leaves it empty.
    bool Upload();
    // Deletes the OpenAL buffer (not for streamed data).
    void DeleteAlBuffer();

    bool IsStreamed() const;
    bool IsUploaded() const noexcept { return m_uploaded; }
    std::uint32_t GetAlBuffer() const noexcept { return m_buffer; }
    SoundData* GetData() const noexcept { return m_data; }

private:
    OpenALDevice& m_device;
    SoundData* m_data;
    std::uint32_t m_buffer = 0;
    bool m_uploaded = false;
};

} // namespace sound
