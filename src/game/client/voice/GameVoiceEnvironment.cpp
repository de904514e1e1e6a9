/*
 * Links a voice object to the running game in both directions. Attach subscribes to the world's
 * gain properties, two notices and the input devices; the login notice then adds the local
 * player's voice properties and its 0x1F notice. Property changes run through Deliver, which sorts
 * them by id into the voice object's world or player call. The other way, the voice object reads
 * properties, writes floats and shows text through the VoiceEnvironment overrides. ForgetPlayer
 * undoes the player's part when the player goes, is replaced or the voice object is detached.
 */
#include "game/client/voice/GameVoiceEnvironment.h"

#include "engine/client/cinputmap/CInputManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/entity/property/WorldPropertySource.h"

namespace voice {

namespace {

// An id added here also needs a branch in MorvaneVoice::OnPlayerPropertyChanged, which ignores ids
// it does not know. ForgetPlayer needs no change, as it removes this object's listeners without
// going by id.
constexpr std::uint32_t kPlayerProperties[] = {MorvaneVoice::kPropMicTest, MorvaneVoice::kPropPushToTalk,
                                               MorvaneVoice::kPropVoiceOn};

// MorvaneVoice::OnWorldPropertyChanged checks the same range, so the two must change together.
bool IsGainProperty(std::uint32_t id)
{
    return id >= 2266 && id <= 2270;
}

} // namespace

GameVoiceEnvironment::GameVoiceEnvironment() = default;

GameVoiceEnvironment::~GameVoiceEnvironment()
{
    // The subscriptions hold this object's address, so they have to end before it does.
    Attach(nullptr);
}

void GameVoiceEnvironment::Attach(MorvaneVoice* voice)
{
    // Attaching the same object again must not subscribe twice. A different one goes through the
    // full teardown first, then everything is subscribed afresh.
    if (voice == m_voice) return;
    if (m_voice != nullptr) {
        ForgetPlayer();
        if (m_world != nullptr) {
            m_world->RemoveAllListeners(this);
            m_world->Release();
            m_world = nullptr;
        }
        ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
        ECM_Physics::Unsubscribe(ECM_Physics::kId_PlayerReadyToEnterWorld, this);
        if (m_inputListening) CInputManager::Get().RemoveListener(this, kInputKindDevices);
        m_inputListening = false;
    }
    m_voice = voice;
    if (m_voice == nullptr) return;
    m_world = GetWorldPropertySource();
    if (m_world != nullptr)
        for (std::uint32_t id : MorvaneVoice::kGainProperties)
            m_world->AddListener(id, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Physics::Subscribe(ECM_Physics::kId_PlayerReadyToEnterWorld, this);
    m_inputListening = CInputManager::Get().AddListener(this, kInputKindDevices);
    RecvNotice_LoginFinished(); // a player that exists already
}

// False when there is no world source, the property is absent or its value is no integer; the
// caller then picks its own fallback. The source is released on the way out, as each lookup hands
// over a reference.
bool GameVoiceEnvironment::ReadWorldProperty(std::uint32_t id, std::int32_t& value)
{
    WorldPropertySource* world = GetWorldPropertySource();
    if (world == nullptr) return false;
    PropertyValue read;
    const bool present = world->Inq(id, read);
    world->Release();
    if (!present) return false;
    if (id == 2266) {
        bool on = false;
        value = read.GetBool(on) && on ? 1 : 0; // any other type counts as off
        return true;
    }
    return read.GetInt(value);
}

bool GameVoiceEnvironment::ReadPlayerBool(std::uint32_t id)
{
    // Before the login notice has set m_player, the local player is looked up directly.
    WorldEntity* player = m_player != nullptr ? m_player : GetLocalPlayerEntity();
    PropertyValue read;
    bool on = false;
    return player != nullptr && EntityProperties::Inq(player, id, read) && read.GetBool(on) && on;
}

void GameVoiceEnvironment::SetPlayerFloat(std::uint32_t id, float value)
{
    WorldEntity* player = m_player != nullptr ? m_player : GetLocalPlayerEntity();
    if (player == nullptr) return;
    PropertyValue written(id);
    if (written.SetFloat(value)) EntityProperties::Set(player, written);
}

bool GameVoiceEnvironment::ShowPlayerText(const StringInfo& text)
{
    WorldEntity* player = m_player != nullptr ? m_player : GetLocalPlayerEntity();
    if (player == nullptr) return false;
    InvokeEntityTextCallback(player, text, 1);
    return true;
}

void GameVoiceEnvironment::DeviceListsChanged()
{
    ECM_Client::SendNotice_00000027();
}

void GameVoiceEnvironment::Deliver(const PropertyValue& value, bool fromPlayer)
{
    if (m_voice == nullptr) return;
    const std::uint32_t id = value.GetPropertyID();
    if (IsGainProperty(id)) {
        std::int32_t number = 0;
        if (id == 2266) {
            bool on = false;
            number = value.GetBool(on) && on ? 1 : 0;
        } else {
            value.GetInt(number);
        }
        m_voice->OnWorldPropertyChanged(id, number);
        return;
    }
    // Of the other properties only those owned by the watched player count; another owner's change
    // ends here.
    if (!fromPlayer) return;
    bool on = false;
    value.GetBool(on);
    m_voice->OnPlayerPropertyChanged(id, on);
}

void GameVoiceEnvironment::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    Deliver(value, owner != nullptr && owner == m_player);
}

void GameVoiceEnvironment::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    Deliver(newValue, owner != nullptr && owner == m_player);
}

void GameVoiceEnvironment::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A player already being watched is left alone, so a repeated notice, or Attach's direct call
    // followed by the notice, adds no second set of listeners.
    if (player == nullptr || player == m_player || m_voice == nullptr) return;
    ForgetPlayer();
    m_player = player;
    for (std::uint32_t id : kPlayerProperties)
        EntityProperties::AddListener(player, id, this, false);
    // The notice system names an entity by the address of its WorldEntity.
    ECM_Physics::SubscribeToSource(reinterpret_cast<Entity*>(player), ECM_Physics::kId_0000001F, this);
}

void GameVoiceEnvironment::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (m_player == nullptr || reinterpret_cast<WorldEntity*>(source) != m_player) return;
    // The voice object is told while m_player is still set: OnPlayerGone ends the microphone test,
    // which writes the meter properties to this player.
    if (m_voice != nullptr) m_voice->OnPlayerGone();
    ForgetPlayer();
}

void GameVoiceEnvironment::RecvNotice_PlayerReadyToEnterWorld()
{
    if (m_voice != nullptr) m_voice->OnPlayerEnteringWorld();
}

void GameVoiceEnvironment::OnDevicesChanged()
{
    if (m_voice != nullptr) m_voice->OnSystemDevicesChanged();
}

// Does nothing without a player. The pointer is cleared last because both removals need it.
void GameVoiceEnvironment::ForgetPlayer()
{
    if (m_player == nullptr) return;
    EntityProperties::RemoveAllListeners(m_player, this);
    ECM_Physics::UnsubscribeFromSource(reinterpret_cast<Entity*>(m_player), ECM_Physics::kId_0000001F, this);
    m_player = nullptr;
}

} // namespace voice
