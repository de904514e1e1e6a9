// PlainTextHolder (0x100001B8): a text element with two words for other game code; no
// behaviour of its own.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"

class PlainTextHolder : public UIElement_Text {
public:
    static constexpr std::uint32_t kClassId = 0x100001B8;

    PlainTextHolder(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}
    ~PlainTextHolder() override;

    std::uint32_t GetWord(int which) const { return m_words[which & 1]; }
    void SetWord(int which, std::uint32_t value) { m_words[which & 1] = value; }

private:
    std::uint32_t m_words[2] = {0, 0};
};
