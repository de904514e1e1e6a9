/*
 * Ties a question panel to the local player. The attach and detach handlers subscribe and
 * unsubscribe its two notices, with m_source holding the entity between them. A question notice
 * opens the panel and fills its texts, and the answer leaves through SocialListScripts::Get(), so
 * a replaced script table receives it too. Confirming closes with SetState(false) instead of
 * Hide(), because Hide() would also send the decline.
 */
#include "game/client/ui/social/lists/RosterPromptPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace {

// The text part of an element: the element itself when it is a text, else its first text child.
UIElement* PromptTextPart(UIElement* element)
{
    if (element == nullptr) return nullptr;
    if (element->IsA(UIElement_Text::kClassNumber) != nullptr) return element;
    // Only direct children are searched; a text nested deeper is not found and the result is null.
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (child->IsA(UIElement_Text::kClassNumber) != nullptr) return child;
    return nullptr;
}

} // namespace

RosterPromptPanel::RosterPromptPanel(UIMessageHandlerBase* host)
    : GameUIPanel(host, kLayoutKey, kRoot, kCloseButton)
{
    BindWatcher();
}

RosterPromptPanel::~RosterPromptPanel()
{
    UnbindWatcher();
}

void RosterPromptPanel::OnEntityAttached(WorldEntity* player)
{
    // Kept because detaching has to unsubscribe from the same source that was subscribed here.
    m_source = AsNoticeEntity(player);
    ECM_Game49::SubscribeToSource(m_source, kId_10000163, this);
    ECM_Game49::SubscribeToSource(m_source, kId_10000006, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Roster prompt panel: listening on the local player\n");
}

void RosterPromptPanel::OnEntityDetached(WorldEntity*)
{
    // Makes a detach without an earlier attach, or a repeated one, do nothing.
    if (m_source == nullptr) return;
    ECM_Game49::UnsubscribeFromSource(m_source, kId_10000163, this);
    ECM_Game49::UnsubscribeFromSource(m_source, kId_10000006, this);
    m_source = nullptr;
}

void RosterPromptPanel::RecvNotice_10000163(Entity*, NoticeObject* first, NoticeObject* second)
{
    SetState(true);
    UIElement* root = GetElement();
    if (root == nullptr) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && IsAlignmentCode3(player))
        if (UIElement* styled = PromptTextPart(root->FindDescendant(kStyledElement))) styled->SetState(kAlternateLook);
    // A null argument leaves its text as it was. The cast is unchecked, so the sender has to pass
    // StringInfo objects.
    if (second != nullptr)
        SetElementText(PromptTextPart(root->FindDescendant(kSecondText)), *static_cast<const StringInfo*>(second));
    if (first != nullptr)
        SetElementText(PromptTextPart(root->FindDescendant(kFirstText)), *static_cast<const StringInfo*>(first));
}

int RosterPromptPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.targetId == kConfirmButton) {
        // Without a player no script runs and nothing is counted, but the panel still closes.
        if (WorldEntity* player = GetLocalPlayerEntity()) {
            SocialListScripts::Get().Call(social_scripts::kPromptConfirm, player);
            ++m_answers;
        }
        SetState(false);
    } else if (message.type == kClickMessage && message.targetId == kDismissButton) {
        Hide();
    }
    // The base runs the close operation for the close button.
    return GameUIPanel::HandleMessage(message);
}

void RosterPromptPanel::Hide()
{
    SetState(false);
    // The panel is already closed at this point; the decline is sent and counted only if a player
    // exists.
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        SocialListScripts::Get().CallWithNumber(social_scripts::kPromptDecline, player, 0);
        ++m_answers;
    }
}
