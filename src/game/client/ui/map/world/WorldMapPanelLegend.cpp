// The world map panel's legend of marker categories, its quest list and its map choice menu.
#include <algorithm>
#include <map>
#include <vector>

#include "core/log/LogSystem.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/map/world/WorldMapPanel.h"
#include "game/client/ui/map/world/WorldMapServices.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

// The legend keeps each entry as a low and a high word. These two values mark the entries that act
// on the whole legend: high is 0xFFFFFFFF for both, and only bit 0 of the low word tells them
// apart.
constexpr std::uint32_t kAllWord = 0xFFFFFFFF, kNoneLow = 0xFFFFFFFE;
constexpr std::uint32_t kLegendTable = 0x1000003E, kAllToken = 0x09F086CC, kNoneToken = 0x0EBA8F2C;
constexpr UIElementID kIndicator = 2, kIcon = 16;
constexpr std::uint32_t kIconDrawMode = 4;
constexpr std::uint32_t kMapMenuKind = 4;
constexpr UIElementID kMapMenuId = 0x10001CFA;
constexpr std::uint32_t kRegionNamesKey = 0x100000E9, kRegionNamesSelector = 10;
constexpr PropertyID kRegionList = 0x1000281D, kRegionId = 0x10002820, kRegionName = 0x1000281E;
constexpr std::int32_t kMenuGap = 3;

// True for the all and none entries, whose words are commands and not categories. SetAllCategories
// must skip them, because merging their words into the filter would switch nearly every bit at
// once.
bool IsSpecial(const std::pair<std::uint32_t, std::uint32_t>& words)
{
    return (words.first == kAllWord || words.first == kNoneLow) && words.second == kAllWord;
}

// Does nothing for a null item or for one without the indicator child, so callers need not check
// either.
void ShowIndicator(UIElement* item, bool on)
{
    if (UIElement* indicator = item != nullptr ? item->FindChild(kIndicator) : nullptr) indicator->SetVisible(on);
}

UIElement_Menu* AsMenu(UIElement* element)
{
    return element != nullptr ? dynamic_cast<UIElement_Menu*>(element) : nullptr;
}

} // namespace

// A category shows when it shares at least one bit with the filter. The category with low 1 and
// high 0 also needs bit 1: a low filter word of 1 hides it, and 3 shows it.
bool WorldMapPanel::IsCategoryShown(std::uint32_t low, std::uint32_t high) const
{
    if (((low & m_filterLow) | (high & m_filterHigh)) == 0) return false;
    if (low == 1 && high == 0) return (m_filterLow & 2u) != 0;
    return true;
}

// Returns 0 without a player, without the property or when its type is not a 64-bit field, so a
// caller cannot tell these cases from a stored empty filter.
std::uint64_t WorldMapPanel::ReadFilterMask() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return 0;
    // The shown map's own property wins, and 0 means it names none. SaveFilterMask picks the id by
    // the same rule; the two must stay alike, or a filter would be read from one property and
    // written to another.
    const PropertyID id = m_view.shown.filterProperty != 0 ? m_view.shown.filterProperty : kDefaultFilterProperty;
    PropertyValue value;
    std::uint64_t bits = 0;
    if (!EntityProperties::Inq(player, id, value) || value.GetType() != PropertyType::Bitfield64 ||
        !value.GetBitfield64(bits))
        return 0;
    // Bits outside the valid masks are dropped, so a stored value cannot switch on a category the
    // panel does not accept.
    return (bits & ((std::uint64_t{kValidHighBits} << 32) | kValidLowBits));
}

// Joins the two words into the form ReadFilterMask takes apart, with the high word in the upper
// half: high 1 and low 2 become 0x0000000100000002. Without a player nothing is saved.
void WorldMapPanel::SaveFilterMask()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    const PropertyID id = m_view.shown.filterProperty != 0 ? m_view.shown.filterProperty : kDefaultFilterProperty;
    PropertyValue value(id);
    value.SetBitfield64((std::uint64_t{m_filterHigh} << 32) | m_filterLow);
    RequestEntityPropertyChange(player, value);
}

// Goes through the legend's entries, not through all 64 bits, so a category without an entry keeps
// its state. It changes only the filter words and the indicators; passing the new filter on is
// left to OnLegendItem.
void WorldMapPanel::SetAllCategories(bool on)
{
    for (auto& [item, words] : m_legend) {
        if (IsSpecial(words)) continue;
        if (on) {
            m_filterLow |= words.first;
            m_filterHigh |= words.second;
        } else {
            m_filterLow &= ~words.first;
            m_filterHigh &= ~words.second;
        }
        ShowIndicator(item, on);
    }
}

