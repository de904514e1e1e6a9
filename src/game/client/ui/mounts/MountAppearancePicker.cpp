/*
 * Fills a popup list with appearance choices for one slot and keeps the picked value, its button
 * and the owning panel's pending state in step. UpdateChildren finds the mode and the list,
 * OnEntityAttached brings the player, and whichever comes second runs a Rebuild that has both.
 * Rebuild has AddGroup make a box for the ungrouped values and for each group shown, and AddGroup
 * has AddChoice make the elements and fill the two maps. Presses return through HandleMessage,
 * which turns an element into a value for SetValue.
 */
#include "game/client/ui/mounts/MountAppearancePicker.h"

#include <cmath>

#include "core/log/LogSystem.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValueOperations.h"
// A picker applies its choice through the appearance panel that holds it; the panel finds its pickers.
#include "game/client/ui/mounts/MountAppearancePanel.h"
#include "game/client/ui/mounts/MountScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

namespace {

// Null in gives null out, so a FindDescendant result can go straight in. The cast works on what
// IsA returns, so an element of another class is not downcast.
UIElement_TreeView* PickerList(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_TreeView*>(element->IsA(UIElement_TreeView::kClassNumber))
                              : nullptr;
}

// Looks at whole words, since the question is only whether the set is empty; no words in use gives
// false.
bool AnyBit(const BitSet& bits)
{
    for (std::uint32_t i = 0; i < bits.WordsInUse(); ++i)
        if (bits.Words()[i] != 0) return true;
    return false;
}

} // namespace

MountAppearancePicker::MountAppearancePicker(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    BindWatcher();
}

MountAppearancePicker::~MountAppearancePicker()
{
    UnbindWatcher();
    // m_player only tells that an attach had no matching detach; it is not dereferenced here. The
    // listeners name this object as receiver, so they have to go before it does.
    if (m_player != nullptr)
        if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) EntityProperties::RemoveAllListeners(player, this);
}

std::int32_t MountAppearancePicker::ColumnsFor(std::int32_t count)
{
    if (count == 1) return 1;
    // Five choices give 2.5 and so 3 columns, four give 2, and three give 1.5 and so 2. AddGroup
    // drops an empty group before it asks.
    return static_cast<std::int32_t>(std::round(static_cast<double>(count) * 0.5));
}

bool MountAppearancePicker::GetEntityListProperty(WorldEntity* entity, PropertyID id, BitSet& out)
{
    PropertyValue value;
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value) || value.GetType() != PropertyType::BitSet)
        return false;
    // Read into a local first, so a failed read cannot leave the caller's set half written.
    BitSet bits;
    if (!value.GetBitSet(bits)) return false;
    out = bits;
    return true;
}

void MountAppearancePicker::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    std::uint32_t mode = 0;
    if (!GetEnumProperty(kMode, mode) || mode == 0) return;
    m_mode = static_cast<std::int32_t>(mode);
    m_choiceList = PickerList(FindDescendant(kChoiceList));
    if (m_choiceList == nullptr) return;
    // The nearest ancestor of the panel's class wins. It is stored as a plain element, and
    // OwnerPanel casts it on each use.
    for (UIElement* up = GetParent(); up != nullptr; up = up->GetParent())
        if (up->IsA(kPanelClass) != nullptr) {
            m_ownerPanel = up;
            break;
        }
    // A player that came before the layout gave the picker its list is served now.
    if (m_player != nullptr) Rebuild();
}

void MountAppearancePicker::OnShownOnScreenChanged(bool shown)
{
    UIElement_Type14::OnShownOnScreenChanged(shown);
}

MountAppearancePanel* MountAppearancePicker::OwnerPanel() const
{
    return m_ownerPanel != nullptr ? dynamic_cast<MountAppearancePanel*>(m_ownerPanel->IsA(kPanelClass)) : nullptr;
}

void MountAppearancePicker::OnEntityAttached(WorldEntity* player)
{
    m_player = player;
    m_playerId = player != nullptr ? player->instanceID : 0;
    Rebuild();
    // Follows Rebuild because ShowValue needs a choice for the value, and the ungrouped group has
    // just made the one for 0. An old value other than 0 makes this count as a change for the
    // panel.
    SetValue(0);
    EntityProperties::AddListener(player, kHiddenGroups, this, false);
    EntityProperties::AddListener(player, kPlayerBits, this, false);
}

void MountAppearancePicker::OnEntityDetached(WorldEntity* player)
{
    if (player != nullptr) EntityProperties::RemoveAllListeners(player, this);
    // A late detach of a former player leaves the current one in place. The list, the maps and the
    // value stay as they are.
    if (player == m_player) m_player = nullptr;
}

