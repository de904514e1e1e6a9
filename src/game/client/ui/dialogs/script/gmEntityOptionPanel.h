// gmEntityOptionPanel: the entity option panel opened by notice 0x100002F3; notice 0x100002C7
// fills it again, and a choice made elsewhere (notice 0x100004EB) is handed to the scripts with
// the chosen option before the panel closes.
#pragma once

#include "game/client/ui/dialogs/script/EntityOptionPanelBase.h"

class gmEntityOptionPanel : public EntityOptionPanelBase, public ECM_Game52 {
public:
    static constexpr Ids kIds = {0x100000B6, 0x10001D12, 0x10001D19, 0x10001D18, 0x10001D16, 0x10001D1A,
                                 0x1000048F, "gmEntityOptionPanel"};
    static constexpr PropertyID kOutsideValue = 0x10002F2D;

    explicit gmEntityOptionPanel(UIMessageHandlerBase* host);

    void RecvNotice_100002F3(std::int32_t scriptObject, std::uint64_t entity) override;
    void RecvNotice_100002C7(std::int32_t, std::uint64_t) override;
    void RecvNotice_100004EB(std::uint64_t item, PropertyCollection* values) override;
};
