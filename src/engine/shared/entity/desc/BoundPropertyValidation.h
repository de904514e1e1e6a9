// ValidateBoundProperties: after a data reader has filled a reflected object through its
// PropertyValidator, checks every bound field against the master table's definition of its
// property: enumeration, property-name and data-file fields must not be empty, and float and
// integer fields must lie in the range the definition declares (bounds themselves are valid).
// Each problem becomes one line "   ... [<context>] <message>" appended to the caller's list;
// a field reports at most one problem (a range failure replaces an emptiness one).
#pragma once

#include "core/container/Buffer.h"
#include "core/string/RefString.h"

class ReflectedClass;

// True when at least one line was appended; false when nothing was wrong, the object is null
// or no master table is loaded.
bool ValidateBoundProperties(const ReflectedClass* description, void* object, Buffer<RefString>& messages,
                             RefString context);
