// The key mapping tab: a row per game action of the key map description (and a header, with a
// category element where the description asks for one, per category), reading each action's
// inputs from the input manager. Restoring the defaults reloads the default key map tables
// before the rows reset.
#pragma once

#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/options/gmOptionsPage.h"

class gmKeyMapOptionsPage final : public gmOptionsPage, public ECM_Session {
public:
    static constexpr UIElementID kCategoryId = 0x100004FB, kCategoryLeftId = 0x100004FC,
                                 kCategoryRightId = 0x100004FD;
    static constexpr PropertyID kAlignmentCode = 0x1000069B;
    static constexpr std::uint32_t kLabelVariable = 0x00546799, kBuildToken = 0x034F0A60, kRelabelToken = 0x021B61C0;
    static const std::vector<std::uint32_t> kResetTables, kDefaultTables;

    gmKeyMapOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    ~gmKeyMapOptionsPage() override;
    void BuildPage() override;
    bool ResetAllToDefaults() override;
    void RecvNotice_LoginFinished() override;
    void RelabelRows();

private:
    bool m_waiting = false;
};
