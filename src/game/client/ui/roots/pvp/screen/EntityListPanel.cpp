/*
 * Maps data ids to visual states and applies the result to one element of the window. The
 * constructor binds the watcher and loads the map; attaching an entity subscribes to its two
 * notices, and these, like a detach, all end in ShowStateFor.
 */
#include "game/client/ui/roots/pvp/screen/EntityListPanel.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

EntityListPanel::EntityListPanel(UIMessageHandlerBase* host) : GameUIPanel(host, kLayoutKey, kWindow, 0)
{
    m_stateOfId.reserve(23);
    BindWatcher();
    ReadStateTable();
}

EntityListPanel::~EntityListPanel()
{
    UnbindWatcher();
    DetachAll();
}

void EntityListPanel::ReadStateTable()
{
    UIElement* window = GetElement();
    PropertyValue table(kStateTable);
    std::uint32_t count = 0;
    // These checks come before the clear, so a window without a readable table leaves the map as
    // it was.
    if (window == nullptr || !window->GetProperty(kStateTable, table) || !table.GetArraySize(count)) return;
    m_stateOfId.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry(kStateTable);
        if (!table.GetArrayElement(i, entry)) continue;
        const PropertyCollection* members = entry.GetSubCollection();
        if (members == nullptr) continue;
        std::uint32_t id = 0;
        std::int32_t state = 0;
        // An entry counts only with both members: id 7 with state 3 makes StateFor(7) return 3,
        // while id 7 alone adds nothing. If an id occurs twice, the later entry wins.
        if (members->GetUInt(kEntryId, id) && members->GetInt(kEntryState, state))
            m_stateOfId[static_cast<DID>(id)] = static_cast<std::uint32_t>(state);
    }
}

int EntityListPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.targetId == kClose) SetState(false);
    return GameUIPanel::HandleMessage(message);
}

std::uint32_t EntityListPanel::StateFor(DID id) const
{
    const auto found = m_stateOfId.find(id);
    return found != m_stateOfId.end() ? found->second : 0;
}

void EntityListPanel::ShowStateFor(DID id)
{
    UIElement* window = GetElement();
    UIElement* element = window != nullptr ? window->FindDescendant(kStateElement) : nullptr;
    if (element != nullptr) element->SetState(StateFor(id));
}

void EntityListPanel::OnEntityAttached(WorldEntity* entity)
{
    // Subscribing to this source alone keeps other entities' notices from changing the element.
    Entity* source = AsNoticeEntity(entity);
    if (source == nullptr) return;
    ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000210, this);
    ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000125, this);
}
