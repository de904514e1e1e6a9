/*
 * Builds an array property of two screen descriptions, serialises it as a properties file and adds
 * that file to the client set's layout with an object map entry that leads to it. The definitions
 * go in first, then the values are built from the inside out: members into a struct, structs into
 * the array, the array into the collection.
 */
#include "integration/support/panels/TestWorldLcd.h"

#include <gtest/gtest.h>

#include "engine/client/cinputmap/peripherals/LcdScreenList.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr PropertyID kScreenDescription = 0x10001622;
constexpr PropertyID kScreenText = 0x10001623;

// Builds one struct element of the screens array. The kind is stored in each description, the text
// member only when a text is given, so a null text leaves that member absent rather than empty.
PropertyValue ScreenDescription(std::uint32_t kind, const StringInfo* text)
{
    PropertyValue value(kScreenDescription);
    PropertyPayload* payload = value.MakePayloadUnique();
    if (payload == nullptr) {
        ADD_FAILURE() << "no payload for an LCD screen description";
        // The test is already marked failed; the value goes back without members so that the
        // caller can carry on.
        return value;
    }
    PropertyValue member(LcdScreenList::kTypeProperty);
    member.SetEnum(kind);
    payload->SetMember(member.GetPropertyID(), member);
    if (text != nullptr) {
        PropertyValue line(kScreenText);
        line.SetStringInfo(*text);
        payload->SetMember(line.GetPropertyID(), line);
    }
    return value;
}

} // namespace

void AddTestWorldLcdScreens(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    AddMasterDefinitions(layout, {{LcdScreenList::kScreensProperty, PropertyType::Array},
                                  {kScreenDescription, PropertyType::Struct},
                                  {LcdScreenList::kTypeProperty, PropertyType::Enum},
                                  {kScreenText, PropertyType::StringInfo}});
    StringInfo welcome;
    welcome.SetLiteral(RefWString(u"Qorin test world"), false);
    PropertyValue screens(LcdScreenList::kScreensProperty);
    EXPECT_TRUE(screens.Append(ScreenDescription(LcdScreenList::kBasicScreen, &welcome)));
    EXPECT_TRUE(screens.Append(ScreenDescription(LcdScreenList::kTextAndProgressScreen, nullptr)));
    PropertyCollection list;
    list.Set(screens);
    datfiletest::BuildFile file;
    file.id = kLcdScreenList;
    file.version = dataVersion;
    file.bytes = proptest::WriteDBProperties(kLcdScreenList, list);
    layout.gameLogicFiles.push_back(std::move(file));
    // The entry must carry the same id as the file above, as the list's key resolves to the file
    // through it.
    layout.objectMapEntries.push_back({LcdScreenList::kListKey, kLcdScreenList});
}

} // namespace testworld
