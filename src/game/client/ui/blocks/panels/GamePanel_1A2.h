// GamePanel_1A2 (0x100001A2): the shortcut list over GamePanel_16C with one more word; it answers only its
// own class id, so code that looks for the base's class does not take it. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/shortcuts/ShortcutListElement.h"

class GamePanel_1A2 : public ShortcutListElement {
public:
    static constexpr std::uint32_t kClassId = 0x100001A2;

    GamePanel_1A2(LayoutDesc* layout, const ElementDesc& desc);
    ~GamePanel_1A2() override = default;

    std::uint32_t GetExtraWord() const { return m_extraWord; }

private:
    std::uint32_t m_extraWord = 0;
};
