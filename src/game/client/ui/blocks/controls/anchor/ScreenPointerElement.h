// The part a screen anchor and the pointer popup share: both hear the UI link notices (each
// subscribes the ones it answers) and the local player, and both hide while the player's bool 0x1000156E (class fallback, default
// true) reads false. Without a player at construction they wait for LoginFinished; the player
// leaving (notice 0x1F) drops the player's listeners. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/base/UILinkNoticeFamily.h"

class WorldEntity;

class ScreenPointerElement : public UIElement_Type14,
                             public PropertyObserver,
                             public ECM_Session,
                             public ECM_Physics,
                             public UILinkNoticeListener {
public:
    static constexpr PropertyID kPointersShown = 0x1000156E;
    static constexpr StateID kShownState = 7, kHiddenState = 11;

    ScreenPointerElement(LayoutDesc* layout, const ElementDesc& desc);
    ~ScreenPointerElement() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { CheckPlayerSetting(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { CheckPlayerSetting(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { CheckPlayerSetting(); }

    // Whether the local player's setting lets pointers show (true without a player).
    static bool PointersShown();

protected:
    // The player's setting turned false.
    virtual void OnPointersHidden() = 0;

private:
    void Attach(WorldEntity* player);
    void CheckPlayerSetting();

    WorldEntity* m_player = nullptr;
};
