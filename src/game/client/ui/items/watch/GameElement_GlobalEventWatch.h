// GameElement_GlobalEventWatch (0x100000E2): an expiring list that hears the global client event 5
// (a message's kind, flags and text) from construction on and shows each text as a timed row
// (mapped layout 0x10000082, row 0x10001131, its text child 0x10001132). Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/lists/ExpiringListBox.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"

class GameElement_GlobalEventWatch : public ExpiringListBox, public ECM_Text {
public:
    static constexpr std::uint32_t kClassId = 0x100000E2;
    static constexpr std::uint32_t kRowLayout = 0x10000082;
    static constexpr UIElementID kRow = 0x10001131, kRowText = 0x10001132;

    GameElement_GlobalEventWatch(LayoutDesc* layout, const ElementDesc& desc);
    ~GameElement_GlobalEventWatch() override;

    void RecvNotice_00000005(std::uint32_t kind, std::uint32_t flags, StringInfo* text) override;

    std::uint32_t GetEventCount() const { return m_events; }
    std::uint32_t GetLastKind() const { return m_lastKind; }
    const StringInfo& GetLastText() const { return m_lastText; }
    // One timed row showing the text; nothing without an element manager or the row layout.
    void AddTextRow(const StringInfo& text);

private:
    std::uint32_t m_events = 0;
    std::uint32_t m_lastKind = 0;
    StringInfo m_lastText;
};
