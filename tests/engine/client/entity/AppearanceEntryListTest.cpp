#include "engine/client/entity/AppearanceEntryList.h"

#include <gtest/gtest.h>

#include "engine/shared/property/PropertyValue.h"

namespace {

TEST(AppearanceEntryList, withoutPropertiesThereAreNoEntriesAndTheTintIsWhite)
{
    AppearanceEntryList list;
    list.Build(nullptr, nullptr, nullptr);
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.tint.r, 1.0f);
    EXPECT_EQ(list.tint.a, 1.0f);
}

TEST(AppearanceEntryList, anElementThatIsNoNestedCollectionIsRefused)
{
    AppearanceElement element;
    element.hasDataID = true;
    EXPECT_FALSE(ReadAppearanceElement(PropertyValue(), element));
    EXPECT_FALSE(element.hasDataID) << "nothing of a refused element is kept";
    AppearanceEntryList list;
    const PropertyValue notAList;
    list.Build(&notAList, &notAList, &notAList);
    EXPECT_TRUE(list.entries.empty());
}

} // namespace
