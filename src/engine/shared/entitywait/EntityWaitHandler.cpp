/*
 * Waits for two entities one after the other and calls a hook at each outcome. Start asks for the
 * first; OnAvailable then moves on to the second, and its next call reports both ready. An entity
 * that is already present is answered by a direct call, otherwise a request message carries the
 * handler until an answer comes. The stage flag tells which of the two an answer belongs to.
 */
#include "engine/shared/entitywait/EntityWaitHandler.h"

#include "core/serialize/Archive.h"
#include "engine/shared/entitywait/EntityRequestMessage.h"
#include "engine/shared/entitywait/EntityWaitWorld.h"
#include "net/message/MessageDispatcher.h"

namespace entitywaithandler_detail {

// Sends the low half first: 0x0000000500000007 goes out as 7, then 5. A failed read leaves the
// value as it was.
void SerializeUInt64(Archive& archive, std::uint64_t& value)
{
    std::uint32_t low = static_cast<std::uint32_t>(value);
    std::uint32_t high = static_cast<std::uint32_t>(value >> 32);
    archive.SerializeUInt32(low);
    archive.SerializeUInt32(high);
    if (archive.IsReading() && !archive.IsInError()) value = (std::uint64_t{high} << 32) | low;
}

} // namespace entitywaithandler_detail

EntityWaitHandler::EntityWaitHandler() : m_firstId(GetInvalidInstanceID()), m_secondId(GetInvalidInstanceID()) {}

HRESULT EntityWaitHandler::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_Base || iid == IEntityWaitHandler::InterfaceId || iid == kHandlerBaseId) {
        *out = static_cast<IEntityWaitHandler*>(this);
    } else if (iid == SerializableObject::InterfaceId) {
        *out = static_cast<SerializableObject*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t EntityWaitHandler::AddRef()
{
    return ++m_refCount;
}

std::uint32_t EntityWaitHandler::Release()
{
    // The count is copied because the member no longer exists after the delete.
    const std::uint32_t count = --m_refCount;
    if (count == 0) delete this;
    return count;
}

void EntityWaitHandler::Serialize(Archive& archive)
{
    entitywaithandler_detail::SerializeUInt64(archive, m_firstId);
    entitywaithandler_detail::SerializeUInt64(archive, m_secondId);
    archive.SerializeBool(m_stage);
    archive.SerializeBool(m_failed);
}

bool EntityWaitHandler::CanSerialize(Archive&)
{
    return true;
}

void EntityWaitHandler::Start(std::uint64_t firstId, std::uint64_t secondId)
{
    // All state must be set before Request, which may call OnAvailable before it returns. If both
    // entities are present, OnBothEntitiesReady has already run when Start returns.
    m_firstId = firstId;
    m_secondId = secondId;
    m_stage = false;
    m_failed = false;
    Request(firstId, true);
}

bool EntityWaitHandler::Request(std::uint64_t instanceId, bool withOptionBit)
{
    MessageSendOptions options;
    return RequestWithOptions(instanceId, options, withOptionBit);
}

bool EntityWaitHandler::RequestWithOptions(std::uint64_t instanceId, const MessageSendOptions& options,
                                           bool withOptionBit)
{
    if (instanceId == GetInvalidInstanceID()) return false;
    if (FindWaitEntity(instanceId) != nullptr) {
        OnAvailable();
        return true;
    }
    MessageSendOptions copy = options;
    if (withOptionBit)
        copy.flags |= kRequestOptionBit;
    else
        copy.flags &= ~kRequestOptionBit;
    return SendRequest(copy);
}

bool EntityWaitHandler::SendRequest(const MessageSendOptions& options)
{
    // SendNetMessage takes over the message's creation reference.
    auto* message = new EntityRequestMessage(static_cast<IEntityWaitHandler*>(this));
    return SUCCEEDED(SendNetMessage(message, options));
}

void EntityWaitHandler::OnAvailable()
{
    if (m_stage) {
        OnBothEntitiesReady();
        return;
    }
    OnFirstEntityReady();
    // Must precede the request: if the second entity is present, OnAvailable is entered again at
    // once and would otherwise repeat the first step.
    m_stage = true;
    Request(m_secondId, true);
}

void EntityWaitHandler::OnUnavailable()
{
    if (m_stage) {
        OnSecondEntityFailed();
        return;
    }
    // Marks a failure of the first entity only, and is set before the hook so that the hook can
    // see it. The second entity is not requested from here.
    m_failed = true;
    OnFirstEntityFailed();
}

void EntityWaitHandler::ContinueWithSecond()
{
    // Goes on to the second entity without OnFirstEntityReady; m_failed keeps its value, so an
    // earlier failure stays on record.
    m_stage = true;
    Request(m_secondId, true);
}

WorldEntity* EntityWaitHandler::GetFirstEntity() const
{
    return FindWaitEntity(m_firstId);
}

WorldEntity* EntityWaitHandler::GetSecondEntity() const
{
    return FindWaitEntity(m_secondId);
}
