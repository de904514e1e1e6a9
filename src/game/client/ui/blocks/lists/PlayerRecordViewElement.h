// PlayerRecordViewElement (0x10000051): a record view that shows the record the local player's
// own script value names, and follows that value (game notice 0x100000F7 of the player) by
// itself, playing the keyed sound 9 on each change when its layout asks (0x10003CD5). Without a
// player it waits for the login notice; when the player goes (notice 0x1F) it lets go of every
// subscription. Owners that look for a record view by class 0x10000063 do not find it.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/lists/RecordViewElement.h"

class PlayerRecordViewElement : public RecordViewElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000051;
    static constexpr PropertyID kPlaySound = 0x10003CD5;
    static constexpr std::uint32_t kChangeSoundKey = 9;

    PlayerRecordViewElement(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerRecordViewElement() override;

    void SubscribeToPlayer();
    void ApplyProperty(const PropertyValue& value) override;
    bool DescribeProperties(PropertyCollection& out) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_100000F7(Entity* source, std::int32_t value) override;

    bool GetSoundFlag() const { return m_soundFlag; }

private:
    // Subscribes, takes the player's value as the record id and refreshes.
    void BindPlayer(WorldEntity* player);

    bool m_soundFlag = false;
};
