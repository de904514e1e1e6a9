// ChatInputLine (0x1000006C): the line the player types chat into. A typed "<" is stored as the
// markup "<<>" for a literal "<" (so it never opens markup) and announced as character 60; while
// the local player's bool 0x100031AC is set, a character typed too often in a row within a
// second is swallowed, the run deleted, the focus dropped (ChatRepeatGuard). Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/chat/ChatRepeatGuard.h"

class ChatInputLine : public UIElement_Text {
public:
    static constexpr std::uint32_t kClassId = 0x1000006C;
    static constexpr PropertyID kRepeatGuard = 0x100031AC;

    ChatInputLine(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}
    ~ChatInputLine() override = default;

    void OnTextCharacter(char16_t character) override;

    // The clock of the repeat guard (seconds); tests set their own.
    static void SetClockForTesting(std::function<double()> clock);

private:
    chatui::ChatRepeatGuard m_guard;
};
