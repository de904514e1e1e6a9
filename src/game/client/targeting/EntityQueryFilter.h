// EntityQueryFilter: the filter the engine's entity queries pass so that entities the map panel
// claims are left out. An object without a valid InstanceID, one whose entity cannot be found
// and one in a state the panel's test does not cover (state flag 0x40 set, 0x08 clear) are
// accepted; an entity the map panel's entity test holds for is not. Made by class id through
// the ServiceRegistry. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/physics/world/ObjectFilter.h"

class EntityQueryFilter final : public FilterObjectBase {
public:
    // {30EF3FAB-922F-4464-9EBA-EC8B7D0830FF}
    static constexpr CLSID ClassId = MakeGuid(0x30EF3FAB, 0x922F, 0x4464, 0x9EBA, 0xEC8B7D0830FFull);
    static constexpr std::uint32_t kTypeMask = 24;

    // The map panel's entity test; until the panel installs one it holds for no entity.
    using PanelEntityTest = bool (*)(WorldEntity* entity);
    static void SetPanelEntityTest(PanelEntityTest test);
    static PanelEntityTest GetPanelEntityTest() noexcept;

    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetTypeMask() override { return kTypeMask; }
    // 0 (keep) for an accepted object, 1 otherwise.
    std::uint32_t Test(const WorldObjectRef& object) override { return IsEntityAccepted(object) ? 0u : 1u; }
    bool IsEntityAccepted(const WorldObjectRef& object) const;

private:
    ~EntityQueryFilter() override = default;
};

// Files the filter's class factory under its class id (once).
void RegisterEntityQueryFilterFactory();