// Turns a chosen entry into a filter change. An item that is not in m_legend is ignored, and the
// new filter is passed on only if a word really changed.
void WorldMapPanel::OnLegendItem(UIElement* item)
{
    auto found = m_legend.find(item);
    if (found == m_legend.end()) return;
    // Kept for the comparison below: choosing all when every listed category is already on then
    // sends no property request.
    const std::uint32_t oldLow = m_filterLow, oldHigh = m_filterHigh;
    const auto words = found->second;
    if (words.first == kNoneLow && words.second == kAllWord) {
        SetAllCategories(false);
    } else if (words.first == kAllWord && words.second == kAllWord) {
        SetAllCategories(true);
    } else {
        // Exclusive or flips the category's bit and leaves the others alone: a filter of 6 with
        // the entry 4 becomes 2, and choosing the entry again gives 6.
        m_filterLow ^= words.first;
        m_filterHigh ^= words.second;
        ShowIndicator(item, IsCategoryShown(words.first, words.second));
    }
    if (m_filterLow != oldLow || m_filterHigh != oldHigh) {
        // The quest points, the note groups and the player's saved property each hold the filter
        // separately, so all three have to be told or they would drift apart.
        GetWorldMapServices().QuestPoints().SetFilter(m_filterLow, m_filterHigh);
        m_noteGroups.SetTypeFilter(m_filterLow, m_filterHigh);
        SaveFilterMask();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "World map: the legend shows categories 0x%08X%08X\n",
                         m_filterHigh, m_filterLow);
    }
    m_markersDirty = true;
    if (UIElement_Menu* menu = AsMenu(m_legendMenu)) menu->ClearSelection();
}

// Builds the menu anew for the shown map: first the all and none entries, then the categories
// sorted by name, and last the pop-up's size. It relies on m_view.shown and the filter words being
// up to date, since entries and indicators are taken from them.
void WorldMapPanel::BuildLegend()
{
    UIElement_Menu* menu = AsMenu(m_legendMenu);
    if (!m_view.active || menu == nullptr) return;
    menu->ClearItems();
    // The keys are pointers to menu items, so the map is emptied together with the menu and no key
    // outlives its item.
    m_legend.clear();
    // The default map has no legend. The menu is hidden only after it has been emptied, so entries
    // of the map before do not linger.
    if (ShownMapId() == kDefaultMap) {
        m_legendMenu->SetVisible(false);
        return;
    }
    // The pop-up is sized to its entries: its frame around the emptied list, then each entry's height.
    UIElement* popup = menu->GetPopup();
    UIElement* list = menu->GetList();
    std::vector<UIElement*> entries;
    // The frame is measured around the list of the first build: later builds find the pop-up
    // already sized to the entries of the map before.
    if (m_legendFrame < 0 && popup != nullptr)
        m_legendFrame = std::max(0, popup->GetHeight() - (list != nullptr ? list->GetHeight() : 0));
    // The frame stays negative while no pop-up has been measured, and then counts as 0. With a
    // pop-up 120 high around a list of 100 the frame is 20, and three entries of 18 give a total
    // of 74.
    std::int32_t totalHeight = std::max(0, m_legendFrame);
    std::int32_t widest = 0;
    // Adds one entry and keeps the running sums. The insert position is the number of entries kept
    // so far, so a dropped item leaves no gap, and it counts neither for the height nor for the
    // width.
    auto add = [&](const StringInfo& text, std::uint32_t low, std::uint32_t high) {
        UIElement* item = menu->InsertItem(text, static_cast<std::int32_t>(m_legend.size()));
        if (item == nullptr) return;
        // A real category shows its icon; an item that has no place for it is dropped.
        if (!IsSpecial({low, high})) {
            // A category without an icon stays in the list as plain text; only one that has an
            // icon but no child to hold it is given up.
            const DID icon = GetWorldMapServices().CategoryIcon(low, high);
            if (icon != InvalidDID) {
                UIElement* holder = item->FindChild(kIcon);
                if (holder == nullptr) {
                    item->SetVisible(false);
                    item->DestroyLater();
                    return;
                }
                holder->SetImageWithMode(icon, kIconDrawMode);
            }
        }
        m_legend.emplace(item, std::make_pair(low, high));
        ShowIndicator(item, IsCategoryShown(low, high));
        entries.push_back(item);
        totalHeight += item->GetHeight();
        widest = std::max(widest, item->GetWidth());
    };
    StringInfo all, none;
    all.SetTokenAndTable(kAllToken, kLegendTable);
    none.SetTokenAndTable(kNoneToken, kLegendTable);
    add(all, kAllWord, kAllWord);
    add(none, kNoneLow, kAllWord);
    // The instance map offers every category, while other maps offer those their own record names.
    std::uint64_t mask = ShownMapId() == kInstanceMap ? ~std::uint64_t{0}
                                                      : (std::uint64_t{m_view.shown.categoryHigh} << 32) |
                                                            m_view.shown.categoryLow;
    // Bits 0 and 1 get no entry, and SetAllCategories works through the entries, so nothing chosen
    // in the legend can change them.
    mask &= ~std::uint64_t{3};
    // Also leaves out bits 6, 13, 14 and 16 of the high word, which are bits 38, 45, 46 and 48 of
    // the whole mask. The low word passes unchanged.
    mask &= (std::uint64_t{0xFFFE9FBF} << 32) | 0xFFFFFFFFu;
    // The map sorts the entries by name. If two categories share a name, emplace keeps the first,
    // which is the one with the lower bit.
    std::map<std::u16string, std::uint64_t> named;
    for (int bit = 0; bit < 64; ++bit) {
        // The one has to be 64 bits wide before the shift, as a plain int cannot be shifted by 32
        // or more.
        const std::uint64_t value = std::uint64_t{1} << bit;
        std::u16string name;
        if ((mask & value) != 0 && GetWorldMapServices().CategoryName(value, name)) named.emplace(name, value);
    }
    for (const auto& [name, value] : named) {
        StringInfo text;
        text.SetLiteral(RefWString::FromFormat(u"%s", name.c_str()), false);
        // Splits the bit back into words: bit 34 gives low 0 and high 4.
        add(text, static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32));
    }
    // Entries of one width read as one list and take the pointer across the whole row.
    for (UIElement* entry : entries)
        entry->SetSize(widest, entry->GetHeight());
    if (popup != nullptr) {
        popup->SetDrawOrder(m_legendMenu->GetDrawOrder());
        popup->SetIntProperty(uiprop::kMaxHeight, totalHeight);
        popup->SetSize(popup->GetWidth(), totalHeight);
        popup->UpdateLayout();
    }
    m_legendMenu->SetVisible(true);
}

