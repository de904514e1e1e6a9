/*
 * Answers the developer panels' questions from the running game. Many methods only turn unsigned
 * ids into the signed words the script stubs take and pass the stub's result on; the others read
 * database tables and enumerations or ask the element manager. One pointer decides whether callers
 * get these defaults or a replacement. Where a method returns a bool for a lookup, false means
 * there was nothing to read, and the caller has to check it before using the output.
 */
#include "game/client/ui/developer/DeveloperPanelServices.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/places/PlacesTable.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/GameUIHooks.h"

namespace {

DeveloperPanelServices g_defaultServices;
// Borrowed and not deleted here: a replacement has to stay alive until another one or null is set.
DeveloperPanelServices* g_services = nullptr;

// The editor's descriptor list in the keyed data-id lists, and its category enumeration.
constexpr std::uint32_t kDescriptorListKey = 0x10000002;
constexpr std::uint32_t kCategoryMapperKey = 0x100000C9;
// The world property a world event descriptor names.
constexpr PropertyID kWorldEventProperty = 0x10001655;
// The web status enumeration.
constexpr std::uint32_t kWebStatusMapperKey = 0x100000C7;

// The cast keeps the bit pattern, so 0x80000001 goes to a script as -2147483647 and still names
// the same id there.
std::int32_t Word(std::uint32_t id)
{
    return static_cast<std::int32_t>(id);
}

} // namespace

DeveloperPanelServices& GetDeveloperPanelServices()
{
    return g_services != nullptr ? *g_services : g_defaultServices;
}

// Affects later calls of GetDeveloperPanelServices; a reference fetched before the change still
// leads to the earlier object.
void SetDeveloperPanelServices(DeveloperPanelServices* services)
{
    g_services = services;
}

// Pads to eight digits, so 0x1A reads "0x0000001A" and ids line up in a list.
RefWString DeveloperIdText(std::uint32_t id)
{
    return RefWString::FromFormat(u"0x%08X", id);
}

UIElement* DeveloperPanelServices::MakeMappedElement(std::uint32_t layoutKey, UIElementID id)
{
    // Without an element manager the result is null, so callers check it before use;
    // MakeLayoutElement does the same.
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, id) : nullptr;
}

UIElement* DeveloperPanelServices::MakeLayoutElement(DID layout, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromLayout(nullptr, layout, id) : nullptr;
}

UIElement* DeveloperPanelServices::MakeListRow(UIElement_ListBox* list)
{
    return list != nullptr ? list->CreateItemFromTemplateAt(0, nullptr) : nullptr;
}

WorldEntity* DeveloperPanelServices::LocalPlayer()
{
    return GetLocalPlayerEntity();
}

bool DeveloperPanelServices::AllowedValues(DID descriptor, PropertyValue& out)
{
    return InvokeScript_0BD6_0004(Word(descriptor), out);
}

bool DeveloperPanelServices::DescriptorTitle(DID descriptor, RefWString& out)
{
    // The script also fills a second text, two numbers and a flag. The call needs places for them,
    // but only the first text goes back to the caller.
    RefWString second;
    std::int32_t a = 0, b = 0;
    bool flag = false;
    return InvokeScript_0AF2_0003(Word(descriptor), out, second, a, b, flag);
}

bool DeveloperPanelServices::RowPresentation(DID descriptor, WorldPropertyRowPresentation& out)
{
    // The stub writes to locals first, so the caller's presentation keeps its earlier values when
    // the script fails.
    std::int32_t layout = 0, element = 0, category = 0;
    if (!InvokeScript_0AF2_0004(Word(descriptor), layout, element, category)) return false;
    out.layout = static_cast<DID>(layout);
    out.element = static_cast<UIElementID>(element);
    out.category = static_cast<std::uint32_t>(category);
    return true;
}

bool DeveloperPanelServices::DescriptorList(std::vector<DID>& out)
{
    const std::vector<DID>* list = GetKeyedDataIdListTable().Find(kDescriptorListKey);
    if (list == nullptr) return false;
    // Copies the list over whatever out held; when the key is missing, out is left as it was.
    out = *list;
    return true;
}

bool DeveloperPanelServices::CategoryEntries(std::vector<std::pair<std::uint32_t, RefString>>& out)
{
    // The object comes with a reference that is given back by the Release below, so it has to stay
    // held until the loop has read its names.
    DBObject* object = GetMappedDBObject(kCategoryMapperKey, EnumMapper::kMapSelector, EnumMapper::kDataType);
    if (object == nullptr) return false;
    if (auto* mapper = dynamic_cast<EnumMapper*>(object)) {
        // Entries are appended, unlike in DescriptorList, so a caller that wants only these passes
        // an empty vector.
        for (auto it = mapper->NameBegin(); !(it == mapper->NameEnd()); EnumMapper::IteratorNext(it))
            out.emplace_back(it.Value(), it.Name());
    }
    object->Release();
    return true;
}

void DeveloperPanelServices::ChooserMenuIds(List<std::uint32_t>& out)
{
    InvokeScript_07A6_005B(out);
}

void DeveloperPanelServices::ChooserListIds(std::uint32_t first, List<std::uint32_t>& firstList,
                                            List<std::uint32_t>& secondList)
{
    InvokeScript_07A6_005C(Word(first), firstList, secondList);
}

