// What the developer panels ask the game scripts, the database and the element manager, behind
// one narrow seam so the panels can be driven by programmed answers in tests. The defaults call
// the generated script stubs, read the game UI's keyed data-id lists and enumerations, and make
// elements through the element manager. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/container/List.h"
#include "core/string/RefString.h"
#include "core/string/RefWString.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyType.h"

class PropertyValue;
class UIElement;
class UIElement_ListBox;
class WorldEntity;

// Where the editor makes one row: the layout, the row's element id in it, and its category.
struct WorldPropertyRowPresentation {
    DID layout = InvalidDID;
    UIElementID element = 0;
    std::uint32_t category = 0;
};

// One named place of the places table.
struct DeveloperPlace {
    RefWString name;
    Position position;
};

class DeveloperPanelServices {
public:
    virtual ~DeveloperPanelServices() = default;

    // ---- Elements ----
    virtual UIElement* MakeMappedElement(std::uint32_t layoutKey, UIElementID id);
    virtual UIElement* MakeLayoutElement(DID layout, UIElementID id);
    virtual WorldEntity* LocalPlayer();
    // A new row of the list from its first row template (added to the list); null without one.
    virtual UIElement* MakeListRow(UIElement_ListBox* list);

    // ---- World-property editor ----
    // The allowed values of a descriptor (an array value when it lists some); false when the
    // script fails.
    virtual bool AllowedValues(DID descriptor, PropertyValue& out);
    // The first text of the descriptor's title query; false when the script fails.
    virtual bool DescriptorTitle(DID descriptor, RefWString& out);
    virtual bool RowPresentation(DID descriptor, WorldPropertyRowPresentation& out);
    // The descriptor list of the game's keyed data-id lists; false when it cannot be read.
    virtual bool DescriptorList(std::vector<DID>& out);
    // The category enumeration's (value, name) entries in mapper order; false without it.
    virtual bool CategoryEntries(std::vector<std::pair<std::uint32_t, RefString>>& out);

    // ---- Three-level chooser ----
    virtual void ChooserMenuIds(List<std::uint32_t>& out);
    virtual void ChooserListIds(std::uint32_t first, List<std::uint32_t>& firstList, List<std::uint32_t>& secondList);
    virtual void ChooserFirstChosen(WorldEntity* player, std::uint32_t second);
    virtual void ChooserSecondChosen(WorldEntity* player, std::uint32_t second, std::uint32_t third);
    virtual void ChooserConfirm(WorldEntity* player, std::uint32_t first, std::uint32_t second, std::uint32_t third);

    // ---- Places panel ----
    // The places of the places table; false when it cannot be loaded.
    virtual bool Places(std::vector<DeveloperPlace>& out);
    virtual void GoToPlace(WorldEntity* player, const RefWString& name);
    virtual void RunPlaceText(WorldEntity* player, const RefWString& text);

    // ---- World event panel ----
    // The world property behind a world event id (the enumeration 0x10001655 of the event's
    // descriptor); 0 for an id without one.
    virtual std::uint32_t WorldEventProperty(std::uint32_t id);
    // Whether the game drives the event (its buttons stay off).
    virtual bool WorldEventEditable(std::uint32_t id);
    // Whether the event is a switch ("Set True"/"Set False" rather than counting).
    virtual bool WorldEventIsToggle(std::uint32_t id);
    virtual void RefreshWorldEvents(bool optionOn);
    // A chat command line, as typed.
    virtual void RunChatCommand(const RefWString& line);

    // ---- Web request panel ----
    virtual bool WebRequestsAllowed();
    virtual std::uint32_t WebStatusValue();
    virtual bool WebStatusText(RefWString& out);
    // The status value's name in the status enumeration; false when it has none.
    virtual bool WebStatusName(std::uint32_t value, RefWString& out);
    virtual void WebPurchase();
    // The text one of the web scripts (0x09E80039, 0x09E80051, 0x09E80006) returns; false when
    // it is not available.
    virtual bool WebText(std::uint32_t call, RefWString& out);
    // The account's value of the property (out untouched when the account has none).
    virtual bool AccountValue(PropertyID id, PropertyValue& out);
    virtual bool StoreAccountValue(const PropertyValue& value);

    // ---- Entity inspector ----
    // Asks the game about the object the query names; the answer comes as an inspection notice.
    virtual void InspectObject(WorldEntity* player, const RefWString& query);
    // The name text of an inspected object: "<unknown>" unless a live entity has it; the name
    // entry itself gives the shared (empty) default text.
    virtual RefWString InspectedName(std::uint64_t id);
};

// The services the developer panels use; null restores the default.
DeveloperPanelServices& GetDeveloperPanelServices();
void SetDeveloperPanelServices(DeveloperPanelServices* services);

// The text form of a data id in the panels that list ids: "0x%08X". The specified text form
// of a data id is empty for every id, which would blank every row and send every command
// without its id.
RefWString DeveloperIdText(std::uint32_t id);
