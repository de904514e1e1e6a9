#include "plugin/bindings/gameplay/ShortcutNative.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "core/math/CheckedTruncate.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/ItemNatives.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// "0x" then hex digits up to the end of [text, end); false for anything else or an overflow.
template <class T> bool ParseHexWord(const char* text, const char* end, T& out)
{
    if (end - text < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    const auto [last, error] = std::from_chars(text + 2, end, out, 16);
    return error == std::errc() && last == end;
}

// The narrow text of script-given data; false when a character is not ASCII.
bool NarrowAscii(const RefWString& data, std::string& text)
{
    for (const char16_t* c = data.CStr(); c != nullptr && *c != 0; ++c) {
        if (*c > 0x7F) return false;
        text.push_back(static_cast<char>(*c));
    }
    return true;
}

// A decimal or "0x" hexadecimal 32-bit number making up the whole text.
bool ParseNumber(const std::string& text, std::uint32_t& out)
{
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    if (ParseHexWord(begin, end, out)) return true;
    if (begin == end) return false;
    const auto [last, error] = std::from_chars(begin, end, out, 10);
    return error == std::errc() && last == end;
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
    std::string text;
    std::uint32_t number = 0;
    switch (type) {
    case kItemType: {
        InstanceID id = kInvalidEntityInstanceID;
        DID definition = InvalidDID;
        if (ParseItemData(data, id, definition)) {
            record.id = id;
            // The record's "no data id" is 0; an item's own invalid DataID reads as none.
            record.dataId = definition == InvalidDID ? 0u : definition;
        }
        break;
    }
    case 5: case 6: case 9: case 12:
        if (NarrowAscii(data, text) && ParseNumber(text, number)) record.dataId = number;
        break;
    case 7:
        if (NarrowAscii(data, text) && ParseNumber(text, number)) record.word = number;
        break;
    case 3: case 4:
        record.text = data;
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
        break;
    case 5: case 6: case 9: case 12:
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(record.dataId));
        break;
    case 7:
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(record.word));
        break;
    default:
        return record.text;
    }
    RefWString data;
    RefWString::ConvertFromNarrow(text, data, 65001);
    return data;
}

bool ShortcutNative::ParseItemData(const RefWString& data, InstanceID& id, DID& definition)
{
    // Script-given text: only ASCII belongs to the form, so anything wider fails it.
    std::string text;
    if (!NarrowAscii(data, text)) return false;
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    std::uint64_t instance = 0;
    std::uint32_t did = 0;
    const char* begin = text.c_str();
    if (!ParseHexWord(begin, begin + comma, instance) || !ParseHexWord(begin + comma + 1, begin + text.size(), did))
        return false;
    id = instance;
    definition = did;
    return true;
}

ItemNative* ShortcutNative::GetItem()
{
    ScriptState* state = GetScriptState();
    if (state == nullptr || !IsPluginFeatureEnabled(kItemFeature) || m_type != kItemType) return nullptr;
    InstanceID id = kInvalidEntityInstanceID;
    DID definition = InvalidDID;
    if (!ParseItemData(m_data, id, definition)) return nullptr;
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
        RefWString data;
        RefWString::ConvertFromNarrow(args[1].ToString().CStr(), data, 65001);
        shortcut->SetData(data);
    }
    return shortcut;
}
