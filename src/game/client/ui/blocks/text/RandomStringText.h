// RandomStringText (0x1000005D): a text that shows one entry, drawn uniformly, of the string
// table its DataID property 0x100006F0 names. An invalid id, a table that does not load and an
// empty table leave the text as it was. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"

class RandomStringText : public UIElement_Text {
public:
    static constexpr std::uint32_t kClassId = 0x1000005D;
    static constexpr PropertyID kStringTable = 0x100006F0;

    RandomStringText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}
    ~RandomStringText() override;

    void ApplyProperty(const PropertyValue& value) override;
    // True when an entry was shown.
    bool ShowRandomEntry(std::uint32_t tableDid);
};
