// What the player appearance panels ask beyond the element tree: the model view's own operations
// (the landed model view class has none of them yet, so by default a view does nothing), the
// game script's answers about buttons, slots and appearance sets, and the panel opened for the
// player. The defaults call the generated stubs where the script is named, and answer "none"
// where the game's scripts leave the function unnamed. Tests install doubles. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"

class PropertyCollection;
class PropertyValue;
class UIElement;
class StringInfo;
class WorldEntity;

using AppearanceItemFilter = bool (*)(UIElement* item);

class AppearanceModelView {
public:
    virtual ~AppearanceModelView() = default;
    virtual void ShowEntityAppearance(WorldEntity*, bool /*reset*/) {}
    virtual void SetItemFilter(AppearanceItemFilter) {}
    virtual void ShowSlotItem(std::uint32_t /*slot*/, bool /*show*/) {}
    virtual void ShowItemEntity(WorldEntity*, bool /*show*/) {}
    virtual void TakeSlotWord(std::uint32_t) {}
    virtual float GetViewParameter() const { return 0.0f; }
    virtual void SetViewParameter(float) {}
    virtual void Refresh() {}
    virtual void ShowSetAppearance(WorldEntity* /*player*/, const std::vector<PropertyValue>& /*items*/) {}
    virtual void SetSetValue(std::int32_t) {}
    virtual void ShowSetItem(DID, const PropertyValue&) {}
    // A data object's model rather than an entity's: the source whose worn and look properties
    // it takes (none for the invalid id), the object's description and two collections of
    // appearance data.
    virtual void ShowData(InstanceID, DID, const PropertyCollection&, const PropertyCollection&) {}
    virtual void Clear() {}
    // The slot bit of a slot element of the view; 0 when it has none.
    virtual std::uint32_t SlotBitOf(const UIElement*) const { return 0; }
};

class AppearancePanelServices {
public:
    virtual ~AppearancePanelServices() = default;
    // The buttons' gate (0x0BD60006 with 34) and count (0x0C2D0023).
    virtual bool ButtonsEnabled();
    virtual std::int32_t ButtonCount(const WorldEntity* player);
    // An item dropped on the panel (0x092E0005 with the player and the item).
    virtual void DropItem(const WorldEntity* player, InstanceID item);
    // The character instance panel opened for an entity with a text; the owner is the panel's
    // root (taken only when the instance panel is made).
    virtual void OpenPlayerPanel(UIElement* root, InstanceID entity, const StringInfo& text);
    // The slot word of an item entity: its kind as the model preview reads it (its 0x10000D88
    // through the scripts' map), whose 0x70000 group the item notices test; 0 for none.
    virtual std::uint32_t SlotWord(WorldEntity* item);
    // Appearance sets: the player's set is the mode the game's eight mode commands choose (0 the
    // player as he is, 1 to 7 the sets), so the current set is the player's mode (0x08190011),
    // made current through the mode's setter (0x08190010), and the count of usable sets is the
    // mode limit's answer (0x08190067: in the limit query 2 and the current object, the invalid
    // one here; out the count and the stat-tree value).
    virtual bool GetSetCount(std::int32_t& count, std::int32_t& statTree);
    virtual bool MayUseEverySet() { return true; }
    virtual std::int32_t SetLimit() { return 0; }
    virtual std::int32_t CurrentSet(const WorldEntity* player);
    virtual void MakeCurrent(const WorldEntity* player, std::int32_t set);
    // The items of a set, as the player's equipped item list of that mode (0x08190021); false
    // without a player or an answer.
    virtual bool SetItemList(const WorldEntity* player, std::int32_t set, std::vector<PropertyValue>& items);
    virtual bool IsLocked(const WorldEntity*) { return false; }
    virtual InstanceID PlayerItemInSlot(const WorldEntity*, std::uint32_t) { return kInvalidEntityInstanceID; }
    virtual bool SetItem(std::int32_t, std::uint32_t, DID&, PropertyValue&) { return false; }
    virtual std::int32_t SetValue(std::int32_t) { return 0; }
    virtual void ClearSlot(std::int32_t, std::uint32_t) {}
    virtual void PutItem(std::int32_t, std::uint32_t, InstanceID, DID) {}
    // The slot bit of an item's database object: its kind mapped by the scripts, as the model
    // preview maps it (0 when the object has none).
    virtual std::uint32_t SlotBitOfObject(DID object);
    // The message a drop gets while no set is shown (0x010C0001).
    virtual void RunMessage(std::int32_t message);
    // The model view of a child; by default the child's own.
    virtual AppearanceModelView* ViewOf(UIElement* child);
};

void SetAppearancePanelServices(AppearancePanelServices* services);
AppearancePanelServices& GetAppearancePanelServices();

// The model views' item filter: an item element of kind 2 without a count, while the local
// player exists, whose record names a valid object or whose entity lives away from the player
// with its flag bit.
bool AppearanceItemFilterAccepts(UIElement* item);
