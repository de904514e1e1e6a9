/*
 * Shows a prompt that asks the local player to pick an entity from a menu, and sends the answer
 * through a game script. A choice starts with a notice from the player or with OnChoiceRequested;
 * both set m_pending, show the prompt and run OnSelection, which decides whether a requirement
 * text or a countdown appears and how the accept button looks. Accepting, declining or a
 * cancelling notice closes the prompt first and replies afterwards. m_pending gates showing,
 * counting down and answering, so it has to be set before SetVisible(true).
 */
#include "game/client/ui/blocks/controls/prompts/EntityChoicePrompt.h"

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"

namespace {

double Now()
{
    return Clock::ReadyFrameTime();
}

} // namespace

EntityChoicePrompt::EntityChoicePrompt(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    // The game notice is heard from construction on; its handling keeps the family's default.
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    // With no player yet, RecvNotice_LoginFinished does the attaching later.
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) Attach(player);
}

EntityChoicePrompt::~EntityChoicePrompt()
{
    if (m_countdownRunning) RemoveUpdateRequest(kCooldownKind);
    DetachAll();
    // The pointer is compared, not followed: listeners are removed only while m_player is still
    // the current local player.
    if (m_player != nullptr && m_player == GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(m_player, this);
}

void EntityChoicePrompt::UpdateChildren()
{
    UIElement::UpdateChildren();
    UIElement* menu = FindDescendant(kMenu);
    m_menu = menu != nullptr ? static_cast<UIElement_Menu*>(menu->IsA(UIElement_Menu::kClassNumber)) : nullptr;
    m_accept = FindDescendant(kAccept);
    m_decline = FindDescendant(kDecline);
    m_countdown = dynamic_cast<CountdownTextElement*>(FindDescendant(kCountdown));
    m_countdownText = FindDescendant(kCountdownText);
    m_requirement = AsTextElement(FindDescendant(kRequirement));
}

void EntityChoicePrompt::Attach(WorldEntity* player)
{
    // A second call for the same player, as from construction and then login, must not subscribe
    // twice.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    SubscribeToPlayerPresence(*this, player);
    EntityProperties::AddListener(player, kPlayerChoiceState, this, false);
    for (std::uint32_t id :
         {ECM_Game03::kId_10000142, ECM_Game03::kId_1000005A, ECM_Game03::kId_10000212, ECM_Game03::kId_10000072})
        ECM_Game03::SubscribeToSource(AsNoticeEntity(player), id, this);
}

// Fills the menu from the notice's property collection. Without candidates the prompt's pending
// state and visibility stay as they were.
void EntityChoicePrompt::RecvNotice_10000142(Entity* source, NoticeObject* values)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player) || values == nullptr) return;
    const bool opened =
        UpdateFromPropertyCollection(*this, m_locations, m_player, *static_cast<const PropertyCollection*>(values));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityChoicePrompt: the player's choice %s, heard by 0x%08X\n",
                     opened ? "opens the menu" : "lists no candidates", static_cast<unsigned>(GetElementID()));
    if (!opened) return;
    // The menu holds the choice now: the prompt waits for the player's answer.
    m_pending = true;
    SetVisible(true);
    OnSelection();
}

// Rebuilds the candidates of a choice still waiting for its answer. When the refill reports true
// the prompt closes without sending a reply.
void EntityChoicePrompt::RefillIfOpen(Entity* source)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    ++m_recordNotices;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityChoicePrompt: %u of the player's record notices heard\n",
                     m_recordNotices);
    // A choice already answered must not be reopened by a late record notice.
    m_locations.open = m_locations.open && m_pending;
    if (RefillLocationMenuIfOpen(*this, m_locations, m_player)) {
        Close();
        return;
    }
    if (m_locations.open) OnSelection();
}

void EntityChoicePrompt::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) Attach(player);
}

