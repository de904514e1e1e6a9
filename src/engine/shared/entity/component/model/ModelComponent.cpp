/*
 * Turns edits of a model's private visual description into its effective state. The setters,
 * Serialize and InitializeFromVisualDesc change the description and then go through Apply, which
 * calls Configure for physics data and scale, runs the queued part items and informs the
 * observers. Configure reaches the skeleton description through LoadPhysicsData, and the accessors
 * at the end read from that one held object. Part items are held by reference, observers by plain
 * pointer.
 */
#include "engine/shared/entity/component/model/ModelComponent.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"

ModelComponent::ModelComponent() : m_visualDesc(std::make_unique<VisualDesc>()) {}

// Items still queued are released without being run. The physics data is released directly,
// because a virtual call to OnPhysicsDataReleasing from here could no longer reach a derived
// class's override.
ModelComponent::~ModelComponent()
{
    if (m_physicsData != nullptr) m_physicsData->Release();
    for (PendingItem& pending : m_pendingPartItems) pending.item->Release();
}

void ModelComponent::Serialize(Archive& archive)
{
    if (archive.HasFlag4000()) return;
    if (archive.IsWriting()) {
        m_visualDesc->Serialize(archive);
        return;
    }
    // The old description is cleared before the archived one is read into it. The result of Apply
    // stays local, as Serialize has no way to return it.
    m_visualDesc->Reset();
    m_visualDesc->Serialize(archive);
    HRESULT result = S_OK;
    Apply(result, 0);
}

void ModelComponent::Apply(HRESULT& out, std::uint32_t /*flag*/)
{
    {
        // Configure needs the resolved form, while the observers below get a plain flattened copy
        // made after the part items have run.
        VisualDesc flattened;
        m_visualDesc->FlattenAndResolve(flattened);
        Configure(out, flattened);
    }
    std::vector<PendingItem> pending;
    // Swapping the queue out first means each item runs once, and an item queued from inside Run
    // lands in the member list for a later apply instead of changing the vector being walked.
    // Items run even when Configure has failed.
    pending.swap(m_pendingPartItems);
    for (PendingItem& entry : pending) {
        entry.item->Run(m_contextWord);
        entry.item->Release();
    }
    if (m_visualObservers.empty()) return;
    VisualDesc flattened;
    m_visualDesc->Flatten(flattened);
    for (VisualDescObserver* observer : m_visualObservers) observer->OnVisualDescChanged(flattened);
}

void ModelComponent::Configure(HRESULT& out, const VisualDesc& flattened)
{
    // Data is loaded only while none is held; later applies just refresh the scale values. On a
    // failed load the method returns early and the previous scale stays.
    if (m_physicsData == nullptr) {
        LoadPhysicsData(out, flattened.topPart != nullptr ? flattened.topPart->model : 0);
        if (out < 0) return;
    }
    m_scale = flattened.scale;
    m_scaleFactor1 = flattened.scaleFactor1;
    m_scaleFactor2 = flattened.scaleFactor2;
    out = S_OK;
}

void ModelComponent::LoadPhysicsData(HRESULT& out, DID id)
{
    // Asking for the id already held costs nothing and does not trigger the releasing hook.
    if (m_physicsData != nullptr && m_physicsData->GetDID() == id) {
        out = S_OK;
        return;
    }
    // The old data goes before the new is fetched, so a failed load leaves the component with none
    // rather than with data of another id.
    ReleasePhysicsData();
    m_physicsData = id != InvalidDID ? GetDBObjectAs<SkeletonDesc>(id) : nullptr;
    out = m_physicsData != nullptr ? S_OK : E_FAIL;
}

void ModelComponent::ReleasePhysicsData()
{
    // The hook runs while the pointer is still valid, so an override can let go of what it took
    // from the data. It is also called when no data is held.
    OnPhysicsDataReleasing();
    if (m_physicsData != nullptr) {
        m_physicsData->Release();
        m_physicsData = nullptr;
    }
}

DID ModelComponent::GetPhysicsDataID() const noexcept
{
    return m_physicsData != nullptr ? m_physicsData->GetDID() : InvalidDID;
}

void ModelComponent::InitializeFromVisualDesc(HRESULT& out, const EntityDesc& desc)
{
    if (m_initializedFromVisualDesc) {
        out = S_OK;
        return;
    }
    // Set before any loading, so the work is tried once: a later call answers S_OK without
    // repeating it, whatever the first call gave.
    m_initializedFromVisualDesc = true;
    m_sourceDescDID = desc.GetSourceDID();
    const DID visualDID = EntityTypeHelpers::FindRootTypeDID(desc.GetSourceDID());
    VisualDesc* loaded = visualDID != InvalidDID ? GetDBObjectAs<VisualDesc>(visualDID) : nullptr;
    if (loaded == nullptr) {
        const DataErrorRecord error(visualDID, "engine/shared/entity/component/model/ModelComponent", 79);
        (void)error;
        out = E_FAIL;
        return;
    }
    // This value remains the answer when the loaded description carries no valid id, since nothing
    // is applied then.
    HRESULT result = E_INVALIDARG;
    if (loaded->GetDID() != InvalidDID) {
        m_visualDesc->Reset();
        // The private description refers to the loaded one by id alone, so the loaded object can
        // be released at the end of this method.
        m_visualDesc->parent = loaded->GetDID();
        Apply(result, 0);
    }
    if (result < 0)
        LogPrintf(LogCategory{}, "Failed ModelComponent::InitializeFromVisualDesc for 0x%08X", desc.GetSourceDID());
    loaded->Release();
    out = result;
}

