/*
 * Connects a switch, an indicator and a light to two properties of the local player. Clicks on the
 * switch write the testing property, while the level comes back through the property observer
 * callbacks into OnLevel. Listening starts at login and ends with notice 0x1F from the player or
 * with the row.
 */
#include "game/client/ui/options/widgets/gmOptionMicrophoneTest.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/options/OptionsServices.h"

gmOptionMicrophoneTest::gmOptionMicrophoneTest(UIMessageHandlerBase* host) : gmOptionWidget(host)
{
    CreateRow(kRootId, 0);
    if (m_root == nullptr) return;
    m_root->SetVisible(true);
    m_switch = m_root->FindDescendant(kSwitchId);
    m_indicator = m_root->FindDescendant(kIndicatorId);
    m_light = m_root->FindDescendant(kLightId);
}

gmOptionMicrophoneTest::~gmOptionMicrophoneTest()
{
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && m_watching)
        EntityProperties::RemoveAllListeners(player, this);
}

StateID gmOptionMicrophoneTest::LightStateFor(float level)
{
    return level >= kLitLevel ? kCheckedState : kNormalState;
}

void gmOptionMicrophoneTest::OnLevel(const PropertyValue& value)
{
    if (value.GetPropertyID() != kLevel) return;
    float level = 0.0f;
    // A value of another type counts as silence, so the light goes to its normal state and does
    // not keep an old one.
    if (value.GetType() != PropertyType::Float || !value.GetFloat(level)) level = 0.0f;
    if (m_light != nullptr) m_light->SetState(LightStateFor(level));
}

// Each part is handled if it exists, but the result is true only when the property change was
// accepted and the switch, indicator and light were all found.
bool gmOptionMicrophoneTest::StopTest()
{
    if (m_switch != nullptr) m_switch->SetBoolProperty(kSwitchState, false);
    const bool stopped = OptionsServices::Get().SetPlayerBool(kTesting, false);
    if (m_indicator != nullptr) m_indicator->SetVisible(false);
    return stopped && m_switch != nullptr && m_indicator != nullptr && m_light != nullptr;
}

void gmOptionMicrophoneTest::SetTesting(bool on)
{
    OptionsServices::Get().SetPlayerBool(kTesting, on);
    if (m_indicator != nullptr) m_indicator->SetVisible(on);
    OptionsServices::Get().RunMicrophoneTestScript();
}

int gmOptionMicrophoneTest::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && m_switch != nullptr && message.target == m_switch) {
        bool on = false;
        // The row keeps no on/off flag of its own; the switch's property is the state.
        m_switch->GetBoolProperty(kSwitchState, on);
        SetTesting(on);
    } else if (message.type == kWindowClosing && message.targetId == kWindowId && message.param1 == 0) {
        // Closing the window ends the test on the player without touching the switch or the
        // indicator.
        OptionsServices::Get().SetPlayerBool(kTesting, false);
    }
    return gmOptionWidget::HandleMessage(message);
}

void gmOptionMicrophoneTest::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    m_watching = EntityProperties::AddListener(player, kLevel, this, true);
    // This subscription brings the notice that undoes both registrations, so the two belong
    // together.
    ECM_Physics::SubscribeToSource(reinterpret_cast<Entity*>(player), ECM_Physics::kId_0000001F, this);
}

void gmOptionMicrophoneTest::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    m_watching = false;
}
