// Notice natives: the script natives through which game scripts raise game notices.
//
// Each notice native takes its notice's arguments from the script's value stack, calls the
// notice's one fire function and answers the script whether any listener ran (0 or 1, tag 2).
// The handlers are generated from the notice table (tools/idtables, kind noticenatives) as
// instances of NoticeNative below; the two natives that build their arguments themselves are
// written by hand. RegisterGameNoticeNatives (NoticeNativeRegistration.h) contributes all of them
// to the game native table.
//
// Guarantees of every notice native:
//   - a call that passed fewer argument slots than the native reads fails with status 3;
//   - object arguments are resolved in slot order; the first that does not resolve (handle -1,
//     a free entry, a handle beyond the table, an entry without payload) fails the call with
//     status 3 before any listener runs. An object-or-none argument never fails: it passes null;
//   - the source of a notice to a source must be an entity's script object (the typed resolve);
//     any other object fails the call with status 3; so does an effect notice's record that is
//     not an effect record;
//   - on status 3 nothing has changed: stack top, frame base, resume position and frame record
//     are as the call left them;
//   - a bool argument is passed on as 0 or 1, whatever non-zero word the script passed;
//   - nothing is allocated by the native itself.
// Main thread only, like the interpreter and the notice system.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/object/Interface.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/notice/NoticeArguments.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/plain/ScriptEffectRecord.h"
#include "game/client/records/social/HousePermissions.h"

// How a notice native reads one argument.
enum class NoticeArgKind : std::uint8_t {
    Int,                    // one slot, signed 32-bit
    Bool,                   // one slot, non-zero is true
    Float,                  // one slot, the word's bits
    Double,                 // two slots: high half in the first, low half in the next
    Id64,                   // two slots, as Double
    Object,                 // one slot, a handle that must resolve
    ObjectOrNone,           // one slot, a handle; null when it does not resolve
    Source,                 // one slot, a handle that must name an entity's script object
    EffectRecord,           // one slot, a handle that must name an effect record (value type 4063)
    PropertyValueObject,    // one slot, a handle that must name a property value (value type 39)
    StringInfoObject,       // one slot, a handle that must name a text (value type 199)
    HousePermissionsObject, // one slot, a handle that must name a house's permissions (value type 1980)
    UntypedRecord,          // one slot, a record no script value type gives the form of: passes as null
    InfoBlockObject,        // one slot, a handle that must name an info block (value type 458)
    InfoBlockKeyObject,     // one slot, a handle that must name an info block's key (value type 459)
    CollectionObject,       // one slot, a handle that must name a property collection (value type 166)
    NamedLocationObject,    // one slot, a handle that must name a named location (value type 300)
    QueryResultObject,      // one slot, a handle that must name a script query result (value type 301)
    ContactRecordObject,    // one slot, a handle that must name a player's record (value type 414 or 433)
    EntityPointObject,      // one slot, a handle that must name an entity's vital point (value type 386)
    ScriptTextObject,       // one slot, a handle that must name a script's own text (value type 225)
};

// The script value types of a property value and of a property collection.
inline constexpr std::uint32_t kNoticePropertyValueType = 39, kNoticePropertyCollectionType = 166;
// The script value types of an info block and of the key that says which list and slot it is for.
inline constexpr std::uint32_t kNoticeInfoBlockType = 458, kNoticeInfoBlockKeyType = 459;
// The script value types of a group member's entry and of the group query's result that lists them.
inline constexpr std::uint32_t kNoticeNamedLocationType = 300, kNoticeQueryResultType = 301;
// The two script value types of a player's record (one class serves both) and that of a vital point.
inline constexpr std::array<std::uint32_t, 2> kNoticeContactRecordTypes = {414, 433};
inline constexpr std::uint32_t kNoticeEntityPointType = 386;

class GameInfoBlock;
class ScriptRecord459;
class NamedLocation;
class ScriptQueryResult;
class PlayerPropertyRecord;
struct ScriptEntityPoint;

