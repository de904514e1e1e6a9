/*
 * Passes the page chosen on the popup's buttons to the panel above it and paints two markers from
 * that panel's pages. The owner is looked up in UpdateChildren, and both the button handling and
 * the marker refresh depend on it, so neither has an effect until that has run beneath such a
 * panel.
 */
#include "game/client/ui/mounts/MountPagePopup.h"

// The popup reports its page to the display panel that opened it and owns it.
#include "game/client/ui/mounts/MountDisplayPanel.h"

MountPagePopup::MountPagePopup(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
}

UIElement* MountPagePopup::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_Type14::IsA(id);
}

void MountPagePopup::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // Cleared first, so a popup that no longer sits under a panel does not keep the old pointer.
    m_owner = nullptr;
    for (UIElement* up = GetParent(); up != nullptr; up = up->GetParent()) {
        if (UIElement* found = up->IsA(MountDisplayPanel::kClassId)) {
            m_owner = dynamic_cast<MountDisplayPanel*>(found);
            break;
        }
    }
}

int MountPagePopup::HandleMessage(UIMessage& message)
{
    if (message.type == kPressed && m_owner != nullptr) {
        // 0 stands for a press on some other element. Handled or not, the message still goes on to
        // the base class.
        std::uint32_t page = 0;
        if (message.targetId == kPageTwoButton) page = 2;
        else if (message.targetId == kPageOneButton) page = 1;
        else if (message.targetId == kPageThreeButton) page = 3;
        if (page != 0) {
            m_owner->SelectPage(page);
            SetVisible(false);
        }
    }
    return UIElement_Type14::HandleMessage(message);
}

void MountPagePopup::RefreshPageButtons()
{
    if (m_owner == nullptr) return;
    const std::pair<UIElementID, std::uint32_t> markers[2] = {{kPageTwoMarker, 2}, {kPageOneMarker, 1}};
    for (const auto& [id, key] : markers) {
        UIElement* marker = FindDescendant(id);
        if (marker == nullptr) continue;
        PagedEntryPage* page = m_owner->FindPage(key);
        // A page the owner cannot find is painted like one that is not in use.
        marker->SetState(page != nullptr && page->IsInUse() ? kInUseState : kNormalState);
    }
}