// Undoes Attach for the departing player; the notice ids here have to match the list subscribed
// there.
void EntityChoicePrompt::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    EntityProperties::RemoveAllListeners(m_player, this);
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    for (std::uint32_t id :
         {ECM_Game03::kId_10000142, ECM_Game03::kId_1000005A, ECM_Game03::kId_10000212, ECM_Game03::kId_10000072})
        ECM_Game03::UnsubscribeFromSource(source, id, this);
    // Cleared last, so that a later Attach passes its same-player check and subscribes afresh.
    m_player = nullptr;
}

// Gives the invalid id when there is no menu, no selected item or no entity property on the item.
InstanceID EntityChoicePrompt::SelectedEntity() const
{
    UIElement* item = m_menu != nullptr ? m_menu->GetSelectedItem() : nullptr;
    std::uint64_t id = kInvalidEntityInstanceID;
    if (item == nullptr || !item->GetInstanceIDProperty(kItemEntity, id)) return kInvalidEntityInstanceID;
    return id;
}

// Tests the selected item's cooldown first, then its value. A cooldown ending exactly now counts
// as over, as in ShowCooldown.
bool EntityChoicePrompt::IsReady() const
{
    UIElement* item = m_menu != nullptr ? m_menu->GetSelectedItem() : nullptr;
    std::uint64_t id = kInvalidEntityInstanceID;
    if (item != nullptr && item->GetInstanceIDProperty(kItemEntity, id)) {
        auto it = m_cooldowns.find(id);
        if (it != m_cooldowns.end() && it->second > Now()) return false;
    }
    std::int32_t value = 0;
    // A missing value counts as 0: with a minimum of 5 the choice is not ready, with a minimum of
    // 0 it is.
    if (item == nullptr || !item->GetIntProperty(kItemValue, value)) value = 0;
    return value >= m_minimumValue;
}

void EntityChoicePrompt::SetAcceptState(bool forced)
{
    if (m_accept != nullptr) m_accept->SetState(forced || !IsReady() ? kNotReadyState : kReadyState);
}

// Starts the countdown for the entity, or stops and hides it when the id is invalid, no choice is
// pending or the cooldown has run out. Returns whether a countdown is showing.
bool EntityChoicePrompt::ShowCooldown(InstanceID id)
{
    if (m_countdown != nullptr) m_countdown->Reset();
    auto it = id != kInvalidEntityInstanceID ? m_cooldowns.find(id) : m_cooldowns.end();
    const double now = Now();
    if (m_pending && it != m_cooldowns.end() && it->second > now) {
        if (m_countdown != nullptr) {
            // The map holds end times, the element wants what is left: an end at 112.5 seen at
            // 100.0 gives 12.5 seconds.
            m_countdown->SetDuration(static_cast<float>(it->second - now));
            m_countdown->BeginAt(CountdownTextElement::kNow);
            m_countdown->SetVisible(true);
        }
        if (m_countdownText != nullptr) m_countdownText->SetVisible(true);
        // m_countdownRunning mirrors the update request, so repeated selections add it once and
        // the stop path removes it once.
        if (!m_countdownRunning) AddUpdateRequest(kCooldownKind);
        m_countdownRunning = true;
        return true;
    }
    if (m_countdownRunning) {
        RemoveUpdateRequest(kCooldownKind);
        m_countdownRunning = false;
    }
    if (m_countdown != nullptr) m_countdown->SetVisible(false);
    if (m_countdownText != nullptr) m_countdownText->SetVisible(false);
    return false;
}

// Looks the value up in m_candidateValues, not in the menu item as IsReady does; an id without an
// entry shows no requirement.
bool EntityChoicePrompt::ShowRequirement(InstanceID id)
{
    auto it = id != kInvalidEntityInstanceID ? m_candidateValues.find(id) : m_candidateValues.end();
    if (it != m_candidateValues.end() && it->second < m_minimumValue) {
        if (m_requirement != nullptr) {
            StringInfo text;
            text.SetTokenAndTable(kRequirementToken, kRequirementTable);
            text.SetUIntVariable(kRequirementVariable, static_cast<std::uint32_t>(m_minimumValue));
            m_requirement->SetTextContent(text);
            m_requirement->SetVisible(true);
        }
        return true;
    }
    if (m_requirement != nullptr) m_requirement->SetVisible(false);
    return false;
}