void MountAppearancePicker::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kPlayerBits || value.GetPropertyID() == kHiddenGroups) Rebuild();
}

void MountAppearancePicker::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    if (value.GetPropertyID() == kPlayerBits || value.GetPropertyID() == kHiddenGroups) Rebuild();
}

// Leaves m_value alone, so a value can outlast its choice; ShowValue then keeps what the button
// last showed.
void MountAppearancePicker::Rebuild()
{
    if (m_choiceList == nullptr) return;
    // The list and both maps are emptied together, because the maps hold pointers to the list's
    // choices. Without a player the method ends with all three empty.
    m_choiceList->ClearItems();
    m_choices.clear();
    m_choiceItems.clear();
    MountScripts& scripts = GetMountScripts();
    const BitSet offered = scripts.OfferedValues(m_mode);
    if (m_player == nullptr) return;
    BitSet owned;
    // Without a readable set on the player, a value made from the property id alone supplies the
    // bits if it has the bit set type. Failing that, owned stays empty and the ungrouped box holds
    // just the choice for 0.
    if (!GetEntityListProperty(m_player, kPlayerBits, owned)) {
        PropertyValue fallback(kPlayerBits);
        if (fallback.GetType() == PropertyType::BitSet) fallback.GetBitSet(owned);
    }
    AddGroup(0, false, offered, owned);
    PropertyValue hidden(kHiddenGroups);
    EntityProperties::Inq(m_player, kHiddenGroups, hidden);
    for (const auto& [group, bits] : scripts.ValueGroups()) {
        PropertyValue hiddenGroup(kHiddenGroupValue);
        hiddenGroup.SetEnum(group);
        // A hidden group gets no box, yet its values can still appear in the ungrouped box if the
        // player owns them.
        if (ArrayContains(hidden, hiddenGroup)) continue;
        if (AnyBit(bits)) AddGroup(group, true, offered, bits);
    }
    // m_choices has one entry per distinct value, so a value shown in two groups counts once here.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MountAppearancePicker: slot %d offers %u choices in %d groups\n",
                     static_cast<int>(m_mode), static_cast<unsigned>(m_choices.size()),
                     static_cast<int>(m_choiceList->GetItemCount()));
}

void MountAppearancePicker::AddGroup(std::uint32_t group, bool grouped, const BitSet& offered, const BitSet& filter)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    UIElement* box = manager->CreateElementFromMappedLayout(m_choiceList, kLayoutKey, kGroup);
    UIElement_TreeView* grid = box != nullptr ? PickerList(box->FindDescendant(kGroupGrid)) : nullptr;
    if (grid == nullptr) {
        if (box != nullptr) box->DestroyLater();
        return;
    }
    std::int32_t count = 0;
    std::optional<std::uint32_t> info;
    if (grouped) {
        info = GetMountScripts().GroupInfo(group);
        box->SetState(kGroupState);
    } else {
        // The choice for 0 passes no offered or owned test, and it counts towards the columns.
        if (AddChoice(*grid, 0, 0, std::nullopt)) ++count;
        box->SetState(kUngroupedState);
    }
    for (const std::uint32_t value : GetMountScripts().AppearanceValues()) {
        // Values are tested at bit value - 1, so value 1 is bit 0 and value 9 is bit 8. For 0 the
        // subtraction would wrap to the largest unsigned number.
        if (value == 0) continue;
        if (offered.Test(value - 1) && filter.Test(value - 1) && AddChoice(*grid, value, group, info)) ++count;
    }
    if (count == 0) {
        box->DestroyLater();
        return;
    }
    grid->SetIntProperty(kColumns, ColumnsFor(count));
    // The grid takes the size of its rows and columns and the group the size of its grid, so a
    // small group takes little of the popup.
    SizeListToContent(grid);
    SizeElementToChildren(box, true, true, false);
    m_choiceList->AppendItem(box);
}

