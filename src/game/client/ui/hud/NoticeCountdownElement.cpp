/*
 * Shows and hides a countdown in answer to notices. UpdateChildren subscribes to the local
 * player's notices at once, or waits for the login notice when there is no player yet. After that
 * RecvNotice_1000044C starts the child and shows the element, while RecvNotice_10000213 and the
 * child's time-up message hide it. The two flags keep repeated child updates from subscribing
 * twice.
 */
#include "game/client/ui/hud/NoticeCountdownElement.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"

NoticeCountdownElement::NoticeCountdownElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

NoticeCountdownElement::~NoticeCountdownElement()
{
    DetachAll();
}

void NoticeCountdownElement::UpdateChildren()
{
    UIElement::UpdateChildren();
    if (GetLocalPlayerEntity() != nullptr) {
        SubscribePlayer();
    } else if (!m_waiting) {
        // Holds the result of Subscribe, so a failed attempt is tried again at the next child
        // update.
        m_waiting = ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
    SetVisible(false);
}

void NoticeCountdownElement::RecvNotice_LoginFinished()
{
    // Returning before the unsubscribe keeps the element waiting, so a later login notice can
    // still find the player.
    if (GetLocalPlayerEntity() == nullptr) return;
    if (m_waiting) ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    m_waiting = false;
    SubscribePlayer();
}

void NoticeCountdownElement::SubscribePlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_subscribed) return;
    m_subscribed = true;
    Entity* source = AsNoticeEntity(player);
    // This notice is heard from any sender; the two below are bound to the player's entity.
    ECM_Game02::Subscribe(ECM_Game02::kId_1000044C, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000213, this);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
}

CountdownTextElement* NoticeCountdownElement::GetCountdown() const
{
    UIElement* found = FindDescendant(kCountdown);
    return found != nullptr ? static_cast<CountdownTextElement*>(found->IsA(CountdownTextElement::kClassId)) : nullptr;
}

void NoticeCountdownElement::RecvNotice_1000044C(double endTime)
{
    // Written so that NaN hides as well.
    if (!(endTime > 0.0)) {
        SetVisible(false);
        return;
    }
    CountdownTextElement* countdown = GetCountdown();
    if (countdown == nullptr) return;
    // The duration is set before Start, which begins the count from now.
    countdown->SetDuration(static_cast<float>(endTime));
    countdown->Start(CountdownTextElement::kNow);
    SetVisible(true);
    LogNoticeHeard("NoticeCountdownElement", *this, "a moment ahead, its countdown shown");
}

void NoticeCountdownElement::RecvNotice_10000213(Entity*, std::int32_t kind)
{
    if (kind != kHideKind) return;
    LogNoticeHeard("NoticeCountdownElement", *this, "the player's notice hides it");
    SetVisible(false);
}

// Clearing the flag lets the next UpdateChildren subscribe to whichever entity is the local player
// by then.
void NoticeCountdownElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    StopListening(source);
    m_subscribed = false;
}

int NoticeCountdownElement::HandleMessage(UIMessage& message)
{
    // The id check ignores a time-up message from any other countdown.
    if (message.type == CountdownTextElement::kTimeUpMessage && message.targetId == kCountdown) SetVisible(false);
    return UIElement::HandleMessage(message);
}
