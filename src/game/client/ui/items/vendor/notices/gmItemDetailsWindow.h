// gmItemDetailsWindow: lists an item's details (notice 0x100003A1): its tasks when the item says
// so (bool 0x100060B5), else the scripts' options for it; an empty answer shows the empty note.
// While shown it fills again when the item's notice 0x100003A3 names it. Main thread only.
#pragma once

#include "game/client/ui/items/vendor/notices/ItemNoticeWindowBase.h"

class gmItemDetailsWindow : public ItemNoticeWindowBase, public ECM_Game52 {
public:
    static constexpr UIElementID kWindow = 0x1000207E, kItemSlot = 0x10001DC9, kList = 0x1000207F,
                                 kEmptyNote = 0x10002146;
    static constexpr std::uint32_t kTaskLayoutKey = 0x100000B3;
    static constexpr UIElementID kTaskRowId = 0x10003C95;

    explicit gmItemDetailsWindow(UIMessageHandlerBase* host);

    void RecvNotice_100003A1(std::uint64_t item, std::int32_t value) override;
    void RecvNotice_100003A3(std::uint64_t item, NoticeObject*) override;

    void Fill(InstanceID item);
    UIElement_ListBox* GetList() const { return ListChild(kList); }
    bool IsEmptyNoteShown() const;

private:
    std::int32_t m_value = 0;
};