// Returns whether an element was made, so AddGroup counts real choices only. If 7 is in the
// ungrouped box and again in a group, m_choices keeps the first element for 7, but a press on
// either one picks 7.
bool MountAppearancePicker::AddChoice(UIElement_TreeView& grid, std::uint32_t value, std::uint32_t group,
                                      std::optional<std::uint32_t> groupInfo)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* choice = manager != nullptr ? manager->CreateElementFromMappedLayout(&grid, kLayoutKey, kChoice) : nullptr;
    if (choice == nullptr) return false;
    grid.AppendItem(choice);
    // A value already present keeps its first choice; each choice keeps its own item.
    m_choices.emplace(value, choice);
    // Entries of an unordered_map keep their address when it grows, so pointers from ChoiceItem
    // hold until the next Rebuild clears the map.
    MountAppearanceChoice& item = m_choiceItems[choice];
    item.SetTag(static_cast<std::uint32_t>(m_mode));
    item.SetContext(group);
    item.SetWrapSource(groupInfo);
    // No table of the values' pictures is known: a choice's picture is the one its layout gives it,
    // which the item then shows for its value and the value button takes when the value is picked.
    item.SetValueDataID(value, ChoiceImage(*choice));
    item.SetValue(*choice, value);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "MountAppearancePicker: choice %u of group %u shows its name%s, picture 0x%08X\n",
                     static_cast<unsigned>(value), static_cast<unsigned>(group), groupInfo.has_value() ? " wrapped" : "",
                     static_cast<unsigned>(item.GetValueDataID()));
    return true;
}

const MountAppearanceChoice* MountAppearancePicker::ChoiceItem(const UIElement* choice) const
{
    const auto found = m_choiceItems.find(choice);
    return found != m_choiceItems.end() ? &found->second : nullptr;
}

DID MountAppearancePicker::ChoiceImageId(std::uint32_t value) const
{
    // FindChoice may give null. Null is never a key of m_choiceItems, so the search fails and the
    // result is InvalidDID.
    const MountAppearanceChoice* item = ChoiceItem(FindChoice(value));
    return item != nullptr ? item->GetValueDataID() : InvalidDID;
}

bool MountAppearancePicker::ValueOfChoice(const UIElement* element, std::uint32_t& value) const
{
    // The press target may be a part inside a choice, so the search climbs through the parents. It
    // stops at the picker, and value is written only on a match.
    for (const UIElement* at = element; at != nullptr && at != this; at = at->GetParent())
        if (const auto found = m_choiceItems.find(at); found != m_choiceItems.end()) {
            value = found->second.value;
            return true;
        }
    return false;
}

int MountAppearancePicker::HandleMessage(UIMessage& message)
{
    std::uint32_t value = 0;
    if ((message.type == kPressMessages[0] || message.type == kPressMessages[1]) && ValueOfChoice(message.target, value))
        SetValue(static_cast<std::int32_t>(value));
    return UIElement_Type14::HandleMessage(message);
}

UIElement* MountAppearancePicker::FindChoice(std::uint32_t value) const
{
    const auto found = m_choices.find(value);
    return found != m_choices.end() ? found->second : nullptr;
}

void MountAppearancePicker::RefreshRecordGroup(std::int32_t value)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MountAppearancePicker 0x%08X: a choice button hands it the value %d\n",
                     GetElementID(), value);
    // Takes the same path as a press. If both deliver the same value, the second finds nothing
    // changed and does not report to the panel.
    SetValue(value);
}

void MountAppearancePicker::SetValue(std::int32_t value)
{
    const std::int32_t old = m_value;
    m_value = value;
    // Reads m_value, so it has to follow the assignment. The popup closes even if the same value
    // is picked again.
    ShowValue();
    if (UIElement* popup = FindDescendant(kPopup); popup != nullptr && popup->IsVisibleOnScreen())
        popup->SetVisible(false);
    MountAppearancePanel* panel = OwnerPanel();
    // Picks of 4 and then 6 notify the panel once, as changes are already pending at the second.
    if (value != old && panel != nullptr && !panel->HasChangesPending()) {
        panel->SetChangesPending(true);
        panel->RefreshSaveButtons();
    }
}

DID MountAppearancePicker::ChoiceImage(const UIElement& choice)
{
    const UIImage* image = choice.GetMainImage();
    return image != nullptr ? image->GetImageId() : InvalidDID;
}

void MountAppearancePicker::ShowValue()
{
    if (FindChoice(static_cast<std::uint32_t>(m_value)) == nullptr) return;
    const DID picture = ChoiceImageId(static_cast<std::uint32_t>(m_value));
    UIElement* button = FindDescendant(kValueButton);
    UIElement* image = FindDescendant(kValueImage);
    if (button == nullptr || image == nullptr) return;
    // The value's face is its choice's picture.
    if (picture != InvalidDID) image->SetImageSource(picture, kValueImageMode);
    StringInfo name;
    // Value 0 and values the name table does not know share the no-value text.
    if (m_value == 0 || !EnumMapper::LookupStringInfo(kValueNames, static_cast<std::uint32_t>(m_value), name))
        name.SetTokenAndTable(kNoValueToken, kNoValueTable);
    SetElementTooltipText(button, name);
}
