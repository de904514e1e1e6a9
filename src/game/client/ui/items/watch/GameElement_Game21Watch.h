// GameElement_Game21Watch (0x100000D5): a game list box that hears one notice of its family
// (0x10000239) from construction on; each text it is given becomes a timed row (mapped layout
// 0x1000007D, row 0x10001064, text child 0x10001065), passed through the taboo filter first when
// the player's filter is on. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/lists/ExpiringListBox.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"

class GameElement_Game21Watch : public ExpiringListBox, public ECM_Game83 {
public:
    static constexpr std::uint32_t kClassId = 0x100000D5;
    static constexpr std::uint32_t kRowLayout = 0x1000007D, kTabooMode = 8;
    static constexpr UIElementID kRow = 0x10001064, kRowText = 0x10001065;

    GameElement_Game21Watch(LayoutDesc* layout, const ElementDesc& desc);
    ~GameElement_Game21Watch() override;

    // The notice's text becomes a row, as OnText makes it.
    void RecvNotice_10000239(NoticeObject* text) override;
    // One timed row showing the (filtered) text; nothing without an element manager or the layout.
    void OnText(const StringInfo& text);
    std::uint32_t GetNoticeCount() const { return m_notices; }

private:
    std::uint32_t m_notices = 0;
};
