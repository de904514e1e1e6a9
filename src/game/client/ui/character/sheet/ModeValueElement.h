// ModeValueElement (0x1000017C): the value of a numbered mode as the game scripts report it for
// the local player, with one decimal. Game notices whose flags share a bit with the mode's mask
// show the value for the object they name; a property the layout names, when there is one,
// refreshes it and adds a tooltip of the value's two parts. Without a mode in the layout it only
// waits for the session. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class ModeValueElement : public UIElement_Text,
                         public ECM_Game04,
                         public ECM_Game52,
                         public ECM_Session,
                         public ECM_Physics,
                         public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000017C;
    static constexpr PropertyID kMode = 0x100031B9, kStat = 0x1000224B, kLinked = 0x100011B1;
    static constexpr std::uint32_t kTooltipToken = 0x0B44B164, kFirstPartVariable = 0x00046675;
    static constexpr std::uint32_t kSecondPartVariable = 0x0581CAFC;
    static constexpr std::int32_t kCaptionMode = 4;

    // The notice flags of a mode: 2, 3 and 6 have one each, the others none.
    static constexpr std::uint32_t MaskOfMode(std::int32_t mode)
    {
        return mode == 2 ? 0x10000u : mode == 3 ? 0x40000u : mode == 6 ? 0x20000u : 0u;
    }

    ModeValueElement(LayoutDesc* layout, const ElementDesc& desc);
    ~ModeValueElement() override;

    void UpdateChildren() override;
    void Attach();
    void Refresh();
    void ShowNoticeValue(InstanceID id);

    void RecvNotice_LoginFinished() override { Attach(); }
    void RecvNotice_10000021(std::uint64_t id, std::uint32_t flags, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_100001B8(std::uint64_t, std::uint32_t flags, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_100003AA() override { Refresh(); }
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { Refresh(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Refresh(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Refresh(); }

    std::int32_t GetMode() const { return m_mode; }
    std::uint32_t GetModeMask() const { return m_modeMask; }
    bool IsAttached() const { return m_attached; }
    PropertyID GetStatProperty() const { return m_statProperty; }

private:
    void ShowValue(float value);
    void LetGo(WorldEntity* player);

    std::int32_t m_mode = 0;
    std::uint32_t m_modeMask = 0;
    PropertyID m_statProperty = 0;
    bool m_attached = false;
};
