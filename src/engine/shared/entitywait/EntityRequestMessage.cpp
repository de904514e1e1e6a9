/*
 * Carries a wait handler inside a network message and rebuilds it on the receiving side. Serialize
 * runs the base fields first and then WriteHandler or ReadHandler, which must agree on the order
 * of presence flag, class id and handler data. Reading consults a set of permitted classes that is
 * filled at start-up and shared under one lock. Once the answer is in, the message calls back into
 * the handler it holds.
 */
#include "engine/shared/entitywait/EntityRequestMessage.h"

#include <cstring>
#include <mutex>
#include <set>

#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "net/message/MessageFactory.h"

namespace entityrequest_detail {

std::mutex g_classesLock;

std::set<GUID>& AllowedClasses()
{
    // Allocated once and never deleted, so the set stays usable while other static objects are
    // being destroyed at exit.
    static auto* classes = new std::set<GUID>();
    return *classes;
}

NetMessage* CreateEntityRequestMessage(MessageFactory&)
{
    return new EntityRequestMessage();
}

} // namespace entityrequest_detail

using namespace entityrequest_detail;

void EntityWaitHandlerClasses::Register(REFCLSID classId)
{
    std::lock_guard<std::mutex> guard(g_classesLock);
    AllowedClasses().insert(classId);
}

void EntityWaitHandlerClasses::Unregister(REFCLSID classId)
{
    std::lock_guard<std::mutex> guard(g_classesLock);
    AllowedClasses().erase(classId);
}

bool EntityWaitHandlerClasses::IsRegistered(REFCLSID classId)
{
    std::lock_guard<std::mutex> guard(g_classesLock);
    return AllowedClasses().count(classId) != 0;
}

void EntityWaitHandlerClasses::ResetForTesting()
{
    std::lock_guard<std::mutex> guard(g_classesLock);
    AllowedClasses().clear();
}

void RegisterEntityWaitMessages()
{
    MessageFactory::Instance().RegisterFullForm(EntityRequestMessage::kTypeId, CreateEntityRequestMessage);
}

EntityRequestMessage::EntityRequestMessage(IEntityWaitHandler* handler) : NetMessage(kTypeId)
{
    m_handler = handler;
}

HRESULT EntityRequestMessage::Execute(MessageTarget*)
{
    // Negative results are failures; a positive success code such as S_FALSE (1) still reaches the
    // handler.
    if (!m_handler || m_result < 0) return E_FAIL;
    // The handler may send further messages; keep it alive through the call.
    InterfaceHolder<IEntityWaitHandler> handler = m_handler;
    handler->OnAvailable();
    return S_OK;
}

void EntityRequestMessage::ExecuteUnavailable()
{
    InterfaceHolder<IEntityWaitHandler> handler = m_handler;
    if (handler) handler->OnUnavailable();
}

void EntityRequestMessage::Serialize(Archive& archive)
{
    if ((archive.GetFlags() & Archive::kFlagCompact) != 0) {
        archive.SetError(kMsgDecodeFailed);
        return;
    }
    NetMessage::Serialize(archive);
    if (archive.IsWriting()) {
        if (!archive.IsInError()) WriteHandler(archive);
        return;
    }
    if (!archive.IsInError()) ReadHandler(archive);
    // Covers an error at any point, in the base fields as well as halfway through the handler's
    // data, so a partly read handler is never kept.
    if (archive.IsInError()) m_handler.Reset();
}

void EntityRequestMessage::WriteHandler(Archive& archive)
{
    InterfaceHolder<SerializableObject> serializable;
    if (m_handler) serializable.QueryFromPointer(m_handler.Get());
    // A handler that cannot be serialized is written as absent, which keeps the flag in the
    // stream, and is then recorded as E_FAIL; having no handler at all is no error.
    bool present = static_cast<bool>(serializable);
    archive.SerializeBool(present);
    if (!present) {
        if (m_handler) archive.SetError(E_FAIL);
        return;
    }
    GUID classId = *serializable->GetClassID();
    if (!SerializeGuidRecord(archive, classId) || classId.IsNull()) return;
    serializable->Serialize(archive);
}

void EntityRequestMessage::ReadHandler(Archive& archive)
{
    bool present = false;
    archive.SerializeBool(present);
    if (archive.IsInError()) return;
    GUID classId;
    if (!present || !SerializeGuidRecord(archive, classId) || classId.IsNull()) {
        m_handler.Reset();
        return;
    }
    // The peer chooses the class: only entity-wait-handler classes are ever created.
    InterfaceHolder<SerializableObject> serializable =
        ReadSerializableByClass(archive, classId, &EntityWaitHandlerClasses::IsRegistered);
    if (!serializable) return;
    // Being a permitted class is not enough: the object must also offer the wait handler
    // interface, or the read fails and Serialize clears the handler.
    if (FAILED(m_handler.QueryFromPointer(serializable.Get()))) archive.SetError(E_FAIL);
}
