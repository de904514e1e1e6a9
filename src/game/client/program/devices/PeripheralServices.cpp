/*
 * Starts and stops the keyboard LCD and the LED lighting as a pair, guarded by one flag. Starting
 * creates the display, fills the shared screen table and makes a first update, then sets up the
 * lighting. Missing hardware or data is logged and does not stop the rest, and stopping takes
 * things down in the opposite order.
 */
#include "game/client/program/devices/PeripheralServices.h"

#include <string>

#include "core/log/LogSystem.h"
#include "engine/client/cinputmap/peripherals/LcdScreen.h"
#include "engine/client/cinputmap/peripherals/LcdScreenList.h"
#include "engine/client/cinputmap/peripherals/LedLighting.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/lcd/gmUILCD_Screen.h"

namespace {

// Makes a second start or an unmatched stop do nothing. It is set before the work begins, so a
// start that found no device still counts as started and gets its stop.
bool g_started = false;

void LoadGameScreens(LcdScreen& screen)
{
    // This is the process-wide table, filled in place by the loader, so the sizes logged below are
    // those of the table and not of this load alone.
    LcdScreenList::ScreenMap& table = LCDScreenTable();
    const LcdScreenListResult loaded = LcdScreenList::LoadLcdScreens(screen, &MakeGameLCDScreen, table);
    if (!loaded.listFound)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Keyboard LCD: the data has no LCD screen list; no game screens\n");
    else
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Keyboard LCD: %zu game screens from %u list entries (%u passed over, %u failed)\n",
                         table.size(), loaded.elements, loaded.passedOver, loaded.failed);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "LCD screens: %zu registered (%s)\n", table.size(),
                     screen.IsConnected() ? "device open" : "null device");
}

void StartLcd(const RefWString& appName)
{
    LcdDisplayRegistry& registry = LcdDisplayRegistry::Create();
    // A null pointer is replaced by an empty literal and paired with length 0, so the string
    // constructor never receives null.
    const std::u16string title(appName.CStr() != nullptr ? appName.CStr() : u"",
                               appName.IsEmpty() ? 0 : appName.Length());
    LcdScreen* screen = registry.GetOrCreate(LcdDisplayRegistry::kClientDisplay, title);
    // Without a display there is nothing to load screens for. The lighting is still started,
    // because the caller goes on after this return.
    if (screen == nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Keyboard LCD: the LCD kit did not start\n");
        return;
    }
    // The game's screens are loaded before the first update, so they are already registered when
    // the connection is tried.
    LoadGameScreens(*screen);
    // The first update makes the connection; without a keyboard it keeps drawing and retries.
    screen->Update();
    if (screen->IsConnected())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Keyboard LCD: display 1 connected, %u page\n",
                         screen->PageCount());
    else
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Keyboard LCD: no LCD device; display 1 draws its %u page and retries the device on "
                         "each update\n",
                         screen->PageCount());
}

void StartLighting()
{
    // Installed before Create, so that an option read during creation already goes through the
    // entity properties.
    LedLighting::SetOptionReader(&EntityProperties::InqBoolWithClassFallback);
    LedLighting* lighting = LedLighting::Create();
    // Asked after Create, and tested first: without the module, neither the object nor its enabled
    // state matters for the message.
    if (!LedLighting::IsLibraryAvailable())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "LED lighting: no lighting module (\"%s\"); the client runs without lighting\n",
                         LedLighting::kLibraryName);
    else if (lighting != nullptr && lighting->IsEnabled())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "LED lighting: the lights are white\n");
    else
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "LED lighting: the module is available; the lights follow the player's option\n");
}

} // namespace

void StartPeripheralServices(const RefWString& appName)
{
    if (g_started) return;
    g_started = true;
    StartLcd(appName);
    StartLighting();
}

// The game screens are destroyed while the display they were loaded for still exists; the display
// and its registry follow.
void StopPeripheralServices()
{
    if (!g_started) return;
    g_started = false;
    LedLighting::Destroy();
    DestroyLCDScreens();
    std::size_t screens = 0;
    if (LcdDisplayRegistry* registry = LcdDisplayRegistry::Get()) {
        registry->Remove(LcdDisplayRegistry::kClientDisplay);
        // Read after the client's own display is removed and before the registry is destroyed, so
        // it counts displays that others left. It stays 0 when there is no registry.
        screens = registry->Count();
        LcdDisplayRegistry::Destroy();
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Peripherals: the LCD display and the lighting are stopped (%zu other displays)\n", screens);
}
