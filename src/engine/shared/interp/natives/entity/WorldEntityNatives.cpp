// World natives that reach an entity's game component or an operation installed by another
// unit: an entity's state message and its two handle maps (class 231), the resolver's five
// questions (class 2144), the global game object, the object-and-value operation, the world
// manager and the render device (classes 2486, 219, 3862, 4073), and the player feedback
// texts handed to the local player's text callback (class 2660).
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/entity/WorldOperationHooks.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

DataObjectResolver* g_dataObjectResolver = nullptr;

} // namespace

bool InstallDataObjectResolver(DataObjectResolver* resolver) noexcept
{
    if (g_dataObjectResolver != nullptr || resolver == nullptr) return false;
    g_dataObjectResolver = resolver;
    return true;
}

DataObjectResolver* GetDataObjectResolver() noexcept { return g_dataObjectResolver; }

void ResetDataObjectResolverForTesting() noexcept { g_dataObjectResolver = nullptr; }

WorldOperationHooks& WorldOperationHooks::Get() noexcept
{
    static WorldOperationHooks hooks;
    return hooks;
}

PlayerFeedbackHooks& PlayerFeedbackHooks::Get() noexcept
{
    static PlayerFeedbackHooks hooks;
    return hooks;
}

namespace interp_natives {

namespace world_entity_natives {

// The script object a handle argument names; null for -1, a free entry or an object
// without payload.
const ScriptObject* ObjectArg(InterpCallContext* c, std::uint32_t slot)
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(InterpArgHandle(c, slot));
    return object != nullptr && object->payload != nullptr ? object : nullptr;
}

// --- Entities (class 231) -------------------------------------------------------------------

// "this" must name an object; an object that is no entity is a missing entity (false).
NativeStatus SendEntityState(InterpCallContext* c)
{
    if (ReferenceTable::Instance().Lookup(InterpArgHandle(c, 1)) == nullptr) return NativeStatus::Error;
    auto* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1));
    // The answer says only whether the entity exists: whether a report goes out now is the
    // sender's pacing (a held-back report goes with the next one), which scripts do not steer.
    if (entity == nullptr) return ReturnBool(c, false);
    if (const auto& send = WorldOperationHooks::Get().sendEntityState) send(entity);
    return ReturnBool(c, true);
}

// Slot 2 the key, slots 3-4 the variable that receives the handle.
template <int Set> NativeStatus HandleMapLookup(InterpCallContext* c)
{
    auto* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1));
    InterpValue* out = ResolveArgumentReference(c, 3);
    if (entity == nullptr || out == nullptr) return NativeStatus::Error;
    const GameComponent* component = FindGameComponent(entity);
    ScriptHandle handle = kNullScriptHandle;
    if (component == nullptr || !component->GetValueSetEntry(Set, InterpArgWord(c, 2), &handle))
        return ReturnBool(c, false);
    *out = InterpValue::MakeHandle(handle);
    return ReturnBool(c, true);
}

// --- Forwarded operations (classes 2144, 2486, 219, 3862, 4073) ----------------------------

template <DataObjectResolver::Question Q> NativeStatus AskResolver(InterpCallContext* c)
{
    const ScriptObject* object = ObjectArg(c, 1);
    if (object == nullptr) return NativeStatus::Error;
    DataObjectResolver* resolver = GetDataObjectResolver();
    return ReturnInt(c, static_cast<std::int32_t>(resolver != nullptr ? resolver->Ask(Q, *object) : 0));
}

NativeStatus GameObjectOperation(InterpCallContext* c)
{
    const ScriptObject* object = ObjectArg(c, 2);
    if (object == nullptr) return NativeStatus::Error;
    if (const auto& operation = WorldOperationHooks::Get().gameObjectOperation) operation(InterpArgInt(c, 1), *object);
    return ReturnFromNative(c);
}

// The object is optional: one that does not resolve is passed on as missing.
NativeStatus ObjectValueOperation(InterpCallContext* c)
{
    if (const auto& operation = WorldOperationHooks::Get().objectValueOperation)
        operation(InterpArgInt(c, 1), ObjectArg(c, 2));
    return ReturnFromNative(c);
}

NativeStatus WorldManagerFirst(InterpCallContext* c)
{
    const ScriptObject* object = ObjectArg(c, 1);
    if (object == nullptr) return NativeStatus::Error;
    if (const auto& operation = WorldOperationHooks::Get().worldManagerFirst) operation(*object);
    return ReturnFromNative(c);
}

NativeStatus WorldManagerSecond(InterpCallContext* c)
{
    const ScriptObject* object = ObjectArg(c, 1);
    if (object == nullptr) return NativeStatus::Error;
    const auto& operation = WorldOperationHooks::Get().worldManagerSecond;
    return ReturnBool(c, operation && operation(*object));
}

NativeStatus RenderDeviceOperation(InterpCallContext* c)
{
    if (const auto& operation = WorldOperationHooks::Get().renderDeviceOperation) operation();
    return ReturnFromNative(c);
}

// --- Player feedback (class 2660) ----------------------------------------------------------

inline constexpr std::uint32_t kFeedbackTable = 18;
inline constexpr std::uint32_t kObjectTextVariable = 0x0E773DA5;
inline constexpr std::uint32_t kEmptyRegistryToken = 0x0EEEF0C7;
inline constexpr std::uint32_t kStringObjectType = 225;

