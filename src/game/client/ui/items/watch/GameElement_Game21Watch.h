// GameElement_Game21Watch (0x100000D5): a game list box that hears one notice of its family
// (0x10000239) from construction on; the list is serviced each frame like every game list box.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/elements/lists/ExpiringListBox.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class GameElement_Game21Watch : public ExpiringListBox, public ECM_Game83 {
public:
    static constexpr std::uint32_t kClassId = 0x100000D5;

    GameElement_Game21Watch(LayoutDesc* layout, const ElementDesc& desc);
    ~GameElement_Game21Watch() override;

    void RecvNotice_10000239(NoticeObject*) override { ++m_notices; }
    std::uint32_t GetNoticeCount() const { return m_notices; }

private:
    std::uint32_t m_notices = 0;
};
