#include "game/client/voice/MorvaneVoice.h"

namespace voice {

namespace vk = platform::voicekit;

MorvaneVoice::MorvaneVoice(std::unique_ptr<vk::VoiceBackend> backend) : m_backend(std::move(backend)) {}

MorvaneVoice::~MorvaneVoice()
{
    Shutdown();
}

bool MorvaneVoice::Init()
{
    if (m_initialised) return true;
    if (!m_backend || m_backend->Start() != vk::kOk) return false;
    for (auto kind : {vk::DeviceKind::Capture, vk::DeviceKind::Playback}) {
        for (const auto& device : m_backend->ListDevices(kind)) {
            if (device.defaultKind == static_cast<std::uint32_t>(kind) &&
                m_backend->OpenDevice(device.guid, kind) == vk::kOk)
                break;
        }
    }
    m_backend->SetCaptureFilter([](void* self, std::int16_t* samples,
                                   int count) { static_cast<MorvaneVoice*>(self)->m_gain.Filter(samples, count); },
                                this);
    m_initialised = true;
    return true;
}

void MorvaneVoice::Shutdown()
{
    if (!m_initialised) return;
    m_backend->CloseDevice(vk::DeviceKind::Capture);
    m_backend->CloseDevice(vk::DeviceKind::Playback);
    m_backend->Stop();
    m_initialised = false;
}

bool MorvaneVoice::HasCapture() const
{
    return m_initialised && m_backend->HasDevice(vk::DeviceKind::Capture);
}

bool MorvaneVoice::HasPlayback() const
{
    return m_initialised && m_backend->HasDevice(vk::DeviceKind::Playback);
}

void MorvaneVoice::FrameStep(double now)
{
    if (!m_initialised) return;
    m_recent.Expire(now);
    m_backend->Think();
}

bool MorvaneVoice::ReceivePacket(const std::uint8_t* data, std::size_t size, std::uint32_t source, std::uint32_t type,
                                 double now)
{
    VoicePacketView view;
    if (!HasPlayback() || ReadVoicePacket(data, size, type, view) != VoicePacketError::None) {
        ++m_refused;
        return false;
    }
    if (!m_recent.Insert(RecentVoicePackets::Key(source, view.frameStamp), now)) return true; // a repeat: dropped
    m_backend->Play(view.audio, view.audioSize, source, view.frameStamp);
    return true;
}

} // namespace voice
