/*
 * Carries the 0x6B record between the archive and its fields, and on Execute hands a copy to the
 * recipient found through QueryRecipient, or returns E_NOINTERFACE when the query fails or gives
 * null.
 */
#include "game/client/eventmsg/ObjectMaintRecordMessage.h"

#include "core/object/InterfaceHolder.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/eventmsg/EventMessage.h"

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
