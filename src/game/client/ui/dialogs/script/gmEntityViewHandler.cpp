/*
 * Shows one object in a container view while watching the range of a second entity, the source. If
 * the object is not live yet, its id is kept and a global arrival notice is subscribed until that
 * id turns up; both paths end in ShowEntity. OnClose cancels a pending wait, empties the view and
 * forgets both ids.
 */
#include "game/client/ui/dialogs/script/gmEntityViewHandler.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"
#include "game/client/ui/blocks/controls/listeners/ContainerViewPanel.h"

gmEntityViewHandler::gmEntityViewHandler(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmEntityViewHandler", kLayoutKey, kRoot, 0)
{
    m_view = Child(kView, kViewClass);
    for (const std::uint32_t id : {ECM_Game51::kId_1000026F, ECM_Game51::kId_1000027A, ECM_Game51::kId_1000027B})
        ECM_Game51::Subscribe(id, this);
}

gmEntityViewHandler::~gmEntityViewHandler()
{
    for (const std::uint32_t id : {ECM_Game51::kId_1000026F, ECM_Game51::kId_1000027A, ECM_Game51::kId_1000027B})
        ECM_Game51::Unsubscribe(id, this);
    if (m_waiting) ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
}

void gmEntityViewHandler::RecvNotice_1000026F(std::uint64_t object, std::uint64_t source)
{
    if (GetRoot() == nullptr) return;
    m_object = object;
    m_source = source;
    if (GetLiveEntityByInstanceID(object) != nullptr) {
        ShowEntity();
    } else if (!m_waiting) {
        m_waiting = true;
        ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    }
}

void gmEntityViewHandler::ShowEntity()
{
    if (auto* view = dynamic_cast<ContainerViewPanel*>(m_view)) view->ShowContainer(m_object);
    WatchRange(m_source);
    ShowFor(m_object);
}

void gmEntityViewHandler::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    const InstanceID id = (std::uint64_t{high} << 32) | low;
    // The notice reports arrivals in general, so ids other than the awaited one are passed over
    // and the wait goes on.
    if (!m_waiting || id != m_object || id == kInvalidEntityInstanceID) return;
    m_waiting = false;
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    ShowEntity();
}

void gmEntityViewHandler::RecvNotice_1000027A()
{
    Close("cleared");
}

void gmEntityViewHandler::RecvNotice_1000027B(std::uint64_t, std::int32_t flags)
{
    // Tests a single bit: flags 2 and 3 keep the window open, 0, 1 and 4 close it if it is shown.
    if ((flags & kKeepFlag) == 0 && GetShownByte()) Close("flags");
}

int gmEntityViewHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kClick && message.targetId == kCloseButton) {
        // Copied first because closing resets m_object, and the scripts are told the id
        // afterwards.
        const InstanceID shown = m_object;
        Close("close button");
        ScriptPanelScripts::Get().EntityViewClosed(shown);
        return 2;
    }
    return ScriptPanelHandler::HandleMessage(message);
}

void gmEntityViewHandler::OnClose()
{
    // Without this, an object arriving after the close would still be matched against the wait.
    if (m_waiting) ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    m_waiting = false;
    if (auto* view = dynamic_cast<ContainerViewPanel*>(m_view)) view->ShowContainer(kInvalidEntityInstanceID);
    m_object = m_source = kInvalidEntityInstanceID;
}
