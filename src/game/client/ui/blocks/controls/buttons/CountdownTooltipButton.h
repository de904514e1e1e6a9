// CountdownTooltipButton (0x100001DA): a button whose tooltip names the time left until an end
// time on the frame clock; with no end time (0) the tooltip is the layout's own. The game
// windows that show it set the end time. It starts hidden at every child update; the game
// notices it hears ask the script about its record (0x10004B89) while it is on screen and refill
// its state texts. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class CountdownTooltipButton : public UIElement_Button, public ECM_Game11, public ECM_Game15, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x100001DA;
    static constexpr PropertyID kRecordDataId = 0x10004B89;
    static constexpr PropertyID kSecondUnitOption = 0x100056A0;
    static constexpr std::uint32_t kLeftVariable = 0x9BD8CF7;

    CountdownTooltipButton(LayoutDesc* layout, const ElementDesc& desc);
    ~CountdownTooltipButton() override = default;

    bool OnPointerRest(std::int32_t x, std::int32_t y) override;
    void UpdateChildren() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_100001B5() override;
    void RecvNotice_10000453() override;
    void RecvNotice_10000452() override;

    // The tooltip with the time left as its variable, when an end time is set.
    void PrepareTooltip();
    void SetEndTime(double endTime) { m_endTime = endTime; }
    double GetEndTime() const { return m_endTime; }
    std::uint64_t GetBoundPlayer() const { return m_player; }

private:
    void BindToPlayer(WorldEntity* player);
    // Refills the state texts from the scripts and logs the tooltip they gave.
    void ShowStateTexts();

    double m_endTime = 0.0;
    std::uint64_t m_player = 0;
};
