/*
 * Carries a request to stop scripts on an entity and passes it to StopEntityScript when executed.
 * One Serialize both reads and writes, so the order of its calls is the wire order.
 */
#include "engine/shared/entity/component/endpoint/StopEntityScriptMsg.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

HRESULT StopEntityScriptMsg::Execute(MessageTarget* target)
{
    auto* endpoint = dynamic_cast<EntityMessageHolder*>(target);
    // Only a target that is no entity holder fails. A holder without an entity passes null on and
    // the answer is still S_OK.
    if (endpoint == nullptr) return E_FAIL;
    // The stop-at-once byte travels in the fade-time slot of the script component's stop.
    StopEntityScript(endpoint->GetHeldEntity(), scriptKey, static_cast<std::int32_t>(scriptId),
                     static_cast<float>(immediate));
    return S_OK;
}

void StopEntityScriptMsg::Serialize(Archive& archive)
{
    // Refused before a field is touched, so the message keeps its values and the archive carries
    // the decode error.
    if ((archive.GetFlags() & Archive::kFlagCompact) != 0) {
        archive.SetError(kMsgDecodeFailed);
        return;
    }
    NetMessage::Serialize(archive);
    if (archive.IsInError()) return;
    archive.SerializeUInt32(scriptKey);
    archive.SerializeUInt32(scriptId);
    SerializeByteField(archive, immediate);
}

namespace {

NetMessage* CreateStopEntityScriptMsg(MessageFactory&)
{
    return new StopEntityScriptMsg();
}

} // namespace

void RegisterStopEntityScriptMsg()
{
    MessageFactory::Instance().Register(StopEntityScriptMsg::kTypeId, &CreateStopEntityScriptMsg);
}
