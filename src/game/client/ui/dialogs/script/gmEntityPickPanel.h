// gmEntityPickPanel: the entity option panel opened by notice 0x100004E1.
#pragma once

#include "game/client/ui/dialogs/script/EntityOptionPanelBase.h"

class gmEntityPickPanel : public EntityOptionPanelBase, public ECM_Game53 {
public:
    // The constructor hands these to EntityOptionPanelBase; gmEntityOptionPanel fills the same
    // fields in the same order, so the shared code runs on each panel's own values.
    static constexpr Ids kIds = {0x10000106, 0x10003B5A, 0x10003B61, 0x10003B60, 0x10003B5E, 0x10003B62,
                                 0x100006A5, "gmEntityPickPanel"};

    explicit gmEntityPickPanel(UIMessageHandlerBase* host);

    void RecvNotice_100004E1(std::int32_t scriptObject, std::uint64_t entity) override;
};
