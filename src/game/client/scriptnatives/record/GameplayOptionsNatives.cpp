// Class 415 (GameplayOptionsProfile) and the Shortcut record (454): chat aliases, quick-slot bars,
// chat colour and font tables, and profile XML import and export through the game layer.
//
// Bar and slot numbers, counts and file names come from compiled scripts: negative counts are
// refused, bar and slot numbers are compared unsigned, and a file name can only name a file in
// the profile folder.
#include "game/client/scriptnatives/record/GameplayOptionsNatives.h"

#include <utility>

#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/records/GameplayOptionsXml.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"
#include "shell/prefs/UserDataFolder.h"
#include "platform/fs/Path.h"

namespace gameplay_options_natives {

using namespace game_record_natives;

// Value type numbers that handles are checked against before their payload is cast. A number
// paired with the wrong C++ type would make the cast read a foreign object.
constexpr std::uint32_t kProfileType = 415;
constexpr std::uint32_t kShortcutType = 454;
constexpr std::uint32_t kScriptMapType = 11;
constexpr std::uint32_t kWordListType = 25;
constexpr std::uint32_t kHandleBufferType = 176;

// Borrowed pointer, set through SetGameplayOptionsXml. While it is null, export and import answer
// false.
GameplayOptionsXml* g_xml = nullptr;

// `slots` is the last slot the native reads, counting both slots of a 64-bit or reference
// argument. This one check covers the later InterpArgWord and InterpArgBits64 reads, so raise it
// whenever a native reads a further slot.
GameplayOptionsProfile* Profile(InterpCallContext* c, std::uint32_t slots = 1)
{
    return Self<GameplayOptionsProfile, kProfileType>(c, slots);
}

Shortcut* ShortcutArg(InterpCallContext* c, std::uint32_t slot)
{
    return ResolveArgumentHandleAs<Shortcut>(c, slot, kShortcutType);
}

// --- Aliases ---------------------------------------------------------------------------------

NativeStatus AddAlias(InterpCallContext* c)
{
    // Each argument is resolved only when the one before it was, so testing the last pointer
    // covers them all and a bad argument ends the native before the profile is touched. The other
    // natives here chain their arguments the same way.
    GameplayOptionsProfile* p = Profile(c, 3);
    const RefWString* alias = p != nullptr ? interp_natives::ResolveStringArg(c, 2) : nullptr;
    const RefWString* replacement = alias != nullptr ? interp_natives::ResolveStringArg(c, 3) : nullptr;
    return replacement != nullptr ? ReturnBool(c, p->AddAlias(*alias, *replacement)) : NativeStatus::Error;
}

NativeStatus GetAlias(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 3);
    const RefWString* alias = p != nullptr ? interp_natives::ResolveStringArg(c, 2) : nullptr;
    // Slot 3 is an output: the replacement is written into the caller's own string object.
    RefWString* out = alias != nullptr ? interp_natives::ResolveStringArg(c, 3) : nullptr;
    if (out == nullptr) return NativeStatus::Error;
    const RefWString* replacement = p->aliases.FindValue(*alias);
    // An unknown alias answers false and leaves the caller's string as it was.
    if (replacement != nullptr) *out = *replacement;
    return ReturnBool(c, replacement != nullptr);
}

// The (text, text) entries of a script map whose keys and values are string handles; entries
// whose handles name nothing are skipped.
void AliasesFromMap(const InterpHashMap11& map, GameplayOptionsProfile::AliasTable& out)
{
    // The result replaces the table's contents rather than merging with them, so a map without
    // usable entries leaves the table empty.
    out.Clear();
    for (auto it = map.Core().Begin(); !it.IsEnd(); it.Next()) {
        const ScriptObject* key = ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(it->key));
        const ScriptObject* value = ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(it->value));
        // Both handles must name string objects with a payload before the InterpString casts below
        // are valid.
        if (key == nullptr || value == nullptr || key->typeId != kStringType || value->typeId != kStringType ||
            key->payload == nullptr || value->payload == nullptr)
            continue;
        // The map is keyed by handle, not by text. Two string objects with equal text are two map
        // entries and reach Insert as the same alias.
        out.Insert(static_cast<InterpString*>(key->payload)->text, static_cast<InterpString*>(value->payload)->text);
    }
}

