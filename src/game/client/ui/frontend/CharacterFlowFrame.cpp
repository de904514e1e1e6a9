#include "game/client/ui/frontend/CharacterFlowFrame.h"

#include "engine/client/ui/uielement/system/UIMessage.h"

bool CharacterFlowFrame::Setup(UIMessageHandlerBase* panel, std::int32_t musicKey)
{
    m_panel = panel;
    m_musicKey = musicKey;
    return panel != nullptr;
}

void CharacterFlowFrame::SetSwitchState(std::uint32_t state)
{
    if (state == m_state) return;
    m_state = state;
    // The panel answers some states by setting another; each answer is reported in turn.
    if (m_panel == nullptr || m_reporting) return;
    m_reporting = true;
    std::uint32_t reported = 0;
    // A switch that the panel keeps turning between states ends after a few rounds.
    for (int round = 0; reported != m_state && round < kMaxReports; ++round) {
        reported = m_state;
        UIMessage message;
        message.type = kStateChanged;
        message.targetId = kModeSwitch;
        message.param1 = reported;
        m_panel->HandleMessage(message);
    }
    m_reporting = false;
}
