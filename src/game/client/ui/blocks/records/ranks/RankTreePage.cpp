/*
 * Hands the page interface's calls to one rank tree panel held by reference; a view or switch flag
 * change only re-evaluates requirements, while a content refresh also makes the nodes query their
 * records again.
 */
#include "game/client/ui/blocks/records/ranks/RankTreePage.h"

#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"

UIElement& RankTreePage::PageElement()
{
    return m_tree;
}

std::uint32_t RankTreePage::GetPageValue() const
{
    std::int32_t spent = 0;
    return m_tree.GetIntProperty(RankTreePanel::kSpent, spent) && spent > 0 ? static_cast<std::uint32_t>(spent) : 0;
}

void RankTreePage::RefreshContent()
{
    m_tree.RefreshNodes();
}

void RankTreePage::RefreshView()
{
    m_tree.RefreshRequirements();
}

void RankTreePage::SetSwitchFlag(bool on)
{
    m_switch = on;
    m_tree.RefreshRequirements();
}

void RankTreePage::SetLocked(bool on)
{
    m_tree.SetLocked(on);
}
