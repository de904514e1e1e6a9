/*
 * Builds, archives and captures the requests that scripts make about a target entity. The captures
 * here look the entity up by its id on every call, so no entity pointer is kept and a capture
 * fails when the lookup finds none. A property reference can also subscribe to its entity, after
 * which change notices replace its value until it stops listening. Each Serialize serves both
 * reading and writing, so the order of its calls is the archive layout.
 */
#include "engine/shared/script/runtime/ScriptRequestObjects.h"

#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"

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
    // Both marks can be set together: watching with time 12.5 gives flags 0x3, and Capture then
    // ignores the time, because a watched value follows the present.
    if (watch) flags |= kFlagWatch;
    if (when != -1.0) flags |= kFlagTimeGiven;
}

namespace {
RecordedValueReader g_recordedValues = nullptr;
} // namespace

void SetRecordedValueReader(RecordedValueReader reader)
{
    g_recordedValues = reader;
}

bool HasRecordedValueReader()
{
    return g_recordedValues != nullptr;
}

ScriptPropertyRef::~ScriptPropertyRef()
{
    // Leaving the observer subscribed would let the next change notice call freed memory.
    if (m_listening) StopListening();
}

void ScriptPropertyRef::Take(const PropertyValue& captured)
{
    value.Assign(captured);
    flags |= kFlagCaptured;
}

bool ScriptPropertyRef::Capture()
{
    WorldEntity* entity = GetEntityByInstanceID(request.target);
    if (entity == nullptr) return false;
    const PropertyID id = value.GetPropertyID();
    PropertyValue read;
    bool current = true;
    if (!IsWatching() && HasTime() && g_recordedValues != nullptr) {
        switch (g_recordedValues(entity, id, time, read)) {
        case RecordedValueAnswer::kNotRecorded:
            LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                             "You can not specify Synchronized on a non-recorded property! \n");
            return false;
        // A found record is taken, then falls through to clear current so that the present value
        // cannot overwrite it. With kNotFound the value stays as it was and the capture still
        // returns true. With kNoRecords current stays true and the present value is used instead.
        case RecordedValueAnswer::kFound: Take(read); [[fallthrough]];
        case RecordedValueAnswer::kNotFound: current = false; break;
        case RecordedValueAnswer::kNoRecords: break;
        }
    }
    if (current && EntityProperties::Inq(entity, id, read)) Take(read);
    // While watching, the result is that of the subscription: it can be false although a value was
    // just taken.
    return IsWatching() ? StartListening() : true;
}

bool ScriptPropertyRef::StartListening()
{
    WorldEntity* entity = GetEntityByInstanceID(request.target);
    if (entity == nullptr || !EntityProperties::AddListener(entity, value.GetPropertyID(), this, false)) return false;
    m_listening = true;
    return true;
}

bool ScriptPropertyRef::StopListening()
{
    if (!IsWatching()) return false;
    WorldEntity* entity = GetEntityByInstanceID(request.target);
    if (entity == nullptr) return false;
    const bool removed = EntityProperties::RemoveAllListeners(entity, this);
    // Cleared only once the removal is confirmed; otherwise the destructor tries again.
    if (removed) m_listening = false;
    return removed;
}

void ScriptPropertyRef::OnPropertyAdded(void*, const PropertyValue& added)
{
    // The value stays bound to one property, so a notice about a different one is ignored.
    if (added.GetPropertyID() == value.GetPropertyID()) Take(added);
}

void ScriptPropertyRef::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == value.GetPropertyID()) Take(newValue);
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
    // The flags are read first because they decide what follows. Flags 0x6 mean a whole value and
    // then a time; flags 0x1 mean only the property id and no time, and a read then leaves the
    // time member untouched.
    if ((flags & kFlagCaptured) != 0) {
        value.Serialize(archive);
    } else {
        std::uint32_t id = value.GetPropertyID();
        if (archive.SerializeUInt32(id) == nullptr) return;
        if (archive.IsReading() && !archive.IsInError() && !value.InitForProperty(id)) value = PropertyValue();
    }
    // A failed read may have filled the value partly, so it is emptied; a failed write leaves the
    // live value alone.
    if (archive.IsInError()) {
        if (archive.IsReading()) value = PropertyValue();
        return;
    }
    if ((flags & kFlagTimeGiven) != 0) SerializeDoubleField(archive, time);
}

namespace {

// The entity's position now (-1.0) or at the time; out is left as it was when none is known.
bool CaptureEntityPosition(WorldEntity* entity, double time, Position& out)
{
    if (entity == nullptr) return false;
    if (time == -1.0) {
        out = GetEntityPosition(entity);
        return true;
    }
    // The lookup writes into a local, so a failure cannot disturb the position captured earlier.
    Position at;
    if (!GetEntityPositionAtTime(entity, time, at)) return false;
    out = at;
    return true;
}

} // namespace

bool ScriptPositionRef::Capture()
{
    return CaptureEntityPosition(GetEntityByInstanceID(request.target), time, position);
}

bool ScriptPhysicsPositionRef::Capture()
{
    WorldEntity* entity = GetEntityByInstanceID(request.target);
    return entity != nullptr && CaptureEntityPosition(GetRootEntity(entity), time, position);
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

// The argument and issuedByLink are not archived, so reading leaves both as they were. The error
// checks between the parts stop a damaged archive from being parsed further.
void ScriptRunRequest::Serialize(Archive& archive)
{
    request.Serialize(archive);
    archive.SerializeUInt32(word);
    if (archive.IsInError()) return;
    properties.Serialize(archive);
    if (archive.IsInError()) return;
    params.Serialize(archive);
}