// Clears the map and fills it with new string objects for every alias.
bool AliasesToMap(const GameplayOptionsProfile::AliasTable& aliases, InterpHashMap11& map)
{
    // The old entries go first, so a false answer leaves the map with just the aliases added
    // before a string object could not be made.
    map.Clear();
    for (const auto& node : aliases) {
        const ScriptHandle key = interp_natives::NewStringObject(node.key);
        const ScriptHandle value = interp_natives::NewStringObject(node.value);
        if (key == kNullScriptHandle || value == kNullScriptHandle) return false;
        // The map stores the handles as plain 32-bit words; AliasesFromMap casts them back.
        map.Set(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(value));
    }
    return true;
}

InterpHashMap11* MapArg(InterpCallContext* c, std::uint32_t slot)
{
    return ResolveArgumentHandleAs<InterpHashMap11>(c, slot, kScriptMapType);
}

NativeStatus SetAliases(InterpCallContext* c)
{
    // The profile's table is replaced as a whole, and the script gets no result value.
    GameplayOptionsProfile* p = Profile(c, 2);
    const InterpHashMap11* map = p != nullptr ? MapArg(c, 2) : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    AliasesFromMap(*map, p->aliases);
    return ReturnFromNative(c);
}

NativeStatus GetAliases(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 2);
    InterpHashMap11* map = p != nullptr ? MapArg(c, 2) : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    AliasesToMap(p->aliases, *map);
    return ReturnBool(c, true);
}

NativeStatus ClearAliases(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c);
    if (p == nullptr) return NativeStatus::Error;
    p->aliases.Clear();
    return ReturnFromNative(c);
}

NativeStatus CopyAliases(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 2);
    const auto* from = p != nullptr ? ResolveArgumentHandleAs<GameplayOptionsProfile>(c, 2, kProfileType) : nullptr;
    if (from == nullptr) return NativeStatus::Error;
    // Slot 2 may name the receiver itself. The table is then left alone, and the answer is still
    // true.
    if (from != p) p->aliases = from->aliases;
    return ReturnBool(c, true);
}

// The saved window layout crosses as a layout value (type 210), copied both ways.
constexpr std::uint32_t kLayoutType = 210;

NativeStatus SetLayout(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 2);
    const auto* from = p != nullptr ? ResolveArgumentHandleAs<UISaveLocations>(c, 2, kLayoutType) : nullptr;
    if (from == nullptr) return NativeStatus::Error;
    // The layout value may be the profile's own member, in which case there is nothing to copy.
    if (from != &p->layout) p->layout = *from;
    return ReturnFromNative(c);
}

NativeStatus GetLayout(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 2);
    auto* to = p != nullptr ? ResolveArgumentHandleAs<UISaveLocations>(c, 2, kLayoutType) : nullptr;
    if (to == nullptr) return NativeStatus::Error;
    if (to != &p->layout) *to = p->layout;
    return ReturnBool(c, true);
}

// Unlike GetLayout, which fills a layout object the script passes in, this returns a new object
// made from the profile's layout.
NativeStatus LayoutCopy(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c);
    if (p == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewValue(c, kLayoutType, &p->layout);
}

NativeStatus DescribeAliases(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c);
    if (p == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, p->DumpAliases());
}

// --- Chat tables against script maps (type 23: 32-bit text types to 64-bit values) -------------

constexpr std::uint32_t kChatMapType = 23;

