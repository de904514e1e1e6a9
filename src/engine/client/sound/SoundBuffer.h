// A whole sound uploaded into one OpenAL buffer (streamed Ogg data keeps no buffer of its own:
// each voice decodes it). The buffer registers with its device, which deletes the OpenAL side
// when output is switched off and uploads it again when it is switched on. Reference counted:
// every voice made from a buffer holds it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace sound {

class OpenALDevice;
class SoundData;
class SoundDescription;
class SoundVoice;
struct VoiceRequest;

class SoundBuffer {
public:
    // Count 1; takes a reference to the data.
    SoundBuffer(OpenALDevice& device, SoundData* data);
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    void AddRef() noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept;

    // The description the voices play by (referenced; may be null: description defaults).
    void SetDescription(SoundDescription* description);
    SoundDescription* GetDescription() const noexcept { return m_description; }
    // A new voice for the request, registered with the device; null when it cannot be made.
    SoundVoice* CreateVoice(const VoiceRequest& request, std::uint32_t handle);
    OpenALDevice& GetDevice() const noexcept { return m_device; }

    // Generates the OpenAL buffer when needed and uploads the data; false leaves it empty.
    bool Upload();
    // Deletes the OpenAL buffer (not for streamed data).
    void DeleteAlBuffer();

    bool IsStreamed() const;
    bool IsUploaded() const noexcept { return m_uploaded; }
    std::uint32_t GetAlBuffer() const noexcept { return m_buffer; }
    SoundData* GetData() const noexcept { return m_data; }

private:
    ~SoundBuffer();

    std::atomic<std::uint32_t> m_refs{1};
    OpenALDevice& m_device;
    SoundDescription* m_description = nullptr;
    SoundData* m_data;
    std::uint32_t m_buffer = 0;
    bool m_uploaded = false;
};

struct SoundBufferRelease {
    void operator()(SoundBuffer* buffer) const noexcept { buffer->Release(); }
};
using SoundBufferRef = std::unique_ptr<SoundBuffer, SoundBufferRelease>;

} // namespace sound
