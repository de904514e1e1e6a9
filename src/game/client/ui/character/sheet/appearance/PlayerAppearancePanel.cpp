/*
 * Ties the player's model view and property list to the entity watcher, to property listeners and
 * to messages from child elements. UpdateChildren finds the two children and binds the watcher;
 * OnEntityAttached then fills them and registers the listeners, whose notices come back through
 * OnPropertyChanged. Item notices pass through OnItemChanged to the model view. Either child may
 * be absent, so its pointer is tested before use.
 */
#include "game/client/ui/character/sheet/appearance/PlayerAppearancePanel.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/AppearancePanelServices.h"
#include "game/client/ui/blocks/stats/StatTreePanel.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"

// The word 0x20010003 has bit 0x10000 set and goes out as 0x00010003, without its top four bits;
// 0x20000003 has none of the three bits, so the entity itself is shown.
void ShowAppearanceItem(AppearanceModelView& view, WorldEntity* item, std::uint32_t word, bool shown)
{
    if ((word & 0x70000u) != 0) view.ShowSlotItem(word & 0x0FFFFFFFu, shown);
    else view.ShowItemEntity(item, shown);
}

PlayerAppearancePanel::PlayerAppearancePanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

PlayerAppearancePanel::~PlayerAppearancePanel()
{
    m_listeners.RemoveAll();
}

void PlayerAppearancePanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    UIElement* view = FindDescendant(kModelView);
    m_modelView = view != nullptr ? view->IsA(kModelViewClass) : nullptr;
    UIElement* list = FindDescendant(kList);
    m_listElement = list != nullptr ? list->IsA(kListClass) : nullptr;
    // Bound last, because OnEntityAttached reads both child pointers.
    BindWatcher();
}

AppearanceModelView* PlayerAppearancePanel::GetModelView() const
{
    return m_modelView != nullptr ? GetAppearancePanelServices().ViewOf(m_modelView) : nullptr;
}

bool PlayerAppearancePanel::IsApplicable() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player the invalid id is what the flag tests see; under an element id not listed
    // below the answer is true either way.
    const InstanceID id = player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
    switch (GetElementID()) {
    case kAnyPlayerId: return !InstanceIDHasAnyFlag(id);
    case kFlag0Id: return InstanceIDHasFlag0(id);
    case kFlag2Id: return InstanceIDHasFlag2(id);
    default: return true;
    }
}

void PlayerAppearancePanel::OnEntityAttached(WorldEntity* player)
{
    if (player == nullptr) return;
    // Tested before anything is registered or shown, so a panel that removes itself here has added
    // no listeners in this call.
    if (!IsApplicable()) {
        DestroyLater();
        return;
    }
    m_player = player->instanceID;
    // The stat tree panel inside takes its console variable once the player is here.
    if (auto* stats = dynamic_cast<StatTreePanel*>(FindDescendantOfClass(this, kInitClass))) stats->InitializePanel();
    UpdateButtons();
    if (AppearanceModelView* view = GetModelView()) {
        view->ShowEntityAppearance(player, true);
        view->SetItemFilter(&AppearanceItemFilterAccepts);
    }
    PropertyValue listKey;
    if (m_listElement != nullptr && EntityProperties::Inq(player, kListKey, listKey))
        HandleNestedPropertyListQuery(*m_listElement, KeyedIconKeyOf(listKey));
    // The look is followed only for players with flag 0; the two listeners after it have no entity
    // and are added for every applicable player.
    if (InstanceIDHasFlag0(player->instanceID)) m_listeners.Add(player, kLook);
    m_listeners.Add(nullptr, kWorldProperty);
    m_listeners.Add(nullptr, kAccountProperty);
}

void PlayerAppearancePanel::OnEntityDetached(WorldEntity* entity)
{
    if (entity == nullptr) return;
    m_listeners.RemoveEntity(entity->instanceID);
    if (entity->instanceID == m_player) m_player = kInvalidEntityInstanceID;
}

void PlayerAppearancePanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    const PropertyID id = newValue.GetPropertyID();
    if (id == kLook) {
        // The model is rebuilt from the current local player, not from the value that arrived.
        if (AppearanceModelView* view = GetModelView()) view->ShowEntityAppearance(GetLocalPlayerEntity(), true);
    } else if (id == kAccountProperty || id == kWorldProperty) {
        UpdateButtons();
    }
}

void PlayerAppearancePanel::UpdateButtons()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || InstanceIDHasAnyFlag(player->instanceID)) return;
    AppearancePanelServices& services = GetAppearancePanelServices();
    // Both buttons stay enabled unless the services switch the rule on. Then exactly one is
    // enabled: a count of 0 gives first off and second on, a count of 3 the reverse.
    bool first = true, second = true;
    if (services.ButtonsEnabled()) {
        const std::int32_t count = services.ButtonCount(player);
        first = count > 0;
        second = count < 1;
    }
    if (UIElement* a = FindDescendant(kFirstButton)) a->SetBoolProperty(kEnabled, first);
    if (UIElement* b = FindDescendant(kSecondButton)) b->SetBoolProperty(kEnabled, second);
}

void PlayerAppearancePanel::OnItemChanged(InstanceID item, bool shown)
{
    AppearanceModelView* view = GetModelView();
    WorldEntity* entity = GetEntityByInstanceID(item);
    // The slot word is asked of the entity, so an item whose id no longer resolves changes nothing
    // on the view.
    if (view == nullptr || entity == nullptr) return;
    ShowAppearanceItem(*view, entity, GetAppearancePanelServices().SlotWord(entity), shown);
}

void PlayerAppearancePanel::OnItemRefreshed(InstanceID item)
{
    // Dropping the item before showing it again makes the view take it afresh; the other order
    // would leave it hidden.
    OnItemChanged(item, false);
    OnItemChanged(item, true);
}

void PlayerAppearancePanel::OnSlotWord(std::uint32_t word)
{
    if (AppearanceModelView* view = GetModelView()) view->TakeSlotWord(word);
}

int PlayerAppearancePanel::HandleMessage(UIMessage& message)
{
    if (message.type == kDropped && message.targetId == kDropTarget && message.param1 != 0) {
        // For a drop, param1 carries the address of the dragged element, hence the null test
        // above. The element must also hold a valid entity id, or nothing is dropped.
        const auto* source = reinterpret_cast<const UIElement*>(message.param1);
        std::uint64_t id = kInvalidEntityInstanceID;
        if (source->GetInstanceIDProperty(kDraggedEntity, id) && id != kInvalidEntityInstanceID)
            GetAppearancePanelServices().DropItem(GetLocalPlayerEntity(), id);
    } else if (message.type == kPressed && message.targetId == kSecondButton) {
        if (WorldEntity* player = GetLocalPlayerEntity())
            GetAppearancePanelServices().OpenPlayerPanel(this, player->instanceID, StringInfo());
    }
    // The base class gets every message, including those acted on above, and its result is the one
    // returned.
    return UIElement::HandleMessage(message);
}
