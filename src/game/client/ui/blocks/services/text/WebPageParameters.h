// The character parameters of the local player that the game's web pages (help, bug reports,
// support) take in their query, and the descriptive text of the web-view engine. The values go
// into a query only through the URL escapers (UrlEscape, PercentEncodeAllBytes in
// core/util/TextEscapes.h), so no value can add a field. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

// False (outputs untouched) without a local player. Race and class are the display texts of the
// player's enumerations 0x100000FC and 0x10001089 in UTF-8; location is the position's command
// text ("r%d lx%d ly%d" and its parts); level is int 0x10001011, 1 when missing.
bool GetLocalPlayerPageParameters(RefString* race, RefString* characterClass, RefString* location,
                                  std::int32_t* level);
// "&CHARLOC=…&CHARCLASS=…&CHARRACE=…&CHARLEVEL=…", the location escaped and the race and class
// percent-encoded byte by byte; empty without a local player.
RefString BuildCharacterPageQuery();
// "Awesomium %s" with the web engine's descriptive text (empty without the engine).
RefWString& GetWebEngineDescription(RefWString& out);
