/*
 * Puts a sound's samples into an OpenAL buffer and makes the voices that play it. Construction
 * registers the object with its device and destruction withdraws it. Upload can run again after
 * DeleteAlBuffer, so the OpenAL side may come and go while the object and its voices stay.
 */
#include "engine/client/sound/SoundBuffer.h"

#include <AL/al.h>

#include "engine/client/sound/OpenALDevice.h"
#include "engine/client/sound/SoundData.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/client/sound/SoundVoice.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

namespace sound {

SoundBuffer::SoundBuffer(OpenALDevice& device, SoundData* data) : m_device(device), m_data(data)
{
    if (m_data != nullptr) m_data->AddRef();
    m_device.RegisterBuffer(this);
}

SoundBuffer::~SoundBuffer()
{
    // The manager's map holds a bare pointer to this buffer, so its entry has to go before the
    // memory does.
    if (SoundManager* manager = SoundManager::Get()) manager->ForgetBuffer(this);
    m_device.UnregisterBuffer(this);
    DeleteAlBuffer();
    if (m_data != nullptr) m_data->Release();
    if (m_description != nullptr) m_description->Release();
}

void SoundBuffer::Release() noexcept
{
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void SoundBuffer::SetDescription(SoundDescription* description)
{
    // Counting the new description before releasing the old one keeps it alive when the same
    // object is set again.
    if (description != nullptr) description->AddRef();
    if (m_description != nullptr) m_description->Release();
    m_description = description;
}

SoundVoice* SoundBuffer::CreateVoice(const VoiceRequest& request, std::uint32_t handle)
{
    SoundDescription defaults;
    const SoundDescription& d = m_description != nullptr ? *m_description : defaults;
    const VoiceParams params =
        MakeVoiceParams(request, handle, d.flags, d.priority, d.minimumDistance, d.maximumDistance);
    auto* voice = new SoundVoice();
    if (!voice->Init(this, params)) {
        voice->Release();
        return nullptr;
    }
    // Listeners of the global notice learn which description just got a voice.
    ECM_Client::SendNotice_000000D0(d.GetDID());
    return voice;
}

bool SoundBuffer::IsStreamed() const
{
    return m_data != nullptr && m_data->GetFormat() == kFormatOggStream;
}

bool SoundBuffer::Upload()
{
    // Cleared first, so that each early return below leaves IsUploaded false.
    m_uploaded = false;
    if (m_data == nullptr || IsStreamed() || !m_device.IsOpen()) return false;
    const SoundUpload upload = m_data->PrepareUpload();
    if (!upload.ok) return false;
    // Drops any error left by earlier OpenAL calls; the checks below then see only their own.
    alGetError();
    // An id from an earlier upload is reused and its contents replaced.
    if (m_buffer == 0) {
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return false;
        m_buffer = id;
    }
    alBufferData(m_buffer, static_cast<ALenum>(upload.alFormat), upload.samples, static_cast<ALsizei>(upload.bytes),
                 static_cast<ALsizei>(upload.sampleRate));
    m_uploaded = alGetError() == AL_NO_ERROR;
    return m_uploaded;
}

void SoundBuffer::DeleteAlBuffer()
{
    // With the device closed the id is only forgotten, without a call into OpenAL.
    if (m_buffer != 0 && m_device.IsOpen()) {
        ALuint id = m_buffer;
        alDeleteBuffers(1, &id);
    }
    m_buffer = 0;
    m_uploaded = false;
}

} // namespace sound
