/*
 * Shows the category records as a tree of category headers, record entries and sub-entries,
 * rebuilt from scratch each time. Attaching to a player registers a listener for the collection
 * property and rebuilds; later additions or changes of that property rebuild again. The player is
 * remembered by instance id, which also marks whether the list is attached. Rows come from the
 * record panel services, while the base class places them and keeps the header table.
 */
#include "game/client/ui/blocks/records/lists/CategoryRecordList.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/services/element/SortableListComparisons.h"

CategoryRecordList::CategoryRecordList(LayoutDesc* layout, const ElementDesc& desc) : GroupedContentList(layout, desc)
{
    // A player already present is attached at once; otherwise RecvNotice_LoginFinished does it.
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) AttachToPlayer(player);
    SetSortFunction(CompareByOrderProperty, 1);
    SetSortFunction(CompareItemStringProperty3B32, 2);
}

CategoryRecordList::~CategoryRecordList()
{
    Detach();
    DetachAll();
}

UIElement* CategoryRecordList::IsA(std::uint32_t id)
{
    if (id == kClassId) return this;
    return GroupedContentList::IsA(id);
}

void CategoryRecordList::ApplyProperty(const PropertyValue& value)
{
    GroupedContentList::ApplyProperty(value);
    std::uint32_t id = 0;
    if (value.GetPropertyID() == kBackwardButton && value.GetEnum(id)) {
        m_backward = id;
        BindButtons();
    } else if (value.GetPropertyID() == kForwardButton && value.GetEnum(id)) {
        m_forward = id;
        BindButtons();
    }
}

// The two ids arrive as separate properties in either order, so ApplyProperty calls this after
// each one and binding happens only once both are known.
void CategoryRecordList::BindButtons()
{
    if (m_forward != 0 && m_backward != 0) BindPageButtons(m_forward, m_backward);
}

void CategoryRecordList::AttachToPlayer(WorldEntity* player)
{
    // A repeated login notice for the same player stops here, which avoids a second listener and a
    // needless rebuild.
    if (player == nullptr || player->instanceID == m_playerId) return;
    Detach();
    m_playerId = player->instanceID;
    EntityProperties::AddListener(player, kCollectionProperty, this, false);
    SubscribeToPlayerPresence(*this, player);
    Rebuild();
}

void CategoryRecordList::Detach()
{
    // Looked up by id and not through a kept pointer, so a player entity that no longer exists is
    // simply skipped.
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) EntityProperties::RemoveAllListeners(player, this);
    m_playerId = kInvalidEntityInstanceID;
}

void CategoryRecordList::RecvNotice_LoginFinished()
{
    AttachToPlayer(GetLocalPlayerEntity());
}

void CategoryRecordList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    // Resetting the id lets the next login attach again, even to the same instance. The rows stay
    // until the next Rebuild.
    Detach();
}

void CategoryRecordList::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kCollectionProperty) Rebuild();
}

void CategoryRecordList::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    if (value.GetPropertyID() == kCollectionProperty) Rebuild();
}

UIElement* CategoryRecordList::CreateHeader(std::uint32_t category)
{
    if (category == 0) return nullptr;
    UIElement* header = GetRecordPanelServices().MakeMappedElement(kLayoutKey, kHeaderElement);
    if (header == nullptr) return nullptr;
    auto* text = static_cast<UIElement_Text*>(header->IsA(16));
    if (text == nullptr) {
        // The element has not been put in the list yet, so nothing else would dispose of it here.
        header->DestroyLater();
        return nullptr;
    }
    StringInfo name;
    // A category without a name still gets its header, with the text left as the layout made it.
    if (EnumMapper::LookupStringInfo(kCategoryNames, category, name)) text->SetTextContent(name);
    text->SetContentSource(kHeaderContentSource);
    header->SetEnumProperty(kCategory, category);
    return header;
}

void CategoryRecordList::Rebuild()
{
    ClearItems();
    // The header table must be emptied together with the rows; otherwise HeaderFor would return
    // headers that ClearItems has already taken out of the list.
    ClearGroups();
    RecordPanelServices& services = GetRecordPanelServices();
    for (const CategoryRecordInfo& record : services.CategoryRecords()) {
        UIElement* header = HeaderFor(record.category);
        if (header == nullptr) return;
        UIElement* entry = services.MakeMappedElement(kLayoutKey, kEntryElement);
        if (entry == nullptr) continue;
        entry->SetDataIDProperty(kRecordId, DataID(record.id));
        entry->SetFlags2(kEntryStateFlag, true);
        entry->SetFlags2(kF2Tooltip, true);
        // After a failure InsertEntry has already scheduled the entry for destruction, so its
        // sub-entries must not be hung below it.
        if (!InsertEntry(entry, header)) continue;
        for (const DID sub : record.subEntries) {
            UIElement* subEntry = services.MakeMappedElement(kLayoutKey, kEntryElement);
            if (subEntry == nullptr) continue;
            subEntry->SetDataIDProperty(kRecordId, DataID(sub));
            // The entry itself serves as parent here, giving a third level: a record with two
            // sub-entries yields one header, one entry under it and two rows under that entry.
            InsertEntry(subEntry, entry);
        }
    }
}
