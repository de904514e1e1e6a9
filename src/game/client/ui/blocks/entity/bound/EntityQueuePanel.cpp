#include "game/client/ui/blocks/entity/bound/EntityQueuePanel.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

namespace {

EntityQueueServices g_defaultQueueServices;
EntityQueueServices* g_queueServices = nullptr;

} // namespace

bool EntityQueueServices::DescribeHead(WorldEntity&, PropertyValue&, StringInfo&)
{
    return false;
}

void EntityQueueServices::HandOn(WorldEntity&, bool) {}

void EntityQueueServices::FillList(UIElement_ListBox& list, const PropertyValue& details)
{
    std::uint32_t count = 0;
    if (!details.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!details.GetArrayElement(i, element)) continue;
        if (UIElement* item = list.CreateItemFromTemplateAt(0, nullptr)) item->SetProperty(element);
    }
}

EntityQueueServices& GetEntityQueueServices()
{
    return g_queueServices != nullptr ? *g_queueServices : g_defaultQueueServices;
}

void SetEntityQueueServices(EntityQueueServices* services)
{
    g_queueServices = services;
}

EntityQueuePanel::EntityQueuePanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game100::Subscribe(ECM_Game100::kId_1000007F, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void EntityQueuePanel::RecvNotice_1000007F(NoticeObject*)
{
    Refresh();
}

EntityQueuePanel::~EntityQueuePanel()
{
    DetachAll();
    if (m_player != nullptr && m_player == GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(m_player, this);
}

void EntityQueuePanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_text = AsTextElement(FindDescendant(kTextChild));
    UIElement* list = FindDescendant(kListChild);
    m_list = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    m_third = FindDescendant(kThirdChild);
    if (m_player == nullptr)
        if (WorldEntity* player = GetLocalPlayerEntity()) Attach(player);
    Refresh();
}

void EntityQueuePanel::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) Attach(player);
}

void EntityQueuePanel::Attach(WorldEntity* player)
{
    if (player == nullptr || player == m_player) return;
    m_player = player;
    SubscribeToPlayerPresence(*this, player);
    // The class table gives this panel exactly four notices: the login, the player's removal,
    // the selection notice 0x1000007F and this one, 0x100000B8, which carries nothing. So the
    // queue only ever loses its head here, and nothing in the client calls OnQueueNotice with an
    // entity: the one notice of the four that can carry an object, 0x1000007F, carries the
    // selection list's chosen value (an enumerated value, no entity), and is heard as a refresh.
    // The player's per-source notices that do carry an object (0x1000003B, 0x10000076 and
    // 0x100000FA) are not named for this panel, and their object is any script handle, of no type
    // the listener could check: taking one for an entity would read a foreign object as one.
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_100000B8, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityQueuePanel: hearing the player's queue notice\n");
    EntityProperties::AddListener(player, kAccepting, this, false);
}

void EntityQueuePanel::RecvNotice_100000B8(Entity* source)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    OnQueueNotice(kInvalidEntityInstanceID);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityQueuePanel: the queue's head leaves (%zu waiting), heard by 0x%08X\n",
                     m_queue.size(), static_cast<unsigned>(GetElementID()));
}

void EntityQueuePanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    EntityProperties::RemoveAllListeners(m_player, this);
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game02::UnsubscribeFromSource(source, ECM_Game02::kId_100000B8, this);
    m_player = nullptr;
}

void EntityQueuePanel::OnAcceptingChanged()
{
    WorldEntity* player = GetLocalPlayerEntity();
    bool accepting = true;
    if (player == nullptr || !EntityProperties::InqBoolWithClassFallback(player, kAccepting, accepting)) accepting = true;
    if (accepting) return;
    m_queue.clear();
    Refresh();
}

void EntityQueuePanel::OnQueueNotice(InstanceID entity)
{
    if (entity != kInvalidEntityInstanceID) {
        m_queue.remove(entity);
        if (m_queue.empty())
            m_queue.push_back(entity);
        else
            m_queue.insert(std::next(m_queue.begin()), entity);
    } else if (!m_queue.empty()) {
        m_queue.pop_front();
    }
    Refresh();
}

WorldEntity* EntityQueuePanel::LiveHead()
{
    while (!m_queue.empty()) {
        if (WorldEntity* head = GetEntityByInstanceID(m_queue.front())) return head;
        m_queue.pop_front();
    }
    return nullptr;
}

int EntityQueuePanel::HandleMessage(UIMessage& message)
{
    if (message.type == kActivate && message.target != nullptr) {
        const UIElementID from = message.target->GetElementID();
        if (from == kNextButton || from == kOtherNextButton) PopFront();
    }
    return UIElement_Type14::HandleMessage(message);
}

void EntityQueuePanel::PopFront()
{
    WorldEntity* head = LiveHead();
    if (head == nullptr) {
        Refresh();
        return;
    }
    m_queue.pop_front();
    EntityQueueServices& services = GetEntityQueueServices();
    services.HandOn(*head, false);
    if (m_list != nullptr && m_list->GetState() == kSecondHandState) services.HandOn(*head, true);
    Refresh();
}

void EntityQueuePanel::Refresh()
{
    PropertyValue details;
    StringInfo title;
    title.SetLiteral(RefWString(u""), false);
    if (WorldEntity* head = LiveHead()) GetEntityQueueServices().DescribeHead(*head, details, title);
    if (m_list != nullptr) {
        m_list->ClearItems();
        if (details.GetType() == PropertyType::Array) GetEntityQueueServices().FillList(*m_list, details);
    }
    if (m_text != nullptr) m_text->SetTextContent(title);
}
