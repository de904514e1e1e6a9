// The keyboard LCD's game screens from the data: the screen list's property object (the input,
// served under key 0x10000022 of data-id map 15 by the property test world's in-memory database,
// beside its master table) is read as the client
// starts its peripherals, each element made into the game screen its class names, on a display
// of the capture LCD kit in place of a keyboard; then the screens are torn down.
#include <cstdint>

#include "engine/client/cinputmap/peripherals/LcdScreen.h"
#include "fuzz/lcdscreens/LcdScreensWorld.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/lcd/gmUILCD_Screen.h"
#include "platform/lcdkit/LcdKit.h"

extern "C" int QORIN_FUZZ_ENTRY(lcdscreens)(const uint8_t* data, size_t size)
{
    proptest::PropertyTestWorld world;
    dbtest::DIDMapContent map15;
    map15.dids1 = {{MasterProperty::kMappedKey, proptest::kMasterTableDID},
                   {LcdScreenList::kListKey, lcdscreens::kListObject}};
    world.store.Put(proptest::kMap15, dbtest::WriteDIDMap(proptest::kMap15, map15));
    world.store.Put(lcdscreens::kListObject, dbtest::Bytes(data, data + size));
    lcdscreens::DefineProperties();
    platform::lcdkit::CaptureLcdKit kit;
    platform::lcdkit::SetLcdKit(&kit);
    {
        LcdScreen display;
        if (display.Initialize(u"Qorin") == S_OK) {
            LcdScreenList::LoadLcdScreens(display, &MakeGameLCDScreen, LCDScreenTable());
            display.Update();
        }
        DestroyLCDScreens();
    }
    platform::lcdkit::SetLcdKit(nullptr);
    return 0;
}
