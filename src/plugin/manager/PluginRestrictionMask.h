// The server's switch of plug-in features as the program reads it: the world property
// PluginRestrictionMask (2479), a bit set whose bit k - 1 disallows feature k, read from the
// world property source at each test. The plug-in manager installs the reader at its start
// (unless one is installed already, as tests do) and logs every change of the mask.
#pragma once

#include "engine/shared/property/PropertyValue.h"

class BitSet;

inline constexpr PropertyID kPluginRestrictionMaskProperty = 2479;

// False while there is no world property source, no property 2479, or a value of another type.
bool ReadWorldPluginRestrictionMask(BitSet& mask);
