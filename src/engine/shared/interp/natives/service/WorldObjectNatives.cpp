// The local player and world entities as scripts see them (class 231: entity handles by id,
// the local player's id and handle, whether an entity is the local player) and the running
// call's identity (classes 214 and 2788).
#include <cinttypes>
#include <cstdio>
#include <string>

#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/natives/container/ContainerNativeKinds.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"

namespace world_object_natives {

using container_natives::Receiver;
using interp_natives::Checked;
using interp_natives::NativeRow;
using interp_natives::ReturnNewString;
using interp_natives::ReturnNewValue;

// Answers script queries about the local player, world entities and the running call. Entity
// natives find an entity by id or from an object argument and pass it through ReturnEntityHandle,
// so a missing entity reaches the script as the null handle. The call identity is handed out as a
// value of type 2788, which CallIdentityText later takes as its receiver and formats.
constexpr std::uint32_t kCallIdentityType = 2788;

// Accepts null so that callers can pass a lookup result straight on. Finding no entity is a normal
// answer here, not an Error.
NativeStatus ReturnEntityHandle(InterpCallContext* c, WorldEntity* entity)
{
    return ReturnHandle(c, entity != nullptr ? GetEntityScriptHandle(entity) : kNullScriptHandle);
}

NativeStatus LocalPlayerHandle(InterpCallContext* c)
{
    return ReturnEntityHandle(c, GetLocalPlayerEntity());
}

NativeStatus LocalPlayerID(InterpCallContext* c)
{
    // The result of GetLocalPlayerID is not examined, so this starting value is what the script
    // receives if the call leaves id unset.
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    return ReturnInt64(c, static_cast<std::int64_t>(id));
}

NativeStatus EntityHandleOfID(InterpCallContext* c)
{
    // The 64-bit id starts at slot 1 and fills two slots, which is why the row asks for 2
    // arguments.
    return ReturnEntityHandle(c, GetEntityByInstanceID(InterpArgBits64(c, 1)));
}

NativeStatus LiveEntityHandleOfID(InterpCallContext* c)
{
    return ReturnEntityHandle(c, GetLiveEntityByInstanceID(InterpArgBits64(c, 1)));
}

// "this" names an engine object bound to a world entity.
NativeStatus EntityHandleOfObject(InterpCallContext* c)
{
    auto* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1));
    if (entity == nullptr) return NativeStatus::Error;
    // The entity is looked up again by its id instead of being returned directly, so one that the
    // lookup does not find gives the null handle. Error is kept for an argument that names no
    // entity.
    return ReturnEntityHandle(c, GetEntityByInstanceID(entity->instanceID));
}

NativeStatus EntityIsLocalPlayer(InterpCallContext* c)
{
    auto* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1));
    return entity == nullptr ? NativeStatus::Error : ReturnBool(c, IsLocalPlayer(entity));
}

// --- The running call's identity -----------------------------------------------------------

NativeStatus RunningCallIdentity(InterpCallContext* c)
{
    const CallIdentityValue identity{c->base->callId};
    return ReturnNewValue(c, kCallIdentityType, &identity);
}

// "<number>:0x<64-bit value>:<stamp as GUID text>".
NativeStatus CallIdentityText(InterpCallContext* c)
{
    const CallIdentityValue* identity = Receiver<CallIdentityValue, kCallIdentityType>(c, 1);
    if (identity == nullptr) return NativeStatus::Error;
    // The fields are read little-endian at fixed offsets: the number at 0, the 64-bit value at 8
    // and the stamp from 16. Bytes 4 to 7 do not appear in the text.
    const std::uint8_t* b = identity->id.bytes.data();
    const auto number = static_cast<std::int32_t>(datfile_le::Get32(b));
    const std::uint64_t value = datfile_le::Get64(b + 8);
    DatStamp stamp;
    stamp.Load(b + 16);
    // The longest head is 11 characters for the number, 3 for ":0x", 16 digits and a colon, 31 in
    // all plus the terminator, so 48 is enough. Number 5 with value 31 gives
    // "5:0x000000000000001F:".
    char head[48];
    std::snprintf(head, sizeof head, "%" PRId32 ":0x%016" PRIX64 ":", number, value);
    const std::string text = head + FormatDatStampText(stamp);
    return ReturnNewString(c, RefWString::FromAnsi(text.c_str()));
}

// The upper half of an id is the class: 0x00E7 is 231, 0x00D6 is 214 and 0x0AE4 is 2788.
const NativeRow kWorldRows[] = {
    {0x00E70001, &LocalPlayerHandle},
    {0x00E70002, &LocalPlayerID},
    {0x00E70003, &Checked<2, &EntityHandleOfID>},
    {0x00E70004, &Checked<1, &EntityHandleOfObject>},
    {0x00E7000A, &Checked<1, &EntityIsLocalPlayer>},
    {0x00E70013, &Checked<2, &LiveEntityHandleOfID>},
    {0x00D60001, &RunningCallIdentity},
    {0x0AE40002, &CallIdentityText},
};

} // namespace world_object_natives

namespace interp_natives {

std::vector<NativeRow> WorldObjectNativeRows()
{
    return {std::begin(world_object_natives::kWorldRows), std::end(world_object_natives::kWorldRows)};
}

} // namespace interp_natives
