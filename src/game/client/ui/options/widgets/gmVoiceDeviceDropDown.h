// The sound page's list of voice playback or capture devices, bound to "Voice.DevicePlayback"
// or "Voice.DeviceCapture": the devices' names (or a single "None" when there are none and the
// voice layer offers it), the selected device shown, the row disabled without any device. It
// rebuilds when the voice layer reports a change of its device lists (client notice 0x27).
#pragma once

#include "game/client/ui/options/widgets/gmOptionDropDown.h"

class gmVoiceDeviceDropDown final : public gmOptionDropDown {
public:
    static constexpr UIElementID kRowId = 0x100014B4;
    static constexpr std::uint32_t kNoneToken = 0x0DA45605;
    static constexpr PropertyID kTextEnabled = 0x64F, kTextProperty = 0x427;

    gmVoiceDeviceDropDown(UIMessageHandlerBase* host, std::uint32_t kind);
    bool BindToPreferenceNames(const RefString& name, const std::vector<RefWString>* names) override;
    void SetEnabled(bool enabled) override;
    void RecvNotice_00000027() override;

    std::uint32_t GetKind() const { return m_kind; }
    const RefWString& GetDeviceName() const { return m_deviceName; }
    bool HasNoDevice() const { return m_noDevice; }

private:
    static const char* VariableOf(std::uint32_t kind);

    std::uint32_t m_kind;
    RefWString m_deviceName;
    bool m_noDevice = false;
    bool m_binding = false;
};
