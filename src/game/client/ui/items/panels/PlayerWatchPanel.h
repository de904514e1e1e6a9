// PlayerWatchPanel (0x100001DD): a panel that only watches the local player once it logs in and
// lets go of it when the player is removed. It keeps no property listeners. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class PlayerWatchPanel : public UIElement_Type14, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100001DD;

    PlayerWatchPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerWatchPanel() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    InstanceID GetWatched() const { return m_watched; }

private:
    InstanceID m_watched = kInvalidEntityInstanceID;
};
