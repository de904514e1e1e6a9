/*
 * Shows three options by pairing the j-th collected button, caption, icon and reward list with the
 * j-th option value. UpdateChildren gathers the elements, ApplyOptions then stores the values and
 * fills the elements, and later property changes or SetVisible(true) only refresh captions and
 * icons from the stored values. SetSelectionSource has to come before ApplyOptions, which passes
 * the source to the script that picks each list. A press is looked up in m_buttonValues and
 * offered to the scripts.
 */
#include "game/client/ui/records/collections/ThreeChoiceSelector.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/records/collections/ThresholdRewardList.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace collections {

namespace {

template <class T> std::vector<T*> CollectIds(UIElement& owner, PropertyID id, std::uint32_t classNumber)
{
    std::vector<T*> out;
    // The class number has been checked already; the cast also makes sure of the C++ type, and an
    // element failing it is dropped.
    for (UIElement* element : ThreeChoiceSelector::CollectElementIds(owner, id, classNumber))
        if (T* typed = dynamic_cast<T*>(element)) out.push_back(typed);
    return out;
}

} // namespace

std::vector<UIElement*> ThreeChoiceSelector::CollectElementIds(UIElement& owner, PropertyID id, std::uint32_t classNumber)
{
    std::vector<UIElement*> out;
    PropertyValue list;
    std::uint32_t count = 0;
    if (!owner.GetProperty(id, list) || !list.GetArraySize(count)) return out;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t elementId = 0;
        // Entries that are not enums, or are 0, are skipped. Skipped entries leave no gap: if the
        // second of three ids is missing, the third element ends up at index 1.
        if (!list.GetArrayElement(i, entry) || !entry.GetEnum(elementId) || elementId == 0) continue;
        UIElement* found = owner.FindDescendant(elementId);
        if (UIElement* typed = found != nullptr ? found->IsA(classNumber) : nullptr) out.push_back(typed);
    }
    return out;
}

ThreeChoiceSelector::ThreeChoiceSelector(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

ThreeChoiceSelector::~ThreeChoiceSelector()
{
    UnbindWatcher();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

void ThreeChoiceSelector::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    CollectElements();
    // UpdateChildren may run more than once, so the watcher is bound only while there is none.
    if (GetBinding().GetWatcher() == nullptr) BindWatcher();
}

void ThreeChoiceSelector::CollectElements()
{
    m_rewardLists = CollectIds<ThresholdRewardList>(*this, kLists, ThresholdRewardList::kClassId);
    m_captions = CollectIds<UIElement_Text>(*this, kCaptions, UIElement_Text::kClassNumber);
    m_buttons = CollectIds<UIElement>(*this, kButtons, 9);
    m_icons = CollectIds<UIElement>(*this, kIcons, kIconClass);
}

void ThreeChoiceSelector::OnEntityAttached(WorldEntity* player)
{
    for (PropertyID id : {kCaptionA, kCaptionB, kCaptionC, kIconsBusy}) EntityProperties::AddListener(player, id, this, false);
}

void ThreeChoiceSelector::OnEntityDetached(WorldEntity* player)
{
    EntityProperties::RemoveAllListeners(player, this);
}

void ThreeChoiceSelector::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    const PropertyID id = newValue.GetPropertyID();
    // The new values are not read here; the change is only a signal to look the captions up again.
    // Icons are left alone while hidden, because SetVisible(true) applies them anyway.
    if (id == kCaptionA || id == kCaptionB || id == kCaptionC) RefreshCaptions();
    else if (id == kIconsBusy && IsVisible()) ApplyIcons();
}

void ThreeChoiceSelector::ApplyOptions(const std::vector<std::uint32_t>& values)
{
    m_buttonValues.Clear();
    if (values.size() != 3) {
        m_hasOptions = false;
        // Hides through the base class. Three valid options do not undo this; showing the selector
        // again takes SetVisible(true).
        UIElement_Type14::SetVisible(false);
        for (UIElement* button : m_buttons) m_buttonValues.Set(button, 0u);
        return;
    }
    // The bounds cover layouts with fewer or more than three elements: extra buttons get no value,
    // and extra options get no button.
    for (std::size_t j = 0; j < m_buttons.size() && j < 3; ++j) m_buttonValues.Set(m_buttons[j], values[j]);
    ThresholdRewardScripts& scripts = GetThresholdRewardScripts();
    for (std::size_t j = 0; j < m_rewardLists.size() && j < 3; ++j)
        m_rewardLists[j]->SetDataIDProperty(ThresholdRewardList::kRecord, DataID(scripts.ListForOption(m_source, values[j]), 0));
    // The values and the flag must be in place before the two calls below, since both return at
    // once without m_hasOptions and read m_optionValues.
    m_optionValues = {values[0], values[1], values[2]};
    m_hasOptions = true;
    RefreshCaptions();
    ApplyIcons();
}

void ThreeChoiceSelector::RefreshCaptions()
{
    if (!m_hasOptions) return;
    for (std::size_t j = 0; j < m_captions.size() && j < 3; ++j) {
        StringInfo name;
        // An option without a name in the mapper leaves its caption as it was.
        if (EnumMapper::LookupStringInfo(kOptionNames, m_optionValues[j], name)) m_captions[j]->SetTextContent(name);
    }
}

void ThreeChoiceSelector::ApplyIcons()
{
    if (!m_hasOptions) return;
    ThresholdRewardScripts& scripts = GetThresholdRewardScripts();
    for (std::size_t j = 0; j < m_icons.size() && j < 3; ++j)
        m_icons[j]->SetDataIDProperty(kIconRecord, DataID(scripts.IconForOption(m_optionValues[j]), 0));
}

void ThreeChoiceSelector::SetVisible(bool visible)
{
    UIElement_Type14::SetVisible(visible);
    if (visible) {
        ApplyIcons();
        RefreshCaptions();
    }
}

std::uint32_t ThreeChoiceSelector::GetButtonValue(const UIElement* button) const
{
    std::uint32_t value = 0;
    m_buttonValues.Get(button, value);
    return value;
}

int ThreeChoiceSelector::HandleMessage(UIMessage& message)
{
    std::uint32_t value = 0;
    // The order matters: Choose runs only for a press on a button that has a value, and the
    // buttons are disabled only once the script accepts it. The base sees the message in either
    // case.
    if (message.type == kPressed && message.target != nullptr && m_buttonValues.Get(message.target, value) &&
        GetThresholdRewardScripts().Choose(value))
        for (UIElement* button : m_buttons) SetElementDisabled(button, true);
    return UIElement_Type14::HandleMessage(message);
}

} // namespace collections
