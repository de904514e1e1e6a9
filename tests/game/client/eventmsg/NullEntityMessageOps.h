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
    void On00C7(WorldEntity*) override {}
    void On0153(WorldEntity*) override {}
    void On001B(WorldEntity*, std::uint32_t) override {}
    void On00E7(WorldEntity*, PropertyID) override {}
    void On000E(WorldEntity*, PropertyID) override {}
    void On0088(WorldEntity*, PropertyValue&) override {}
    void On0092(WorldEntity*, PropertyValue&) override {}
    void On0052(WorldEntity*, PropertyCollection&) override {}
    void On0073(WorldEntity*, CellLocationVector&) override {}
    void On0152(WorldEntity*, CellLocationVector&) override {}
    void On0017(WorldEntity*, InstanceIDVector&) override {}
    void On001D(WorldEntity*, InterfaceHolder<SerializableObject>&) override {}
};

} // namespace eventmsgtest
