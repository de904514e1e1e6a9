/*
 * Posts, display-end messages and two notices drive a small state machine that decides when each
 * text reaches the screen. Post either calls Show at once or parks the text in m_pending; ShowNext
 * later takes it out, triggered by the display-end message or by notice 100000B0. In queue mode
 * m_idle is the gate: Show clears it and the display-end message sets it again. Display starts
 * blocked, so texts posted before the first 100000B0 wait. A listener on the local player's
 * property keeps m_enabled, which Post checks first.
 */
#include "game/client/ui/blocks/controls/timed/AnnouncementTextElement.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"

AnnouncementTextElement::AnnouncementTextElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Text(layout, desc)
{
    ECM_Game02::Subscribe(ECM_Game02::kId_100000B0, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000123, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // Made in the world (a window opened there), no login follows: watch the player now.
    WatchLocalPlayer();
    SetVisible(false);
}

AnnouncementTextElement::~AnnouncementTextElement()
{
    m_pending.clear();
    if (WorldEntity* watched = GetEntityByInstanceID(m_watched)) EntityProperties::RemoveAllListeners(watched, this);
    DetachAll();
}

void AnnouncementTextElement::Post(const StringInfo& text)
{
    // A post made while disabled is lost, not queued; texts already waiting stay in m_pending.
    if (!m_enabled) return;
    // Replace mode ignores m_idle, so a new text may overwrite the one on show.
    if (m_displayAllowed && (!m_queueMode || m_idle))
        Show(text);
    else
        Enqueue(text);
}

void AnnouncementTextElement::Enqueue(const StringInfo& text)
{
    // In replace mode at most one text waits: posting A and then B while display is blocked leaves
    // only B.
    if (!m_queueMode) m_pending.clear();
    m_pending.push_back(text);
}

void AnnouncementTextElement::ShowNext()
{
    if (m_pending.empty() || !m_displayAllowed) return;
    if (m_queueMode && !m_idle) return;
    // Copied before the pop, because pop_front destroys the element that front() refers to.
    StringInfo next = m_pending.front();
    m_pending.pop_front();
    Show(next);
}

void AnnouncementTextElement::Show(const StringInfo& text)
{
    if (m_queueMode)
        m_idle = false;
    else if (IsVisibleOnScreen())
        SetState(kRestartState);
    if (UIElement* parent = GetParent()) parent->SetVisible(true);
    SetState(kShowState);
    SetText(text);
    SetTextContent(text);
    SetVisible(true);
}

int AnnouncementTextElement::HandleMessage(UIMessage& message)
{
    if (message.type == kDisplayEndMessage) {
        // Must come before ShowNext, which in queue mode returns at once while m_idle is false.
        m_idle = true;
        if (!m_pending.empty()) {
            ShowNext();
            return kUIHandledStop;
        }
        SetVisible(false);
    }
    return UIElement_Text::HandleMessage(message);
}

void AnnouncementTextElement::RecvNotice_100000B0()
{
    m_displayAllowed = true;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "AnnouncementTextElement 0x%08X: display allowed, %zu texts pending\n",
                     GetElementID(), m_pending.size());
    ShowNext();
}

void AnnouncementTextElement::RecvNotice_10000123(std::int32_t, std::int32_t, std::int32_t)
{
    m_displayAllowed = false;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "AnnouncementTextElement 0x%08X: display blocked, %zu texts pending\n",
                     GetElementID(), m_pending.size());
}

void AnnouncementTextElement::RecvNotice_LoginFinished()
{
    WatchLocalPlayer();
}

void AnnouncementTextElement::WatchLocalPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A login after the element was made in the world finds the player already watched.
    if (player == nullptr || player->instanceID == m_watched) return;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    EntityProperties::AddListener(player, kEnabledProperty, this, false);
    m_watched = player->instanceID;
}

void AnnouncementTextElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity == nullptr) return;
    EntityProperties::RemoveListener(entity, kEnabledProperty, this);
    // Forgetting the id lets WatchLocalPlayer register again if the same player comes back at a
    // later login.
    if (entity->instanceID == m_watched) m_watched = kInvalidEntityInstanceID;
}

void AnnouncementTextElement::OnPlayerProperty(void* owner, const PropertyValue& value)
{
    if (value.GetPropertyID() != kEnabledProperty) return;
    auto* entity = static_cast<WorldEntity*>(owner);
    PropertyValue current;
    // The stored value is read again instead of using the one passed in, so add, change and
    // removal share this path. A missing property counts as enabled, while one that is not a bool
    // leaves m_enabled as it was.
    if (entity == nullptr || !EntityProperties::Inq(entity, kEnabledProperty, current)) {
        m_enabled = true;
        return;
    }
    bool enabled = true;
    if (current.GetBool(enabled)) m_enabled = enabled;
}
