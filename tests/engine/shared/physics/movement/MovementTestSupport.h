// Shared helpers of the movement tests: archive bytes of anything with Serialize(Archive&),
// a controller that records what its stack does to it, and the plumbing of the listener
// doubles the tests keep on the stack.
#pragma once

#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/motion/MovementController.h"

namespace movementtest {

template <class Write> std::vector<std::uint8_t> ArchiveBytes(Write write)
{
    MemoryArchive writer;
    if (!writer.InitForWrite()) return {};
    write(writer);
    if (writer.IsInError()) return {};
    const BufferSlice written = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

class RecordingController final : public MovementController {
public:
    explicit RecordingController(std::int32_t priority, std::vector<int>* log = nullptr, int tag = 0)
        : priority(priority), log(log), tag(tag)
    {
    }
    std::int32_t GetPriority() const override { return priority; }
    std::uint32_t GetControllerType() const override { return type; }
    HRESULT Update(float, const MovementUpdateInput&, std::uint32_t, double, bool, MovementUpdateState&) override
    {
        ++updates;
        if (log != nullptr) log->push_back(tag);
        if (onUpdate) onUpdate();
        return S_OK;
    }
    bool IsFinished() const override { return finished; }
    void Detach(WorldEntity* owner, bool removing) override
    {
        ++detaches;
        MovementController::Detach(owner, removing);
    }
    void Serialize(Archive& archive) override { archive.SerializeUInt32(stored); }
    void SetControllerValue(float v) override { value = v; }

    std::int32_t priority;
    std::vector<int>* log;
    int tag;
    std::uint32_t type = 12;
    int updates = 0;
    int detaches = 0;
    bool finished = false;
    std::uint32_t stored = 0;
    float value = 0.0f;
    void (*onUpdate)() = nullptr;
};

// A listener of interface I that the test owns: it answers I, the base id and the saved-object
// id, counts references without ever deleting itself, and saves nothing.
template <class I> class StackListener : public I {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == I::InterfaceId || iid == IID_Base || iid == SerializableObject::InterfaceId) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    const GUID* GetClassID() override
    {
        static constexpr GUID none{};
        return &none;
    }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return false; }
    std::uint32_t refs = 1;
};

} // namespace movementtest
