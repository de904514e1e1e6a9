// The game UI's client state as the program keeps it: the screen manager, which shows the front
// end's screens and keeps their property collection, and the account's properties. The account
// gates and the account's data id read it.
#pragma once

#include "game/client/ui/blocks/services/entity/LocalPlayerFacts.h"

class ProgramClientState final : public LocalPlayerFacts {
public:
    // Account property 469, a bitfield; 0 without an account provider or the property.
    std::uint32_t GetAccountFlags469() const override;
    // The state exists while the screen manager does.
    bool HasClientState() const override;
    // Nothing in the client marks the state active, so the gates that need it stay shut.
    bool IsClientStateActive() const override { return false; }
    PropertyCollection* GetClientStateProperties() const override;
};
