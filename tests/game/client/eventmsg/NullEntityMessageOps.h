// Entity message operations that do nothing, for doubles that record only the operations
// they are about.
#pragma once

#include <vector>

#include "game/client/eventmsg/EntityMessages.h"

namespace eventmsgtest {

class NullEntityMessageOps : public EntityMessageOps {
public:
    bool HasPropertySourceComponent(WorldEntity*) override { return true; }
    void SettlePendingChange(WorldEntity*, PropertyID, std::uint32_t) override {}
    bool FindClientKeptProperties(WorldEntity*, std::uint32_t, const std::vector<PropertyID>*&,
                                  const std::vector<PropertyID>*&) override
    {
        return false;
    }
    void PrintOnConsole(const RefString&) override {}
    void On015B(WorldEntity*) override {}
};

} // namespace eventmsgtest
