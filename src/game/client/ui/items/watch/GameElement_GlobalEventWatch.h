// GameElement_GlobalEventWatch (0x100000E2): a game list box that hears the global client event 5
// (a message's kind, flags and text) from construction on; the list is serviced each frame like
// every game list box. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"

class GameElement_GlobalEventWatch : public UIElement_ListBox, public ECM_Text {
public:
    static constexpr std::uint32_t kClassId = 0x100000E2;
    static constexpr std::uint32_t kServiceKind = 7;

    GameElement_GlobalEventWatch(LayoutDesc* layout, const ElementDesc& desc);
    ~GameElement_GlobalEventWatch() override;

    void RecvNotice_00000005(std::uint32_t kind, std::uint32_t flags, StringInfo* text) override;

    std::uint32_t GetEventCount() const { return m_events; }
    std::uint32_t GetLastKind() const { return m_lastKind; }
    const StringInfo& GetLastText() const { return m_lastText; }

private:
    std::uint32_t m_events = 0;
    std::uint32_t m_lastKind = 0;
    StringInfo m_lastText;
};
