// gmVendorQuantityWindow: the quantity the player sells of a stack. Notice 0x100003DD opens it on
// the item with the vendor's options; the action hands the chosen option's count to the sell
// page's confirmation (notice 0x100003DE) and hides the window. Walking out of the vendor's
// range closes it. Main thread only.
#pragma once

#include "game/client/ui/items/vendor/notices/ItemNoticeWindowBase.h"

class gmVendorQuantityWindow : public ItemNoticeWindowBase, public ECM_Game52 {
public:
    static constexpr UIElementID kWindow = 0x1000283F, kItemSlot = 0x10002847, kOptionList = 0x1000284A,
                                 kActionButton = 0x1000284C;

    explicit gmVendorQuantityWindow(UIMessageHandlerBase* host);

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_100003DD(std::uint32_t itemLow, std::int32_t itemHigh, std::uint64_t target, NoticeObject* options) override;

    void Open(InstanceID item, InstanceID target, const std::vector<IdWordsRecord>& options);
    bool Act();
    UIElement_ListBox* GetList() const { return ListChild(kOptionList); }
};
