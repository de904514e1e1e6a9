// The natives through which game scripts fill and judge the client's request message (class
// 422) before it is sent. Scripts work on the message itself: every native changes the
// engine's object, never a copy.
#include <new>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace game_client_request_natives {

using namespace game_record_natives;
using interp_natives::Checked;
using Request = ClientRequestMessage;

// The number is also the high half of each id in the table below: 0x01A6 is 422.
constexpr std::uint32_t kRequestType = 422;

// Every native of this class starts here. The pointer leads to the message itself, and null, when
// slot 1 does not resolve to a request, is turned into Error by the caller.
Request* Self(InterpCallContext* c) { return ResolveArgumentHandleAs<Request>(c, 1, kRequestType); }

NativeStatus Text(InterpCallContext* c)
{
    Request* r = Self(c);
    return r != nullptr ? interp_natives::ReturnNewString(c, r->text) : NativeStatus::Error;
}
NativeStatus SetText(InterpCallContext* c)
{
    Request* r = Self(c);
    // The text is resolved only if the request was, so one null test guards both the assignment
    // and its source.
    const RefWString* text = r != nullptr ? interp_natives::ResolveStringArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    r->text = *text;
    return ReturnFromNative(c);
}

template <std::uint32_t Word> NativeStatus GetWord(InterpCallContext* c)
{
    Request* r = Self(c);
    if (r == nullptr) return NativeStatus::Error;
    // Words 0 to 3 come from the array and word 4 stands for wordE. The remainder keeps the index
    // in range for GetWord<4>, whose unused array branch is compiled too: 4 % 4 is 0, whereas a
    // plain 4 would lie past the end.
    return ReturnInt(c, static_cast<std::int32_t>(Word < 4 ? r->words[Word % 4] : r->wordE));
}
template <std::uint32_t Word> NativeStatus SetWord(InterpCallContext* c)
{
    Request* r = Self(c);
    if (r == nullptr) return NativeStatus::Error;
    // The index goes in without a remainder, so this template may be used only for 0 to 3. The
    // rows use 0, 1 and 3; word 2 has its own setter below, and wordE can be read but not set by
    // scripts.
    r->words[Word] = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}
// The third word's setter answers true.
NativeStatus SetThirdWord(InterpCallContext* c)
{
    Request* r = Self(c);
    if (r == nullptr) return NativeStatus::Error;
    // Index 2 matches GetWord<2>. It is kept apart from SetWord because that one returns nothing,
    // while scripts calling this one receive a value.
    r->words[2] = InterpArgWord(c, 2);
    return ReturnBool(c, true);
}

NativeStatus Reset(InterpCallContext* c)
{
    Request* r = Self(c);
    if (r == nullptr) return NativeStatus::Error;
    r->Reset();
    return ReturnFromNative(c);
}

// The verdict comes from the game scripts only when the request has something to judge.
template <bool Ready> NativeStatus Status(InterpCallContext* c)
{
    Request* r = Self(c);
    if (r == nullptr) return NativeStatus::Error;
    // With nothing to judge, the script is not called and kNotReady stands in for its verdict. No
    // verdict is kept here, so each status query on a request that needs one runs the script
    // again.
    const std::uint32_t verdict = r->NeedsVerdict() ? InvokeScript_018A_0017(*r) : Request::kNotReady;
    // A status of 0 counts as ready, and the two rows are opposites of each other: for status 0,
    // Status<true> answers true and Status<false> false; for any other status it is the reverse.
    return ReturnBool(c, (r->StatusFor(verdict) == 0) == Ready);
}

// The flag is chosen by the row at compile time. Reading goes through the bit, while SetFlag goes
// through the request's own setter methods.
template <std::uint8_t Bit> NativeStatus GetFlag(InterpCallContext* c)
{
    Request* r = Self(c);
    return r != nullptr ? ReturnBool(c, r->HasFlag(Bit)) : NativeStatus::Error;
}
template <void (Request::*Set)(bool)> NativeStatus SetFlag(InterpCallContext* c)
{
    Request* r = Self(c);
    if (r == nullptr) return NativeStatus::Error;
    (r->*Set)(InterpArgBool(c, 2));
    return ReturnFromNative(c);
}

NativeStatus Marker(InterpCallContext* c)
{
    Request* r = Self(c);
    // Returned as the integer 1 or 0, not as a boolean like the flags above.
    return r != nullptr ? ReturnInt(c, r->marker ? 1 : 0) : NativeStatus::Error;
}

// A property copied into the script's value; false (the value untouched) when absent.
NativeStatus CopyProperty(InterpCallContext* c, PropertyID id, std::uint32_t valueSlot)
{
    // The slot of the output value is a parameter because the callers' arguments differ:
    // Appearance has it right after the receiver, PropertyById only after the id.
    Request* r = Self(c);
    PropertyValue* out = r != nullptr ? PropertyValueArg(c, valueSlot) : nullptr;
    if (out == nullptr) return NativeStatus::Error;
    // Get fills a local first, so whatever it does on a missing property cannot reach the script's
    // value.
    PropertyValue found;
    const bool present = r->Get(id, found);
    if (present) *out = found;
    return ReturnBool(c, present);
}
// The property is fixed, so slot 2 is free for the output value. PropertyById needs slot 2 for the
// id and moves the output to 3.
NativeStatus Appearance(InterpCallContext* c) { return CopyProperty(c, Request::kAppearanceProperty, 2); }
NativeStatus PropertyById(InterpCallContext* c) { return CopyProperty(c, InterpArgWord(c, 2), 3); }