void EntityChoicePrompt::OnSelection()
{
    const InstanceID id = SelectedEntity();
    // The old countdown is stopped up front because a shown requirement skips the second
    // ShowCooldown call and would leave it running beside the text.
    ShowCooldown(kInvalidEntityInstanceID);
    bool shown = ShowRequirement(id);
    if (!shown) shown = ShowCooldown(id);
    SetAcceptState(shown);
}

// Ends the choice locally without telling the script; callers that owe an answer call SendReply
// themselves.
void EntityChoicePrompt::Close()
{
    m_pending = false;
    m_locations.open = false;
    SetVisible(false);
    ShowCooldown(kInvalidEntityInstanceID);
}

void EntityChoicePrompt::SendReply()
{
    ++m_replies;
    InvokeScript_019D_0015(m_replyProperties);
}

void EntityChoicePrompt::Decline()
{
    Close();
    SendReply();
}

int EntityChoicePrompt::HandleMessage(UIMessage& message)
{
    const UIElementID from = message.target != nullptr ? message.target->GetElementID() : message.targetId;
    // The menu's items live in its popup, outside the prompt: a selection names the item only.
    if (message.type == kSelectMessage && message.target != nullptr && m_menu != nullptr) {
        OnSelection();
    } else if (message.type == kActivateMessage && m_pending && from == kAccept) {
        const InstanceID chosen = SelectedEntity();
        // Closing clears m_pending before the reply goes out, so a further activation cannot
        // answer the same choice again. With nothing selected the reply carries the invalid id.
        Close();
        m_replyProperties.SetInstanceID(kReplyEntity, chosen);
        SendReply();
        return kUIHandledStop;
    } else if (message.type == kActivateMessage && m_pending && from == kDecline) {
        Decline();
        return kUIHandledStop;
    }
    return UIElement::HandleMessage(message);
}

// Runs while a countdown is active: it re-evaluates the accept button and, once the selection is
// ready, hides both texts, which also ends the update request.
void EntityChoicePrompt::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement::OnUpdateRequest(kind, argument);
    if (kind != kCooldownKind) return;
    const bool ready = IsReady();
    SetAcceptState(false);
    if (ready) {
        ShowRequirement(kInvalidEntityInstanceID);
        ShowCooldown(kInvalidEntityInstanceID);
    }
}

// A request to show is granted only with a choice pending and a visible parent; otherwise it hides
// the prompt.
void EntityChoicePrompt::SetVisible(bool visible)
{
    const UIElement* parent = GetParent();
    UIElement::SetVisible(visible && m_pending && parent != nullptr && parent->IsVisible());
}

void EntityChoicePrompt::OnChoiceRequested(std::int32_t minimumValue)
{
    m_minimumValue = minimumValue;
    m_pending = true;
    SetVisible(true);
    OnSelection();
}

// Stores an absolute end time on the clock IsReady compares with, replacing an earlier end for the
// same entity. Other entities' cooldowns are picked up when they are selected.
void EntityChoicePrompt::OnCooldownNotice(InstanceID id, std::uint32_t, std::uint32_t, float seconds)
{
    m_cooldowns[id] = Now() + seconds;
    if (SelectedEntity() == id) OnSelection();
}

void EntityChoicePrompt::OnCancelNotice()
{
    if (!m_pending) return;
    Close();
    SendReply();
}

void EntityChoicePrompt::OnFlagNotice(bool flag)
{
    if (!flag && m_pending) Decline();
}

// Declines a pending choice unless the player's state property can be read and equals
// kKeepsChoiceState; a failed read therefore declines too.
void EntityChoicePrompt::OnChoiceStateChanged()
{
    if (!m_pending || m_player == nullptr) return;
    std::uint32_t state = 0;
    PropertyValue value;
    if (EntityProperties::Inq(m_player, kPlayerChoiceState, value) && value.GetEnum(state) && state == kKeepsChoiceState)
        return;
    Decline();
}
