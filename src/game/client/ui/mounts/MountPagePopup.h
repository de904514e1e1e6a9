// MountPagePopup (0x100001F1): the small popup of the mount display with one button per page.
// A button chooses its page on the owning display (the first ancestor that is one) and hides the
// popup; the buttons of pages 2 and 1 show whether the mount in use is on their page. Without an
// owner it does nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

class MountDisplayPanel;

class MountPagePopup : public UIElement_Type14, public ECM_Game02 {
public:
    static constexpr std::uint32_t kClassId = 0x100001F1;
    static constexpr UIElementID kPageTwoButton = 0x10003325, kPageOneButton = 0x1000332A,
                                 kPageThreeButton = 0x10003332, kPageTwoMarker = 0x1000332F,
                                 kPageOneMarker = 0x10003331;
    static constexpr StateID kInUseState = 0x1000032E, kNormalState = 11;
    static constexpr std::uint32_t kPressed = 53;

    MountPagePopup(LayoutDesc* layout, const ElementDesc& desc);
    ~MountPagePopup() override = default;

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_10000169() override
    {
        LogNoticeHeard("MountPagePopup", *this, "the player is ready");
        RefreshPageButtons();
    }

    void RefreshPageButtons();
    MountDisplayPanel* GetOwner() const { return m_owner; }

private:
    MountDisplayPanel* m_owner = nullptr;
};
