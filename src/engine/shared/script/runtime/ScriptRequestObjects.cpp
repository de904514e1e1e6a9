#include "engine/shared/script/runtime/ScriptRequestObjects.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

void ScriptNodeKey::Serialize(Archive& archive)
{
    archive.SerializeUInt32(first);
    archive.SerializeUInt32(second);
}

void ScriptEntityRequestFields::Serialize(Archive& archive)
{
    archive.SerializeUInt32(word);
    SerializeScriptInstanceId(archive, target);
    SerializeScriptInstanceId(archive, context);
}

void ScriptRequestFields::Serialize(Archive& archive)
{
    ScriptEntityRequestFields::Serialize(archive);
    key.Serialize(archive);
    SerializeUInt16Field(archive, state);
}

ScriptPropertyRef::ScriptPropertyRef(const ScriptNodeKey& key, PropertyID id, bool watch, double when) : time(when)
{
    request.key = key;
    value.InitForProperty(id);
    if (watch) flags |= kFlagWatch;
    if (when != -1.0) flags |= kFlagTimeGiven;
}

void ScriptPropertyRef::Serialize(Archive& archive)
{
    request.Serialize(archive);
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    if (archive.IsWriting())
        *p = flags;
    else
        flags = *p;
    if ((flags & kFlagCaptured) != 0) {
        value.Serialize(archive);
    } else {
        std::uint32_t id = value.GetPropertyID();
        if (archive.SerializeUInt32(id) == nullptr) return;
        if (archive.IsReading() && !archive.IsInError() && !value.InitForProperty(id)) value = PropertyValue();
    }
    if (archive.IsInError()) {
        if (archive.IsReading()) value = PropertyValue();
        return;
    }
    if ((flags & kFlagTimeGiven) != 0) SerializeDoubleField(archive, time);
}

void ScriptPositionRef::Serialize(Archive& archive)
{
    request.Serialize(archive);
    if (archive.IsInError()) return;
    position.SerializeCompact(archive);
    SerializeDoubleField(archive, time);
    key.Serialize(archive);
}

void ScriptPhysicsPositionRef::Serialize(Archive& archive)
{
    request.Serialize(archive);
    if (archive.IsInError()) return;
    position.SerializeCompact(archive);
    SerializeDoubleField(archive, time);
    key.Serialize(archive);
}

void ScriptNodeRunRequest::Serialize(Archive& archive)
{
    request.Serialize(archive);
    archive.SerializeUInt32(word);
    if (archive.IsInError()) return;
    properties.Serialize(archive);
    if (archive.IsInError()) return;
    params.Serialize(archive);
}
