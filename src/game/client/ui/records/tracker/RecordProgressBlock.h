// RecordProgressBlock (0x10000203): the progress part of a record tracker row. The tracker fills
// it: the record's progress state becomes the block's state, its fraction the meter's value, and
// the two lists of progress lines the scripts give become the text rows of its text list, after
// which the block takes the size of its children.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DBAccess.h"

class RecordTrackerServices;

// max(current - minimum, 0) / range, with current below 0 counted as 0 and the range at least 1.
float RecordProgressFraction(float current, float minimum, float maximum);

class RecordProgressBlock : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000203;
    static constexpr UIElementID kMeter = 0x100036E7, kTextList = 0x100039FF;
    static constexpr PropertyID kMeterValue = 0x2F3;
    // The text list's properties naming the item template (by key) of each list's lines.
    static constexpr PropertyID kFirstTextTemplate = 0x10003A00, kSecondTextTemplate = 0x10003A01;

    using UIElement_Type14::UIElement_Type14;

    // Nothing without a local player; otherwise the state and the meter from the progress query,
    // then the progress lines.
    void Fill(DID record, RecordTrackerServices& services);
};
