// The options window's preference items, created by ClientPreferenceItems, kept in the UI's
// registry of preferences.
#pragma once

#include "shell/device/ClientPreferenceItems.h"

class UIPreferenceRegistry final : public UIPreferenceRegistryPort {
public:
    void CreateItem(const RefString& name, std::uint32_t kind, std::uint32_t group, std::uint32_t labelId,
                    std::uint32_t helpId) override;
    void SetFloatRange(const RefString& name, float minimum, float maximum) override;
    void SetIntRange(const RefString& name, std::int32_t minimum, std::int32_t maximum) override;
    void SetChoices(const RefString& name, const std::vector<std::uint32_t>& choiceIds) override;
    // The default in the item's own type.
    void SetDefault(const RefString& name, std::uint32_t value) override;
    bool RemoveItem(const RefString& name) override;
};