// Works in three passes: it collects the named regions, files each map under its region, then
// turns the result into nested menus. A region without a name or without maps gets no submenu.
void WorldMapPanel::ShowMapMenu()
{
    if (m_root == nullptr || m_mapSelector == nullptr) return;
    std::map<std::uint32_t, WorldMapMenuRegion> regions;
    DBPropertiesRef names(kRegionNamesKey, kRegionNamesSelector);
    PropertyValue list;
    std::uint32_t count = 0;
    if (names && names.Inq(kRegionList, list) && list.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            if (!list.GetArrayElement(i, entry) || entry.GetSubCollection() == nullptr) continue;
            const PropertyCollection& fields = *entry.GetSubCollection();
            std::uint32_t id = 0;
            RefWString name;
            // The region's id may be stored as an enum or as an unsigned number, so both are
            // tried. If an id comes up twice, the later name replaces the earlier one.
            if ((fields.GetEnum(kRegionId, id) || fields.GetUInt(kRegionId, id)) && fields.GetText(kRegionName, name))
                regions[id].name.assign(name.CStr(), name.Length());
        }
    for (std::uint32_t key : m_catalogueOrder) {
        // Throws if the key is absent, so m_catalogueOrder may hold only keys that m_catalogue
        // has.
        const MapDescription& map = m_catalogue.at(key);
        RefWString text;
        if (!map.name.GetText(text, false) || text.IsEmpty()) continue;
        auto region = regions.find(map.regionId);
        if (region == regions.end() || region->second.name.empty()) continue;
        region->second.maps.emplace_back(std::u16string(text.CStr(), text.Length()), map.mapElement);
    }
    // One submenu per named region, its maps sorted by name; a choice sends the map's element id
    // back to the selector (message 56).
    ContextMenu menu;
    menu.SetLayout(kMapMenuKind, kMapMenuId);
    menu.owner = m_mapSelector;
    for (auto& [id, region] : regions) {
        if (region.name.empty() || region.maps.empty()) continue;
        // The pairs compare by name first and by element id second, so maps of the same name still
        // come in a fixed order.
        std::stable_sort(region.maps.begin(), region.maps.end());
        ContextMenu sub;
        sub.SetLayout(kMapMenuKind, kMapMenuId);
        sub.owner = m_mapSelector;
        for (const auto& [name, map] : region.maps) {
            ContextMenuItem item;
            item.kind = ContextMenuItem::kAction;
            item.label.SetLiteral(RefWString::FromFormat(u"%s", name.c_str()), false);
            item.commandId = map;
            sub.AddItem(item);
        }
        ContextMenuItem entry;
        entry.label.SetLiteral(RefWString::FromFormat(u"%s", region.name.c_str()), false);
        entry.SetSubMenu(sub);
        entry.kind = ContextMenuItem::kSubMenu;
        menu.AddItem(entry);
    }
    // Opens the menu at the selector's left edge, just under it: a selector that ends at 200 puts
    // the menu at 203.
    menu.SetPosition(m_mapSelector->GetScreenX(), m_mapSelector->GetScreenBottom() + kMenuGap);
    GetWorldMapServices().ShowMapMenu(menu);
}

