/*
 * Small routines that panels apply to elements they pass in: they look up the children or data
 * they need and write texts, images, states or properties. The helper types work independently of
 * one another, and what lasts between calls sits in their own fields, such as the menu ids by key
 * or the images by value. A missing child is skipped or ends the routine early, and the group
 * builder destroys what it made when a part fails.
 */
#include "game/client/ui/blocks/records/panels/SharedElementRoutines.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

StringInfo Token(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

} // namespace

UIElement_Menu* MenuSetPanel::FindMenu(UIElement& owner, std::uint32_t key) const
{
    // The key gives an element id, and the id is then searched for below owner. An unknown key, an
    // absent child and a child that is no menu all give null.
    const auto it = menuIdByKey.find(key);
    if (it == menuIdByKey.end()) return nullptr;
    UIElement* menu = FindChildElementOfClass(&owner, it->second, kMenuClass);
    return menu != nullptr ? dynamic_cast<UIElement_Menu*>(menu) : nullptr;
}

void MenuSetPanel::ClearAllSelections(UIElement& owner) const
{
    // Each menu is looked up afresh, so those not present below owner are passed over.
    for (const auto& [key, id] : menuIdByKey)
        if (UIElement_Menu* menu = FindMenu(owner, key)) menu->ClearSelection();
}

void EnumValueIconText::SetValue(UIElement& element, std::uint32_t shown)
{
    value = shown;
    StringInfo text;
    // Only 0 has a fallback text; if the lookup fails for 7, say, the text stays as the lookup
    // left it.
    if (!EnumMapper::LookupStringInfo(kNames, value, text) && value == 0) text = Token(kZeroToken, kTable);
    if (wrap || wrapSource.has_value()) {
        // Built in a separate StringInfo because the current text becomes a variable inside it.
        StringInfo wrapped = Token(kWrapToken, kTable);
        wrapped.SetVariableStringInfo(kWrapVariable, text);
        text = wrapped;
    }
    if (UIElement_Text* own = AsTextElement(&element)) own->SetTextContent(text);
    // The image must be registered through SetValueDataID before this runs, as registering does
    // not redraw the element. A value without an image leaves the element's image and its SetText
    // string as they were.
    const DID icon = GetValueDataID();
    if (icon == InvalidDID) return;
    element.SetImageSource(icon, kImageMode);
    element.SetText(text);
}

void EnumValueIconText::SetValueDataID(std::uint32_t shown, DID image)
{
    // An invalid image removes the entry, so GetValueDataID then answers InvalidDID just as for a
    // value never registered.
    if (image == InvalidDID)
        dataIdByValue.erase(shown);
    else
        dataIdByValue[shown] = image;
}

DID EnumValueIconText::GetValueDataID() const
{
    const auto it = dataIdByValue.find(value);
    return it != dataIdByValue.end() ? it->second : InvalidDID;
}

// Gives either a complete group or null: a failure at any entry destroys the whole group, so the
// caller never receives a partly filled one.
UIElement* NumberedGroupBuilder::Build(std::uint32_t index, const std::vector<DID>& entries)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return nullptr;
    UIElement* group = manager->CreateElementFromMappedLayout(nullptr, kLayout, kGroup);
    if (group == nullptr) return nullptr;
    UIElement_Text* title = AsTextElement(group->FindDescendant(kTitle));
    auto* list = dynamic_cast<UIElement_ListBox*>(FindChildElementOfType7(group, kList));
    if (title == nullptr || list == nullptr) {
        group->DestroyLater();
        return nullptr;
    }
    StringInfo text = Token(kTitleToken, kTitleTable);
    // Numbered from 1, so index 0 shows 1. Widening before the addition keeps 4294967295 from
    // wrapping to 0.
    text.SetIntVariable(kTitleVariable, std::int64_t{index} + 1);
    title->SetTextContent(text);
    bool first = true;
    for (const DID did : entries) {
        // Separators go only between entries: three entries append five items, and an empty vector
        // appends none and still returns a titled group.
        if (!first) {
            UIElement* separator = manager->CreateElementFromMappedLayout(nullptr, kLayout, kSeparator);
            if (separator == nullptr || !list->AppendItem(separator)) {
                // An item the list did not take is not part of the group, so it needs its own
                // DestroyLater.
                if (separator != nullptr) separator->DestroyLater();
                group->DestroyLater();
                return nullptr;
            }
        }
        UIElement* entry = manager->CreateElementFromMappedLayout(nullptr, kLayout, kEntry);
        if (entry == nullptr) {
            group->DestroyLater();
            return nullptr;
        }
        DataID id;
        id.did = did;
        entry->SetDataIDProperty(kEntryDataId, id);
        if (!list->AppendItem(entry)) {
            entry->DestroyLater();
            group->DestroyLater();
            return nullptr;
        }
        first = false;
    }
    return group;
}

