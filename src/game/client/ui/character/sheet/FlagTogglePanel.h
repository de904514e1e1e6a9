// FlagTogglePanel (eight registered classes): a panel that shows one on/off flag of the local
// player, or of the player's selected target, as the state of a child element, and asks the game
// scripts to flip it when its button is clicked. The client never writes the flag; the panel
// follows the change that comes back (the target variant shows the requested state at once).
// One constant table gives each class its flag, child, button, script and panel kind. Main
// thread only.
#pragma once

#include <cstdint>
#include <span>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/character/sheet/PanelPropertyObserver.h"

struct FlagToggle {
    std::uint32_t classId;
    bool ofTarget;
    PropertyID flag;
    bool enumBit; // the flag is bit value 2 of an enumeration
    UIElementID stateChild, button;
    std::uint32_t script;
    std::uint32_t panelKind;
};

class FlagTogglePanel : public PanelPropertyObserver, public ECM_Physics, public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClickMessage = 53;
    static constexpr StateID kOffState = 0x10000137, kOnState = 0x10000138;
    static constexpr std::uint32_t kEnumBit = 2;

    FlagTogglePanel(LayoutDesc* layout, const ElementDesc& desc);
    ~FlagTogglePanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnPropertyChanged(void* source, const PropertyValue& old, const PropertyValue& value) override;
    void OnPropertyRemoved(void* source, const PropertyValue& value) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    static std::span<const FlagToggle> Toggles();
    static const FlagToggle* FindToggle(std::uint32_t classId);
    const FlagToggle* GetToggle() const { return m_toggle; }
    // The flag of the target: false for no target, an absent entity or a value that is no set bool.
    bool TargetFlag(InstanceID target) const;

private:
    void ShowState(bool on);

    const FlagToggle* m_toggle = nullptr;
};
