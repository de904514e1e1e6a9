// gmItemChoiceWindow: lets the player change an item's choice (notice 0x10000397): the scripts'
// options fill the list, the current choice shows in its own row, and the confirmation asks
// through a dialog before notice 0x100004EB carries the chosen value. A second confirm while
// the dialog is pending only hides the window. Main thread only.
#pragma once

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/items/vendor/notices/ItemNoticeWindowBase.h"

class gmItemChoiceWindow : public ItemNoticeWindowBase, public ECM_Game52, public ECM_Client {
public:
    static constexpr UIElementID kWindow = 0x10002062, kItemSlot = 0x1000206B, kOptionList = 0x10002068,
                                 kChosenRow = 0x1000206C, kConfirmButton = 0x10002071, kCloseButton = 0x10002072;
    static constexpr std::uint32_t kConfirmToken = 0xE3AFA9D;
    static constexpr PropertyID kChosenValue = 0x10002F2D;

    explicit gmItemChoiceWindow(UIMessageHandlerBase* host);

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_10000397(std::uint64_t item, std::int32_t entry, std::int32_t value) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    void Confirm();
    UIElement_ListBox* GetList() const { return ListChild(kOptionList); }
    std::uint32_t GetDialog() const { return m_dialog; }

protected:
    void OnCloseNotice() override;

private:
    std::uint32_t m_dialog = 0;
};
