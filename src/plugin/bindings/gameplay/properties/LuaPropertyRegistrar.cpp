/*
 * Turns rows of the property table into script accessors on a class table. RegisterClassProperties
 * picks the rows of one class and maps each row's run-time kind to a template argument;
 * RegisterRow then unpacks the row, and Register installs a getter plus whatever the flags ask
 * for. The closures come from the MakeProperty functions, while a change event is only recorded as
 * text, for FindPropertyChangedEvent to look up later.
 */
#include "plugin/bindings/gameplay/properties/LuaPropertyRegistrar.h"

#include <cstdio>

#include "engine/shared/property/PropertyValue.h"
#include "plugin/bindings/gameplay/PluginPropertyRows.h"
#include "plugin/bindings/glue/MemberCallThunk.h"
#include "plugin/runtime/ClassProperties.h"

namespace {

void Assign(const LuaRef& classTable, const RefString& name, const NativeClosure& callable)
{
    InstallMethod(classTable, name.CStr(), callable);
}

// The row keeps its default in two fields: number serves Float and word serves the other kinds.
// Bool is true for any nonzero word, and Int32 reinterprets the bits, so a word of 0xFFFFFFFF
// becomes -1.
template <PropertyValueKind Kind> typename PropertyKindValue<Kind>::Type DefaultOf(const PluginPropertyRow& row)
{
    if constexpr (Kind == PropertyValueKind::Float)
        return row.number;
    else if constexpr (Kind == PropertyValueKind::Bool)
        return row.word != 0;
    else if constexpr (Kind == PropertyValueKind::Int32)
        return static_cast<std::int32_t>(row.word);
    else
        return row.word;
}

template <PropertyValueKind Kind> void RegisterRow(const PluginPropertyRow& row, const LuaRef& table)
{
    LuaPropertyRegistrar::Register<Kind>(table, row.property, RefString(row.name), DefaultOf<Kind>(row), row.flags, row.getter);
}

} // namespace

// With the name "Level", the format "Get%s" and flags 13 (1 + 4 + 8), this installs GetLevel,
// HasLevel and SetLevel and records "LevelChanged"; GetLevelString is left out because bit 2 is
// clear.
template <PropertyValueKind Kind>
void LuaPropertyRegistrar::Register(const LuaRef& classTable, const PropertyID& id, const RefString& name,
                                    const typename PropertyKindValue<Kind>::Type& defaultValue, std::uint32_t flags,
                                    const char* getterFormat)
{
    if (classTable.GetState() == nullptr || classTable.IsNil()) return;
    // The formats come from the property table, which the build checks for a lone %s.
    Assign(classTable, RefString::FromFormat(getterFormat, name.CStr()), MakePropertyGetCallable<Kind>(id, defaultValue));
    if ((flags & kPropertyHas) != 0) Assign(classTable, RefString::FromFormat("Has%s", name.CStr()), MakePropertyHasCallable(id));
    if ((flags & kPropertyGetString) != 0) {
        // The value kind cannot decide this, since EnumWord also covers hashed names and
        // bitfields. A probe value set up from the property's definition tells its exact type, and
        // only Enum gets the text accessor.
        PropertyValue probe;
        probe.InitForProperty(id);
        if (probe.GetType() == PropertyType::Enum)
            Assign(classTable, RefString::FromFormat("Get%sString", name.CStr()), MakePropertyGetStringCallable(id));
    }
    if ((flags & kPropertyChanged) != 0) {
        const RefString event = RefString::FromFormat("%sChanged", name.CStr());
        const LuaRef entry = GetClassProperties(classTable);
        // Without an entry table the event goes unrecorded, but the setter below is still
        // installed.
        if (entry.IsTable()) {
            char key[16];
            // The key must be formatted exactly as FindPropertyChangedEvent formats it, or the
            // event is never found. An id of 0x80000001 becomes "-2147483647"; the longest text is
            // 11 characters plus the terminator, which fits in 16.
            std::snprintf(key, sizeof key, "%d", static_cast<std::int32_t>(id));
            entry.Index(LuaValue(key)).SetValue(LuaValue(event));
        }
    }
    if ((flags & kPropertySet) != 0) Assign(classTable, RefString::FromFormat("Set%s", name.CStr()), MakePropertySetCallable<Kind>(id));
}

// Register's body lives in this .cpp, so callers elsewhere can link only against the kinds
// instantiated here. A new kind needs an instantiation here and a case in RegisterClassProperties.
template void LuaPropertyRegistrar::Register<PropertyValueKind::Float>(const LuaRef&, const PropertyID&, const RefString&,
                                                                        const float&, std::uint32_t, const char*);
template void LuaPropertyRegistrar::Register<PropertyValueKind::Int32>(const LuaRef&, const PropertyID&, const RefString&,
                                                                        const std::int32_t&, std::uint32_t, const char*);
template void LuaPropertyRegistrar::Register<PropertyValueKind::EnumWord>(const LuaRef&, const PropertyID&, const RefString&,
                                                                           const std::uint32_t&, std::uint32_t, const char*);
template void LuaPropertyRegistrar::Register<PropertyValueKind::UInt32>(const LuaRef&, const PropertyID&, const RefString&,
                                                                         const std::uint32_t&, std::uint32_t, const char*);
template void LuaPropertyRegistrar::Register<PropertyValueKind::Bool>(const LuaRef&, const PropertyID&, const RefString&,
                                                                       const bool&, std::uint32_t, const char*);

std::uint32_t RegisterClassProperties(std::uint32_t classKey, const LuaRef& table)
{
    std::uint32_t count = 0;
    for (const PluginPropertyRow& row : kPluginPropertyRows) {
        if (row.classKey != classKey) continue;
        // Counts matching rows, not installed accessors: a nil table registers nothing, yet its
        // rows are still counted.
        ++count;
        switch (row.kind) {
        case PluginPropertyKind::Float: RegisterRow<PropertyValueKind::Float>(row, table); break;
        case PluginPropertyKind::Int32: RegisterRow<PropertyValueKind::Int32>(row, table); break;
        case PluginPropertyKind::EnumWord: RegisterRow<PropertyValueKind::EnumWord>(row, table); break;
        case PluginPropertyKind::UInt32: RegisterRow<PropertyValueKind::UInt32>(row, table); break;
        case PluginPropertyKind::Bool: RegisterRow<PropertyValueKind::Bool>(row, table); break;
        }
    }
    return count;
}
