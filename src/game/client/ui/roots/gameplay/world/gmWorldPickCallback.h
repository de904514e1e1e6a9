// What the world manager calls with the objects under the pointer: it hands them to the one
// world view handler while there is one. Reference counted (atomically; it starts at 1), so
// the world manager may keep it past the handler.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"

class gmWorldPickCallback final : public IUnknown {
public:
    // {1352661E-DD48-494D-B21F-E673D44459AF}
    static constexpr IID InterfaceId = MakeGuid(0x1352661E, 0xDD48, 0x494D, 0xB21F, 0xE673D44459AFull);

    gmWorldPickCallback() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;
    // The objects under the pointer, nearest first.
    void OnPick(std::span<const InstanceID> objects);

private:
    ~gmWorldPickCallback() = default;
    std::atomic<std::uint32_t> m_references{1};
};
