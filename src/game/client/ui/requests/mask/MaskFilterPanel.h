// MaskFilterPanel (0x100001C9): toggle buttons, each paired with a mask in the layout's list
// 0x100041BD, whose combined mask filters what the request panels offer. It follows the local
// player's current selection (0x100041BE), explains with a tooltip why a button is unavailable,
// and tells the enclosing panel after every refresh (message 0x10000015). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/requests/shared/RequestElementHelpers.h"

class WorldEntity;

class MaskFilterPanel : public UIElement_Type14,
                        public PropertyObserver,
                        public ECM_Session,
                        public ECM_Physics,
                        public ECM_Game45 {
public:
    static constexpr std::uint32_t kClassId = 0x100001C9;
    static constexpr PropertyID kButtonList = 0x100041BD, kButtonId = 0x100041BB, kButtonMask = 0x100041BA;
    static constexpr PropertyID kCurrentSelection = 0x100041BE, kRefreshValue = 0x100042D7;
    static constexpr PropertyID kOwnTooltip = 0x601;
    static constexpr std::uint32_t kRefreshedMessage = 0x10000015;
    static constexpr std::uint32_t kClickedMessage = 53;
    static constexpr std::uint32_t kDefaultMaskWithOption = 0x9E5, kDefaultMask = 0x9C4;
    static constexpr std::uint32_t kRankReason = 0x6DEF382, kNoFlagReason = 0x4B472D3, kGroup3Reason = 0x51935B2,
                                   kRequirementReason = 0x9E92952, kOptionReason = 0x9F62B72,
                                   kNotAllowedReason = 0x8056E23;

    MaskFilterPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~MaskFilterPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void Refresh();
    void ResetToCurrent();
    void ApplyMask(std::uint32_t flags);
    std::uint32_t GetCheckedMask() const;
    std::uint32_t GetAllMasks() const;
    // The reason token (of string table 0x10000090) a button of that mask is unavailable for; 0
    // for none.
    std::uint32_t ButtonReason(std::uint32_t mask, bool flagByte) const;
    std::uint32_t GetAllowedMask() const { return m_allowed; }
    const requestui::MaskPairs& GetButtons() const { return m_buttons; }

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000448(Entity* source, std::int32_t allowed) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnValue(owner, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override
    {
        OnValue(owner, value);
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

private:
    void Attach(WorldEntity* player);
    void Detach();
    void OnValue(void* owner, const PropertyValue& value);
    bool IsMaskChecked(std::uint32_t mask) const;

    requestui::MaskPairs m_buttons;
    std::uint32_t m_allowed = 0;
    std::uint64_t m_player = 0;
};
