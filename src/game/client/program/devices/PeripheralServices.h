// The keyboard LCD and the LED lighting in the running client: started with the game's members
// (the LCD display of key 1 titled with the application's name, and the lighting, which waits
// for the local player), stopped at shutdown. Each start and the stop log one line.
#pragma once

#include "core/string/RefString.h"

void StartPeripheralServices(const RefWString& appName);
void StopPeripheralServices();
