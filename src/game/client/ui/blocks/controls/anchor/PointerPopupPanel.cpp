/*
 * Places a popup beside a screen point and remembers in m_anchorTarget whom it points at. ShowAt
 * sets picture, position and target together; the hiding handlers all go through Conceal and
 * differ in whether they forget the target afterwards.
 */
#include "game/client/ui/blocks/controls/anchor/PointerPopupPanel.h"

#include "core/log/LogSystem.h"
#include "engine/shared/database/DataID.h"

PointerPopupPanel::PointerPopupPanel(LayoutDesc* layout, const ElementDesc& desc) : ScreenPointerElement(layout, desc)
{
    uilinknotice::AddListener(this, {ECM_Game100::kId_100003B8, ECM_Game100::kId_1000046F, ECM_Game100::kId_100000D1,
                                     ECM_Game100::kId_1000007F});
}

PointerPopupPanel::~PointerPopupPanel() = default;

void PointerPopupPanel::ShowAt(std::uint32_t side, std::int32_t x, std::int32_t y, std::uint32_t target)
{
    const std::int32_t w = GetWidth(), h = GetHeight();
    // Any other side keeps the present picture and puts the top left corner on the point itself.
    if (side >= 1 && side <= 4) {
        DataID image;
        if (GetDataIDProperty(kSideImages[side - 1], image)) SetImageWithMode(image.did, 4);
        // For a 100 x 40 popup and the point (500, 300), sides 1 to 4 give (450, 300), (500, 280),
        // (400, 280) and (450, 260).
        switch (side) {
        case 1: x -= w / 2; break;
        case 2: y -= h / 2; break;
        case 3:
            x -= w;
            y -= h / 2;
            break;
        default:
            x -= w / 2;
            y -= h;
            break;
        }
    }
    SetPosition(x, y);
    SetState(kShownState);
    SetVisible(true);
    m_anchorTarget = target;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PointerPopupPanel: element 0x%08X points at 0x%08X from (%d, %d), side %u\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(target), x, y, side);
}

void PointerPopupPanel::Conceal()
{
    if (m_anchorTarget != 0 && IsVisible())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PointerPopupPanel: element 0x%08X hidden from 0x%08X\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_anchorTarget));
    SetState(kHiddenState);
    SetVisible(false);
}

void PointerPopupPanel::OnAnchorWithdrawn(std::uint32_t target)
{
    // The target stays: a later placement for it shows the popup again.
    if (target == m_anchorTarget) Conceal();
}

void PointerPopupPanel::OnCloseRequest(std::uint32_t)
{
    Conceal();
    // Cleared after Conceal, whose log line still needs the old target.
    m_anchorTarget = 0;
}

void PointerPopupPanel::OnCloseOthers(std::uint32_t value)
{
    // The value names the one target whose popup may stay. A popup hidden here keeps its own
    // target.
    if (value != m_anchorTarget) Conceal();
}

void PointerPopupPanel::OnPointersHidden()
{
    Conceal();
    m_anchorTarget = 0;
}
