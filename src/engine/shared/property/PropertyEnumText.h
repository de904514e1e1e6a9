// The display text of a property value, as panels show it next to a name: an enumeration as
// "name [0x%08X]" (the name alone when plain), every other type in its own text form, widened.
#pragma once

#include "core/string/RefString.h"

class PropertyValue;

// False, out untouched, when the value is unbound or its type has no text form.
bool GetEnumText(const PropertyValue& value, RefWString& out, bool plain);
