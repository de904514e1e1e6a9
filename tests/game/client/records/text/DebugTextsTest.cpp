#include "game/client/records/text/DebugTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/shared/entity/WorldEntity.h"

namespace {

using namespace debug_texts;

std::string Str(const RefString& text)
{
    return std::string(text.CStr(), text.Length());
}

TEST(DebugTexts, valuesShowMarkersForWhatIsMissing)
{
    EXPECT_EQ("<INVALID_DID>", Str(DataIDText(0)));
    EXPECT_EQ("", Str(DataIDText(0x70000001)));
    // No enumeration data is loaded: no value has a name.
    EXPECT_EQ("<Unknown value> [0x0000002a]", Str(EnumValueText(42, 0x10000132)));
    EXPECT_EQ("<Unknown value> [0x0000002a]", Str(EnumValueTextOrUnknown(42, 0x10000132)));
    EXPECT_EQ("true", Str(BoolText(true)));
    EXPECT_EQ("false", Str(BoolText(false)));
}

TEST(DebugTexts, entitiesAndTheirIds)
{
    for (const auto text : {&EntityNameText, &EntityDebugText, &EntityDebugTextShort})
        EXPECT_EQ("<INVALID ENTITY>", Str(text(nullptr)));
    EXPECT_EQ("<INVALID>", Str(InstanceIDDebugText(kInvalidEntityInstanceID)));
    EXPECT_EQ("<INVALID>", Str(InstanceIDDebugTextShort(kInvalidEntityInstanceID)));
    // An id whose entity is not known prints only the bracketed id.
    EXPECT_EQ("[IID: 0x0200000000000001]", Str(InstanceIDDebugText(0x0200000000000001ull)));
    EXPECT_EQ("[IID: 0x0200000000000001]", Str(InstanceIDDebugTextShort(0x0200000000000001ull)));

    // An entity without a name, description or position: named by its (invalid) data id,
    // which the short form then does not repeat.
    WorldEntity entity;
    entity.instanceID = 0x0300000000000007ull;
    EXPECT_EQ("<INVALID_DID>", Str(EntityNameText(&entity)));
    EXPECT_EQ("[Name: <INVALID_DID>][IID: 0x0300000000000007][DID: <INVALID_DID>]", Str(EntityDebugText(&entity)));
    EXPECT_EQ("[IID: 0x0300000000000007][Name: <INVALID_DID>]", Str(EntityDebugTextShort(&entity)));
}

} // namespace
