// StatTotalsList (0x10000171): the stats 1 to 24 totalled over all owners, each with one sub-row per
// sub-key. It builds itself once, when the stat notice 0x100004C3 says the owners are in.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/stats/StatList.h"

class StatTotalsList : public StatList {
public:
    static constexpr std::uint32_t kClassId = 0x10000171;

    StatTotalsList(LayoutDesc* layout, const ElementDesc& desc);
    ~StatTotalsList() override = default;

    void RecvNotice_100004C3() override;
    // The rows of the null owner for every stat that is not excluded; false without a registry.
    bool Build();
    bool IsBuilt() const { return m_built; }

private:
    bool m_built = false;
};
