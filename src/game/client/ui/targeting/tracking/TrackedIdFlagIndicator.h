// TrackedIdFlagIndicator (0x10000018): the tracked-id indicator whose fourth child shows the
// flag the script reports for the tracked id's object (hidden without a tracked id). Main
// thread only.
#pragma once

#include "game/client/ui/targeting/tracking/TrackedIdIndicator.h"

class TrackedIdFlagIndicator : public TrackedIdIndicator {
public:
    static constexpr std::uint32_t kClassId = 0x10000018;
    static constexpr StateID kFlagState = 0x100000B5;

    TrackedIdFlagIndicator(LayoutDesc* layout, const ElementDesc& desc);

    void AttachToPlayer(WorldEntity* player) override;
    void Refresh() override;
    void RefreshFlag();

    void RecvNotice_100000BF(Entity* source, std::uint64_t id) override;
    void RecvNotice_10000034(Entity* source, std::uint64_t, std::int32_t) override;
    void RecvNotice_10000086(Entity* source, std::uint64_t id) override;
};
