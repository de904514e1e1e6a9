// ChatInputLine (0x1000006C): the line the player types chat into. An item or player link in the
// line is one unit: the caret steps over it whole, a click into it lands at its start, a
// selection that reaches into it takes all of it, and a deletion removes it with its closing
// tag. A typed "<" is stored as the markup "<<>" for a literal "<" (so it never opens markup) and
// announced as character 60; while the local player's bool 0x100031AC is set, a character typed
// too often in a row within a second (by the game clock) is swallowed, the run deleted, the focus
// dropped and the warning sound (the keyed data id 80) played (ChatRepeatGuard). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/chat/ChatRepeatGuard.h"

class ChatInputLine : public UIElement_Text {
public:
    static constexpr std::uint32_t kClassId = 0x1000006C;
    static constexpr PropertyID kRepeatGuard = 0x100031AC;
    static constexpr std::uint32_t kWarningSoundKey = 80;

    ChatInputLine(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}
    ~ChatInputLine() override = default;

    int HandleMessage(UIMessage& message) override;
    void OnTextCharacter(char16_t character) override;
    void InsertFormattedText(const RefWString& text, const TextFormat& format0, const TextFormat& format1,
                             std::uint32_t flags) override;
    void SetCaretAtPoint(std::int32_t x, std::int32_t y, std::uint32_t mode) override;
    bool MoveCaret(std::uint32_t code) override;
    bool HandleEditingAction(std::uint32_t action) override;
    bool DeleteForward() override;

private:
    // What the line holds at a text position: whether it belongs to a link, and whether it is a
    // character of its own (not the holder a tag leaves, which takes no room).
    struct RunPosition {
        bool linked = false;
        bool mark = false;
    };
    bool QueryPosition(std::uint32_t index, RunPosition& out) const;
    bool CaretAtAnEnd() const { return GetCaret() == 0 || GetCaret() >= GetStore().Count(); }
    void SnapCaretOutOfRun();
    void FixSelectionEnds();
    void Relayout();

    chatui::ChatRepeatGuard m_guard;
};