// The description's properties, its parents' included, added to the script's collection; the
// receiver is only checked.
NativeStatus CollectDescription(InterpCallContext* c)
{
    Request* r = Self(c);
    // The collection is a plain handle in slot 3, after the description id in slot 2. Properties
    // are added to what it already holds, so a script wanting only this description passes an
    // empty one.
    PropertyCollection* out = r != nullptr ? CollectionArg(c, 3) : nullptr;
    if (out == nullptr) return NativeStatus::Error;
    return ReturnBool(c, CollectDescriptionProperties(InterpArgWord(c, 2), *out));
}

NativeStatus Description(InterpCallContext* c)
{
    Request* r = Self(c);
    if (r == nullptr) return NativeStatus::Error;
    // An absent property reads as the default data id, so the script cannot tell it from one set
    // to that id. PropertyById is the way to learn whether it is present.
    return ReturnInt(c, static_cast<std::int32_t>(UIntOr(*r, Request::kDescriptionProperty, GameDefaults::DefaultDataID())));
}
NativeStatus SetDescription(InterpCallContext* c)
{
    Request* r = Self(c);
    if (r == nullptr) return NativeStatus::Error;
    // Stores the id as given, without checking that such a description exists.
    r->SetUInt(Request::kDescriptionProperty, InterpArgWord(c, 2));
    return ReturnFromNative(c);
}
NativeStatus Source(InterpCallContext* c)
{
    Request* r = Self(c);
    if (r == nullptr) return NativeStatus::Error;
    // An absent source reads as the invalid instance id, which the script can compare against.
    return ReturnId(c, IdOr(*r, Request::kSourceProperty, GameDefaults::InvalidInstanceID()));
}
NativeStatus SetSource(InterpCallContext* c)
{
    Request* r = Self(c);
    if (r == nullptr) return NativeStatus::Error;
    // The id is 64 bits wide and takes slots 2 and 3, so the row checks three slots for a setter
    // with one argument.
    r->SetInstanceID(Request::kSourceProperty, ArgId(c, 2));
    return ReturnFromNative(c);
}
NativeStatus AskScripts(InterpCallContext* c)
{
    Request* r = Self(c);
    // An absent property counts as false.
    return r != nullptr ? ReturnBool(c, BoolOr(*r, Request::kAskScriptsProperty, false)) : NativeStatus::Error;
}

// The Checked counts are slots including the receiver: SetSource has 3 because of its wide id,
// CollectDescription and PropertyById because of two arguments each. Status and GetFlag appear
// several times with different template arguments, so changing one body changes several natives.
constexpr interp_natives::NativeRow kRows[] = {
    {0x01A60001, &Checked<1, &Text>},
    {0x01A60002, &Checked<2, &SetText>},
    {0x01A60003, &Checked<1, &GetWord<0>>},
    {0x01A60004, &Checked<2, &SetWord<0>>},
    {0x01A60005, &Checked<1, &GetWord<1>>},
    {0x01A60006, &Checked<2, &SetWord<1>>},
    {0x01A60007, &Checked<1, &GetWord<3>>},
    {0x01A60008, &Checked<2, &SetWord<3>>},
    {0x01A60009, &Checked<2, &SetThirdWord>},
    {0x01A6000A, &Checked<1, &GetWord<2>>},
    {0x01A60011, &Checked<1, &Reset>},
    {0x01A60012, &Checked<1, &Status<true>>},
    {0x01A60013, &Checked<1, &Status<false>>},
    {0x01A60014, &Checked<1, &GetFlag<Request::kFlagOption>>},
    {0x01A60015, &Checked<2, &SetFlag<&Request::SetOption>>},
    {0x01A60016, &Checked<1, &GetFlag<Request::kFlagDescribed>>},
    {0x01A6001D, &Checked<2, &Appearance>},
    {0x01A6001E, &Checked<3, &CollectDescription>},
    {0x01A6001F, &Checked<1, &GetFlag<Request::kFlagCustomised>>},
    {0x01A60020, &Checked<2, &SetFlag<&Request::SetCustomised>>},
    {0x01A60021, &Checked<2, &SetFlag<&Request::SetDescribed>>},
    {0x01A60022, &Checked<1, &Description>},
    {0x01A60023, &Checked<2, &SetDescription>},
    {0x01A60024, &Checked<1, &Source>},
    {0x01A60025, &Checked<3, &SetSource>},
    {0x01A60026, &Checked<1, &Marker>},
    {0x01A60027, &Checked<1, &GetWord<4>>},
    {0x01A60028, &Checked<2, &SetFlag<&Request::SetPreset>>},
    {0x01A60029, &Checked<1, &GetFlag<Request::kFlagPreset>>},
    {0x01A6002B, &Checked<1, &AskScripts>},
    {0x01A6002C, &Checked<3, &PropertyById>},
};

} // namespace game_client_request_natives

// The request is built completely before the script is called with it, so the script can already
// adjust its fields. The non-throwing new gives null when memory runs out; the script is then
// skipped and the caller gets that null. Otherwise the caller receives the raw pointer and with it
// the duty to release the request.
ClientRequestMessage* NewClientRequest(std::uint32_t a, std::uint32_t b)
{
    auto* request = new (std::nothrow) ClientRequestMessage(a, b);
    if (request != nullptr) InvokeScript_018A_001B(*request);
    return request;
}

// Views the constant table, which lasts for the whole run, so the span can be kept without
// copying.
std::span<const interp_natives::NativeRow> GameClientRequestNativeRows()
{
    return game_client_request_natives::kRows;
}