// The reference taken here is given back by Apply after the run, or by the destructor. Null is
// accepted, so the setters can be called without an item.
void ModelComponent::Queue(ModelPartItem* item)
{
    if (item == nullptr) return;
    item->AddRef();
    m_pendingPartItems.push_back({item, 0});
}

void ModelComponent::SetVisualDesc(HRESULT& out, const VisualDesc& desc, ModelPartItem* item)
{
    m_visualDesc->Assign(desc);
    // Queued before Apply so that the item runs as part of this very change.
    Queue(item);
    Apply(out, 1);
}

void ModelComponent::SetVisualDescOverBase(HRESULT& out, const VisualDesc& desc, ModelPartItem* item)
{
    VisualDesc merged;
    merged.Assign(desc);
    VisualDesc base;
    // The base has to be read through the current parent id before SetVisualDesc overwrites the
    // private description. If it can't be loaded, the copy of desc is applied unmerged.
    if (VisualDesc::LoadInto(m_visualDesc->parent, base)) merged.Merge(base);
    SetVisualDesc(out, merged, item);
}

void ModelComponent::SetPartSlotValue(HRESULT& out, std::uint32_t tableId, std::uint32_t key, float value,
                                      ModelPartItem* item)
{
    m_visualDesc->SetSlotValue(VisualPart::kRootPartID, tableId, key, value);
    Queue(item);
    Apply(out, 0);
}

void ModelComponent::RemovePartSlotValue(HRESULT& out, std::uint32_t tableId, std::uint32_t key, float value,
                                         ModelPartItem* item)
{
    m_visualDesc->RemoveSlotValue(VisualPart::kRootPartID, tableId, key, value);
    Queue(item);
    Apply(out, 0);
}

void ModelComponent::GetFlattenedVisualDesc(HRESULT& out, VisualDesc& flattened) const
{
    out = m_visualDesc->Flatten(flattened) ? S_OK : E_FAIL;
}

HRESULT ModelComponent::AddVisualObserver(VisualDescObserver* observer)
{
    if (observer == nullptr) return E_INVALIDARG;
    // No reference is taken and duplicates are not filtered: an observer must remove itself before
    // it dies, and one added twice is told twice.
    m_visualObservers.push_back(observer);
    return S_OK;
}

HRESULT ModelComponent::RemoveVisualObserver(VisualDescObserver* observer)
{
    const auto found = std::find(m_visualObservers.begin(), m_visualObservers.end(), observer);
    if (found == m_visualObservers.end()) return E_FAIL;
    // Erases the first match only, so an observer added twice needs two removals.
    m_visualObservers.erase(found);
    return S_OK;
}

std::uint32_t ModelComponent::GetSizeCount() const noexcept
{
    return m_physicsData != nullptr ? static_cast<std::uint32_t>(m_physicsData->sizes.size()) : 0;
}

std::uint32_t ModelComponent::GetSizePairCount() const noexcept
{
    return m_physicsData != nullptr ? static_cast<std::uint32_t>(m_physicsData->sizePairs.size()) : 0;
}

const SkeletonSizeRecord* ModelComponent::GetSizes() const noexcept
{
    // An empty array gives null here, not whatever data() returns for an empty vector.
    return GetSizeCount() != 0 ? m_physicsData->sizes.data() : nullptr;
}

const SkeletonSizeRecord* ModelComponent::GetSize(std::uint32_t index) const noexcept
{
    // The count is 0 without physics data, so this one comparison also guards the pointer. With 3
    // sizes, index 2 is the last valid one and 3 gives null.
    return index < GetSizeCount() ? &m_physicsData->sizes[index] : nullptr;
}

const SkeletonSizePairRecord* ModelComponent::GetSizePair(std::uint32_t index) const noexcept
{
    return index < GetSizePairCount() ? &m_physicsData->sizePairs[index] : nullptr;
}

const SkeletonTransform* ModelComponent::GetFrameRecord(std::uint32_t index) const noexcept
{
    if (m_physicsData == nullptr || index >= m_physicsData->frames.size()) return nullptr;
    return &m_physicsData->frames[index];
}

float ModelComponent::GetFirstFloat() const noexcept
{
    return m_physicsData != nullptr ? m_physicsData->floats[0] : 0.0f;
}

Vec3 ModelComponent::GetFirstVector() const noexcept
{
    return m_physicsData != nullptr ? m_physicsData->vectors[0] : Vec3();
}

float ModelComponent::GetSecondFloat() const noexcept
{
    return m_physicsData != nullptr ? m_physicsData->floats[1] : 0.0f;
}

bool ModelComponent::HasShapes() const noexcept
{
    return m_physicsData != nullptr && m_physicsData->HasShapes();
}