namespace notice_native_detail {

template <NoticeArgKind K> struct Arg;

// A number read from its slot(s) as it is.
template <class T, std::uint32_t Slots, T (*ReadSlots)(InterpCallContext*, std::uint32_t) noexcept> struct NumberArg {
    using Type = T;
    static constexpr std::uint32_t kSlots = Slots;
    static bool Read(InterpCallContext* c, std::uint32_t slot, Type& out) noexcept
    {
        out = ReadSlots(c, slot);
        return true;
    }
};

// A handle resolved to its object; a required object that does not resolve fails the call.
template <class T, void* (*Resolve)(InterpCallContext*, std::uint32_t) noexcept, bool Required> struct HandleArg {
    using Type = T;
    static constexpr std::uint32_t kSlots = 1;
    static bool Read(InterpCallContext* c, std::uint32_t slot, Type& out) noexcept
    {
        out = static_cast<T>(Resolve(c, slot));
        return !Required || out != nullptr;
    }
};

template <> struct Arg<NoticeArgKind::Int> : NumberArg<std::int32_t, 1, &InterpArgInt> {
};
template <> struct Arg<NoticeArgKind::Bool> : NumberArg<bool, 1, &InterpArgBool> {
};
template <> struct Arg<NoticeArgKind::Float> : NumberArg<float, 1, &InterpArgFloat> {
};
template <> struct Arg<NoticeArgKind::Double> : NumberArg<double, 2, &InterpArgDouble> {
};
template <> struct Arg<NoticeArgKind::Id64> : NumberArg<std::uint64_t, 2, &InterpArgBits64> {
};
template <> struct Arg<NoticeArgKind::Object> : HandleArg<NoticeObject*, &ResolveArgumentHandle, true> {
};
template <> struct Arg<NoticeArgKind::ObjectOrNone> : HandleArg<NoticeObject*, &ResolveArgumentHandle, false> {
};
template <> struct Arg<NoticeArgKind::Source> : HandleArg<Entity*, &ResolveArgumentEntity, true> {
};
// The effect notices' listeners read their object as the effect record: nothing else passes.
inline void* ResolveEffectRecordHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<ScriptEffectRecord>(c, slot, kScriptEffectRecordType);
}
template <> struct Arg<NoticeArgKind::EffectRecord> : HandleArg<NoticeObject*, &ResolveEffectRecordHandle, true> {
};
// Listeners of a property-value argument read their object as a PropertyValue: nothing else passes.
inline void* ResolvePropertyValueHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<PropertyValue>(c, slot, kNoticePropertyValueType);
}
template <>
struct Arg<NoticeArgKind::PropertyValueObject> : HandleArg<NoticeObject*, &ResolvePropertyValueHandle, true> {
};
// Listeners of a text argument read their object as a StringInfo: nothing else passes.
inline void* ResolveStringInfoHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<StringInfo>(c, slot, interp_natives::kStringInfoType);
}
template <> struct Arg<NoticeArgKind::StringInfoObject> : HandleArg<NoticeObject*, &ResolveStringInfoHandle, true> {
};
// Listeners of a script text argument read their object as the script's text (InterpString):
// nothing else passes, so a listener never takes another object for a text.
inline void* ResolveScriptTextHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<InterpString>(c, slot, interp_natives::kStringType);
}
template <> struct Arg<NoticeArgKind::ScriptTextObject> : HandleArg<NoticeObject*, &ResolveScriptTextHandle, true> {
};
// Listeners of a roster argument read their object as a house's permissions: nothing else passes.
inline void* ResolveHousePermissionsHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<HousePermissions>(c, slot, HousePermissions::kScriptType);
}
template <>
struct Arg<NoticeArgKind::HousePermissionsObject> : HandleArg<NoticeObject*, &ResolveHousePermissionsHandle, true> {
};
// Listeners of an info-block argument read their object as the block, and those of its key as
// the key record: nothing else passes.
inline void* ResolveInfoBlockHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<GameInfoBlock>(c, slot, kNoticeInfoBlockType);
}
template <> struct Arg<NoticeArgKind::InfoBlockObject> : HandleArg<NoticeObject*, &ResolveInfoBlockHandle, true> {
};
inline void* ResolveInfoBlockKeyHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<ScriptRecord459>(c, slot, kNoticeInfoBlockKeyType);
}
template <> struct Arg<NoticeArgKind::InfoBlockKeyObject> : HandleArg<NoticeObject*, &ResolveInfoBlockKeyHandle, true> {
};
// Listeners of a property-collection argument read their object as the collection: nothing else passes.
inline void* ResolvePropertyCollectionHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<PropertyCollection>(c, slot, kNoticePropertyCollectionType);
}
template <>
struct Arg<NoticeArgKind::CollectionObject> : HandleArg<NoticeObject*, &ResolvePropertyCollectionHandle, true> {
};
// The group notices' listeners read a member's entry as a NamedLocation and the group as the
// query's ScriptQueryResult: nothing else passes.
inline void* ResolveNamedLocationHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<NamedLocation>(c, slot, kNoticeNamedLocationType);
}
template <>
struct Arg<NoticeArgKind::NamedLocationObject> : HandleArg<NoticeObject*, &ResolveNamedLocationHandle, true> {
};
inline void* ResolveQueryResultHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<ScriptQueryResult>(c, slot, kNoticeQueryResultType);
}
template <>
struct Arg<NoticeArgKind::QueryResultObject> : HandleArg<NoticeObject*, &ResolveQueryResultHandle, true> {
};
// The chat window reads the contact notices' record as a player's record, and the vitals'
// listeners read their point as the vital's ScriptEntityPoint: nothing else passes.
inline void* ResolveContactRecordHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<PlayerPropertyRecord>(c, slot, std::span<const std::uint32_t>(kNoticeContactRecordTypes));
}
template <>
struct Arg<NoticeArgKind::ContactRecordObject> : HandleArg<NoticeObject*, &ResolveContactRecordHandle, true> {
};
inline void* ResolveEntityPointHandle(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<ScriptEntityPoint>(c, slot, kNoticeEntityPointType);
}
template <>
struct Arg<NoticeArgKind::EntityPointObject> : HandleArg<NoticeObject*, &ResolveEntityPointHandle, true> {
};
// A listener of such an argument reads it as its own C++ record, and no value type of a script
// object says it is one: a script's object would be misread, so the listener hears none and
// takes the notice without its record.
inline void* ResolveNoObject(InterpCallContext*, std::uint32_t) noexcept { return nullptr; }
template <> struct Arg<NoticeArgKind::UntypedRecord> : HandleArg<NoticeObject*, &ResolveNoObject, false> {
};

