// The layout applier: gives an element the layout settings a property bag carries, such as the
// icon settings of a data record. A bag holds up to two settings, applied in this order:
//   - 0x100057B4, a visual state id (Enum, UInt32, or a non-negative Int): the element switches to
//     that state, as a layout description's named states switch it; a state the element's
//     description does not know is left alone, so the element keeps the state it is in.
//   - 0x10005B94, an image DataID (UInt32): the element shows that image at once, drawn with the
//     layout's draw mode 4, in place of its state actions (after the state, so the state's own
//     actions cannot replace it).
// A bag without either key changes nothing. A setting of another value type, an invalid image
// DataID or an unknown state is ignored with a warning and the other setting still applies; a
// value that is no bag at all is ignored with a warning. Main thread only.
#pragma once

#include "engine/client/ui/uielement/desc/LayoutDesc.h"

class PropertyValue;
class UIElement;

class LayoutApplier {
public:
    static constexpr PropertyID kImage = 0x10005B94, kVisualState = 0x100057B4;
    // The layout's draw mode for the image: the element's picture fills it.
    static constexpr std::uint32_t kImageDrawMode = 4;

    // True when the bag held at least one setting and every setting it held was applied.
    static bool Apply(UIElement& element, const PropertyValue& bag);
};
