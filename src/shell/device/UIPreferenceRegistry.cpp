/*
 * Passes the port's calls on to the UI's preference functions and holds no state of its own. Items
 * are addressed by name in each call. SetDefault does more than forward: it looks the item up and
 * converts the value, so the item has to be created first.
 */
#include "shell/device/UIPreferenceRegistry.h"

#include "engine/client/ui/uipreference/UIPreference.h"

void UIPreferenceRegistry::CreateItem(const RefString& name, std::uint32_t kind, std::uint32_t group,
                                      std::uint32_t labelId, std::uint32_t helpId)
{
    RegisterUIPreference(name, kind, group, labelId, helpId);
}

void UIPreferenceRegistry::SetFloatRange(const RefString& name, float minimum, float maximum)
{
    SetUIPreferenceFloatRange(name, minimum, maximum);
}

void UIPreferenceRegistry::SetIntRange(const RefString& name, std::int32_t minimum, std::int32_t maximum)
{
    SetUIPreferenceIntRange(name, minimum, maximum);
}

void UIPreferenceRegistry::SetChoices(const RefString& name, const std::vector<std::uint32_t>& choiceIds)
{
    AddUIPreferenceChoices(name, choiceIds);
}

void UIPreferenceRegistry::SetDefault(const RefString& name, std::uint32_t value)
{
    // An unknown name is ignored without a report.
    UIPreferenceItem* item = FindUIPreference(name);
    if (item == nullptr) return;
    // The unsigned value takes the item's own type: for a bool anything but 0 is true, for an int
    // 0xFFFFFFFF becomes -1, and for a float 3 becomes 3.0.
    switch (item->GetValueType()) {
    case UIPreferenceItem::kBool: item->SetDefaultBool(value != 0); break;
    case UIPreferenceItem::kInt: item->SetDefaultInt(static_cast<std::int32_t>(value)); break;
    case UIPreferenceItem::kEnum: item->SetDefaultEnum(static_cast<std::int32_t>(value)); break;
    case UIPreferenceItem::kFloat: item->SetDefaultFloat(static_cast<float>(value)); break;
    default: break;
    }
}

bool UIPreferenceRegistry::RemoveItem(const RefString& name)
{
    return UnregisterUIPreference(name);
}