// Nothing happens without a local player.
void ShowFeedback(const StringInfo& text)
{
    if (WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityTextCallback(player, text, 0);
}

StringInfo FeedbackText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kFeedbackTable);
    return text;
}

RefWString StringObjectText(const ScriptObject& object)
{
    if (object.typeId == kStringObjectType) return static_cast<const InterpString*>(object.payload)->text;
    return RefWString();
}

std::uint32_t ChooseToken(const ScriptObject& object, std::uint32_t first, std::uint32_t second)
{
    const auto& test = PlayerFeedbackHooks::Get().prefersFirstText;
    return test && test(object) ? first : second;
}

// The object's text: the game's when it gives one, else an entity's name (so that it shows in
// the player's language) or a string's own text.
void ShowObjectFeedback(InterpCallContext* c, std::uint32_t token, const ScriptObject& object)
{
    StringInfo text = FeedbackText(token);
    if (const auto& hook = PlayerFeedbackHooks::Get().objectText) {
        text.SetStringVariable(kObjectTextVariable, hook(object));
    } else if (auto* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1))) {
        StringInfo name;
        text.SetVariableStringInfo(kObjectTextVariable, GetEntityName(name, entity));
    } else {
        text.SetStringVariable(kObjectTextVariable, StringObjectText(object));
    }
    ShowFeedback(text);
}

// One token, or the first of two when the object passes the game's test.
template <std::uint32_t First, std::uint32_t Second = First> NativeStatus ObjectFeedback(InterpCallContext* c)
{
    const ScriptObject* object = ObjectArg(c, 1);
    if (object == nullptr) return NativeStatus::Error;
    ShowObjectFeedback(c, First == Second ? First : ChooseToken(*object, First, Second), *object);
    return ReturnFromNative(c);
}

NativeStatus ObjectFeedbackWithFollowUp(InterpCallContext* c)
{
    const ScriptObject* object = ObjectArg(c, 1);
    if (object == nullptr) return NativeStatus::Error;
    ShowObjectFeedback(c, ChooseToken(*object, 0x0582F324, 0x00959634), *object);
    ShowObjectFeedback(c, 0x08B61394, *object);
    return ReturnFromNative(c);
}

// The entries, comma separated, in the object-text variable; the empty-registry text when none.
template <std::function<std::vector<RefWString>()> PlayerFeedbackHooks::*Registry, std::uint32_t Token>
NativeStatus RegistryFeedback(InterpCallContext* c)
{
    const auto& source = PlayerFeedbackHooks::Get().*Registry;
    const std::vector<RefWString> entries = source ? source() : std::vector<RefWString>();
    if (entries.empty()) {
        ShowFeedback(FeedbackText(kEmptyRegistryToken));
        return ReturnFromNative(c);
    }
    RefWString list;
    for (const RefWString& entry : entries) {
        if (!list.IsEmpty()) list.Append(u", ");
        list.AppendString(entry);
    }
    StringInfo text = FeedbackText(Token);
    text.SetStringVariable(kObjectTextVariable, list);
    ShowFeedback(text);
    return ReturnFromNative(c);
}

NativeStatus PlainFeedback(InterpCallContext* c)
{
    ShowFeedback(FeedbackText(0x0BACE904));
    return ReturnFromNative(c);
}

constexpr NativeRow kWorldEntityRows[] = {
    {0x00E70009, Checked<1, SendEntityState>},
    {0x00E7000D, Checked<4, HandleMapLookup<1>>},
    {0x00E70010, Checked<4, HandleMapLookup<2>>},
    {0x08600002, Checked<1, AskResolver<DataObjectResolver::kQuestion2>>},
    {0x08600003, Checked<1, AskResolver<DataObjectResolver::kQuestion3>>},
    {0x08600005, Checked<1, AskResolver<DataObjectResolver::kQuestion5>>},
    {0x08600007, Checked<1, AskResolver<DataObjectResolver::kQuestion7>>},
    {0x08600009, Checked<1, AskResolver<DataObjectResolver::kQuestion9>>},
    {0x09B60001, Checked<2, GameObjectOperation>},
    {0x00DB0001, Checked<2, ObjectValueOperation>},
    {0x0F160001, Checked<1, WorldManagerFirst>},
    {0x0F160002, Checked<1, WorldManagerSecond>},
    {0x0FE90001, RenderDeviceOperation},
    {0x0A640001, Checked<1, ObjectFeedback<0x052A7C34, 0x09496AD4>>},
    {0x0A640003, RegistryFeedback<&PlayerFeedbackHooks::firstRegistry, 0x04481842>},
    {0x0A640004, RegistryFeedback<&PlayerFeedbackHooks::secondRegistry, 0x03275812>},
    {0x0A640005, PlainFeedback},
    {0x0A640006, Checked<1, ObjectFeedbackWithFollowUp>},
    {0x0A640007, Checked<1, ObjectFeedback<0x00BC9634>>},
};

} // namespace world_entity_natives

std::span<const NativeRow> WorldEntityNativeRows() { return world_entity_natives::kWorldEntityRows; }

} // namespace interp_natives
