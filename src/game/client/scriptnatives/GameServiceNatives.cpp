/*
 * Holds the script-facing handlers for music, game UI, entity tracking, pending selection, keyed
 * notification and one server message, plus the service pointers they work through. A call arrives
 * through a row of kRows, and its handler resolves the handles and references it needs before
 * reading plain values. It then passes the values to the installed service and ends with a return
 * helper. The pointers are shared by all handlers and read afresh on each call, so a service may
 * be installed or removed after the rows are registered. RegisterGameServiceNatives puts the rows
 * into the game's native table.
 */
#include "game/client/scriptnatives/GameServiceNatives.h"

#include "core/util/TextEscapes.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/records/text/ScriptTextRecords.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/state/scripts/PromptCallbacks.h"

namespace {

// These pointers are borrowed: nothing here deletes them, and the interfaces' protected
// destructors rule out deletion through them. An owner has to install null before its object goes
// away, because the handlers test only for null. They are plain globals without locking, which is
// why the natives are bound to the main thread.
GameMusicService* g_music = nullptr;
GameUiService* g_ui = nullptr;
GameStateService* g_state = nullptr;
const WebViewVersionSource* g_webViewVersion = nullptr;
RefWString g_connectText;

} // namespace

void SetConnectText(const RefWString& text)
{
    g_connectText = text;
}
RefWString GetConnectText()
{
    return g_connectText;
}
void SetWebViewVersionSource(const WebViewVersionSource* source) noexcept
{
    g_webViewVersion = source;
}

const WebViewVersionSource* GetWebViewVersionSource() noexcept
{
    return g_webViewVersion;
}

// Three cases give the fixed text: no provider, a failed query, or a value that is not a string.
// The tests run in that order, so the provider is used only when it exists and the type is looked
// at only after the query succeeded. Only text that came from the property passes through the
// escaping.
RefWString EscapedAccountText()
{
    constexpr PropertyID kAccountTextProperty = 394;
    constexpr std::uint32_t kAnyType = 255;
    InterfaceHolder<CAccountPropertyProvider> accounts = GetAccountPropertyProvider();
    PropertyValue value;
    if (!accounts || !accounts->Inq(RefString(), kAccountTextProperty, value, kAnyType) ||
        value.GetType() != PropertyType::String)
        return RefWString(u"UNKNOWN");
    RefWString text;
    value.GetText(text);
    return UrlEscapeWide(text);
}

RefWString WebViewVersionText()
{
    // The version text is in the system code page, like the library's other texts.
    const RefString version = g_webViewVersion != nullptr ? g_webViewVersion->GetVersionText() : RefString();
    // The prefix ends in a space and is present in every result, so without an installed source
    // the text is the prefix alone, trailing space included, and not an empty string.
    RefWString text(u"Mrowser ");
    text.AppendFromNarrow(version, 0);
    return text;
}

void SetGameMusicService(GameMusicService* service) noexcept { g_music = service; }
void SetGameUiService(GameUiService* service) noexcept { g_ui = service; }
void SetGameStateService(GameStateService* service) noexcept { g_state = service; }
GameMusicService* GetMusicPlayer() noexcept { return g_music; }
GameUiService* GetGameUiService() noexcept { return g_ui; }
GameStateService* GetGameStateService() noexcept { return g_state; }