void DeveloperPanelServices::ChooserFirstChosen(WorldEntity* player, std::uint32_t second)
{
    InvokeEntityScript_00FD_0046(player, Word(second));
}

void DeveloperPanelServices::ChooserSecondChosen(WorldEntity* player, std::uint32_t second, std::uint32_t third)
{
    InvokeEntityScript_00FD_0047(player, Word(second), Word(third));
}

// The chooser call that passes all three levels; ChooserFirstChosen passes only the second, and
// ChooserSecondChosen the second and third.
void DeveloperPanelServices::ChooserConfirm(WorldEntity* player, std::uint32_t first, std::uint32_t second,
                                            std::uint32_t third)
{
    InvokeEntityScript_00FD_004F(player, Word(first), Word(second), Word(third));
}

bool DeveloperPanelServices::Places(std::vector<DeveloperPlace>& out)
{
    // Acquire and Release form a pair around the walk. Names and positions are stored in the
    // caller's own records, appended in map order, before the table is let go.
    PlacesTable* table = PlacesTable::Acquire();
    if (table == nullptr) return false;
    const auto& map = table->GetMap();
    for (auto it = map.Begin(); it != map.End(); ++it) {
        const PlaceEntry& entry = *it.GetNode();
        out.push_back({entry.key, entry.position});
    }
    table->Release();
    return true;
}

void DeveloperPanelServices::GoToPlace(WorldEntity* player, const RefWString& name)
{
    InvokeEntityScript_00FD_0003(player, name);
}

void DeveloperPanelServices::RunPlaceText(WorldEntity* player, const RefWString& text)
{
    InvokeEntityScript_00FD_0002(player, text);
}

std::uint32_t DeveloperPanelServices::WorldEventProperty(std::uint32_t id)
{
    // Goes from the event id to the id of its descriptor, loads that descriptor and reads the
    // property from it. A failure at any of these steps gives 0, just like a descriptor without
    // the property.
    const DID descriptorId = MapToPropertyObjectDID(id);
    if (descriptorId == InvalidDID) return 0;
    DBPropertiesRef descriptor;
    if (!descriptor.SetDataID(descriptorId)) return 0;
    return descriptor.InqEnumOr(kWorldEventProperty, 0);
}

bool DeveloperPanelServices::WorldEventEditable(std::uint32_t id)
{
    return InvokeScript_071D_000A(Word(id));
}

bool DeveloperPanelServices::WorldEventIsToggle(std::uint32_t id)
{
    return InvokeScript_071D_0008(Word(id));
}

void DeveloperPanelServices::RefreshWorldEvents(bool optionOn)
{
    InvokeScript_071D_0006(optionOn);
}

// The leading :: in the body picks the free function of the same name; without it the method would
// call itself without end.
void DeveloperPanelServices::RunChatCommand(const RefWString& line)
{
    ::RunChatCommand(line);
}

bool DeveloperPanelServices::WebRequestsAllowed()
{
    return InvokeScript_09E7_000C();
}

std::uint32_t DeveloperPanelServices::WebStatusValue()
{
    return InvokeScript_07B9_0015(RefWString());
}

bool DeveloperPanelServices::WebStatusText(RefWString& out)
{
    return InvokeScript_07B9_001A(RefWString()).GetText(out, false);
}

bool DeveloperPanelServices::WebStatusName(std::uint32_t value, RefWString& out)
{
    RefString name;
    if (!EnumMapper::LookupName(kWebStatusMapperKey, value, name)) return false;
    // Enumeration names are narrow strings, and %hs widens them while formatting. When the value
    // has no name, out is not touched.
    out = RefWString::FromFormat(u"%hs", name.CStr());
    return true;
}

void DeveloperPanelServices::WebPurchase()
{
    InvokeScript_09E8_0007(Word(InvalidDID), RefWString(), false);
}

bool DeveloperPanelServices::WebText(std::uint32_t call, RefWString& out)
{
    // The number spells the script to run: the high half is the first part of the stub's name and
    // the low half the second, so 0x09E80039 runs InvokeScript_09E8_0039. Any other number returns
    // false and leaves out alone.
    switch (call) {
    case 0x09E80039: out = InvokeScript_09E8_0039(); return true;
    case 0x09E80051: out = InvokeScript_09E8_0051(); return true;
    case 0x09E80006: out = InvokeScript_09E8_0006(Word(InvalidDID), RefWString()); return true;
    default: return false;
    }
}

bool DeveloperPanelServices::AccountValue(PropertyID id, PropertyValue& out)
{
    return AccountProperties::Inq(RefString(), id, out, 0);
}

bool DeveloperPanelServices::StoreAccountValue(const PropertyValue& value)
{
    return AccountProperties::Set(RefString(), value, 0);
}

void DeveloperPanelServices::InspectObject(WorldEntity* player, const RefWString& query)
{
    InvokeEntityScript_00F6_0001(player, query);
}

RefWString DeveloperPanelServices::InspectedName(std::uint64_t id)
{
    // The invalid id is tested first, so no lookup is made for it. EntityInspectorPanel passes
    // that id for a singleton and gets "<unknown>".
    if (id == kInvalidEntityInstanceID || GetLiveEntityByInstanceID(id) == nullptr) return RefWString(u"<unknown>");
    return RefWString();
}
