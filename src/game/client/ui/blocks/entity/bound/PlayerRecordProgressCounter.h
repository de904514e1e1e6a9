// PlayerRecordProgressCounter (0x100000A4): a record's required count compared with the local
// player's current count, which the game reports by notice (0x1000024E); made before the player
// exists it starts comparing once the login finishes. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/records/log/RecordProgressCounter.h"

class PlayerRecordProgressCounter : public RecordProgressCounter, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100000A4;

    PlayerRecordProgressCounter(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerRecordProgressCounter() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
};
