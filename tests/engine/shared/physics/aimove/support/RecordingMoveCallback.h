// A move callback for tests: records every status it hears and runs an optional action.
#pragma once

#include <functional>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/physics/aimove/MoveCallbackQueue.h"

// Lives on the heap and is counted by hand: it starts with one reference and deletes itself when
// the last is released.
class RecordingMoveCallback final : public MoveCallback {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0DA1E0}: a test class.
    static constexpr CLSID ClassId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0DA1E0ull);

    // Attach takes over the initial reference without adding one, so the holder is the sole owner.
    // The pointer stored in raw is borrowed and stays valid only while some holder keeps the
    // object.
    static InterfaceHolder<MoveCallback> Make(RecordingMoveCallback** raw = nullptr)
    {
        auto* object = new RecordingMoveCallback();
        if (raw != nullptr) *raw = object;
        InterfaceHolder<MoveCallback> holder;
        holder.Attach(object);
        return holder;
    }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == MoveCallback::InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
            *out = static_cast<MoveCallback*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override
    {
        // The count is copied to a local because the member is gone once the object has deleted
        // itself.
        const std::uint32_t left = --refs;
        if (left == 0) delete this;
        return left;
    }
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return true; }
    bool OnMoveFinished(WorldEntity* entity, const MoveStatusReport& r) override
    {
        // Recording comes before the action, so when the action triggers a nested report, the
        // outer one still stands first.
        reports.push_back(r);
        entities.push_back(entity);
        if (then) then(r);
        return true;
    }
    std::vector<std::uint32_t> Statuses() const
    {
        std::vector<std::uint32_t> out;
        for (const MoveStatusReport& r : reports)
            out.push_back(r.status);
        return out;
    }

    std::vector<MoveStatusReport> reports;
    std::vector<WorldEntity*> entities;
    std::function<void(const MoveStatusReport&)> then;
    std::uint32_t refs = 1;

private:
    // Private, so that only Release can destroy the object and none can be made on the stack.
    ~RecordingMoveCallback() override = default;
};
