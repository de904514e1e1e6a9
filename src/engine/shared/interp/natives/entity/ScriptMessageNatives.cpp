// Natives through which scripts send entity script messages (class 217): events to one entity,
// to every entity in a cube, to the host, the owner's host, every host and the server, and the
// request that waits for its answer. The package a script hands over is its saved-state blob;
// the message carries a copy of the bytes it wrote. A handle that names something else stops
// the script with an error rather than sending something other than what it packed.
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/natives/entity/AsyncNatives.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"

namespace interp_natives {

namespace script_message_natives {

constexpr std::uint32_t kSavedStateBlobType = 142;
constexpr std::uint32_t kCallIdentityType = 2788;

// The package of the handle in the slot: none for -1; false for an object that is no blob.
bool PackageArg(InterpCallContext* c, std::uint32_t slot, InterfaceHolder<InterpDataPackage>& out)
{
    if (InterpArgHandle(c, slot) == kNullScriptHandle) return true;
    auto* blob = ResolveArgumentHandleAs<ScriptStateBlob>(c, slot, kSavedStateBlobType);
    if (blob == nullptr) return false;
    out.Attach(MakePackageFromScriptBlob(*blob));
    return out.Get() != nullptr;
}

InstanceID IdArg(InterpCallContext* c, std::uint32_t slot)
{
    return static_cast<InstanceID>(InterpArgBits64(c, slot));
}

// 217.1 and 217.3: an event from a to b; 217.3 adds the route number.
template <bool WithRoute> NativeStatus SendEvent(InterpCallContext* c)
{
    InterfaceHolder<InterpDataPackage> package;
    if (!PackageArg(c, 6, package)) return NativeStatus::Error;
    const auto delay = static_cast<float>(InterpArgDouble(c, 8));
    const InstanceID sender = IdArg(c, 1);
    const InstanceID recipient = IdArg(c, 3);
    const std::uint32_t eventId = InterpArgWord(c, 5);
    const bool setFlag = InterpArgBool(c, 7);
    if constexpr (WithRoute) {
        return ReturnInt(c, static_cast<std::int32_t>(SendScriptEventWithRoute(
                                sender, recipient, eventId, package.Get(), setFlag, delay, InterpArgBool(c, 10),
                                InterpArgBool(c, 11), InterpArgWord(c, 12))));
    }
    return ReturnInt(c, static_cast<std::int32_t>(SendScriptEvent(sender, recipient, eventId, package.Get(), setFlag,
                                                                  delay, InterpArgBool(c, 10), InterpArgBool(c, 11))));
}

// 217.2: the event to every entity within the cube of half size r around the sender (slot 3
// names no object the send uses).
NativeStatus SendEventInBox(InterpCallContext* c)
{
    InterfaceHolder<InterpDataPackage> package;
    if (!PackageArg(c, 6, package)) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(SendScriptEventInBox(IdArg(c, 1), static_cast<float>(InterpArgInt(c, 4)),
                                                                       InterpArgWord(c, 5), package.Get(), InterpArgBool(c, 7),
                                                                       static_cast<float>(InterpArgDouble(c, 8)))));
}

// 217.4: the request waits until the answer (or the failure) resumes the call.
NativeStatus SendRequest(InterpCallContext* c)
{
    InterfaceHolder<InterpDataPackage> package;
    if (!PackageArg(c, 6, package)) return NativeStatus::Error;
    const InstanceID sender = IdArg(c, 1);
    const InstanceID recipient = IdArg(c, 3);
    const std::uint32_t eventId = InterpArgWord(c, 5);
    const auto delay = static_cast<float>(InterpArgDouble(c, 7));
    return RunWaitingNative(c, kNativeScriptRequest, [&](InterpCallContext* call) {
        SendScriptRequest(call, sender, recipient, eventId, package.Get(), delay);
    });
}

// 217.5: the answer to the request whose call identity is "this", from the running call's
// entity to the entity in slots 2-3 (slot 4 carries nothing the reply uses).
NativeStatus SendReply(InterpCallContext* c)
{
    const auto* identity = ResolveArgumentHandleAs<CallIdentityValue>(c, 1, kCallIdentityType);
    if (identity == nullptr) return NativeStatus::Error;
    InterfaceHolder<InterpDataPackage> package;
    if (!PackageArg(c, 5, package)) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(SendScriptReply(GetCallEntityInstanceID(c), IdArg(c, 2),
                                                                  ScriptCallOrigin::FromCallId(identity->id),
                                                                  package.Get())));
}

// 217.6 and 217.9: to the host, by the script's routing word.
template <bool Timed> NativeStatus SendToHost(InterpCallContext* c)
{
    InterfaceHolder<InterpDataPackage> package;
    if (!PackageArg(c, 4, package)) return NativeStatus::Error;
    auto* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1));
    if (entity == nullptr) return ReturnInt(c, 2);
    return ReturnInt(c, static_cast<std::int32_t>(SendScriptEventToHost(entity, InterpArgWord(c, 2),
                                                                        InterpArgWord(c, 3), package.Get(), Timed)));
}

// 217.8 and 217.11: to the host that owns the entity.
template <bool Timed> NativeStatus SendToOwnerHost(InterpCallContext* c)
{
    InterfaceHolder<InterpDataPackage> package;
    if (!PackageArg(c, 3, package)) return NativeStatus::Error;
    auto* entity = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1));
    if (entity == nullptr) return ReturnInt(c, static_cast<std::int32_t>(kOwnerHostMissing));
    return ReturnInt(c, static_cast<std::int32_t>(
                            SendScriptEventToOwnerHost(entity, InterpArgWord(c, 2), package.Get(), Timed)));
}

// 217.7 and 217.10: to every host.
template <bool Timed> NativeStatus Broadcast(InterpCallContext* c)
{
    InterfaceHolder<InterpDataPackage> package;
    if (!PackageArg(c, 3, package)) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(BroadcastScriptEvent(InterpArgWord(c, 2), package.Get(), Timed)));
}

// 217.12 and 217.13: to the server.
NativeStatus SendToServer(InterpCallContext* c)
{
    InterfaceHolder<InterpDataPackage> package;
    if (!PackageArg(c, 3, package)) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(SendScriptEventToServer(InterpArgWord(c, 2), package.Get())));
}

constexpr NativeRow kMessageRows[] = {
    {0x00D90001, Checked<11, SendEvent<false>>},
    {0x00D90002, Checked<9, SendEventInBox>},
    {0x00D90003, Checked<12, SendEvent<true>>},
    {0x00D90004, Checked<8, SendRequest>},
    {0x00D90005, Checked<5, SendReply>},
    {0x00D90006, Checked<4, SendToHost<false>>},
    {0x00D90007, Checked<3, Broadcast<false>>},
    {0x00D90008, Checked<3, SendToOwnerHost<false>>},
    {0x00D90009, Checked<4, SendToHost<true>>},
    {0x00D9000A, Checked<3, Broadcast<true>>},
    {0x00D9000B, Checked<3, SendToOwnerHost<true>>},
    {0x00D9000C, Checked<3, SendToServer>},
    {0x00D9000D, Checked<3, SendToServer>},
};

} // namespace script_message_natives

std::span<const NativeRow> ScriptMessageNativeRows() { return script_message_natives::kMessageRows; }

} // namespace interp_natives
