// gmItemNoticeWindow: tells the player about one item (notices 0x100003A3 and 0x100002ED): its
// slot, a title with the item's (or the given) name, a message by the notice's flags, one option
// row (hidden for an entry without a value) and an extra part. Main thread only.
#pragma once

#include "game/client/ui/items/vendor/notices/ItemNoticeWindowBase.h"

class gmItemNoticeWindow : public ItemNoticeWindowBase, public ECM_Game52 {
public:
    static constexpr UIElementID kWindow = 0x10001C60, kTitle = 0x10001C65, kItemSlot = 0x10001C66,
                                 kMessage = 0x10001C67, kOptionRow = 0x10001C68, kExtra = 0x10001C69,
                                 kCloseA = 0x10001C64, kCloseB = 0x10001C6D;
    static constexpr std::uint32_t kTitleToken = 0x9C07CF4, kNamedTitleToken = 0xEFC414, kPlainMessage = 0xB2C7649,
                                   kFlagDMessage = 0x6D60A29, kOtherMessage = 0xAE353E4;

    explicit gmItemNoticeWindow(UIMessageHandlerBase* host);

    void RecvNotice_100003A3(std::uint64_t item, NoticeObject* entry) override;
    void RecvNotice_100002ED(std::uint64_t item, bool c, bool d, bool e, NoticeObject* name, NoticeObject* entry) override;

    // The message token the flags choose.
    static std::uint32_t MessageToken(bool c, bool d) { return d ? kFlagDMessage : c ? kPlainMessage : kOtherMessage; }

private:
    void ShowEntry(InstanceID item, const IdWordsRecord* entry, bool hideInvalid);
    StringInfo Title(std::uint32_t token, const StringInfo& name) const;
};
