#include "engine/shared/property/PropertyEnumText.h"

#include "engine/shared/property/PropertyValue.h"

bool GetEnumText(const PropertyValue& value, RefWString& out, bool plain)
{
    RefString text;
    if (!value.GetValueText(text, plain)) return false;
    out = RefWString::FromFormat(u"%hs", text.CStr());
    return true;
}
