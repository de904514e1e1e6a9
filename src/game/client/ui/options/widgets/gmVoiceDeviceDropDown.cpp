/*
 * Fills a drop-down row with the voice layer's devices of one kind and rebuilds it when the device
 * lists change. The constructor and the notice handler both turn the kind into a preference name
 * and call the bind method with m_binding raised, which routes the call into the device branch
 * here instead of the base class. A rebuild picks one entry to show and commits it only if its
 * name differs from the one held before.
 */
#include "game/client/ui/options/widgets/gmVoiceDeviceDropDown.h"

#include "engine/client/ui/uielement/system/UIElement.h"

// Kinds other than 0 and 1 have no preference, and the null result makes both callers skip the
// binding.
const char* gmVoiceDeviceDropDown::VariableOf(std::uint32_t kind)
{
    return kind == 0 ? "Voice.DevicePlayback" : kind == 1 ? "Voice.DeviceCapture" : nullptr;
}

gmVoiceDeviceDropDown::gmVoiceDeviceDropDown(UIMessageHandlerBase* host, std::uint32_t kind)
    : gmOptionDropDown(host, kRowId), m_kind(kind)
{
    ECM_Client::Subscribe(ECM_Client::kId_00000027, this);
    if (const char* variable = VariableOf(kind)) {
        m_binding = true;
        BindToPreferenceNames(RefString(variable), nullptr);
        m_binding = false;
    }
}

bool gmVoiceDeviceDropDown::BindToPreferenceNames(const RefString& name, const std::vector<RefWString>* names)
{
    // The device list is built only for a call without names made while m_binding is set; other
    // calls get the base class's binding.
    if (names != nullptr || !m_binding) return gmOptionDropDown::BindToPreferenceNames(name, names);
    OptionsServices& services = OptionsServices::Get();
    std::vector<RefWString> entries;
    if (services.IsNoVoiceDeviceOffered()) {
        // The entry is "None" until the string table gives its own word for it.
        StringInfo none;
        none.SetTokenAndTable(kNoneToken, kOptionsTable);
        entries.push_back(none.Resolve(true, false) ? none.GetText(false) : RefWString(u"None"));
    }
    std::vector<OptionVoiceDevice> devices;
    // -1 stands for "no such device"; if several carry a flag, the first one counts.
    std::int32_t defaultIndex = -1, selectedIndex = -1;
    if (services.GetVoiceDevices(m_kind, devices) && !devices.empty()) {
        // Real devices replace the "None" entry, so the two never share a list.
        entries.clear();
        for (std::size_t i = 0; i < devices.size(); ++i) {
            entries.push_back(devices[i].name);
            if (devices[i].isDefault && defaultIndex < 0) defaultIndex = static_cast<std::int32_t>(i);
            if (devices[i].isSelected && selectedIndex < 0) selectedIndex = static_cast<std::int32_t>(i);
        }
    }
    // A name that cannot be bound ends here, before m_deviceName and m_noDevice change.
    if (!BindName(name)) return false;
    // Each entry's value is its index in the list.
    std::vector<std::int32_t> values;
    for (std::size_t i = 0; i < entries.size(); ++i)
        values.push_back(static_cast<std::int32_t>(i));
    AddItemsWide(entries, values);
    SetDefault(defaultIndex);
    if (defaultIndex >= 0 || selectedIndex >= 0) SetEnabled(true);
    // The selected device goes before the default: with the default at 0 and the selected one at
    // 2, entry 2 is shown; with none selected, entry 0.
    const std::int32_t chosen = selectedIndex >= 0 ? selectedIndex : defaultIndex;
    const RefWString previous = m_deviceName;
    m_deviceName = chosen >= 0 ? entries[static_cast<std::size_t>(chosen)] : RefWString();
    // Reached for the lone "None" too, as only devices set the two indexes. Nothing is committed.
    if (chosen < 0) {
        m_noDevice = true;
        SetEnabled(false);
        return true;
    }
    m_noDevice = false;
    m_current = chosen;
    // A rebuild that lands on the same device name commits nothing, so a mere change elsewhere in
    // the list does not write the preference again.
    if (!(m_deviceName == previous)) {
        m_initialised = true;
        Commit(true);
    }
    UpdateDisplay();
    return true;
}

void gmVoiceDeviceDropDown::SetEnabled(bool enabled)
{
    m_shownEnabled = enabled;
    if (m_root != nullptr) m_root->SetState(enabled ? kEnabledState : kDisabledState);
    if (UIElement* text = FindPart(m_root, kCustomTextId, kTextClass)) {
        text->SetState(enabled ? kEnabledState : kDisabledState);
        StringInfo shown;
        if (text->GetStringInfoProperty(kTextProperty, shown)) text->SetBoolProperty(kTextEnabled, enabled);
    }
}

void gmVoiceDeviceDropDown::RecvNotice_00000027()
{
    // The rebuild adds a whole new list whose values start again at 0, so the old entries go
    // first.
    ClearItems();
    if (const char* variable = VariableOf(m_kind)) {
        m_binding = true;
        BindToPreferenceNames(RefString(variable), nullptr);
        m_binding = false;
    }
}