void RemainingCountText::Refresh(UIElement& element, std::int32_t required)
{
    std::int32_t limit = 0;
    element.GetIntProperty(kLimit, limit);
    std::int32_t have = 0;
    PropertyValue value;
    // Without a player, a property id or a stored value, have stays 0, and the done text is then
    // chosen for any step.
    if (WorldEntity* player = GetLocalPlayerEntity())
        if (haveProperty != 0 && EntityProperties::Inq(player, haveProperty, value)) value.GetInt(have);
    // With have at 10, step 3 leaves 7 to show; a step below 1, or of 10 and more, counts as done.
    const bool done = step < 1 || step >= have || have == step;
    StringInfo text = Token(done ? kDoneText : kLeftText, kTable);
    StringInfo tooltip = Token(done ? kDoneTooltip : kLeftTooltip, kTable);
    if (!done) {
        text.SetIntVariable(kLeftVariable, std::int64_t{have} - step);
        tooltip.SetIntVariable(kLeftVariable, std::int64_t{have} - step);
    }
    // Required 12 against a limit of 10 gives 2, and required 8 gives 0. The 64-bit subtraction
    // cannot overflow, even with a negative limit.
    const std::int64_t over = required < limit ? 0 : std::int64_t{required} - limit;
    text.SetIntVariable(kOverVariable, over);
    tooltip.SetIntVariable(kOverVariable, over);
    UIElement_Text* shown = AsTextElement(element.FindDescendant(kText));
    if (shown == nullptr) return;
    shown->SetTextContent(text);
    shown->SetText(tooltip);
}

void SearchHighlight::Apply(const std::vector<UIElement*>& entries, const RefWString& text)
{
    // Folded once, as the same folded text serves all the entries.
    const RefWString folded = FoldForListSearch(text);
    for (UIElement* entry : entries) {
        UIElement* marker = entry != nullptr ? entry->FindDescendant(kMarker) : nullptr;
        if (marker == nullptr) continue;
        // The test for empty text makes a cleared search set the markers back to plain, whatever
        // the filter would answer for an empty string.
        const bool matched = !text.IsEmpty() && ElementMatchesFoldedFilter(entry, folded);
        marker->SetState(matched ? kMatched : kPlain);
    }
}

void SearchHighlight::Listener::OnSearchText(const RefWString& text)
{
    // The vector is reached through a pointer at each search, so it must stay alive for as long as
    // it is set here.
    if (m_entries != nullptr) Apply(*m_entries, text);
}

void ItemLinkBag::Apply(UIElement& link, InstanceID item, DID data, const StringInfo& name)
{
    PropertyValue bag(kBag);
    PropertyValue instance(kInstance), dataId(kDataId), shown(kName);
    instance.SetInstanceID(item);
    bag.MakePayloadUnique()->SetMember(kInstance, instance);
    // The data id is left out of the bag when SetUInt refuses it; the instance and the name go in
    // regardless.
    if (dataId.SetUInt(data)) bag.MakePayloadUnique()->SetMember(kDataId, dataId);
    shown.SetStringInfo(name);
    bag.MakePayloadUnique()->SetMember(kName, shown);
    // Set once its members are in. The item's instance is also stored as a property of its own, so
    // it can be read without opening the bag.
    link.SetProperty(bag);
    link.SetInstanceIDProperty(kLinkedInstance, item);
}

void PendingImageReset(UIElement& element, std::vector<DID>& pending)
{
    // The frame request is withdrawn only if images were pending, so this test has to come before
    // the clear; a second call in a row changes nothing.
    if (!pending.empty()) element.RemoveUpdateRequest(UIElementManager::kRequestFrame);
    pending.clear();
}

void ScriptedChildRefresh(UIElement& element, std::int32_t first, std::int32_t second)
{
    UIElement* group = FindAncestorOfClass1E8(&element);
    // Without an enclosing group the script is not run either.
    if (group == nullptr) return;
    // The script runs before the group refreshes. Without a player the refresh still happens, and
    // second reaches only the script.
    if (WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_0D8E_0019(player, first, second);
    if (auto* refresh = dynamic_cast<RecordGroupRefresh*>(group)) refresh->RefreshRecordGroup(first);
}
