#pragma once

// The client's voice object: one capture and one playback device through the voice kit,
// packets in and out, duplicate drop and gain control. This round runs the work on the
// caller's thread each frame; the voice thread is not built yet.

#include <cstdint>
#include <memory>

#include "game/client/voice/VoiceGainControl.h"
#include "game/client/voice/VoicePacket.h"
#include "platform/voicekit/VoiceKit.h"

namespace voice {

class MorvaneVoice {
public:
    explicit MorvaneVoice(std::unique_ptr<platform::voicekit::VoiceBackend> backend);
    ~MorvaneVoice();

    // Starts the kit and opens the default devices. Without a microphone the object runs
    // receive-only; false only when the kit or playback cannot start.
    bool Init();
    void Shutdown();
    // Services the kit, expires recent packets and gathers captured voice.
    void FrameStep(double now);
    // A packet the chat connection received from speaker source.
    bool ReceivePacket(const std::uint8_t* data, std::size_t size, std::uint32_t source, std::uint32_t type,
                       double now);

    bool HasCapture() const;
    bool HasPlayback() const;
    VoiceGainControl& GainControl() { return m_gain; }
    std::uint64_t PacketsRefused() const { return m_refused; }

private:
    std::unique_ptr<platform::voicekit::VoiceBackend> m_backend;
    VoiceGainControl m_gain;
    RecentVoicePackets m_recent;
    std::uint64_t m_refused = 0;
    bool m_initialised = false;
};

} // namespace voice
