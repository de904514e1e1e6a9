#include "plugin/bindings/gameplay/ShortcutNative.h"

#include "core/math/CheckedTruncate.h"

LuaObject* ShortcutClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* shortcut = new ShortcutNative(object);
    if (args.GetCount() == 2) {
        const LuaValue& type = args[0];
        shortcut->SetType(type.GetTag() == LuaValue::kNumber ? TruncateToUInt32Bits(type.ToNumber()) : 0u);
        RefWString data;
        RefWString::ConvertFromNarrow(args[1].ToString().CStr(), data, 65001);
        shortcut->SetData(data);
    }
    return shortcut;
}