namespace game_service_natives {

using interp_natives::Checked;
using interp_natives::ResolveStringArg;

constexpr std::uint32_t kPositionType = interp_natives::kPositionType;
// The UI registry's lookup kind that native 0x0181001B asks for.
constexpr std::uint32_t kRegistryLookupKind = 6;
// The mode word the UI takes when the object passes its check and the call does not force.
constexpr std::uint32_t kCheckedModeWord = 2;

// Carries an unsigned word through the signed return helper without changing its bits: 0xFFFFFFFF
// is stored as -1, and a script that treats the result as a word sees the same 32 bits.
NativeStatus ReturnWord(InterpCallContext* c, std::uint32_t word) { return ReturnInt(c, static_cast<std::int32_t>(word)); }

// --- Music (class 0x07DE) and music records (class 0x0FEB) --------------------------------

NativeStatus MusicTakeText(InterpCallContext* c)
{
    // The handle is resolved before the service is tested, so a bad handle fails the call in the
    // same way whether or not a music service is installed.
    const RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    if (g_music != nullptr) g_music->TakeText(*text, InterpArgInt(c, 2), InterpArgBool(c, 3));
    return ReturnFromNative(c);
}

NativeStatus MusicSetTimes(InterpCallContext* c)
{
    // Each double fills two slots, so the first lies in slots 1 and 2 and the second starts at
    // slot 3.
    if (g_music != nullptr) g_music->SetTimes(InterpArgDouble(c, 1), InterpArgDouble(c, 3));
    return ReturnFromNative(c);
}

NativeStatus MusicListSongFiles(InterpCallContext* c)
{
    const RefWString* filter = ResolveStringArg(c, 1);
    if (filter == nullptr) return NativeStatus::Error;
    if (g_music != nullptr) g_music->ListSongFiles(*filter);
    return ReturnFromNative(c);
}

// id64, int, int, bool, bool, double, int.
NativeStatus MusicStartEvent(InterpCallContext* c)
{
    if (g_music != nullptr) {
        MusicEvent event;
        event.kind = 1;
        // The id fills slots 1 and 2, which puts the next argument in slot 3. In the same way the
        // double at slot 7 also takes slot 8, so the channel is read from slot 9.
        event.id = InterpArgBits64(c, 1);
        event.a = InterpArgInt(c, 3);
        event.b = InterpArgInt(c, 4);
        event.flagA = InterpArgBool(c, 5);
        event.flagB = InterpArgBool(c, 6);
        event.time = InterpArgDouble(c, 7);
        event.channel = InterpArgInt(c, 9);
        g_music->AddEvent(event);
    }
    return ReturnFromNative(c);
}

// id64, int, double, int.
NativeStatus MusicStopEvent(InterpCallContext* c)
{
    if (g_music != nullptr) {
        // A stop call carries no second int and no flags, so b, flagA and flagB keep the defaults
        // of MusicEvent (0 and false). Its double starts at slot 4 and takes slot 5, which leaves
        // slot 6 for the channel.
        MusicEvent event;
        event.kind = 2;
        event.id = InterpArgBits64(c, 1);
        event.a = InterpArgInt(c, 3);
        event.time = InterpArgDouble(c, 4);
        event.channel = InterpArgInt(c, 6);
        g_music->AddEvent(event);
    }
    return ReturnFromNative(c);
}

NativeStatus MusicEndAllForId(InterpCallContext* c)
{
    if (g_music != nullptr) g_music->EndAllForId(InterpArgBits64(c, 1));
    return ReturnFromNative(c);
}

NativeStatus MusicHasEntry(InterpCallContext* c)
{
    const std::uint64_t id = InterpArgBits64(c, 1);
    // The invalid instance id is answered with false here and never reaches the service.
    const bool has = g_music != nullptr && id != GameDefaults::InvalidInstanceID() && g_music->HasEntry(id);
    return ReturnBool(c, has);
}

// id (two slots), then an array of words: the component's keys for the id are appended to a
// copy of the array, which then replaces the array's contents.
NativeStatus MusicKeysForId(InterpCallContext* c)
{
    constexpr std::uint32_t kWordArrayType = 17;
    auto* array = ResolveArgumentHandleAs<WordBuffer>(c, 3, kWordArrayType);
    if (array == nullptr) return NativeStatus::Error;
    const std::uint64_t id = InterpArgBits64(c, 1);
    // With no service or with the invalid id the array keeps its contents and the call still
    // succeeds; only an array handle that does not resolve is an error.
    if (g_music != nullptr && id != GameDefaults::InvalidInstanceID()) {
        Buffer<std::uint32_t> keys;
        // The script's words are copied in first because the service only appends. An array
        // holding {5} and a kept set of {7, 0, 9} end as {5, 7, 9}: the old word stays in front
        // and the zero key is left out by the service.
        MarshalCopy(*array, keys);
        g_music->AppendKeysFor(id, keys);
        MarshalCopy(keys, *array);
    }
    return ReturnFromNative(c);
}

NativeStatus MusicQueueItems(InterpCallContext* c)
{
    // Only a note batch: any other object is refused before anything is queued.
    constexpr std::uint32_t kNoteBatchType = 2052;
    const auto* batch = ResolveArgumentHandleAs<MusicNoteBatch>(c, 1, kNoteBatchType);
    if (batch == nullptr) return NativeStatus::Error;
    if (g_music != nullptr) g_music->QueueItems(*batch);
    return ReturnFromNative(c);
}

// int, reference (the object the variable holds).
NativeStatus MusicRecordQuery(InterpCallContext* c)
{
    // The variable must hold a box object; anything else is refused before anything runs.
    constexpr std::uint32_t kBoxType = 41;
    // The reference takes slots 2 and 3 and leads to a variable, whose word is in turn a handle
    // into the reference table. The lookup is done by hand here because the type id must be
    // compared before the untyped payload is handed on.
    const InterpValue* variable = ResolveArgumentReference(c, 2);
    const ScriptObject* object = variable != nullptr ? ReferenceTable::Instance().Lookup(variable->AsInt()) : nullptr;
    if (object == nullptr || object->typeId != kBoxType || object->payload == nullptr) return NativeStatus::Error;
    return ReturnBool(c, g_music != nullptr && g_music->RecordQuery(InterpArgInt(c, 1), object->payload));
}

// int, reference (float output).
NativeStatus MusicRecordFloatQuery(InterpCallContext* c)
{
    InterpValue* variable = ResolveArgumentReference(c, 2);
    if (variable == nullptr) return NativeStatus::Error;
    // The output starts as the variable's current float, so without a service the write-back below
    // stores that same number again. The variable is written on failure too, so only the bool
    // result tells whether a query succeeded.
    float out = variable->AsFloat();
    const bool ok = g_music != nullptr && g_music->RecordFloatQuery(InterpArgInt(c, 1), out);
    *variable = InterpValue::MakeFloat(out);
    return ReturnBool(c, ok);
}

// --- Game UI (class 0x0181) ------------------------------------------------------------------

// The text of the string object in slot 1, URL-escaped through the ANSI code page.
NativeStatus UiUrlEscaped(InterpCallContext* c)
{
    const RefWString* text = interp_natives::ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, UrlEscapeWide(*text));
}

