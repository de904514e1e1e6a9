/*
 * Puts small entity records into an archive and takes them back with one Serialize body for both
 * directions, so the order of the calls is the stored layout. Error checks around the positions
 * stop a record early and leave its later members as they were. Interface holders add no bytes.
 */
#include "engine/shared/entity/EntityValueRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

void DualInstanceRecord::Serialize(Archive& archive)
{
    SerializeUInt64Field(archive, firstId);
    SerializeUInt64Field(archive, secondId);
    if (archive.IsInError()) return;
    position.SerializeCompact(archive);
    if (archive.IsInError()) return;
    firstVector.Serialize(archive);
    secondVector.Serialize(archive);
    for (std::uint8_t& b : flagBytes)
        SerializeByteField(archive, b);
    for (std::uint32_t& w : words)
        archive.SerializeUInt32(w);
}

void PositionedObject::Serialize(Archive& archive)
{
    archive.SerializeUInt32(flags);
    archive.SerializeUInt32(word);
    if (archive.IsInError()) return;
    position.SerializeCompact(archive);
    if (archive.IsInError()) return;
    SerializeByteField(archive, positionChanged);
    vector.Serialize(archive);
    SerializeByteField(archive, vectorKind);
    SerializeByteField(archive, flag);
}

void EntityParamBlockEx::Serialize(Archive& archive)
{
    // The base part comes first; the extra fields then add 24 + 4 + 4 = 32 bytes.
    EntityParamBlock::Serialize(archive);
    if (archive.IsInError()) return;
    for (std::uint32_t& w : words)
        archive.SerializeUInt32(w);
    archive.SerializeUInt32(extraWord);
    for (std::uint8_t& b : flagBytes)
        SerializeByteField(archive, b);
}

void MonitorRequestRecord::Serialize(Archive& archive)
{
    for (std::uint32_t& w : words)
        archive.SerializeUInt32(w);
    for (std::uint32_t& w : settings)
        archive.SerializeUInt32(w);
}

void LinkedPosition::Serialize(Archive& archive)
{
    position.SerializeCompact(archive);
    if (archive.IsInError()) return;
    archive.SerializeUInt32(word);
    // Reached only when the position went through without error; after a failed position the old
    // link stays.
    if (archive.IsReading()) link.Reset();
}

void PhysicsResultHolder::Serialize(Archive& archive)
{
    if (archive.IsReading()) object.Reset();
}

InstanceID PhysicsResultHolder::HeldInstanceID() const
{
    return object.Get() != nullptr ? object.Get()->GetResultInstanceID() : kInvalidEntityInstanceID;
}
