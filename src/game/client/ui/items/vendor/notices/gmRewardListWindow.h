// gmRewardListWindow: lists what the player received or is offered: records with their counts,
// then items with theirs (by name), under a title chosen by the notice's kind. Five notices open
// it; the records notice 0x100002F0 only for kinds 5 and 6. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/client/ui/items/vendor/notices/ItemNoticeWindowBase.h"

class gmRewardListWindow : public ItemNoticeWindowBase, public ECM_Game52 {
public:
    static constexpr UIElementID kWindow = 0x10001C93, kList = 0x10001C95, kTitle = 0x10001C9D,
                                 kCloseButton = 0x10001C97;
    static constexpr std::uint32_t kRecordRowKey = 0x100000AB, kItemRowKey = 0x1000004A;
    static constexpr UIElementID kRecordRowId = 0x10001840, kItemRowId = 0x10001E90, kItemRowSlot = 0x10001E91;
    using Counts = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    struct Row {
        UIElement* element = nullptr;
        bool record = false;
        std::uint32_t id = 0;
        std::uint32_t count = 0;
        RefWString name;
    };

    explicit gmRewardListWindow(UIMessageHandlerBase* host);

    void RecvNotice_100002F0(NoticeRecord* records, std::uint32_t kind) override;
    void RecvNotice_100002EE(std::uint64_t, NoticeRecord* records, NoticeRecord* items) override;
    void RecvNotice_100003E3(NoticeRecord* records, NoticeRecord* items, std::uint32_t kind) override;
    void RecvNotice_100003DA(std::uint32_t, NoticeRecord* items) override;
    void RecvNotice_100003E2(std::int32_t item) override;

    void Show(const Counts& records, const Counts& items, std::uint32_t kind);
    // The title token of a kind; 0 keeps the title.
    static std::uint32_t TitleToken(std::uint32_t kind);
    const std::vector<Row>& GetRows() const { return m_rows; }
    UIElement_ListBox* GetList() const { return ListChild(kList); }

private:
    std::vector<Row> m_rows;
};