NativeStatus UiConnectText(InterpCallContext* c)
{
    return interp_natives::ReturnNewString(c, GetConnectText());
}

NativeStatus UiWebViewVersion(InterpCallContext* c)
{
    return interp_natives::ReturnNewString(c, WebViewVersionText());
}

NativeStatus UiAccountText(InterpCallContext* c)
{
    return interp_natives::ReturnNewString(c, EscapedAccountText());
}

// The object is resolved twice for different reasons. The plain resolve decides whether the call
// fails; the entity resolve decides what the service receives. A live object that names no entity
// is therefore no error: the service is called with null.
NativeStatus UiStatusCode(InterpCallContext* c)
{
    void* object = ResolveArgumentHandle(c, 1);
    if (object == nullptr) return NativeStatus::Error;
    // The code is read from the object as an entity: only the typed form may be handed on as one.
    return ReturnWord(c, g_ui != nullptr ? g_ui->GetObjectStatusCode(ResolveArgumentEntity(c, 1)) : 0);
}

// float, bool, bool, bool, object.
NativeStatus UiFloatFlags(InterpCallContext* c)
{
    // The object comes last in the call but is resolved first, so a bad handle stops the call
    // before the UI sees any of the values.
    void* object = ResolveArgumentHandle(c, 5);
    if (object == nullptr) return NativeStatus::Error;
    if (g_ui != nullptr) {
        g_ui->FloatFlagsOp(InterpArgFloat(c, 1), InterpArgBool(c, 2), InterpArgBool(c, 3), InterpArgBool(c, 4), object);
    }
    return ReturnFromNative(c);
}

NativeStatus UiIntScale(InterpCallContext* c)
{
    if (g_ui != nullptr) g_ui->IntScaleOp(InterpArgInt(c, 1), 1.0f);
    return ReturnFromNative(c);
}

NativeStatus UiMakeHandle(InterpCallContext* c)
{
    // Starts at zero so that the script gets 0 when no UI service is installed.
    std::uint32_t out = 0;
    if (g_ui != nullptr) g_ui->MakeHandleOp(InterpArgInt(c, 1), 0, out);
    return ReturnWord(c, out);
}

// int, object.
NativeStatus UiLocalPlayer(InterpCallContext* c)
{
    void* object = ResolveArgumentHandle(c, 2);
    if (object == nullptr) return NativeStatus::Error;
    // The operation runs only if the player check passes at this moment. A failed check is not
    // reported: the script sees the same successful return either way.
    if (g_ui != nullptr && g_ui->LocalPlayerCheck()) g_ui->LocalPlayerOp(InterpArgInt(c, 1), object);
    return ReturnFromNative(c);
}