// One body for both directions: true fills the script maps from the profile, false replaces the
// profile's tables from the maps. Slot 2 is the colour map and slot 3 the font map.
template <bool kIntoScript> NativeStatus ChatTables(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 3);
    auto* colours = p != nullptr ? ResolveArgumentHandleAs<InterpHashMap23>(c, 2, kChatMapType) : nullptr;
    auto* fonts = colours != nullptr ? ResolveArgumentHandleAs<InterpHashMap23>(c, 3, kChatMapType) : nullptr;
    if (fonts == nullptr) return NativeStatus::Error;
    // Colours are handled before fonts. If a script passes one map for both while reading, the
    // font pass clears it again, and it ends up holding the fonts alone.
    const std::pair<GameplayOptionsProfile::ChatTable*, InterpHashMap23*> pairs[] = {{&p->chatColors, colours},
                                                                                    {&p->chatFonts, fonts}};
    for (const auto& [table, map] : pairs) {
        if constexpr (kIntoScript) {
            // Stale entries are dropped before the table is copied in; a refused Set ends the
            // copying for this map, and the loop goes on to the next pair.
            map->Clear();
            for (const auto& node : *table)
                if (!map->Set(node.key, node.value)) break;
        } else {
            // Read first, so that a map given twice (or the same for both) is taken whole.
            GameplayOptionsProfile::ChatTable copy;
            // The copy starts with the map's bucket count. If it refuses an entry, the loop ends
            // and the table becomes what was copied up to then.
            copy.Rehash(map->BucketCount());
            for (const auto& node : map->Core())
                if (!copy.Set(node.key, node.value)) break;
            *table = std::move(copy);
        }
    }
    return ReturnFromNative(c);
}

// --- Quick-slot bars -------------------------------------------------------------------------

NativeStatus PutSlot(InterpCallContext* c)
{
    // Slot 2 is the bar, slot 3 the slot within it and slot 4 the shortcut to store.
    GameplayOptionsProfile* p = Profile(c, 4);
    const Shortcut* from = p != nullptr ? ShortcutArg(c, 4) : nullptr;
    if (from == nullptr) return NativeStatus::Error;
    // A position the profile does not have is an ordinary false result, not an error; Error is
    // kept for a bad receiver, a bad shortcut or too few slots.
    Shortcut* slot = p->Slot(InterpArgWord(c, 2), InterpArgWord(c, 3));
    if (slot != nullptr) *slot = *from;
    return ReturnBool(c, slot != nullptr);
}

NativeStatus TakeSlot(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 4);
    Shortcut* to = p != nullptr ? ShortcutArg(c, 4) : nullptr;
    if (to == nullptr) return NativeStatus::Error;
    const Shortcut* slot = p->Slot(InterpArgWord(c, 2), InterpArgWord(c, 3));
    // When the position does not exist, the caller's shortcut keeps its old contents.
    if (slot != nullptr) *to = *slot;
    return ReturnBool(c, slot != nullptr);
}

// Searches a bar for an empty slot from a starting position held in a script variable, and writes
// the slot found back to that variable. With the variable at 4, slots 4 and 5 in use and 6 empty,
// it becomes 6 and the answer is true.
NativeStatus FindEmptySlot(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 4);
    // The reference argument takes slots 3 and 4, which is why four slots are required. The
    // variable is both input and output.
    InterpValue* position = p != nullptr ? ResolveArgumentReference(c, 3, 1) : nullptr;
    if (position == nullptr) return NativeStatus::Error;
    const GameplayOptionsProfile::Bar* bar = p->BarAt(InterpArgWord(c, 2));
    // Without a match the variable gets its own starting value back, tagged Int.
    std::uint32_t found = position->value;
    bool ok = false;
    if (bar != nullptr) {
        // The comparison is unsigned, so a start of -1 becomes 4294967295, lies past the end of
        // the bar and finds nothing.
        for (std::uint32_t s = position->value; s < bar->Count(); ++s) {
            if ((*bar)[s].IsEmpty()) {
                found = s;
                ok = true;
                break;
            }
        }
    }
    *position = InterpValue::Make(found, InterpTag::Int);
    return ReturnBool(c, ok);
}

