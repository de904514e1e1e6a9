// The natives of the cinematic records scripts build: keyframes (class 424), scenes (427) and
// the act-ordered list of scenes waiting to play (428).
#include "engine/shared/database/DataIDSet.h"
#include "game/client/records/cinematic/CinematicRecords.h"
#include "game/client/records/cinematic/OrderedEntryList.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "game/client/scriptnatives/record/RecordMemberNatives.h"

// These three lines tie each C++ record type to its script class number, so that Record below can
// derive the number from the type alone. They stand outside the natives' namespace because a
// specialization must be declared in a namespace enclosing the template's own.
template <> inline constexpr std::uint32_t record_members::kRecordValueType<gmKeyframe> = 424;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<gmSceneInfo> = 427;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<OrderedEntryList> = 428;

namespace game_cinematic_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;
using namespace record_members;

// The same numbers as in the specializations above, used where a keyframe or scene is an argument
// instead of the receiver. The two sets must agree, or a record accepted in slot 1 would be
// refused in slot 2.
constexpr std::uint32_t kKeyframeType = 424;
constexpr std::uint32_t kSceneType = 427;

// Resolves the receiver in slot 1 against the class number of R. A null result means the handle
// did not resolve to such a record, and each native turns it into Error.
template <class R> R* Record(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<R>(c, 1, kRecordValueType<R>);
}

template <class R> NativeStatus ResetRecord(InterpCallContext* c)
{
    R* r = Record<R>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The record is cleared in place, so handles the script already holds go on naming the same,
    // now reset, object. The table offers this for keyframes and scenes but not for the list.
    r->Reset();
    return ReturnFromNative(c);
}