// object, bool.
NativeStatus UiUpdateModeWord(InterpCallContext* c)
{
    void* object = ResolveArgumentHandle(c, 1);
    if (object == nullptr) return NativeStatus::Error;
    if (g_ui != nullptr) {
        const bool force = InterpArgBool(c, 2);
        // The check reads the object as an entity: only the typed form may be handed on as one.
        void* entity = ResolveArgumentEntity(c, 1);
        // The fixed word 2 is chosen only when the check passes and force is false. With force
        // true, or with a failed check, the word comes from ReportedModeWord, which is not called
        // otherwise. The check itself runs even when force is true, since it stands first in the
        // condition.
        g_ui->SetModeWord(g_ui->ObjectCheck(entity) && !force ? kCheckedModeWord : g_ui->ReportedModeWord());
    }
    return ReturnFromNative(c);
}

NativeStatus UiModeWord(InterpCallContext* c) { return ReturnWord(c, g_ui != nullptr ? g_ui->ModeWord() : 0); }

NativeStatus UiDecrement(InterpCallContext* c)
{
    // The subtraction is done on the unsigned word so that it wraps: 0 gives -1, and 0x80000000
    // gives 0x7FFFFFFF, where a signed subtraction would overflow with undefined behaviour.
    return ReturnInt(c, static_cast<std::int32_t>(InterpArgWord(c, 1) - 1u));
}

NativeStatus UiLocalPlayerCheck(InterpCallContext* c) { return ReturnBool(c, g_ui != nullptr && g_ui->LocalPlayerCheck()); }

// object, bool.
NativeStatus UiRootForward(InterpCallContext* c)
{
    void* object = ResolveArgumentHandle(c, 1);
    if (object == nullptr) return NativeStatus::Error;
    // The same object fills both object parameters, and the returned bool, false when there is no
    // root, is dropped, so the script cannot tell that case apart.
    if (g_ui != nullptr) g_ui->RootForward(object, object, InterpArgBool(c, 2));
    return ReturnFromNative(c);
}

NativeStatus UiRegistryLookup(InterpCallContext* c)
{
    if (g_ui != nullptr) g_ui->RegistryLookup(kRegistryLookupKind, InterpArgInt(c, 1));
    return ReturnFromNative(c);
}

// --- Game state (classes 0x0E39, 0x0E5A, 0x0CA8) ---------------------------------------------

bool HasTracker() { return g_state != nullptr && g_state->HasEntityTracker(); }

NativeStatus TrackerRefresh(InterpCallContext* c)
{
    // HasTracker covers both a missing service and a service that has no tracker at present;
    // either way the call succeeds and does nothing.
    if (HasTracker()) g_state->TrackerRefresh();
    return ReturnFromNative(c);
}

// The operation is a template argument, so each instantiation is an ordinary function whose
// address fits in a table row. The call through the member pointer still dispatches virtually. An
// argument that does not resolve as an entity is an error even while there is no tracker.
template <void (GameStateService::*Op)(void*)> NativeStatus TrackerEntity(InterpCallContext* c)
{
    void* entity = ResolveArgumentEntity(c, 1);
    if (entity == nullptr) return NativeStatus::Error;
    if (HasTracker()) (g_state->*Op)(entity);
    return ReturnFromNative(c);
}

// Serves the ids that take no arguments and have no effect; a script calling one simply continues.
NativeStatus ReturnOnly(InterpCallContext* c) { return ReturnFromNative(c); }

// The gameplay panel's pending selection: the world view's ground-target prompt while one is pending.
NativeStatus PanelValue(InterpCallContext* c) { return ReturnWord(c, GetPendingCallbackWord()); }

// Position object, reference (integer output).
NativeStatus PanelPosition(InterpCallContext* c)
{
    Position* position = ResolveArgumentHandleAs<Position>(c, 1, kPositionType);
    if (position == nullptr) return NativeStatus::Error;
    // Both the position object and the variable must resolve before the selection is queried, so a
    // bad reference leaves the position as it was. The position takes slot 1 and the reference
    // slots 2 and 3.
    InterpValue* variable = ResolveArgumentReference(c, 2);
    if (variable == nullptr) return NativeStatus::Error;
    // Seeded with the variable's raw word, so if the query leaves id alone the variable gets its
    // old word back, now tagged Int whatever its tag was before.
    std::uint32_t id = variable->value;
    const bool answered = GetPendingSelectionPosition(*position, id);
    *variable = InterpValue::Make(id, InterpTag::Int);
    return ReturnBool(c, answered);
}

// id64, int, reference (the object the variable holds).
NativeStatus KeyedNotify(InterpCallContext* c)
{
    // The key fills slots 1 and 2 and the int slot 3, so the reference starts at slot 4. It is
    // resolved first, which makes an unresolved object an error even for a key the table does not
    // hold.
    void* object = InterpGetRefArgObject(c, 4);
    if (object == nullptr) return NativeStatus::Error;
    const std::uint64_t key = InterpArgBits64(c, 1);
    // The chain stops at the first false: a key is notified only after the table confirms it has
    // it. A false result may mean no service, an unknown key or a refused notification.
    const bool notified =
        g_state != nullptr && g_state->KeyedTableHasKey(key) && g_state->KeyedTableNotify(key, InterpArgInt(c, 3), object);
    return ReturnBool(c, notified);
}

