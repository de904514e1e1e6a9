// NoticeMessagePanel: a window that shows the text a game notice (0x100004CB) sends, or the
// table's stock text when the notice's text is empty, and closes with either of its two buttons.
// The notice's object is the text (a StringInfo). Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/base/GameUIPanel.h"

class StringInfo;

class NoticeMessagePanel final : public GameUIPanel, public ECM_Game77 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000104;
    static constexpr UIElementID kWindow = 0x10003A55, kTextHolder = 0x10003A60, kFirstButton = 0x10003A57,
                                 kSecondButton = 0x10003A58;
    static constexpr std::uint32_t kTextClass = 16, kStockTable = 0x100000B0, kStockToken = 0x17C1DBC;

    explicit NoticeMessagePanel(UIMessageHandlerBase* host);
    ~NoticeMessagePanel() override;

    int HandleMessage(UIMessage& message) override;
    void ShowText(const StringInfo& text);
    void RecvNotice_100004CB(NoticeObject* text) override;
};