// Tells whether quests may appear on this map at all. Whether the overlay is switched on is a
// separate question that FillQuestList and RebuildQuestAreas ask for themselves.
bool WorldMapPanel::QuestViewsAllowed() const
{
    if (!m_view.active || !m_view.shown.loaded) return false;
    WorldMapServices& services = GetWorldMapServices();
    if (!services.QuestOverlayAllowed() || m_view.shown.NoQuestViews()) return false;
    // An object the player tracks decides for itself whether its quests show.
    return m_trackedObject == 0 || services.TrackedObjectShowsQuests(m_trackedObject);
}

// Picks the source of the quests, the tracked object or the general list. Unlike QuestViewsAllowed
// it is false when no object is tracked.
bool WorldMapPanel::TracksQuestObject() const
{
    return m_trackedObject != 0 && GetWorldMapServices().TrackedObjectShowsQuests(m_trackedObject);
}

void WorldMapPanel::SetSubtreeFlag(UIElement* element, bool on)
{
    if (element == nullptr) return;
    element->SetFlags1(kSubtreeFlag, on);
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        SetSubtreeFlag(child, on);
}

// The list and the areas are refreshed even when quests are not allowed, because those two calls
// are what empties them in that case.
void WorldMapPanel::RefreshQuestViews()
{
    if (!m_view.active || !m_view.shown.loaded) return;
    const bool allowed = QuestViewsAllowed();
    if (m_questListFrame != nullptr) m_questListFrame->SetVisible(allowed);
    if (allowed && m_questToggle != nullptr)
        m_questToggle->SetState(GetWorldMapServices().QuestOverlayOn() ? kShownState : kPlainState);
    FillQuestList();
    RebuildQuestAreas();
}

void WorldMapPanel::FillQuestList()
{
    if (m_questList == nullptr) return;
    // Emptied before the checks, so an early return leaves no rows of an earlier state behind.
    m_questList->DestroyChildren();
    WorldMapServices& services = GetWorldMapServices();
    if (!QuestViewsAllowed() || !services.QuestOverlayOn()) {
        if (m_questListPanel != nullptr) m_questListPanel->SetVisible(false);
        return;
    }
    const bool ofObject = TracksQuestObject();
    // The call with true gives the quests whose areas are to show, and the one with false gives
    // the rows. The first only decides the state of each row.
    const std::vector<std::uint32_t> wanted = ofObject ? services.TrackedObjectQuests(true) : services.TrackedQuests(true);
    std::uint32_t entries = 0;
    for (std::uint32_t quest : ofObject ? services.TrackedObjectQuests(false) : services.TrackedQuests(false)) {
        std::u16string name;
        // A quest whose record does not load ends the list there.
        if (!services.QuestName(quest, name)) return;
        UIElement* entry = CreateElementFromMappedLayout(m_layoutKey, kQuestEntry);
        if (entry == nullptr) continue;
        entry->SetParent(m_questList);
        // OnQuestListEntry reads this id back from the row to learn which quest was meant.
        entry->SetDataIDProperty(kQuestIdProperty, DataID{quest, 0});
        // The entry's tooltip names its quest.
        PropertyCollection tooltip;
        tooltip.SetUInt(kQuestTooltipProperty, quest);
        SetElementPropertyCollection(entry, tooltip);
        if (UIElement* label = FindChildElement(entry, kQuestEntryName))
            if (auto* text = static_cast<UIElement_Text*>(label->IsA(UIElement_Text::kClassNumber)))
                text->SetLiteralText(RefWString::FromFormat(u"%s", name.c_str()));
        const bool shown = std::find(wanted.begin(), wanted.end(), quest) != wanted.end();
        // The state is more than looks: OnQuestListEntry reads it to decide whether to build or
        // remove the area.
        entry->SetState(shown ? kShownState : kPlainState);
        ++entries;
    }
    if (m_questListPanel != nullptr) m_questListPanel->SetVisible(entries != 0);
    // Done after the loop because it walks the children present at that moment; a row added later
    // would not get the flag.
    SetSubtreeFlag(m_questList, true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "World map: the quest list shows %u of %zu tracked quests\n",
                     entries, wanted.size());
}
