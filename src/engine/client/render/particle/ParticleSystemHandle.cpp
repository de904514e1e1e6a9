/*
 * Keeps the process-wide list of effect handles and destroys them one at a time, by scene, once
 * finished, or all at shutdown. Creation takes one system reference per handle and appends the
 * handle to the list; every removal goes through one function that detaches the node, deletes the
 * handle and fills its slot. Deleting a handle gives its reference back, which may be the system's
 * last. A creation request receives the new handle, or disposes of it when nobody wants it any
 * more.
 */
#include "engine/client/render/particle/ParticleSystemHandle.h"

#include <algorithm>

#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/shared/geometry/Matrix4.h"

std::vector<ParticleSystemHandle*>& GetParticleHandleList()
{
    static std::vector<ParticleSystemHandle*> list;
    return list;
}

void ParticleSystemHandle::SetSceneNode(ParticleSceneNode* n)
{
    node = n;
    if (system == nullptr) return;
    if (n == nullptr)
        system->ResetEmitterTracking();
    else
        system->scene = n->GetScene();
}

void ParticleSystemHandle::GetTransform(float* matrix) const
{
    const Matrix4 m = current.frame.ToMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[4 * r + c] = m.m[r][c];
}

void ParticleSystemHandle::SetNodeTransform(const float* matrix)
{
    if (node != nullptr) node->SetTransform(matrix);
}

void ParticleSystemHandle::SetPosition(const Position& position)
{
    // An unchanged position returns early, so neither the anchor nor the node's dirty state is
    // touched.
    if (position == current) return;
    current = position;
    // The anchor follows the effect across cells only, and never onto an invalid location.
    const bool sameCell = position.IsValid() && anchor.IsValid() && position.SameFields(anchor);
    if (!anchorSet || (!sameCell && position.IsValid())) {
        anchor = position;
        anchorSet = true;
    }
    if (node != nullptr) node->MarkDirty();
}

void ParticleSystemHandle::Destroy()
{
    if (system != nullptr) {
        ParticleSystem* s = system;
        // The member is cleared before the release, so a second call, such as the destructor's,
        // finds nothing to release. The listener is removed by this handle's key because a shared
        // system can outlive the handle.
        system = nullptr;
        s->RemoveEventListener(this);
        s->Release();
    }
}

ParticleSystemHandle* CreateParticleSystemHandle(ParticleSystem* system, std::uintptr_t ticket)
{
    auto* handle = new ParticleSystemHandle();
    handle->creationTicket = ticket;
    handle->system = system;
    // The handle takes its own reference; the caller's stays with the caller.
    if (system != nullptr) system->AddRef();
    GetParticleHandleList().push_back(handle);
    return handle;
}

void DestroyEffectHandle(std::size_t index)
{
    std::vector<ParticleSystemHandle*>& list = GetParticleHandleList();
    if (index >= list.size()) return;
    ParticleSystemHandle* handle = list[index];
    if (handle->node != nullptr) handle->node->RemoveFromScene();
    delete handle;
    // With entries A, B, C, D and index 1 the list becomes A, D, C. For the last index this is a
    // harmless self-assignment.
    list[index] = list.back();
    list.pop_back();
}

void DestroyEffectHandlesOfScene(const Scene* scene)
{
    std::vector<ParticleSystemHandle*>& list = GetParticleHandleList();
    for (std::size_t i = 0; i < list.size();) {
        const ParticleSystemHandle* h = list[i];
        if (h->node != nullptr && h->node->GetScene() == scene)
            DestroyEffectHandle(i); // slot i now holds the former last entry
        else
            ++i;
    }
}

void DestroyFinishedEffectHandles(double now)
{
    std::vector<ParticleSystemHandle*>& list = GetParticleHandleList();
    for (std::size_t i = 0; i < list.size();) {
        ParticleSystem* s = list[i]->system;
        // The comparison is strict: a system stopped at 10.0 is kept at 16.0 and goes just after.
        // A handle without a system never counts as finished.
        const bool finished =
            s != nullptr && ((s->stopRequested && now - s->stopTime > ParticleSystem::kStopLinger) || s->AreAllEmittersDone());
        if (finished)
            DestroyEffectHandle(i);
        else
            ++i;
    }
}

void ParticleFrameStep(std::uint32_t frameCounter, double now)
{
    PrepareVisibleMaterials(frameCounter, now);
    DestroyFinishedEffectHandles(now);
}

void ShutdownParticleRegistries()
{
    // Handles go before the registries, since releasing a system can still unregister it. Taking
    // the last entry each time moves no others.
    std::vector<ParticleSystemHandle*>& list = GetParticleHandleList();
    while (!list.empty()) DestroyEffectHandle(list.size() - 1);
    ResetParticleRegistries();
}

HRESULT ParticleCreationRequest::QueryInterface(REFIID iid, void** out)
{
    if (iid == InterfaceId || iid == IID_Base) {
        AddRef();
        if (out != nullptr) *out = static_cast<IUnknown*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

std::uint32_t ParticleCreationRequest::Release()
{
    // The count is copied because the member is gone after the delete.
    const std::uint32_t count = --m_references;
    if (count == 0) delete this;
    return count;
}

void ParticleCreationRequest::OnCreated(ParticleSystemHandle* created)
{
    if (!abandoned) {
        handle = created;
        done = true;
        return;
    }
    // A listed handle must leave through the list, or its slot would keep a dangling pointer; one
    // that was never listed is simply deleted.
    std::vector<ParticleSystemHandle*>& list = GetParticleHandleList();
    const auto it = std::find(list.begin(), list.end(), created);
    if (it != list.end())
        DestroyEffectHandle(static_cast<std::size_t>(it - list.begin()));
    else
        delete created;
}
