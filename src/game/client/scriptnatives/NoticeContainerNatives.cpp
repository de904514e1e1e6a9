/*
 * Turns script calls that pass containers into notices. Each handler is an instance of
 * ContainerNoticeNative, given a fire function and a list of argument readers in slot order. A
 * call first checks the slot count; then Run reads the arguments into a tuple of locals, converts
 * the containers and fires, and the bool that comes back becomes the script's result. The readers
 * keep no state of their own: what a call holds lives in Run's tuple. The table at the end binds
 * each handler to its native id and notice id.
 */
#include "game/client/scriptnatives/NoticeContainerNatives.h"

#include <array>
#include <tuple>
#include <utility>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/container/List.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/encounter/EncounterSelection.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/records/social/SocialListRecords.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptglue/ContainerMarshalling.h"

namespace notice_container_detail {

// How the native reads one argument: its slots, where it keeps what it read for the call, and
// the value it hands the fire function.
struct W {
    // FirstSlots adds these widths up to place the arguments that follow, so kSlots must equal the
    // number of slots Read takes.
    static constexpr std::uint32_t kSlots = 1;
    using Local = std::uint32_t;
    static bool Read(InterpCallContext* c, std::uint32_t slot, Local& out) noexcept
    {
        // Any word is acceptable here, so Read returns true only to fit the fold in Run.
        out = InterpArgWord(c, slot);
        return true;
    }
    static Local Pass(Local& value) noexcept { return value; }
};

// Differs from W in its Local: the fire function gets a real bool, not the raw word.
struct F {
    static constexpr std::uint32_t kSlots = 1;
    using Local = bool;
    static bool Read(InterpCallContext* c, std::uint32_t slot, Local& out) noexcept
    {
        out = InterpArgBool(c, slot);
        return true;
    }
    static Local Pass(Local& value) noexcept { return value; }
};

// A 64-bit value: the high word in the first slot, the low word in the next.
struct L {
    // Two slots push later arguments back by one more: in "L, W" the word is read from slot 3, not
    // slot 2.
    static constexpr std::uint32_t kSlots = 2;
    using Local = std::uint64_t;
    static bool Read(InterpCallContext* c, std::uint32_t slot, Local& out) noexcept
    {
        out = InterpArgBits64(c, slot);
        return true;
    }
    static Local Pass(Local& value) noexcept { return value; }
};

// An object handed on as its payload; a handle that names none fails the call.
struct O {
    // Checks only that the handle resolves, not what kind of object it names. The payload stays a
    // void* until FireOf casts it to the parameter's type.
    static constexpr std::uint32_t kSlots = 1;
    using Local = void*;
    static bool Read(InterpCallContext* c, std::uint32_t slot, Local& out) noexcept
    {
        out = ResolveArgumentHandle(c, slot);
        // Null is the failure signal: it stops the fold in Run, and the native returns Error
        // without firing.
        return out != nullptr;
    }
    static Local Pass(Local& value) noexcept { return value; }
};

// The source of a notice to a source: an entity's script object.
struct S {
    static constexpr std::uint32_t kSlots = 1;
    using Local = Entity*;
    static bool Read(InterpCallContext* c, std::uint32_t slot, Local& out) noexcept
    {
        // The cast from void* checks nothing at run time; it relies on ResolveArgumentEntity
        // yielding an entity or null.
        out = static_cast<Entity*>(ResolveArgumentEntity(c, slot));
        return out != nullptr;
    }
    static Local Pass(Local& value) noexcept { return value; }
};

// A script container of ScriptType converted into a local native container for the call. A
// handle that is not a live container of that type fails the call. The fire function receives
// the local container's address; its listeners read it as that container.
template <class Script, std::uint32_t ScriptType, class Native, bool (*Convert)(const Script&, Native&)>
struct Container {
    static constexpr std::uint32_t kSlots = 1;
    // source only points at the script's container, while native is owned by this local and stays
    // default-constructed until Pass fills it.
    struct Local {
        const Script* source = nullptr;
        Native native;
    };
    // Looks the container up but leaves it unconverted, so a bad handle in a later argument costs
    // no conversion work.
    static bool Read(InterpCallContext* c, std::uint32_t slot, Local& out) noexcept
    {
        out.source = ResolveArgumentHandleAs<const Script>(c, slot, ScriptType);
        return out.source != nullptr;
    }
    // Needs a Read that succeeded, because it dereferences source. The address it returns points
    // into Run's tuple and dangles once Run has returned.
    static void* Pass(Local& value)
    {
        Convert(*value.source, value.native);
        return &value.native;
    }
};

template <class E> using NativeMap = HashTable<HashMapNode<std::uint32_t, E>>;

// Arrays (176) and lists (182) of handles to records of value type T, maps (35) of 32-bit keys
// to handles of type T.
template <class E, std::uint32_t T>
using ArrayOf = Container<HandleBuffer, 176, Buffer<E>, &MarshalFromHandles<E, T, HandleBuffer, Buffer<E>>>;
// Two type numbers are at work: for L393, Read tests the handle against 182, the list's own type,
// and 393 goes to MarshalFromHandles as the type of the elements.
template <class E, std::uint32_t T>
using ListOf = Container<InterpHandleList, 182, List<E>, &MarshalFromHandles<E, T, InterpHandleList, List<E>>>;
template <class E, std::uint32_t T>
using MapOf = Container<InterpHashMap35, 35, NativeMap<E>, &MarshalFromHandles<E, T, InterpHashMap35, NativeMap<E>>>;
// Maps (117) of 64-bit keys to handles of type T.
template <class E> using IdMap = HashTable<HashMapNode<std::uint64_t, E>>;
// The number in an alias built on ArrayOf, ListOf or MapOf is the element type, but M117 carries
// the container's type, like A17, L25 and M11; its elements have type 199.
template <class E, std::uint32_t T>
using IdMapOf = Container<InterpHashMap117, 117, IdMap<E>, &MarshalFromHandles<E, T, InterpHashMap117, IdMap<E>>>;

// Plain values: arrays of words (17), lists of words (25), maps of words to words (11), of
// words to 64-bit values (23) and of 64-bit keys to words (97).
using A17 = Container<WordBuffer, 17, Buffer<std::uint32_t>, &MarshalCopy<WordBuffer, Buffer<std::uint32_t>>>;
using L25 = Container<InterpWordList, 25, List<std::uint32_t>, &MarshalCopy<InterpWordList, List<std::uint32_t>>>;
using M11 = Container<InterpHashMap11, 11, WordMap, &MarshalCopy<InterpHashMap11, WordMap>>;
using M23 = Container<InterpHashMap23, 23, WordKeyIdMap, &MarshalCopy<InterpHashMap23, WordKeyIdMap>>;
using M97 = Container<InterpHashMap97, 97, IdKeyWordMap, &MarshalCopy<InterpHashMap97, IdKeyWordMap>>;

using A39 = ArrayOf<PropertyValue, 39>;
using A199 = ArrayOf<StringInfo, 199>;
using A388 = ArrayOf<ScriptTextEntry, 388>;
using A455 = ArrayOf<ScriptRecord455, 455>;
using A457 = ArrayOf<GameInfoEntry, 457>;
using A2160 = ArrayOf<IdWordsRecord, 2160>;
using A2745 = ArrayOf<EncounterSelection, 2745>;
using L393 = ListOf<AuctionListing, 393>;
using L406 = ListOf<NamedIdRecord, 406>;
using L435 = ListOf<PlayerListEntry, 435>;
using L437 = ListOf<MailMessage, 437>;
using L439 = ListOf<MemberData, 439>;
using L2397 = ListOf<LinkedObjectRecord, 2397>;
using L2567 = ListOf<ItemSlotRecord, 2567>;
using M39 = MapOf<PropertyValue, 39>;
using M166 = MapOf<PropertyCollection, 166>;
using M199 = MapOf<StringInfo, 199>;
// The members of a choice (notice 0x10000456): their InstanceIDs to their texts.
using M117 = IdMapOf<StringInfo, 199>;

// Recovers the parameter list from a fire function's type. Only the bool-returning function
// pointer form is defined, so any other type fails to compile.
template <class Fire> struct FireOf;
template <class... P> struct FireOf<bool (*)(P...)> {
    template <class... V> static bool Call(bool (*fire)(P...), V&&... values)
    {
        // P and V expand together, so a reader list of the wrong length does not compile. The cast
        // from void* fits any object pointer type, however, so the compiler cannot tell one
        // container or record type from another: the reader list itself has to name what the
        // listeners expect.
        return fire(static_cast<P>(std::forward<V>(values))...);
    }
};

// Gives each argument its first slot, counting from 1. For "L, L, A2160, F" the widths 2, 2, 1, 1
// give slots 1, 3, 5 and 6.
template <class... A> constexpr std::array<std::uint32_t, sizeof...(A)> FirstSlots()
{
    std::array<std::uint32_t, sizeof...(A)> slots{};
    // The trailing 0 keeps the array from having no elements when A is empty; the loop never
    // reaches it.
    constexpr std::uint32_t widths[] = {A::kSlots..., 0};
    std::uint32_t next = 1;
    for (std::size_t i = 0; i < sizeof...(A); ++i) {
        slots[i] = next;
        next += widths[i];
    }
    return slots;
}

// Every argument is read (and every handle checked) before any container is converted or the
// notice fires; the local containers live until the call returns.
template <auto Fire, class... A, std::size_t... I> NativeStatus Run(InterpCallContext* c, std::index_sequence<I...>)
{
    static constexpr std::array<std::uint32_t, sizeof...(A)> kFirst = FirstSlots<A...>();
    std::tuple<typename A::Local...> locals{};
    // The fold runs left to right and stops at the first Read that fails. With "S, L439", a source
    // that does not resolve means the list handle is never looked up.
    if (!(true && ... && A::Read(c, kFirst[I], std::get<I>(locals)))) return NativeStatus::Error;
    // C++ leaves the order of the Pass calls open, so they must not depend on one another; each
    // touches only its own tuple element. The containers outlive the fire call because the tuple
    // owns them.
    return ReturnBool(c, FireOf<decltype(Fire)>::Call(Fire, A::Pass(std::get<I>(locals))...));
}

template <auto Fire, class... A> NativeStatus ContainerNoticeNative(InterpCallContext* context)
{
    // Run does not test the slot count, so this check has to come first. "L, M23, M199" needs 2 +
    // 1 + 1 = 4 slots; the leading 0u gives an empty list a sum of 0.
    if (!InterpHasArgumentSlots(context, (0u + ... + A::kSlots))) return NativeStatus::Error;
    return Run<Fire, A...>(context, std::make_index_sequence<sizeof...(A)>{});
}

// The handler's name spells its row id, here 0x012E0001, and the number in the fire function's
// name is the row's eventId, 0x1000014A. The other handlers follow the same pattern, so a change
// to one means a change to its row.
NativeStatus ScriptNative_012E_0001(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game16::SendNoticeToSource_1000014A, S, A388, A388, A388>(context);
}

NativeStatus ScriptNative_0133_0006(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game23::SendNotice_100000A9, L393, W, W, W>(context);
}

NativeStatus ScriptNative_0133_0007(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game23::SendNotice_10000178, L393, W>(context);
}

// Takes the same arguments as ScriptNative_0133_0007 and differs only in the notice it fires.
NativeStatus ScriptNative_0133_0008(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game23::SendNotice_10000095, L393, W>(context);
}

// Each M11 fills a map of its own, so the listeners get two separate copies even if the script
// passes the same map twice.
NativeStatus ScriptNative_013B_0001(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game38::SendNoticeToSource_100000A1, S, M11, M11>(context);
}

NativeStatus ScriptNative_013C_0001(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game39::SendNotice_10000145, O, L406>(context);
}

// Fourteen arguments in fifteen slots, as the leading L takes two: the word is in slot 3, the
// arrays in 6 and 7, the map in 15. An object that fails to resolve in slot 14 still stops the
// call before either array is converted.
NativeStatus ScriptNative_013E_0007(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game44::SendNotice_100000FB, L, W, O, O, A39, A457, O, O, W, W, W, O, O, M199>(
        context);
}

NativeStatus ScriptNative_013E_0009(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game44::SendNotice_100002F2, L, L2397>(context);
}

// All three objects are required; one handle that does not resolve fails the call, since O has no
// way to pass null.
NativeStatus ScriptNative_013F_0015(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game03::SendNoticeToSource_10000289, S, O, O, O, L435>(context);
}

NativeStatus ScriptNative_0143_001C(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game51::SendNotice_10000268, M39>(context);
}

// The array holds plain words, so its elements are copied and no handle inside it is resolved.
NativeStatus ScriptNative_0144_000E(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game05::SendNotice_100004D8, W, W, A17>(context);
}

NativeStatus ScriptNative_0146_0009(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game55::SendNotice_10000033, L25, L25, W, W, O, F>(context);
}

NativeStatus ScriptNative_0146_000C(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game55::SendNotice_10000216, L25, W, W, O>(context);
}

NativeStatus ScriptNative_0148_0007(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game59::SendNotice_10000192, L437>(context);
}

// First slots are 1, 3 and 4. The first map is copied value by value, while the second goes
// through MarshalFromHandles to turn its handles into StringInfo records.
NativeStatus ScriptNative_0153_0002(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game74::SendNotice_1000018D, L, M23, M199>(context);
}

NativeStatus ScriptNative_0157_0003(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game10::SendNoticeToSource_1000010D, S, L439>(context);
}

NativeStatus ScriptNative_0157_000C(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game10::SendNotice_1000022A, M11>(context);
}

NativeStatus ScriptNative_015E_0007(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game13::SendNoticeToSource_10000172, S, W, A455>(context);
}

// Three separate buffers are filled, one for each slot, and handed over in slot order.
NativeStatus ScriptNative_0742_0001(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game105::SendNotice_10000232, A17, A17, A17>(context);
}

NativeStatus ScriptNative_0866_000A(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game52::SendNotice_100002C8, L, A2160>(context);
}

NativeStatus ScriptNative_0866_0012(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game52::SendNotice_100002EE, L, M11, M11>(context);
}

NativeStatus ScriptNative_0866_0014(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game52::SendNotice_100002F0, M11, W>(context);
}

// The second 64-bit value starts at slot 3, which puts the array in slot 5 and the bool in slot 6:
// six slots for four arguments.
NativeStatus ScriptNative_0866_0018(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game52::SendNotice_100002FE, L, L, A2160, F>(context);
}

NativeStatus ScriptNative_0866_001C(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game52::SendNotice_100003DA, W, M11>(context);
}

NativeStatus ScriptNative_0866_001F(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game52::SendNotice_100003E3, M11, M11, W>(context);
}

NativeStatus ScriptNative_0872_0001(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game50::SendNotice_10000290, A17>(context);
}

NativeStatus ScriptNative_0A0A_0008(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game25::SendNotice_100003C6, O, L2567, W, W, O>(context);
}

NativeStatus ScriptNative_0A2D_0001(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game106::SendNotice_10000388, A2745>(context);
}

NativeStatus ScriptNative_0A51_0001(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game89::SendNotice_1000039D, M166>(context);
}

// The 64-bit keys lie inside the map, so its handle still takes one slot and the array is read
// from slot 3.
NativeStatus ScriptNative_0CD6_001F(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game45::SendNoticeToSource_1000043A, S, M97, A17>(context);
}

NativeStatus ScriptNative_0DEF_0001(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game80::SendNoticeToSource_10000456, S, M117>(context);
}

NativeStatus ScriptNative_0E22_0001(InterpCallContext* context)
{
    return ContainerNoticeNative<&ECM_Game98::SendNoticeToSource_10000466, S, W, A199>(context);
}

// The argument text is not used by the handlers, so it must be kept in step with their reader
// lists by hand. It names the container's type, not the element's: A39 and A457 both appear as
// "array176", and M39, M166 and M199 as "map35".
constexpr NoticeNativeRow kRows[] = {
    {0x012E0001, &ScriptNative_012E_0001, 0x1000014A, "source,array176,array176,array176"},
    {0x01330006, &ScriptNative_0133_0006, 0x100000A9, "list182,word,word,word"},
    {0x01330007, &ScriptNative_0133_0007, 0x10000178, "list182,word"},
    {0x01330008, &ScriptNative_0133_0008, 0x10000095, "list182,word"},
    {0x013B0001, &ScriptNative_013B_0001, 0x100000A1, "source,map11,map11"},
    {0x013C0001, &ScriptNative_013C_0001, 0x10000145, "object,list182"},
    {0x013E0007, &ScriptNative_013E_0007, 0x100000FB,
     "id64,word,object,object,array176,array176,object,object,word,word,word,object,object,map35"},
    {0x013E0009, &ScriptNative_013E_0009, 0x100002F2, "id64,list182"},
    {0x013F0015, &ScriptNative_013F_0015, 0x10000289, "source,object,object,object,list182"},
    {0x0143001C, &ScriptNative_0143_001C, 0x10000268, "map35"},
    {0x0144000E, &ScriptNative_0144_000E, 0x100004D8, "word,word,array17"},
    {0x01460009, &ScriptNative_0146_0009, 0x10000033, "list25,list25,word,word,object,bool"},
    {0x0146000C, &ScriptNative_0146_000C, 0x10000216, "list25,word,word,object"},
    {0x01480007, &ScriptNative_0148_0007, 0x10000192, "list182"},
    {0x01530002, &ScriptNative_0153_0002, 0x1000018D, "id64,map23,map35"},
    {0x01570003, &ScriptNative_0157_0003, 0x1000010D, "source,list182"},
    {0x0157000C, &ScriptNative_0157_000C, 0x1000022A, "map11"},
    {0x015E0007, &ScriptNative_015E_0007, 0x10000172, "source,word,array176"},
    {0x07420001, &ScriptNative_0742_0001, 0x10000232, "array17,array17,array17"},
    {0x0866000A, &ScriptNative_0866_000A, 0x100002C8, "id64,array176"},
    {0x08660012, &ScriptNative_0866_0012, 0x100002EE, "id64,map11,map11"},
    {0x08660014, &ScriptNative_0866_0014, 0x100002F0, "map11,word"},
    {0x08660018, &ScriptNative_0866_0018, 0x100002FE, "id64,id64,array176,bool"},
    {0x0866001C, &ScriptNative_0866_001C, 0x100003DA, "word,map11"},
    {0x0866001F, &ScriptNative_0866_001F, 0x100003E3, "map11,map11,word"},
    {0x08720001, &ScriptNative_0872_0001, 0x10000290, "array17"},
    {0x0A0A0008, &ScriptNative_0A0A_0008, 0x100003C6, "object,list182,word,word,object"},
    {0x0A2D0001, &ScriptNative_0A2D_0001, 0x10000388, "array176"},
    {0x0A510001, &ScriptNative_0A51_0001, 0x1000039D, "map35"},
    {0x0CD6001F, &ScriptNative_0CD6_001F, 0x1000043A, "source,map97,array17"},
    {0x0DEF0001, &ScriptNative_0DEF_0001, 0x10000456, "source,map117"},
    {0x0E220001, &ScriptNative_0E22_0001, 0x10000466, "source,word,array176"},
};

} // namespace notice_container_detail

// The table has static storage, so the span stays valid for the whole run.
std::span<const NoticeNativeRow> GameContainerNoticeNativeRows()
{
    return notice_container_detail::kRows;
}