NativeStatus SetBar(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 3);
    const HandleBuffer* list = p != nullptr ? ResolveArgumentHandleAs<HandleBuffer>(c, 3, kHandleBufferType) : nullptr;
    if (list == nullptr) return NativeStatus::Error;
    // A bar number the profile does not have changes nothing, and the script cannot tell, since
    // the native returns no value.
    if (GameplayOptionsProfile::Bar* bar = p->BarAt(InterpArgWord(c, 2))) {
        // The new contents are gathered aside and then replace the bar as a whole, so its former
        // slots do not survive a shorter list.
        GameplayOptionsProfile::Bar slots;
        for (const ScriptHandle h : list->values) {
            const ScriptObject* o = ReferenceTable::Instance().Lookup(h);
            // Handles that name no shortcut are skipped without leaving a gap: a list of A, an
            // invalid handle and B puts A in slot 0 and B in slot 1. To keep a position free, the
            // script has to pass an empty shortcut.
            if (o == nullptr || o->typeId != kShortcutType || o->payload == nullptr) continue;
            // A full bar ends the loop; the shortcuts taken so far are still stored.
            if (!slots.Add(*static_cast<const Shortcut*>(o->payload))) break;
        }
        *bar = slots;
    }
    return ReturnFromNative(c);
}

NativeStatus GetBar(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 3);
    HandleBuffer* list = p != nullptr ? ResolveArgumentHandleAs<HandleBuffer>(c, 3, kHandleBufferType) : nullptr;
    if (list == nullptr) return NativeStatus::Error;
    const GameplayOptionsProfile::Bar* bar = p->BarAt(InterpArgWord(c, 2));
    // Tested before the list is emptied, so a wrong bar number leaves the script's list as it was.
    if (bar == nullptr) return ReturnBool(c, false);
    list->values.Resize(0);
    for (std::uint32_t s = 0; s < bar->Count(); ++s) {
        // Empty slots get an object too, which keeps list index and slot number the same.
        const ScriptHandle h = interp_natives::NewValueObject(kShortcutType, &(*bar)[s]);
        // A failure partway answers false with the list already emptied and holding the handles
        // added before it.
        if (h == kNullScriptHandle || !list->values.Add(h)) return ReturnBool(c, false);
    }
    return ReturnBool(c, true);
}

NativeStatus ResetBars(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 2);
    if (p == nullptr) return NativeStatus::Error;
    const std::int32_t count = InterpArgInt(c, 2);
    // The sign is tested before the cast, because -1 would otherwise ask for 4294967295 bars. A
    // negative count answers false and never reaches the profile.
    return ReturnBool(c, count >= 0 && p->ResetBars(static_cast<std::uint32_t>(count)));
}

NativeStatus ResizeBars(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 2);
    if (p == nullptr) return NativeStatus::Error;
    const std::int32_t count = InterpArgInt(c, 2);
    // Same order as in ResetBars: a negative count must be stopped before it is cast to unsigned.
    return ReturnBool(c, count >= 0 && p->ResizeBars(static_cast<std::uint32_t>(count)));
}

NativeStatus FirstBarSize(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c);
    if (p == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(p->SlotsPerBar()));
}

// Every slot of the six bars that carries the data id becomes a copy of the shortcut; the
// slot numbers replaced in bar `bar` are appended to the list.
NativeStatus ReplaceByDataId(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 5);
    const Shortcut* with = p != nullptr ? ShortcutArg(c, 3) : nullptr;
    // The list is resolved before the profile is changed, so an invalid list ends the native with
    // no shortcut replaced.
    InterpWordList* list = with != nullptr ? ResolveArgumentHandleAs<InterpWordList>(c, 5, kWordListType) : nullptr;
    if (list == nullptr) return NativeStatus::Error;
    // Slot numbers are collected here first and appended afterwards. Entries already in the
    // script's list stay in front of them.
    Buffer<std::uint32_t> replaced;
    const bool any = p->ReplaceShortcutsByDataID(InterpArgWord(c, 2), *with, InterpArgWord(c, 4), replaced);
    for (const std::uint32_t slot : replaced)
        list->PushBack(slot);
    return ReturnBool(c, any);
}

// --- Chat tables -----------------------------------------------------------------------------

template <bool kFonts> GameplayOptionsProfile::ChatTable& Table(GameplayOptionsProfile& p)
{
    // The choice is fixed by the template argument, so StoreChat and ReadChat each serve both
    // tables with one body.
    return kFonts ? p.chatFonts : p.chatColors;
}

