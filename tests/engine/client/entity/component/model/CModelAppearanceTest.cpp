// Which appearance elements of an entity's properties become appearance changes of its model.
#include <gtest/gtest.h>

#include "engine/client/entity/AppearanceEntryList.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/shared/entity/desc/EntityDesc.h"

namespace {

// Feeds single appearance elements to CModelComponent::SelectAppearanceChanges and checks whether
// a change comes out and what it carries. The case table starts from a complete element and spoils
// one condition per row, so a failing row names the condition that was missed.
struct ElementCase {
    const char* what;
    AppearanceElement element;
    bool kept;
    DID appearance;
};

// The weight is filled in even when hasWeight is false, so the rejected case proves that the flag
// decides and not the number.
AppearanceElement Element(bool hasDataID, DID dataID, bool hasValue, std::uint32_t value, bool hasWeight)
{
    AppearanceElement element;
    element.hasDataID = hasDataID;
    element.dataID = dataID;
    element.hasValue = hasValue;
    element.value = value;
    element.hasWeight = hasWeight;
    element.weight = 0.75f;
    return element;
}

TEST(ModelAppearanceElements, onlyElementsWithADataIdANonZeroValueAndAWeightBecomeChanges)
{
    constexpr DID kTable = 0x20000005;
    AppearanceElement swapped = Element(true, kTable, true, 3, true);
    swapped.hasFirstExtra = true;
    swapped.firstExtra = 0x20000006;
    swapped.hasSecondExtra = true;
    swapped.secondExtra = 0; // names no property, so the element keeps its own data id
    const ElementCase cases[] = {
        {"complete", Element(true, kTable, true, 3, true), true, kTable},
        {"no 164", Element(false, 0, true, 3, true), false, 0},
        {"164 invalid", Element(true, InvalidDID, true, 3, true), false, 0},
        {"no 10", Element(true, kTable, false, 0, true), false, 0},
        {"10 zero", Element(true, kTable, true, 0, true), false, 0},
        {"no 649", Element(true, kTable, true, 3, false), false, 0},
        {"extra without a property", swapped, true, kTable},
    };
    for (const ElementCase& c : cases) {
        EntityDesc desc;
        const std::vector<AppearanceChange> changes = CModelComponent::SelectAppearanceChanges({c.element}, &desc);
        // Fatal on purpose: the checks below read changes[0], which exists when exactly one change
        // came back.
        ASSERT_EQ(c.kept ? 1u : 0u, changes.size()) << c.what;
        if (!c.kept) continue;
        EXPECT_EQ(c.appearance, changes[0].appearance) << c.what;
        // The element's value 3 becomes the lookup key in the appearance table, and its weight
        // 0.75 becomes the value of the change.
        EXPECT_EQ(3u, changes[0].key) << c.what;
        EXPECT_EQ(0.75f, changes[0].value) << c.what;
    }
}

} // namespace