// --- Server message (class 0x0FE0) -----------------------------------------------------------

// int, string object; the send result is not looked at.
NativeStatus SendTextMessage(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 2);
    if (text == nullptr) return NativeStatus::Error;
    // Reached only once the text has resolved, so a bad string handle sends nothing.
    SendMsg_30000038(InterpArgWord(c, 1), *text);
    return ReturnFromNative(c);
}

// The number given to Checked equals the slots the handler's arguments take, not the count of
// arguments. MusicStartEvent has seven arguments, but its id and its double take two slots each,
// giving 9; a reference also counts as two, so PanelPosition has 3. When a handler's arguments
// change, its slot indexes and this number have to change together.
constexpr interp_natives::NativeRow kRows[] = {
    {0x07DE0001, &Checked<3, &MusicTakeText>},
    {0x07DE0002, &Checked<4, &MusicSetTimes>},
    {0x07DE0003, &Checked<1, &MusicListSongFiles>},
    {0x07DE0004, &Checked<9, &MusicStartEvent>},
    {0x07DE0005, &Checked<6, &MusicStopEvent>},
    {0x07DE0006, &Checked<2, &MusicEndAllForId>},
    {0x07DE0008, &Checked<2, &MusicHasEntry>},
    {0x07DE0009, &Checked<3, &MusicKeysForId>},
    {0x07DE000A, &Checked<1, &MusicQueueItems>},
    {0x0FEB0001, &Checked<3, &MusicRecordQuery>},
    {0x0FEB0002, &Checked<3, &MusicRecordFloatQuery>},
    {0x01810001, &Checked<1, &UiStatusCode>},
    {0x01810006, &Checked<0, &UiConnectText>},
    {0x01810013, &Checked<1, &UiUrlEscaped>},
    {0x0181001C, &Checked<0, &UiWebViewVersion>},
    {0x01810014, &Checked<0, &UiAccountText>},
    {0x01810002, &Checked<5, &UiFloatFlags>},
    {0x01810003, &Checked<1, &UiIntScale>},
    {0x01810004, &Checked<1, &UiMakeHandle>},
    {0x01810007, &Checked<2, &UiLocalPlayer>},
    {0x01810009, &Checked<2, &UiUpdateModeWord>},
    {0x0181000C, &Checked<0, &UiModeWord>},
    {0x0181000D, &Checked<1, &UiDecrement>},
    {0x01810016, &Checked<0, &UiLocalPlayerCheck>},
    {0x01810018, &Checked<2, &UiRootForward>},
    {0x0181001B, &Checked<1, &UiRegistryLookup>},
    {0x0E390001, &Checked<0, &TrackerRefresh>},
    {0x0E390002, &Checked<0, &ReturnOnly>},
    {0x0E390005, &Checked<1, &TrackerEntity<&GameStateService::TrackerAdd>>},
    {0x0E390006, &Checked<1, &TrackerEntity<&GameStateService::TrackerRemove>>},
    {0x0E390007, &Checked<0, &ReturnOnly>},
    {0x0E390008, &Checked<0, &ReturnOnly>},
    {0x0E390009, &Checked<0, &ReturnOnly>},
    {0x0E5A0003, &Checked<0, &PanelValue>},
    {0x0E5A0004, &Checked<3, &PanelPosition>},
    {0x0CA80001, &Checked<5, &KeyedNotify>},
    {0x0FE00002, &Checked<2, &SendTextMessage>},
    {0x0C510001, &Checked<0, &ReturnOnly>},
};

} // namespace game_service_natives

std::span<const interp_natives::NativeRow> GameServiceNativeRows()
{
    // The span views a constant array with static lifetime, so callers may keep it without
    // copying.
    return game_service_natives::kRows;
}

std::uint32_t RegisterGameServiceNatives()
{
    std::uint32_t refused = 0;
    for (const interp_natives::NativeRow& row : GameServiceNativeRows()) {
        // A refused row is counted and the loop goes on, so the remaining rows are still offered
        // and those already accepted stay in place. Zero means that the table took every row.
        refused += ContributeGameNative(row.id, row.handler) ? 0 : 1;
    }
    return refused;
}
