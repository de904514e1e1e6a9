// gmItemOptionsWindow: shows an item with the options the game lists for it (notice 0x100002C8);
// it only informs. It hides when the shown item's options are withdrawn (0x100002C7) or the
// item leaves (0x10000184). Main thread only.
#pragma once

#include "game/client/ui/items/vendor/notices/ItemNoticeWindowBase.h"

class gmItemOptionsWindow : public ItemNoticeWindowBase, public ECM_Game52, public ECM_Game04 {
public:
    static constexpr UIElementID kWindow = 0x10001C25, kOptionList = 0x10001C3E, kItemSlot = 0x10001CB6,
                                 kCloseButton = 0x10001C26;

    explicit gmItemOptionsWindow(UIMessageHandlerBase* host);

    void RecvNotice_100002C8(std::uint64_t item, NoticeObjectList* options) override;
    void RecvNotice_100002C7(std::int32_t, std::uint64_t item) override;
    void RecvNotice_10000184(std::uint64_t item, NoticeObject*, std::int32_t, NoticeObject*) override;

    UIElement_ListBox* GetList() const { return ListChild(kOptionList); }
};