NativeStatus OrColorBits(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 4);
    if (p == nullptr) return NativeStatus::Error;
    const std::uint32_t type = InterpArgWord(c, 2);
    // Starts at 0 so that a text type without an entry ends up with just the given bits. This
    // relies on Get leaving the variable alone on a miss.
    std::uint64_t old = 0;
    p->chatColors.Get(type, old);
    // Bits are added, not replaced: a stored 0x5 with the argument 0x2 becomes 0x7. The 64-bit
    // argument fills slots 3 and 4.
    return ReturnBool(c, p->chatColors.Set(type, old | InterpArgBits64(c, 3)));
}

NativeStatus ClearColorBits(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 4);
    if (p == nullptr) return NativeStatus::Error;
    const std::uint32_t type = InterpArgWord(c, 2);
    std::uint64_t old = 0;
    // A type without an entry has no bits to clear, so this succeeds without creating one.
    if (!p->chatColors.Get(type, old)) return ReturnBool(c, true);
    // A stored 0x7 with the argument 0x2 becomes 0x5. When the last bit goes, the entry is stored
    // as 0 rather than removed.
    return ReturnBool(c, p->chatColors.Set(type, old & ~InterpArgBits64(c, 3)));
}

// Replaces the whole value for a text type, where OrColorBits and ClearColorBits change single
// bits of a colour entry.
template <bool kFonts> NativeStatus StoreChat(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 4);
    if (p == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Table<kFonts>(*p).Set(InterpArgWord(c, 2), InterpArgBits64(c, 3)));
}

template <bool kFonts> NativeStatus ReadChat(InterpCallContext* c)
{
    GameplayOptionsProfile* p = Profile(c, 2);
    if (p == nullptr) return NativeStatus::Error;
    // The default is what a type without an entry reads as: kDefaultFont for fonts, 0 for colours.
    // A script therefore cannot tell a missing colour from a stored 0.
    std::uint64_t v = kFonts ? GameplayOptionsProfile::kDefaultFont : 0;
    Table<kFonts>(*p).Get(InterpArgWord(c, 2), v);
    return ReturnFromNative(c, v, InterpTag::Int64);
}

// --- Profile files ---------------------------------------------------------------------------

NativeStatus ExportProfile(InterpCallContext* c)
{
    // The receiver just has to be a valid profile; the one written to the file is the profile in
    // slot 3, which may be another object.
    GameplayOptionsProfile* receiver = Profile(c, 4);
    const PropertyCollection* options = receiver != nullptr ? CollectionArg(c, 2) : nullptr;
    const auto* profile = options != nullptr ? ResolveArgumentHandleAs<GameplayOptionsProfile>(c, 3, kProfileType) : nullptr;
    const RefWString* name = profile != nullptr ? interp_natives::ResolveStringArg(c, 4) : nullptr;
    if (name == nullptr) return NativeStatus::Error;
    std::string path;
    // No installed XML object or an unacceptable name gives false, not Error, and no export is
    // attempted.
    if (g_xml == nullptr || !ResolveOptionsProfilePath(name->GetView(), path)) return ReturnBool(c, false);
    return ReturnBool(c, g_xml->ExportOptionsToXML(*options, *profile, path));
}

NativeStatus ImportProfile(InterpCallContext* c)
{
    // Slots 2 to 5 are the options, the profile, the file name and the alias map; slots 6 and 7
    // hold two further handles. As in ExportProfile, the receiver is checked but not used.
    GameplayOptionsProfile* receiver = Profile(c, 7);
    PropertyCollection* options = receiver != nullptr ? CollectionArg(c, 2) : nullptr;
    auto* profile = options != nullptr ? ResolveArgumentHandleAs<GameplayOptionsProfile>(c, 3, kProfileType) : nullptr;
    const RefWString* name = profile != nullptr ? interp_natives::ResolveStringArg(c, 4) : nullptr;
    InterpHashMap11* map = name != nullptr ? MapArg(c, 5) : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    std::string path;
    if (g_xml == nullptr || !ResolveOptionsProfilePath(name->GetView(), path)) return ReturnBool(c, false);
    // The importer works on this native table, not on the script's map. It is seeded from the map,
    // so the importer sees the aliases the script already had.
    GameplayOptionsProfile::AliasTable aliases;
    AliasesFromMap(*map, aliases);
    // These two handles are passed on without a type check or null test here. The object from
    // GameplayOptionsXmlFiles ignores both.
    const bool ok = g_xml->ImportOptionsFromXML(path, *options, *profile, aliases, ResolveArgumentHandle(c, 6),
                                                ResolveArgumentHandle(c, 7));
    // The map is rewritten whether or not the import succeeded. It then holds new string objects,
    // and entries that were not pairs of strings are gone.
    AliasesToMap(aliases, *map);
    return ReturnBool(c, ok);
}

