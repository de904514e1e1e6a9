// The world-entry screen (0x10000011) decides on construction: a world instance in the
// front-end properties (0x1000023F, a property set holding the InstanceID 0x10000C22) becomes
// the pending world instance and the in-game UI (0x1000000D) is asked for; anything else goes
// back to the character screen (0x10000005).
#pragma once

#include "engine/shared/entity/InstanceID.h"
#include "game/client/ui/frontend/FrontEndScreen.h"

class PropertyCollection;

class WorldEntryScreen final : public FrontEndScreen {
public:
    static constexpr std::uint32_t kScreen = 0x10000011, kLayoutKey = 0x1000007F;
    static constexpr UIElementID kRoot = 0x100010FC;
    static constexpr PropertyID kEntryProperty = 0x1000023F, kInstanceProperty = 0x10000C22;
    static constexpr std::uint32_t kGameScreen = 0x1000000D, kCharacterScreen = 0x10000005;

    WorldEntryScreen();
    ~WorldEntryScreen() override;

    static UIMainFramework* Create();
    // The world instance the properties name, or the invalid id.
    static InstanceID ReadWorldInstance(const PropertyCollection* properties);

private:
    UIElement* m_root = nullptr;
};
