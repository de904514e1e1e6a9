#include "plugin/bindings/gameplay/ShortcutNative.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/math/CheckedTruncate.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// A number of a shortcut's data text, read the way unsigned text-to-number conversion in base 16
// reads: leading white space, an optional sign and an optional "0x", then hexadecimal digits up
// to the first other character; no digits give 0. Too large a number saturates, and a minus
// sign negates modulo the field's width, as that conversion does.
template <class T> T ReadHexField(const char16_t* text, const char16_t* end)
{
    constexpr T kMax = static_cast<T>(~T(0));
    while (text != end && (*text == u' ' || (*text >= u'\t' && *text <= u'\r'))) ++text;
    bool negative = false;
    if (text != end && (*text == u'+' || *text == u'-')) negative = *text++ == u'-';
    if (end - text >= 3 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        const char16_t c = text[2];
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')) text += 2;
    }
    T value = 0;
    bool saturated = false;
    for (; text != end; ++text) {
        const char16_t c = *text;
        T digit = 0;
        if (c >= u'0' && c <= u'9') digit = static_cast<T>(c - u'0');
        else if (c >= u'a' && c <= u'f') digit = static_cast<T>(c - u'a' + 10);
        else if (c >= u'A' && c <= u'F') digit = static_cast<T>(c - u'A' + 10);
        else break;
        if (value > (kMax >> 4)) saturated = true;
        value = static_cast<T>((value << 4) | digit);
    }
    if (saturated) return kMax;
    return negative ? static_cast<T>(T(0) - value) : value;
}

template <class T> T ReadHexField(const RefWString& data)
{
    const char16_t* text = data.CStr();
    if (text == nullptr) return 0;
    const char16_t* end = text;
    while (*end != 0) ++end;
    return ReadHexField<T>(text, end);
}

RefWString WideOf(const char* text)
{
    RefWString wide;
    RefWString::ConvertFromNarrow(text, wide, 65001);
    return wide;
}

} // namespace

void ShortcutNative::CopyRecord(Shortcut& out) const
{
    out = m_record.IsEmpty() ? RecordOfData(m_type, m_data) : m_record;
}

Shortcut ShortcutNative::RecordOfData(std::uint32_t type, const RefWString& data)
{
    Shortcut record;
    record.type = type;
    switch (type) {
    case kItemType: {
        // The first two comma-separated parts name the item; a missing part leaves its field
        // empty, a part that is no number gives 0.
        const char16_t* text = data.CStr();
        if (text == nullptr || *text == 0) break;
        const char16_t* end = text;
        while (*end != 0) ++end;
        const char16_t* comma = std::find(text, end, u',');
        record.id = ReadHexField<std::uint64_t>(text, comma);
        if (comma != end) {
            const char16_t* next = comma + 1;
            record.dataId = ReadHexField<std::uint32_t>(next, std::find(next, end, u','));
        }
        break;
    }
    case 4:
        record.text = data;
        break;
    case 5: case 6: case 9:
        record.dataId = ReadHexField<std::uint32_t>(data);
        break;
    case 7:
        record.word = ReadHexField<std::uint32_t>(data);
        break;
    default:
        break;
    }
    return record;
}

RefWString ShortcutNative::DataOfRecord(const Shortcut& record)
{
    char text[48] = {};
    switch (record.type) {
    case kItemType:
        std::snprintf(text, sizeof text, "0x%016llX,0x%08X", static_cast<unsigned long long>(record.id),
                      static_cast<unsigned>(record.dataId));
        return WideOf(text);
    case 5: case 6: case 9:
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(record.dataId));
        return WideOf(text);
    case 7:
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(record.word));
        return WideOf(text);
    default:
        return record.text;
    }
}

void ShortcutNative::FromShortcut(const Shortcut& record)
{
    switch (record.type) {
    case kItemType: case 4: case 5: case 6: case 7: case 9:
        m_type = record.type;
        m_data = DataOfRecord(record);
        break;
    case 8: case 10:
        // Kinds scripts have no text form for keep their number; the data stays.
        m_type = record.type;
        break;
    default:
        // A friend (3) and unknown kinds are nothing a script can name.
        m_type = 0;
        break;
    }
}

ItemNative* ShortcutNative::GetItem()
{
    ScriptState* state = GetScriptState();
    if (state == nullptr || !IsPluginFeatureEnabled(kItemFeature)) return nullptr;
    // The item is the one the shortcut's record names, read as every other reader of the record
    // reads it: whatever the text holds of an id and a DataID, 0 for what it lacks.
    Shortcut record;
    CopyRecord(record);
    if (record.type != kItemType) return nullptr;
    const InstanceID id = record.id;
    DID definition = record.dataId;
    if (definition == InvalidDID)
        if (const WorldEntity* entity = GetLiveEntityByInstanceID(id)) definition = entity->GetDataID();
    auto* item = new ItemNative(id, definition);
    // The script object keeps the item; the construction reference goes.
    const bool pushed = !ScriptObjectOf(state, item).IsNil();
    item->Release();
    return pushed ? item : nullptr;
}

LuaObject* ShortcutClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* shortcut = new ShortcutNative(object);
    if (args.GetCount() == 2) {
        const LuaValue& type = args[0];
        shortcut->SetType(type.GetTag() == LuaValue::kNumber ? TruncateToUInt32Bits(type.ToNumber()) : 0u);
        // Only a string or a number has a text; nil, booleans and tables give none.
        const LuaValue& text = args[1];
        RefWString data;
        if (text.GetTag() == LuaValue::kString || text.GetTag() == LuaValue::kNumber)
            RefWString::ConvertFromNarrow(text.ToString().CStr(), data, 65001);
        shortcut->SetData(data);
    }
    return shortcut;
}
