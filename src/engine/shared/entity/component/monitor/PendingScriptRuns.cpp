/*
 * Keeps a reference-counted list of script runs attached to an object: QueueScriptRun finds the
 * list or creates it, then appends to it.
 */
#include "engine/shared/entity/component/monitor/PendingScriptRuns.h"

#include "core/object/InterfaceHolder.h"

HRESULT PendingScriptRuns::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

std::uint32_t PendingScriptRuns::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

bool QueueScriptRun(ScriptAttachmentHost* target, std::uint32_t scriptKey, const ScriptRunParams& params)
{
    if (target == nullptr) return false;
    InterfaceHolder<PendingScriptRuns> list;
    if (IUnknown* attached = target->GetAttachment(PendingScriptRuns::kAttachmentId)) {
        void* raw = nullptr;
        // QueryInterface adds a reference that the holder takes over, so the one from
        // GetAttachment is released separately below. The pointer goes back through IUnknown
        // because that is the form QueryInterface stored.
        if (SUCCEEDED(attached->QueryInterface(PendingScriptRuns::InterfaceId, &raw)) && raw != nullptr)
            list.Attach(static_cast<PendingScriptRuns*>(static_cast<IUnknown*>(raw)));
        attached->Release();
    }
    if (!list) {
        auto* created = new PendingScriptRuns();
        list.Attach(created);
        // A new list starts with one reference, owned by the holder, so a refused attachment frees
        // it on return.
        if (!target->SetAttachment(PendingScriptRuns::kAttachmentId, created)) return false;
    }
    list->runs.push_back(PendingScriptRun{scriptKey, params});
    return true;
}
