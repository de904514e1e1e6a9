/*
 * Reads and writes chat colour entries kept as an array of structs on the local player, behind a
 * port object that can be swapped. Both directions fetch the array into a local PropertyValue and
 * scan it for the first complete entry with the wanted key. A write edits that local array and
 * then hands the whole of it to RequestEntityPropertyChange, so the change is asked for rather
 * than made here. The queries for the mask, the type defaults, the names and the colours answer
 * false, zero or an empty string.
 */
#include "game/client/ui/options/widgets/ChatOptionsPort.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "game/client/entity/EntityPropertyRequests.h"

namespace {

ChatOptionsPort g_defaultChatPort;
ChatOptionsPort* g_chatPort = &g_defaultChatPort;

constexpr PropertyID kEntries = 0x1000276B, kEntryKind = 0x10002769, kKey = 0x10002766, kValue = 0x10002764,
                     kColour = 0x10002767;

} // namespace

ChatOptionsPort& ChatOptionsPort::Get()
{
    return *g_chatPort;
}

void ChatOptionsPort::Set(ChatOptionsPort* port)
{
    // The port is borrowed, not owned: whoever installs one must keep it alive until it is
    // replaced. Falling back on null lets Get() dereference the pointer without a check.
    g_chatPort = port != nullptr ? port : &g_defaultChatPort;
}

bool ChatOptionsPort::GetPlayerChatMask(std::uint64_t&)
{
    return false;
}

bool ChatOptionsPort::GetChatTypeDefault(std::uint64_t, ChatColourValue&)
{
    return false;
}

std::uint32_t ChatOptionsPort::GetColourNameCount()
{
    return 0;
}

RefWString ChatOptionsPort::GetColourName(std::uint32_t)
{
    return RefWString();
}

bool ChatOptionsPort::GetColorForId(std::uint32_t, Color&)
{
    return false;
}

namespace {

// The player's array, or false.
bool ReadArray(WorldEntity*& player, PropertyValue& array)
{
    // The player is handed back as well because WriteEntry needs it for its request; it may be
    // null when the result is false.
    player = GetLocalPlayerEntity();
    return player != nullptr && EntityProperties::InqWithClassFallback(player, kEntries, array) &&
           array.GetType() == PropertyType::Array;
}

bool ReadMembers(const PropertyValue& element, std::uint64_t& key, ChatColourValue& value)
{
    // The reads stop at the first missing member, so a false result can leave the outputs partly
    // filled; callers pass fresh locals for each element.
    return element.GetType() == PropertyType::Struct && PropertyValueNested::GetObjectBitfield64(element, kKey, key) &&
           PropertyValueNested::GetObjectEnum(element, kValue, value.value) &&
           PropertyValueNested::GetObjectVector4(element, kColour, value.colour);
}

} // namespace

bool ChatOptionsPort::ReadEntry(std::uint64_t key, ChatColourValue& out)
{
    WorldEntity* player = nullptr;
    PropertyValue array;
    std::uint32_t count = 0;
    if (!ReadArray(player, array) || !array.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint64_t found = 0;
        ChatColourValue value;
        if (array.GetArrayElement(i, element) && ReadMembers(element, found, value) && found == key) {
            out = value;
            return true;
        }
    }
    return false;
}

bool ChatOptionsPort::WriteEntry(std::uint64_t key, const ChatColourValue& value, bool& changed)
{
    // Cleared before the early returns, so a failed call never leaves an older true behind.
    changed = false;
    WorldEntity* player = nullptr;
    PropertyValue array;
    std::uint32_t count = 0;
    if (!ReadArray(player, array) || !array.GetArraySize(count)) return false;
    bool found = false;
    for (std::uint32_t i = 0; i < count && !found; ++i) {
        PropertyValue element;
        std::uint64_t entryKey = 0;
        ChatColourValue held;
        // An entry that cannot be read in full counts as no match, so a key held only by such an
        // entry is appended anew below.
        if (!array.GetArrayElement(i, element) || !ReadMembers(element, entryKey, held) || entryKey != key) continue;
        found = true;
        PropertyValue* writable = PropertyValueNested::GetArrayElementForWrite(array, i);
        if (writable == nullptr) return false;
        // Only the members that differ are written: with the same value but another colour, the
        // colour alone is set and the request still goes out.
        if (held.value != value.value) {
            PropertyValueNested::SetObjectEnum(*writable, kValue, value.value);
            changed = true;
        }
        if (!(held.colour.r == value.colour.r && held.colour.g == value.colour.g && held.colour.b == value.colour.b &&
              held.colour.a == value.colour.a)) {
            PropertyValueNested::SetObjectVector4(*writable, kColour, value.colour);
            changed = true;
        }
    }
    if (!found) {
        PropertyValue element(kEntryKind);
        PropertyValueNested::SetObjectBitfield64(element, kKey, key);
        PropertyValueNested::SetObjectEnum(element, kValue, value.value);
        PropertyValueNested::SetObjectVector4(element, kColour, value.colour);
        array.Append(element);
        changed = true;
    }
    // False with changed set means the request itself failed; false with changed clear means there
    // was nothing to send or the array could not be used.
    return changed && RequestEntityPropertyChange(player, array);
}
