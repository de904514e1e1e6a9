// The second of the character's option pages. Its rows take their texts from the player's
// property descriptions once the local player is known (unless the player's alignment code is
// 1, whose texts the rows already show).
#pragma once

#include <span>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class gmPlayerOptionsPageTwo final : public gmOptionsPage, public ECM_Session {
public:
    static constexpr PropertyID kAlignmentCode = 0x1000069B;
    static constexpr std::uint32_t kChoiceTokens[] = {0x023C5A2E, 0x0879A63E, 0x0629A62E};

    gmPlayerOptionsPageTwo(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    ~gmPlayerOptionsPageTwo() override;
    void BuildPage() override;
    void RecvNotice_LoginFinished() override;
    void RefreshTexts();

    static std::span<const OptionRowDesc> Rows();

private:
    bool m_waiting = false;
};