// --- Entity properties ----------------------------------------------------------------------

// entity, property id, value: the entity's value of the property, or its class default, into
// the value; false when the entity has neither (or the handle names no entity).
NativeStatus InqEntityProperty(InterpCallContext* c)
{
    // The receiver serves as a check alone; the entity comes from slot 2 and the answer is written
    // into the value object in slot 4.
    GameplayOptionsProfile* receiver = Profile(c, 4);
    PropertyValue* value = receiver != nullptr ? PropertyValueArg(c, 4) : nullptr;
    if (value == nullptr) return NativeStatus::Error;
    // An entity that does not resolve is not an Error here; the lookup is still called and its
    // answer becomes the result.
    auto* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2));
    return ReturnBool(c, EntityProperties::InqWithClassFallback(entity, InterpArgWord(c, 3), *value));
}

// entity, value: asks the entity's script host to change the property the value carries.
NativeStatus RequestEntityProperty(InterpCallContext* c)
{
    GameplayOptionsProfile* receiver = Profile(c, 3);
    // The value names the property as well as its new content, so no separate property id is read.
    const PropertyValue* value = receiver != nullptr ? PropertyValueArg(c, 3) : nullptr;
    if (value == nullptr) return NativeStatus::Error;
    auto* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2));
    return ReturnBool(c, RequestEntityPropertyChange(entity, *value));
}

// --- Class 454 -------------------------------------------------------------------------------

Shortcut* Slot(InterpCallContext* c, std::uint32_t slots = 1) { return Self<Shortcut, kShortcutType>(c, slots); }

NativeStatus ShortcutText(InterpCallContext* c)
{
    Shortcut* s = Slot(c);
    return s != nullptr ? interp_natives::ReturnNewString(c, s->text) : NativeStatus::Error;
}

NativeStatus ShortcutDescribe(InterpCallContext* c)
{
    Shortcut* s = Slot(c);
    return s != nullptr ? interp_natives::ReturnNewString(c, s->Describe()) : NativeStatus::Error;
}

NativeStatus ShortcutEmpty(InterpCallContext* c)
{
    Shortcut* s = Slot(c);
    return s != nullptr ? ReturnBool(c, s->IsEmpty()) : NativeStatus::Error;
}

NativeStatus ShortcutType(InterpCallContext* c)
{
    Shortcut* s = Slot(c);
    return s != nullptr ? ReturnInt(c, static_cast<std::int32_t>(s->type)) : NativeStatus::Error;
}

