/*
 * Serialises and delivers the entity-addressed messages that carry script, motion, appearance and
 * map records. Each Serialize handles both reading and writing with one field order, header first,
 * so reordering calls changes the body format in both directions. Failures are recorded in the
 * archive, not returned. The inherited Execute finds the entity and calls Deliver, which hands the
 * decoded members to the matching EntityMessageOps operation, or does nothing when no operations
 * are installed.
 */
#include "game/client/eventmsg/EntityScriptRunMessages.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeContainers.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"

// Shared body of the ScriptRunRecordMessage types, run after their header; if the header failed,
// request and time keep their earlier values.
void SerializeScriptRunRecordBody(Archive& archive, ScriptRunRecord& request, double& time)
{
    if (archive.IsInError())
        return;
    request.Serialize(archive);
    SerializeDoubleField(archive, time);
}

Msg_0072::Msg_0072() : EntityEventMessage(kTypeId) {}

void Msg_0072::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeUInt64Field(archive, targetId);
    // The four words have no count in front of them, so the array length is part of the body
    // format.
    for (std::uint32_t& word : quad)
        archive.SerializeUInt32(word);
    SerializeDoubleField(archive, time);
}

void Msg_0072::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    // The 64-bit id is passed as its low half, then its high half: 0x0000000500000007 arrives as
    // 7, 5.
    if (ops != nullptr)
        ops->On0072(entity, static_cast<std::uint32_t>(targetId), static_cast<std::uint32_t>(targetId >> 32), quad,
                    time);
}

Msg_005A::Msg_005A() : EntityEventMessage(kTypeId) {}

void Msg_005A::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeCompactId(archive, dataId);
    // value has a variable length, so params starts at no fixed offset.
    SerializeVarUInt32(archive, value);
    params.Serialize(archive);
}

void Msg_005A::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On005A(entity, dataId, value, params);
}

Msg_00ED::Msg_00ED() : EntityEventMessage(kTypeId) {}

void Msg_00ED::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    // Here value is a full 32-bit word, unlike the variable-length value of Msg_005A; the two
    // encodings are not interchangeable.
    archive.SerializeUInt32(value);
    movement.Serialize(archive);
}

void Msg_00ED::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On00ED(entity, value, movement);
}

Msg_00A7::Msg_00A7() : EntityEventMessage(kTypeId) {}

void Msg_00A7::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeCompactId(archive, dataId);
    SerializeVarUInt32(archive, value);
    SerializeDoubleField(archive, time);
}

void Msg_00A7::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On00A7(entity, dataId, value, time);
}

Msg_0086::Msg_0086() : EntityEventMessage(kTypeId) {}

void Msg_0086::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeCompactId(archive, dataId);
    SerializeVarUInt32(archive, value);
    SerializeFloatField(archive, amount);
}

void Msg_0086::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On0086(entity, dataId, value, amount);
}

Msg_0089::Msg_0089() : EntityEventMessage(kTypeId) {}

void Msg_0089::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (!archive.IsInError())
        visual.Serialize(archive);
}

void Msg_0089::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On0089(entity, visual);
}

Msg_00BD::Msg_00BD() : EntityEventMessage(kTypeId) {}

void Msg_00BD::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (!archive.IsInError())
        motion.Serialize(archive);
}

void Msg_00BD::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On00BD(entity, motion);
}

Msg_00CC::Msg_00CC() : EntityEventMessage(kTypeId)
{
    // 0x100 lies above the low byte of the flags, the only part the header byte carries, so this
    // flag does not travel in the body.
    SetFlags(kConstructionFlag);
}

void Msg_00CC::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    movement.Serialize(archive);
}

void Msg_00CC::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On00CC(entity, movement);
}

Msg_00A8::Msg_00A8() : EntityEventMessage(kTypeId) {}

void Msg_00A8::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (!archive.IsInError())
        invocation.Serialize(archive);
}

void Msg_00A8::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    // The operation takes the invocation as its separate parts, so a field added to
    // ScriptInvocation reaches it only if the signature of On00A8 grows too.
    if (ops != nullptr)
        ops->On00A8(entity, invocation.dataId, invocation.value, invocation.params, invocation.mask);
}

Msg_0158::Msg_0158() : EntityEventMessage(kTypeId) {}

void Msg_0158::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (archive.IsInError())
        return;
    SerializePositionWithForm(archive, location);
    if (archive.IsInError())
        return;
    // The minimum element size lets the count be checked against the bytes left before the list
    // grows; it must not exceed the smallest valid polyline, or good bodies would be refused.
    SerializeCountedList(archive, markers, kMinMapPolylineBytes, [](Archive& a, MapPolyline& line) { line.Serialize(a); });
    archive.SerializeUInt32(part);
    archive.SerializeUInt32(partCount);
}

void Msg_0158::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On0158(entity, location, markers, part, partCount);
}

Msg_0018::Msg_0018() : EntityEventMessage(kTypeId) {}

void Msg_0018::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (archive.IsInError())
        return;
    std::uint32_t count = static_cast<std::uint32_t>(requests.size());
    // Runs in both directions despite its name: writing emits the list size, while reading
    // replaces count with the number from the body.
    WriteVarUInt(count, archive);
    if (archive.IsInError())
        return;
    if (archive.IsWriting()) {
        for (ScriptInvocation& request : requests) {
            request.Serialize(archive);
            if (archive.IsInError())
                return;
        }
        return;
    }
    // Emptied before the count is checked, so a refused count leaves no entries from an earlier
    // read.
    requests.clear();
    // Dividing the bytes left avoids the overflow that multiplying count could cause. With a
    // minimum of 4 and 10 bytes left, 10 / 4 gives 2, so a count of 2 passes and 3 fails.
    if (count > archive.GetBytesLeft() / kMinScriptInvocationBytes) {
        archive.SetError(E_FAIL);
        return;
    }
    // Elements are created first and then read in place; a failure midway leaves the list at full
    // size with the later elements still in their default state.
    requests.resize(count);
    for (ScriptInvocation& request : requests) {
        request.Serialize(archive);
        if (archive.IsInError())
            return;
    }
}

void Msg_0018::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On0018(entity, requests);
}

Msg_0063::Msg_0063() : EntityEventMessage(kTypeId) {}

void Msg_0063::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (!archive.IsInError())
        SerializeCountedList(archive, entries, kMinTimedMaskEntryBytes,
                             [](Archive& a, TimedMaskEntry& entry) { entry.Serialize(a); });
}

void Msg_0063::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On0063(entity, entries);
}
