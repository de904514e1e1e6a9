/*
 * Gives the small script state objects their archive forms and enters their classes so that
 * archives can create them. Each Serialize method passes its fields through the same calls for
 * reading and writing, and the order of those calls is the stored layout. Lists go as a count
 * followed by their elements, and a reading archive checks the count against the bytes left before
 * the buffer is resized. One class list drives both registration and counting.
 */
#include "engine/shared/script/runtime/ScriptStateObjects.h"

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"

namespace {
void SerializeInstanceId(Archive& archive, InstanceID& id)
{
    std::uint32_t low = static_cast<std::uint32_t>(id);
    std::uint32_t high = static_cast<std::uint32_t>(id >> 32);
    archive.SerializeUInt32(low);
    archive.SerializeUInt32(high);
    // Both halves must have been read before id changes, so a failed read leaves it as it was. The
    // id 0x0000000500000007 travels as 7, then 5.
    if (archive.IsReading() && !archive.IsInError()) id = (InstanceID{high} << 32) | low;
}

template <class T> void RegisterStateClass()
{
    // Both entries are needed: the factory makes the object, and the registry entry admits its
    // class for the ScriptStateObject interface.
    RegisterClassFactoryOnce<T>(T::ClassId);
    SerializableClassRegistry::RegisterFor(ScriptStateObject::InterfaceId, T::ClassId);
}

void SerializeIdList(Archive& archive, Buffer<InstanceID>& list)
{
    std::uint32_t count = list.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // An id takes 8 bytes, so a count of 3 needs 24 bytes left; the 64-bit product cannot wrap
        // for large counts.
        if (std::uint64_t{count} * 8 > archive.GetBytesLeft() || !list.Resize(count, true)) {
            archive.SetError(E_FAIL);
            list.Clear();
            return;
        }
    }
    for (InstanceID& id : list) {
        SerializeInstanceId(archive, id);
        if (archive.IsInError()) {
            if (archive.IsReading()) list.Clear();
            return;
        }
    }
}
} // namespace

void SerializeReferenceId(Archive& archive, std::uint32_t& id)
{
    if (archive.IsInError()) return;
    archive.SerializeUInt32(id);
}

void SerializeScriptInstanceId(Archive& archive, InstanceID& id)
{
    SerializeInstanceId(archive, id);
}

void ScriptInstanceRef::Serialize(Archive& archive)
{
    archive.SerializeUInt32(keyA);
    archive.SerializeUInt32(keyB);
}

void ScriptEntityLink::Serialize(Archive& archive)
{
    SerializeInstanceId(archive, first);
    SerializeInstanceId(archive, second);
    archive.SerializeUInt32(keyA);
    archive.SerializeUInt32(keyB);
}

void ScriptEntityFlagFilter::Serialize(Archive& archive)
{
    archive.SerializeBool(leading);
    archive.SerializeBool(matchCreationClass2);
    archive.SerializeBool(match895);
    archive.SerializeUInt32(mask);
}

void ScriptEntityListFilter::Serialize(Archive& archive)
{
    archive.SerializeBool(skipCreationClass1);
    archive.SerializeBool(match895);
    archive.SerializeUInt32(mask);
    if (archive.IsInError()) return;
    SerializeIdList(archive, included);
    if (archive.IsInError()) return;
    SerializeIdList(archive, excluded);
}

namespace {
// In the order the server registers them.
template <class... T> struct StateClassList {
    // The comma fold registers the classes from left to right, so the order of StateClasses is the
    // order of registration.
    static void Register() { (RegisterStateClass<T>(), ...); }
    static std::uint32_t Count()
    {
        // The fold starts from 0 and adds 1 for each class found in the registry, so the ten
        // classes of StateClasses give 10 once all are registered.
        return (0u + ... +
                (SerializableClassRegistry::IsRegisteredFor(ScriptStateObject::InterfaceId, T::ClassId) ? 1u : 0u));
    }
};
using StateClasses = StateClassList<ScriptPropertyRef, ScriptInstanceRef, ScriptEntitySource, ScriptPositionRef,
                                    ScriptPhysicsPositionRef, ScriptEntityListFilter, ScriptRunRequest,
                                    ScriptEntityLink, ScriptEntityRef, ScriptEntityFlagFilter>;
} // namespace

void RegisterScriptStateClasses()
{
    StateClasses::Register();
}

std::uint32_t CountScriptStateClasses()
{
    return StateClasses::Count();
}

void SerializeWordPair(Archive& archive, ScriptWordPair& pair)
{
    archive.SerializeUInt32(pair.first);
    archive.SerializeUInt32(pair.second);
}

void SerializeWordPairs(Archive& archive, Buffer<ScriptWordPair>& pairs)
{
    std::uint32_t count = pairs.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        if (!pairs.Resize(count, true)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    for (ScriptWordPair& pair : pairs) {
        SerializeWordPair(archive, pair);
        // A pair that fails to read ends the loop but leaves the list at its new size, so the
        // archive's error state must be checked before the pairs are used.
        if (archive.IsInError()) return;
    }
}

void SerializePropertyValueList(Archive& archive, Buffer<PropertyValue>& values)
{
    std::uint32_t count = values.Count();
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        // Grown exactly, shrunk to fit.
        if (!values.Resize(count, true)) {
            archive.SetError(E_FAIL);
            return;
        }
        values.Compact();
    }
    for (PropertyValue& value : values) {
        value.Serialize(archive);
        if (archive.IsInError()) {
            if (archive.IsReading()) {
                // Values read before the failing one are dropped too; a failed write leaves the
                // caller's list as it is.
                values.Resize(0);
                values.Compact();
            }
            return;
        }
    }
}
