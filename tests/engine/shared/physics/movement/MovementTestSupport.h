// Shared helpers of the movement tests: archive bytes of anything with Serialize(Archive&)
// and a controller that records what its stack does to it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/MovementController.h"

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

    std::int32_t priority;
    std::vector<int>* log;
    int tag;
    std::uint32_t type = 12;
    int updates = 0;
    int detaches = 0;
    bool finished = false;
    std::uint32_t stored = 0;
    void (*onUpdate)() = nullptr;
};

} // namespace movementtest