// One body for the video, audio and movie tracks; the row picks the setter as a template argument.
template <void (gmKeyframe::*Set)(std::uint32_t)> NativeStatus SetTrackId(InterpCallContext* c)
{
    gmKeyframe* k = Record<gmKeyframe>(c);
    if (k == nullptr) return NativeStatus::Error;
    (k->*Set)(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// The name is not looked up: the track is declared with no data, which Verify reports.
template <void (gmKeyframe::*Set)()> NativeStatus SetTrackByName(InterpCallContext* c)
{
    gmKeyframe* k = Record<gmKeyframe>(c);
    // The name must resolve to a string although its text goes unused, so a bad handle still gives
    // Error and leaves the keyframe unchanged. Set takes no argument for that reason.
    if (k == nullptr || interp_natives::ResolveStringArg(c, 2) == nullptr) return NativeStatus::Error;
    (k->*Set)();
    return ReturnFromNative(c);
}

NativeStatus SetSubtitle(InterpCallContext* c)
{
    gmKeyframe* k = Record<gmKeyframe>(c);
    // The subtitle is passed as a StringInfo object, not as a plain string, and is resolved only
    // once the keyframe is known to exist.
    const StringInfo* text =
        k != nullptr ? ResolveArgumentHandleAs<StringInfo>(c, 2, interp_natives::kStringInfoType) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    k->SetTextTrack(*text);
    return ReturnFromNative(c);
}

NativeStatus DumpKeyframe(InterpCallContext* c)
{
    gmKeyframe* k = Record<gmKeyframe>(c);
    if (k == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, k->Dump());
}

NativeStatus KeyframeMovieName(InterpCallContext* c)
{
    gmKeyframe* k = Record<gmKeyframe>(c);
    if (k == nullptr) return NativeStatus::Error;
    // Kept in a local because ReturnNewValue takes the address of the value to return.
    const StringInfo name = k->MovieName();
    return interp_natives::ReturnNewValue(c, interp_natives::kStringInfoType, &name);
}

NativeStatus CollectSceneDataIDs(InterpCallContext* c)
{
    gmSceneInfo* s = Record<gmSceneInfo>(c);
    // The script supplies the set, and the scene's ids are collected into that very object.
    // Nothing is returned, so the script reads the outcome from the set.
    DataIDSet* set = s != nullptr ? ResolveArgumentHandleAs<DataIDSet>(c, 2, interp_natives::kDataIDSetType) : nullptr;
    if (set == nullptr) return NativeStatus::Error;
    s->CollectDataIDs(*set);
    return ReturnFromNative(c);
}

// The scene argument of the list natives: copied in, or filled with the scene taken out.
template <bool (OrderedEntryList::*Add)(const gmSceneInfo&)> NativeStatus AddScene(InterpCallContext* c)
{
    // The row decides between PushBack and InsertOrdered; the receiver is the list and slot 2 the
    // scene, which is only read. The answer is the boolean of the chosen method.
    OrderedEntryList* list = Record<OrderedEntryList>(c);
    const gmSceneInfo* scene = list != nullptr ? ResolveArgumentHandleAs<gmSceneInfo>(c, 2, kSceneType) : nullptr;
    if (scene == nullptr) return NativeStatus::Error;
    return ReturnBool(c, (list->*Add)(*scene));
}

NativeStatus TakeFirstScene(InterpCallContext* c)
{
    OrderedEntryList* list = Record<OrderedEntryList>(c);
    // Here slot 2 is an output, so it is not const: the script must bring an existing scene, and
    // PopFront overwrites its content. The boolean tells whether a scene was taken.
    gmSceneInfo* scene = list != nullptr ? ResolveArgumentHandleAs<gmSceneInfo>(c, 2, kSceneType) : nullptr;
    if (scene == nullptr) return NativeStatus::Error;
    return ReturnBool(c, list->PopFront(*scene));
}

NativeStatus SceneCount(InterpCallContext* c)
{
    OrderedEntryList* list = Record<OrderedEntryList>(c);
    if (list == nullptr) return NativeStatus::Error;
    // The cast is needed because script integers are signed 32-bit.
    return ReturnInt(c, static_cast<std::int32_t>(list->Count()));
}

NativeStatus DumpScene(InterpCallContext* c)
{
    gmSceneInfo* s = Record<gmSceneInfo>(c);
    if (s == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, s->Dump());
}

NativeStatus VerifyScene(InterpCallContext* c)
{
    gmSceneInfo* s = Record<gmSceneInfo>(c);
    // The log string is required, and Verify writes to the script's own string. Error means an
    // argument did not resolve, while false is Verify's own verdict on the scene.
    RefWString* log = s != nullptr ? interp_natives::ResolveStringArg(c, 2) : nullptr;
    if (log == nullptr) return NativeStatus::Error;
    return ReturnBool(c, s->Verify(*log));
}

NativeStatus AddKeyframe(InterpCallContext* c)
{
    gmSceneInfo* s = Record<gmSceneInfo>(c);
    // The keyframe is resolved with the same number that its receiver natives use, so a keyframe
    // prepared by the natives above can be passed straight in. AddKeyframe's boolean is handed on,
    // letting the script notice a refusal.
    const gmKeyframe* k = s != nullptr ? ResolveArgumentHandleAs<gmKeyframe>(c, 2, kKeyframeType) : nullptr;
    if (k == nullptr) return NativeStatus::Error;
    return ReturnBool(c, s->AddKeyframe(*k));
}

NativeStatus SceneHasMovie(InterpCallContext* c)
{
    gmSceneInfo* s = Record<gmSceneInfo>(c);
    if (s == nullptr) return NativeStatus::Error;
    return ReturnBool(c, s->HasMovie());
}

// Returns only the track number; SceneHasMovie is the separate question of whether the scene has a
// movie at all.
NativeStatus SceneMovieTrack(InterpCallContext* c)
{
    gmSceneInfo* s = Record<gmSceneInfo>(c);
    if (s == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(s->MovieTrack()));
}

// The three groups follow the three classes, whose numbers are the high halves of the ids: 0x01A8
// is 424, 0x01AB is 427 and 0x01AC is 428. A native placed under the wrong half would be listed
// for another class. The arguments here are one slot each, so the Checked count equals the
// receiver plus its arguments.
constexpr NativeRow kRows[] = {
    {0x01A80001, &Checked<1, &DumpKeyframe>},
    {0x01A80002, &Checked<1, &ResetRecord<gmKeyframe>>},
    {0x01A80004, &Checked<2, &SetTrackId<&gmKeyframe::SetVideoTrack>>},
    {0x01A80005, &Checked<2, &SetTrackByName<&gmKeyframe::SetVideoTrackByName>>},
    {0x01A80007, &Checked<2, &SetTrackId<&gmKeyframe::SetAudioTrack>>},
    {0x01A80008, &Checked<2, &SetTrackByName<&gmKeyframe::SetAudioTrackByName>>},
    {0x01A80009, &Checked<1, &GetInfoOf<&gmKeyframe::textTrack>>},
    {0x01A8000A, &Checked<2, &SetSubtitle>},
    {0x01A8000C, &Checked<2, &SetTrackId<&gmKeyframe::SetMovieTrack>>},
    {0x01A8000F, &Checked<1, &KeyframeMovieName>},
    {0x01A80011, &Checked<1, &GetFlagOf<&gmKeyframe::pictureOff>>},
    {0x01A80012, &Checked<2, &SetFlagOf<&gmKeyframe::pictureOff>>},

    {0x01AB0001, &Checked<1, &DumpScene>},
    {0x01AB0002, &Checked<2, &CollectSceneDataIDs>},
    {0x01AB0003, &Checked<2, &VerifyScene>},
    {0x01AB0004, &Checked<1, &ResetRecord<gmSceneInfo>>},
    {0x01AB0005, &Checked<1, &GetInfoOf<&gmSceneInfo::name>>},
    {0x01AB0006, &Checked<2, &SetInfoOf<&gmSceneInfo::name>>},
    {0x01AB0007, &Checked<1, &GetWordOf<&gmSceneInfo::actId>>},
    {0x01AB0008, &Checked<2, &SetWordOf<&gmSceneInfo::actId>>},
    {0x01AB0009, &Checked<2, &AddKeyframe>},
    {0x01AB000A, &Checked<1, &GetWordOf<&gmSceneInfo::word>>},
    {0x01AB000B, &Checked<1, &SceneHasMovie>},
    {0x01AB000C, &Checked<1, &SceneMovieTrack>},

    {0x01AC0001, &Checked<1, &SceneCount>},
    {0x01AC0002, &Checked<2, &AddScene<&OrderedEntryList::PushBack>>},
    {0x01AC0003, &Checked<2, &TakeFirstScene>},
    {0x01AC0004, &Checked<2, &AddScene<&OrderedEntryList::InsertOrdered>>},
};

} // namespace game_cinematic_natives

// The rows live in a constant static array, so the returned span never dangles and is not owned by
// the caller.
std::span<const interp_natives::NativeRow> GameCinematicNativeRows()
{
    return game_cinematic_natives::kRows;
}
