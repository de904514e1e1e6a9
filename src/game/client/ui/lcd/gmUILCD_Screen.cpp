/*
 * Supplies the common ground of the LCD screens: default overrides that report a diagnostic, the
 * reading of a screen's kind, and the table that owns the live screens. A kind read from the game
 * data selects the class in MakeGameLCDScreen, and the same number later finds the screen in the
 * table when ActivateLCDScreen starts it. MakeGameLCDScreen does not touch the table; it hands the
 * new screen to its caller.
 */
#include "game/client/ui/lcd/gmUILCD_Screen.h"

#include "core/log/LogSystem.h"
#include "engine/shared/property/PropertyValueNested.h"
// The base makes the screen of each kind; the kinds derive from the base.
#include "game/client/ui/lcd/gmUILCD_StatusScreen.h"
#include "game/client/ui/lcd/gmUILCD_TextScreen.h"

namespace {

void ReportOverride(const char* text)
{
    ReportDiagnostic(1, gmUILCD_Screen::kDiagnosticChannel, text);
}

} // namespace

void gmUILCD_Screen::OnPropertyAdded(void*, const PropertyValue&)
{
    ReportOverride("gmUILCD_Screen::OnPropertyAdded: This function should be overriden by your subclassed "
                   "gmUILCD_Screen if you plan on handling property change notifications!");
}

void gmUILCD_Screen::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&)
{
    ReportOverride("gmUILCD_Screen::OnPropertyChanged: This function should be overriden by your subclassed "
                   "gmUILCD_Screen if you plan on handling property change notifications!");
}

void gmUILCD_Screen::OnPropertyRemoved(void*, const PropertyValue&)
{
    ReportOverride("gmUILCD_Screen::OnPropertyRemoved: This function should be overriden by your subclassed "
                   "gmUILCD_Screen if you plan on handling property change notifications!");
}

bool gmUILCD_Screen::InitializeFromProperties(const PropertyValue&, LcdScreen&)
{
    ReportOverride("gmUILCD_Screen::InitializeFromProperty: This function should be overriden by your subclassed "
                   "gmUILCD_Screen!");
    return false;
}

bool gmUILCD_Screen::InitializeFromInGameData()
{
    ReportOverride("gmUILCD_Screen::InitializeFromInGameData: This function should be overriden by your "
                   "subclassed gmUILCD_Screen!");
    return false;
}

// Accepts only a struct and writes the output only on success, so on false the caller's value is
// unchanged. The enumeration form is tried before the integer form, and both end as a signed
// number: enumeration value 0x10000001 gives 268435457.
bool gmUILCD_Screen::ReadKind(const PropertyValue& description, std::int32_t& kind)
{
    if (description.GetType() != PropertyType::Struct) return false;
    std::uint32_t value = 0;
    std::int32_t number = 0;
    if (PropertyValueNested::GetObjectEnum(description, kKindProperty, value))
        number = static_cast<std::int32_t>(value);
    else if (!PropertyValueNested::GetObjectInt(description, kKindProperty, number))
        return false;
    // Zero counts as no kind; it is also what Kind() returns before a screen is attached.
    if (number == 0) return false;
    kind = number;
    return true;
}

LcdScreenList::ScreenMap& LCDScreenTable()
{
    // Built on first use, so it exists for whichever caller comes first. The reference stays valid
    // until the program exits, even after the table is emptied.
    static LcdScreenList::ScreenMap table;
    return table;
}

std::unique_ptr<LcdGameScreen> MakeGameLCDScreen(std::int32_t kind)
{
    if (kind == gmUILCD_TextScreen::kKind) return std::make_unique<gmUILCD_TextScreen>();
    if (kind == gmUILCD_StatusScreen::kKind) return std::make_unique<gmUILCD_StatusScreen>();
    return nullptr;
}

bool ActivateLCDScreen(std::uint32_t kind)
{
    LcdScreenList::ScreenMap& table = LCDScreenTable();
    const auto found = table.find(static_cast<std::int32_t>(kind));
    if (found == table.end()) return false;
    // The table holds the engine's screen type, so the cast filters out entries that do not derive
    // from the game's base; those give false just like a missing kind.
    auto* screen = dynamic_cast<gmUILCD_Screen*>(found->second.get());
    return screen != nullptr && screen->InitializeFromInGameData();
}

bool DestroyLCDScreens()
{
    // Clearing the map deletes the screens it owns, so pointers obtained from the table earlier
    // are dead after this.
    LCDScreenTable().clear();
    return true;
}
