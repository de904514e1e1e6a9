// PlainTextHolder (0x100001B8): a text element with two words for other game code: the amount
// and maximum it last showed.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"

class PlainTextHolder : public UIElement_Text {
public:
    static constexpr std::uint32_t kClassId = 0x100001B8;
    static constexpr std::uint32_t kTable = 0x10000065, kOfMaximumToken = 0x04368B98, kAmountToken = 0x0B481439;
    static constexpr std::uint32_t kAmountVariable = 0x09638BF9, kMaximumVariable = 0x00005168;

    PlainTextHolder(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}
    ~PlainTextHolder() override;

    std::uint32_t GetWord(int which) const { return m_words[which & 1]; }
    void SetWord(int which, std::uint32_t value) { m_words[which & 1] = value; }
    // Shows "amount of maximum" (or the amount alone for maximum 0) from the general text table,
    // then keeps both in the two words.
    void SetAmount(std::uint32_t amount, std::uint32_t maximum);

private:
    std::uint32_t m_words[2] = {0, 0};
};
