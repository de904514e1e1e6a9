// TrackedIdMatchIndicator (0x1000006E): the tracked-id indicator that highlights its third child
// while the tracked id's object is the element's own object (the identity the script gives
// for the element's kind). Main thread only.
#pragma once

#include "game/client/ui/targeting/tracking/TrackedIdIndicator.h"

class TrackedIdMatchIndicator : public TrackedIdIndicator {
public:
    static constexpr std::uint32_t kClassId = 0x1000006E;
    static constexpr StateID kMatchState = 0x100000B4;

    TrackedIdMatchIndicator(LayoutDesc* layout, const ElementDesc& desc);

    void AttachToPlayer(WorldEntity* player) override;
    void SetKind(std::uint32_t value) override;
    void Refresh() override;
    void RefreshMatch();

    void RecvNotice_100000BF(Entity* source, std::uint64_t id) override;
    void RecvNotice_10000034(Entity* source, std::uint64_t, std::int32_t) override;
    void RecvNotice_10000086(Entity* source, std::uint64_t id) override;

    std::uint32_t GetOwnIdentity() const { return m_ownIdentity; }

private:
    std::uint32_t m_ownIdentity = 0;
};
