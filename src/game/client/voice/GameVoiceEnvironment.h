#pragma once

// The voice object's world in the running game: the gain-control world properties, the
// local player's voice properties (on/off, microphone test, push-to-talk) and notices (the
// player exists, goes away, is ready to enter the world), the options window's device-list
// notice and the input manager's device changes. Main thread only.

#include "engine/client/cinputmap/ActionEvent.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/voice/MorvaneVoice.h"

class WorldEntity;
class WorldPropertySource;

namespace voice {

class GameVoiceEnvironment final : public VoiceEnvironment,
                                   public PropertyObserver,
                                   public ECM_Session,
                                   public ECM_Physics,
                                   public InputListener {
public:
    GameVoiceEnvironment();
    ~GameVoiceEnvironment() override;
    GameVoiceEnvironment(const GameVoiceEnvironment&) = delete;
    GameVoiceEnvironment& operator=(const GameVoiceEnvironment&) = delete;

    // Starts (or, with null, stops) delivering changes to the voice object. Subscribes to the
    // world's gain-control properties and the notices; the player's properties follow when
    // the player exists.
    void Attach(MorvaneVoice* voice);
    bool WatchesWorld() const { return m_world != nullptr; }
    bool ListensForDevices() const { return m_inputListening; }

    // VoiceEnvironment
    bool ReadWorldProperty(std::uint32_t id, std::int32_t& value) override;
    bool ReadPlayerBool(std::uint32_t id) override;
    void SetPlayerFloat(std::uint32_t id, float value) override;
    bool ShowPlayerText(const StringInfo& text) override;
    void DeviceListsChanged() override;

    // PropertyObserver
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // ECM_Session 0xF, ECM_Physics 0x1F and 0x20
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_PlayerReadyToEnterWorld() override;

    // InputListener (kind 0x80)
    void OnDevicesChanged() override;

private:
    void Deliver(const PropertyValue& value, bool fromPlayer);
    void ForgetPlayer();

    MorvaneVoice* m_voice = nullptr;
    WorldPropertySource* m_world = nullptr; // one reference while attached
    WorldEntity* m_player = nullptr;
    bool m_inputListening = false;
};

} // namespace voice
