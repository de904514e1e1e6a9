// The refreshes that fill an element's location menu or slots from a game script query about an
// entity, the collection of wanted item amounts from list rows, and the item request of the
// partner panel. The classes that own them (the entity choice prompt, the item grid, the
// partner panel) keep the state named here and call these routines from their notice handlers;
// the scripts are reached through one narrow seam. Everything stops quietly without the entity,
// the child, the script's result or the data object. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <unordered_map>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

class ScriptQueryResult;
class UIElement;
class UIElement_ListBox;
class WorldEntity;

class ScriptQueryServices {
public:
    virtual ~ScriptQueryServices() = default;
    // The entity's locations; false when the script fails.
    virtual bool QueryLocations(WorldEntity* entity, ScriptQueryResult& out);
    // The entity's game script's value kept with the menu.
    virtual std::uint32_t LocationValue(WorldEntity* entity);
    // Hands the two configured values to the scripts.
    virtual void HandLocationKeys(std::uint32_t enumValue, DID dataId);
    // The player's query of the listed entities; false when the script fails.
    virtual bool QueryEntries(WorldEntity* player, ScriptQueryResult& out);
    // The amount held of an item; 0 when the script fails.
    virtual std::int32_t HeldAmount(DID item);
    // The game's problem report for a request that cannot be made.
    virtual void ReportProblem(std::uint32_t message);
    // The data object an entity is made from; invalid when unknown.
    virtual DID DescriptionOf(WorldEntity* entity);
    virtual bool LoadObject(DID object, PropertyCollection& out);
};

ScriptQueryServices& GetScriptQueryServices();
// null restores the default.
void SetScriptQueryServices(ScriptQueryServices* services);

// What a location menu's owner keeps.
struct LocationMenuState {
    PropertyCollection properties;
    bool open = false;
    std::unordered_map<InstanceID, std::uint32_t> entries;
    std::uint32_t scriptValue = 0;
    std::uint32_t enumValue = 0;
    DID dataId = InvalidDID;
};

inline constexpr std::uint32_t kLocationMenuChild = 0x100003B1;

// The owner's menu child, emptied and filled with the entity's locations other than its own;
// true when the menu received at least one item (the first is selected quietly).
bool FillLocationMenuFromScript(UIElement* owner, LocationMenuState& state, WorldEntity* entity);
// The owner takes the collection's values and texts and opens its menu; true when it opened.
bool UpdateFromPropertyCollection(UIElement& owner, LocationMenuState& state, WorldEntity* entity,
                                  const PropertyCollection& values);
// True when the open menu could not be filled again: the owner closes.
bool RefillLocationMenuIfOpen(UIElement& owner, LocationMenuState& state, WorldEntity* entity);

// Hides every present slot, then shows one slot per entry of the local player's query, from the
// first; entries beyond the slots are ignored. The number of slots shown.
std::size_t FillListFromScriptQuery(std::span<UIElement* const> slots);

// A list row that wants an amount of an item.
class WantedItemRow {
public:
    virtual ~WantedItemRow() = default;
    virtual bool GetWantedItem(DID& item, std::int32_t& wanted, std::uint32_t& first, std::uint32_t& second) const = 0;
};

inline constexpr PropertyID kWantedDifference = 0x100055B1, kWantedFirst = 0x100055B0, kWantedSecond = 0x100055B2;
// For every row in state 7 or 19 that wants more of its item than is held: the difference and
// the row's two values, under the item.
std::map<DID, PropertyCollection>& CollectItemChanges(const UIElement_ListBox& list, std::map<DID, PropertyCollection>& out);

// What the partner panel's message handler needs of the panel: its partner view, the partner's
// entry operation, the panel's map of entry messages and the panel's float for an entry value.
class AttachMessageTarget {
public:
    virtual ~AttachMessageTarget() = default;
    virtual void ShowPartner() = 0;
    virtual UIElement* GetPartner() = 0;
    virtual bool FindEntryValue(const UIMessage& message, std::int32_t& value) = 0;
    virtual float EntryFloat(std::int32_t value) = 0;
    virtual void ApplyEntryValue(std::int32_t value, std::int32_t second, bool flag, float amount) = 0;
};

inline constexpr std::uint32_t kAttachSelect = 0x35, kAttachEntry = 0x1C;
inline constexpr UIElementID kShowPartnerButton = 0x10000092, kHidePanelButton = 0x10000091;
// The panel's own handling of a message before the framework's: the partner button shows the
// partner, the hide button hides the panel and its partner, an entry message hands its value to
// the partner.
void HandleAttachMessage(UIElement& panel, const UIMessage& message, AttachMessageTarget& target);

// The partner panel's request for an entry (an item's notice: its instance, its data object and
// the value the item carries): a bundle object (kind 0xC00081) offers each of its entries with
// the value, when it allows it; any other object is offered itself. Nothing while suppressed.
inline constexpr std::uint32_t kBundleKind = 0xC00081, kRequestProblem = 0x1000015C;
inline constexpr PropertyID kObjectKind = 0x126, kBundleAllowed = 0x100053BA, kBundleEntries = 0x100053BC;
using OfferEntry = std::function<void(InstanceID, DID, const PropertyValue& value)>;
void RequestItemAction(bool suppressed, InstanceID instance, DID object, const PropertyValue& value,
                       const OfferEntry& offer);
