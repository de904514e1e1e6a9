/*
 * Moves world property messages between the archive and their fields, and dispatches them to the
 * recipient's interface. Serialize runs the base part first and stops once the archive is in
 * error; Execute queries the target for the interface and returns E_NOINTERFACE without it. Apart
 * from 0xFE and 0x6B, the messages share one Execute template that passes on the message itself.
 */
#include "game/client/eventmsg/WorldViewMessages.h"

#include "core/object/InterfaceHolder.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/eventmsg/EventMessage.h"

namespace world_view_detail {

// Turns a failed value into an archive error, so callers need to look only at the archive. An
// error already set is kept, and the value is then not touched.
void SerializePropertyValueField(Archive& archive, PropertyValue& value)
{
    if (!archive.IsInError() && !value.Serialize(archive) && !archive.IsInError())
        archive.SetError(E_FAIL);
}

} // namespace world_view_detail

using namespace world_view_detail;

HRESULT Msg_00FE::Execute(MessageTarget* target)
{
    InterfaceHolder<IWorldViewMessageTarget> source;
    if (FAILED(QueryRecipient(target, source)) || source.Get() == nullptr)
        return E_NOINTERFACE;
    // Passes the collection by reference, not the message, so the receiver gets no message pointer
    // to hold on to.
    source->ApplyProperties(properties);
    return S_OK;
}

void Msg_00FE::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (!archive.IsInError())
        properties.Serialize(archive);
}

// Apply is fixed at compile time by the base class: Msg_0148, for example, ends in ApplyCellWord
// with itself and the dispatch target as arguments.
template <std::uint32_t TypeId, void (IWorldViewMessageTarget::*Apply)(NetMessage*, MessageTarget*)>
HRESULT WorldViewMessage<TypeId, Apply>::Execute(MessageTarget* target)
{
    InterfaceHolder<IWorldViewMessageTarget> source;
    if (FAILED(QueryRecipient(target, source)) || source.Get() == nullptr)
        return E_NOINTERFACE;
    (source.Get()->*Apply)(this, target);
    return S_OK;
}

// The Execute body is visible only in this source file, so a new pair of id and Apply needs its
// own line here or it fails to link.
template class WorldViewMessage<0xB0, &IWorldViewMessageTarget::ApplyPropertyValue>;
template class WorldViewMessage<0x76, &IWorldViewMessageTarget::ApplyWord>;
template class WorldViewMessage<0x146, &IWorldViewMessageTarget::ApplyCellProperties>;
template class WorldViewMessage<0x147, &IWorldViewMessageTarget::ApplyCellPropertyValue>;
template class WorldViewMessage<0x148, &IWorldViewMessageTarget::ApplyCellWord>;

void Msg_00B0::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializePropertyValueField(archive, value);
}

void Msg_0076::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(value);
}

void Msg_0146::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (archive.IsInError())
        return;
    location.SerializeCompact(archive);
    SerializeByteField(archive, flag);
    // Checked again because the location or the flag may have failed since the first check.
    if (!archive.IsInError())
        properties.Serialize(archive);
}

void Msg_0147::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (archive.IsInError())
        return;
    location.SerializeCompact(archive);
    SerializePropertyValueField(archive, value);
}

void Msg_0148::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (archive.IsInError())
        return;
    location.SerializeCompact(archive);
    archive.SerializeUInt32(value);
}

HRESULT Msg_006B::Execute(MessageTarget* target)
{
    InterfaceHolder<IObjectMaintMessageTarget> maint;
    if (FAILED(QueryRecipient(target, maint)) || maint.Get() == nullptr)
        return E_NOINTERFACE;
    maint->OnObjectMaintRecord(record);
    return S_OK;
}

void Msg_006B::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeUInt64Field(archive, record.objectId);
    SerializeUInt16Field(archive, record.first);
    SerializeUInt16Field(archive, record.second);
}
