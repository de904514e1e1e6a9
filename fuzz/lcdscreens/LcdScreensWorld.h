// The property definitions the keyboard LCD's screen list uses, as the data's master table gives
// them (shared by the lcdscreens target and the seed writer): the list, an element description
// and the members the game screens read, added to the property test world's table.
#pragma once

#include "engine/client/cinputmap/peripherals/LcdScreenList.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/lcd/gmUILCD_StatusScreen.h"
#include "game/client/ui/lcd/gmUILCD_TextScreen.h"

namespace lcdscreens {

inline constexpr PropertyID kScreenDescription = 0x70000012;
// The screen list's property object, asked for by its key in data-id map 15.
inline constexpr DID kListObject = 0x50000022;

inline void DefineProperties()
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return;
    PropertyDefinition* description = proptest::MakeDefinition(kScreenDescription, PropertyType::Struct);
    for (const PropertyID member :
         {LcdScreenList::kTypeProperty, gmUILCD_TextScreen::kTextProperty, gmUILCD_StatusScreen::kMoodProperty})
        description->memberList.Add(member);
    table->AddDefinition(description);
    table->AddDefinition(proptest::MakeDefinition(LcdScreenList::kTypeProperty, PropertyType::Enum));
    table->AddDefinition(proptest::MakeDefinition(gmUILCD_TextScreen::kTextProperty, PropertyType::StringInfo));
    table->AddDefinition(proptest::MakeDefinition(gmUILCD_StatusScreen::kMoodProperty, PropertyType::Int));
    table->AddDefinition(proptest::MakeDefinition(LcdScreenList::kScreensProperty, PropertyType::Array));
}

} // namespace lcdscreens
