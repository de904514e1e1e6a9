/*
 * Follows one entity's data through the cache, starting from either a creation info or a
 * description. Start submits the request, whose first id comes from CollectDataIDs. The first
 * arrival prepares the entity and adds the ids it depends on, and later visual descriptions can
 * add more. Completion reaches the listener at most once per Start, and cancelling silences both
 * callbacks.
 */
#include "engine/client/reziruza/EntityAsyncDataRequest.h"

#include <algorithm>

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"

namespace {

void AddIdOnce(std::vector<DataID>& set, const DataID& id)
{
    if (std::find(set.begin(), set.end(), id) == set.end()) set.push_back(id);
}

} // namespace

EntityAsyncDataRequest::EntityAsyncDataRequest(EntityDataCache& cache, EntityRequestPreparation* preparation,
                                               EntityCreationInfo* info, void* userData, std::uint32_t requestId)
    : m_cache(cache), m_preparation(preparation), m_info(info), m_userData(userData), m_requestId(requestId)
{
    if (m_info != nullptr) m_info->AddRef();
}

// The reference is held until destruction, but ids and the debug text are read from the request's
// own description, filled here.
EntityAsyncDataRequest::EntityAsyncDataRequest(EntityDataCache& cache, EntityRequestPreparation* preparation,
                                               EntityDesc* description, void* userData, std::uint32_t requestId)
    : m_cache(cache), m_preparation(preparation), m_given(description), m_userData(userData), m_requestId(requestId)
{
    if (m_given != nullptr) {
        m_given->AddRef();
        m_description.Assign(*m_given);
    }
}

EntityAsyncDataRequest::~EntityAsyncDataRequest()
{
    if (m_info != nullptr) m_info->Release();
    if (m_given != nullptr) m_given->Release();
}

void EntityAsyncDataRequest::Start(EntityDataRequestListener* listener)
{
    // Listener and flag are set before submitting, so a callback made during Submit already finds
    // them.
    m_listener = listener;
    m_started = true;
    m_cache.Submit(*this, "EntityAsyncDataRequest");
}

void EntityAsyncDataRequest::Cancel()
{
    if (m_cancelled) return;
    // The flag goes up before the cache is told, so callbacks arriving during its Cancel are
    // ignored. A request cancelled before Start never reaches the cache here.
    m_cancelled = true;
    if (m_started) m_cache.Cancel(*this);
}

void EntityAsyncDataRequest::CollectDataIDs(std::vector<DataID>& first, std::vector<DataID>&)
{
    // The info takes precedence over the description. An invalid id leaves both lists as they
    // were.
    const DID did = m_info != nullptr ? m_info->dataID : m_description.GetSourceDID();
    if (did == InvalidDID) return;
    AddIdOnce(first, DataID::Raw(did, DataTypeRegistry::GetTypeOfDID(did)));
}

void EntityAsyncDataRequest::OnDataLoaded(std::uint32_t dataType, DID id, std::uint32_t status)
{
    if (m_cancelled) return;
    if (m_firstArrivalPending) {
        // Cleared before Prepare runs, so preparation is tried once, even if it fails; a failure
        // adds no dependent ids.
        m_firstArrivalPending = false;
        m_setupPending = false;
        if (m_preparation != nullptr && m_preparation->Prepare(*this)) {
            m_setup.prepared = true;
            std::vector<DataID> ids;
            if (m_info != nullptr) {
                DataIDSet set;
                m_info->CollectDataIDs(set);
                set.ForEach([&](const DataIDSetNode& node) { AddIdOnce(ids, node.GetDataID()); });
            }
            m_preparation->CollectPreparedIds(*this, ids);
            // What just arrived is loaded already.
            ids.erase(std::remove_if(ids.begin(), ids.end(), [&](const DataID& d) { return d.did == id; }), ids.end());
            if (!ids.empty()) m_cache.AddSet(*this, ids);
        }
    }
    // Tested for the first arrival too, so one call may add both sets. A missing description has
    // no visual ids to collect.
    if (dataType == kVisualDescType && status != kStatusMissing && m_preparation != nullptr) {
        std::vector<DataID> ids;
        m_preparation->CollectVisualIds(id, ids);
        if (!ids.empty()) m_cache.AddSet(*this, ids);
    }
}

void EntityAsyncDataRequest::OnComplete(std::uint32_t)
{
    if (m_cancelled || m_listener == nullptr) return;
    EntityDataRequestListener* listener = m_listener;
    // The listener is forgotten before it is called, so a repeated completion does nothing. No
    // member is touched after the call.
    m_listener = nullptr;
    listener->OnEntityDataReady(m_requestId);
}

std::string EntityAsyncDataRequest::Describe() const
{
    if (m_info != nullptr)
        return std::string("EntityAsyncDataRequest: [Info: ") + m_info->Describe().CStr() +
               "] [POS: " + m_position.ToString().CStr() + "]\n";
    RefString text;
    m_description.GetDebugString(text);
    return std::string("EntityAsyncDataRequest: [EntityDesc: ") + text.CStr() + "]\n";
}
