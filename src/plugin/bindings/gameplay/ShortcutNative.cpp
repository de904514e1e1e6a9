#include "plugin/bindings/gameplay/ShortcutNative.h"

#include <charconv>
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

} // namespace

bool ShortcutNative::ParseItemData(const RefWString& data, InstanceID& id, DID& definition)
{
    // Script-given text: only ASCII belongs to the form, so anything wider fails it.
    std::string text;
    for (const char16_t* c = data.CStr(); c != nullptr && *c != 0; ++c) {
        if (*c > 0x7F) return false;
        text.push_back(static_cast<char>(*c));
    }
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