// The first slot of every argument: slots count from 1 and a two-slot argument takes two.
template <NoticeArgKind... K> constexpr std::array<std::uint32_t, sizeof...(K)> FirstSlots()
{
    std::array<std::uint32_t, sizeof...(K)> slots{};
    constexpr std::uint32_t widths[] = {Arg<K>::kSlots..., 0};
    std::uint32_t next = 1;
    for (std::size_t i = 0; i < sizeof...(K); ++i) {
        slots[i] = next;
        next += widths[i];
    }
    return slots;
}

template <auto Fire, NoticeArgKind... K> struct Native {
    static_assert(std::is_same_v<decltype(Fire), bool (*)(typename Arg<K>::Type...)>,
                  "the argument kinds do not match the fire function's parameters");
    static constexpr std::uint32_t kSlots = (0u + ... + Arg<K>::kSlots);
    static constexpr std::array<std::uint32_t, sizeof...(K)> kFirstSlots = FirstSlots<K...>();

    template <std::size_t... I> static NativeStatus Run(InterpCallContext* c, std::index_sequence<I...>)
    {
        std::tuple<typename Arg<K>::Type...> args{};
        // The fold stops at the first argument that does not resolve.
        if (!(true && ... && Arg<K>::Read(c, kFirstSlots[I], std::get<I>(args)))) {
            return NativeStatus::Error;
        }
        return ReturnBool(c, Fire(std::get<I>(args)...));
    }
};

} // namespace notice_native_detail

// The notice native of the fire function `Fire`, whose parameters are read as kinds K.
template <auto Fire, NoticeArgKind... K> NativeStatus NoticeNative(InterpCallContext* context)
{
    using N = notice_native_detail::Native<Fire, K...>;
    if (!InterpHasArgumentSlots(context, N::kSlots)) {
        return NativeStatus::Error;
    }
    return N::Run(context, std::make_index_sequence<sizeof...(K)>{});
}

struct NoticeNativeRow {
    NativeId id;
    NativeHandler handler;
    std::uint32_t eventId; // the notice it raises
    const char* arguments; // its kinds in slot order, e.g. "source,int,double" (what scripts pass)
};

// The generated notice natives, by id; the ids the notice table leaves to hand-written natives
// (those that store no result); and the hand-written rows whose arguments hold no container
// (those that do are NoticeContainerNatives; NoticeNativeRegistration puts all of them together).
std::span<const NoticeNativeRow> GameGeneratedNoticeNatives();
std::span<const NativeId> GameHandWrittenNoticeNatives();
std::span<const NoticeNativeRow> GamePlainNoticeNativeRows();

// A reference-counted number that a notice hands its listeners as an object argument; a
// listener that keeps it takes a reference. Like every object a notice hands over, it is a
// COM-like object, so a listener can ask what it is before it uses it (this one answers the
// base id only: it is no callback).
class NoticeNumberObject final : public IUnknown {
public:
    explicit NoticeNumberObject(std::int32_t value) noexcept : m_value(value) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;
    std::int32_t GetValue() const noexcept { return m_value; }
    std::uint32_t GetRefCount() const noexcept { return m_references.load(std::memory_order_relaxed); }

private:
    ~NoticeNumberObject() override = default;
    std::atomic<std::uint32_t> m_references{1};
    std::int32_t m_value;
};

