// PlayerFlagsVisibilityElement (0x1000000E): shown only while the local player's bool 0x100009E8
// is true (false when absent) and its bool 0x10004031 allows it (true when absent). It attaches
// to the player at the login notice, or at once when the player is already there, and lets go
// of the player's properties when the player leaves. Its button (0x1000009A) starts a game
// script; no call id for that script is known, so its owner installs it with
// SetPlayerFlagsButtonScript. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

// The script the element's button starts (none by default).
using PlayerFlagsButtonScript = void (*)();
void SetPlayerFlagsButtonScript(PlayerFlagsButtonScript script);
// Whether a source other than the built-in one is installed (for the port registry).
bool HasPlayerFlagsButtonScript();

class PlayerFlagsVisibilityElement : public UIElement_Type14,
                                     public ECM_Physics,
                                     public ECM_Session,
                                     public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000000E;
    static constexpr PropertyID kShownFlag = 0x100009E8;
    static constexpr PropertyID kAllowedFlag = 0x10004031;
    static constexpr UIElementID kButton = 0x1000009A;
    static constexpr std::uint32_t kActivate = 53;

    PlayerFlagsVisibilityElement(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerFlagsVisibilityElement() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Attach();
    void Refresh();
};