// The member pointer is a template argument, so each word field gets its own handler with the
// plain signature a NativeRow needs. The rows use it for type, dataId and word.
template <std::uint32_t Shortcut::*kField> NativeStatus SetShortcutWord(InterpCallContext* c)
{
    Shortcut* s = Slot(c, 2);
    if (s == nullptr) return NativeStatus::Error;
    s->*kField = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

NativeStatus SetShortcutId(InterpCallContext* c)
{
    // The 64-bit id takes slots 2 and 3, hence three slots rather than two.
    Shortcut* s = Slot(c, 3);
    if (s == nullptr) return NativeStatus::Error;
    s->id = ArgId(c, 2);
    return ReturnFromNative(c);
}

NativeStatus SetShortcutText(InterpCallContext* c)
{
    Shortcut* s = Slot(c, 2);
    const RefWString* text = s != nullptr ? interp_natives::ResolveStringArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    s->text = *text;
    return ReturnFromNative(c);
}

// The high half of an id is the class number: 0x019F is 415, the profile, and 0x01C6 is 454, the
// shortcut. A handler's receiver type must match that half. Rows are handed over one by one and
// are not in id order.
constexpr NativeRow kRows[] = {
    {0x019F0001, &AddAlias},
    {0x019F0002, &GetAlias},
    {0x019F0003, &SetAliases},
    {0x019F0004, &GetAliases},
    {0x019F0005, &ClearAliases},
    {0x019F0006, &CopyAliases},
    {0x019F0007, &DescribeAliases},
    {0x019F0008, &PutSlot},
    {0x019F0009, &TakeSlot},
    {0x019F000A, &FindEmptySlot},
    {0x019F000B, &SetBar},
    {0x019F000C, &GetBar},
    {0x019F000D, &ResetBars},
    {0x019F000E, &ResizeBars},
    {0x019F000F, &FirstBarSize},
    {0x019F0012, &SetLayout},
    {0x019F0013, &GetLayout},
    {0x019F001C, &LayoutCopy},
    {0x019F0014, &OrColorBits},
    {0x019F0015, &ClearColorBits},
    {0x019F0016, &StoreChat<false>},
    {0x019F0017, &ReadChat<false>},
    {0x019F0018, &StoreChat<true>},
    {0x019F0019, &ReadChat<true>},
    {0x019F001A, &ChatTables<true>},
    {0x019F001B, &ChatTables<false>},
    {0x019F001D, &InqEntityProperty},
    {0x019F001E, &RequestEntityProperty},
    {0x019F0025, &ExportProfile},
    {0x019F0026, &ImportProfile},
    {0x019F002A, &ReplaceByDataId},
    {0x01C60001, &ShortcutType},
    {0x01C6000B, &ShortcutEmpty},
    {0x01C60004, &ShortcutText},
    {0x01C60006, &SetShortcutWord<&Shortcut::type>},
    {0x01C60007, &SetShortcutId},
    {0x01C60008, &SetShortcutWord<&Shortcut::dataId>},
    {0x01C60009, &SetShortcutText},
    {0x01C6000A, &SetShortcutWord<&Shortcut::word>},
    {0x01C6000C, &ShortcutDescribe},
};

} // namespace gameplay_options_natives

// Ownership stays with the caller, so the object must outlive its use by the natives. Passing null
// switches export and import off.
void SetGameplayOptionsXml(GameplayOptionsXml* xml) noexcept
{
    gameplay_options_natives::g_xml = xml;
}

GameplayOptionsXml* GetGameplayOptionsXml() noexcept
{
    return gameplay_options_natives::g_xml;
}

// The implementation that works on real files. Calling this does not install it; the result has to
// be given to SetGameplayOptionsXml.
GameplayOptionsXml& GameplayOptionsXmlFiles() noexcept
{
    class Files final : public GameplayOptionsXml {
    public:
        bool ExportOptionsToXML(const PropertyCollection& options, const GameplayOptionsProfile& profile,
                                const std::string& path) override
        {
            return gameplay_options_xml::ExportOptionsToXML(options, profile, path);
        }
        // Of the profile, just the layout is handed on. Imported aliases come back through
        // `aliases`, which ImportProfile copies to the script's map, so the profile's own alias
        // table is not changed here.
        bool ImportOptionsFromXML(const std::string& path, PropertyCollection& options, GameplayOptionsProfile& profile,
                                  GameplayOptionsProfile::AliasTable& aliases, void*, void*) override
        {
            return gameplay_options_xml::ImportOptionsFromXML(path, options, profile.layout, aliases);
        }
    };
    // Built on the first call and kept until the program ends, so a stored pointer to it stays
    // valid for the natives.
    static Files files;
    return files;
}

bool ResolveOptionsProfilePath(std::u16string_view name, std::string& out)
{
    // The name must be a bare file name. Any separator or colon is refused, and so is ".."
    // anywhere, which also rules out a name such as "a..b". On refusal `out` is not written.
    if (name.empty() || name.find(u"..") != std::u16string_view::npos ||
        name.find_first_of(u"/\\:") != std::u16string_view::npos)
        return false;
    out = GetUserDataFolder() + "/" + platform::ToOsPath(name);
    return true;
}

std::span<const interp_natives::NativeRow> GameplayOptionsNativeRows()
{
    // The span refers to a constant array with static storage, so callers may keep it.
    return gameplay_options_natives::kRows;
}
