// The crafting window: a recipe detail panel and three recipe pages, each under a tab labelled
// with the page's profession. One script query about the local player decides the pages'
// professions and the window title; without an answer the pages empty, the labels clear and a
// hint shows. The panel manager creates it (its row of command 0x10000040) and owns it; it
// opens on notice 0x10000065, closes on 0x1000004D, its close button or the manager's command.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/client/ui/blocks/base/GameUIPanel.h"

class CraftingRecipePage;
class CraftingRecipePanel;
class UIElement_Text;

class CraftingWindowController final : public GameUIPanel, public ECM_Game02, public ECM_Game36 {
public:
    static constexpr UIElementID kWindow = 0x10000674, kTabStrip = 0x10000676, kFirstTabLabel = 0x10000677,
                                 kFirstPage = 0x1000067A, kHint = 0x1000067E, kTitle = 0x10000681,
                                 kCloseButton = 0x10000682;
    static constexpr std::uint32_t kLayoutKey = 0x10000024, kPageCount = 3;
    static constexpr std::uint32_t kTable = 0x10000044, kTitleToken = 0x0B2989AE, kNoDataTitleToken = 0x04718A25,
                                   kTitleVariable = 0x0376898E;

    explicit CraftingWindowController(UIMessageHandlerBase* host);
    ~CraftingWindowController() override;

    void SetState(bool shown) override;
    void RecvNotice_10000169() override;
    void RecvNotice_1000001B() override;

    void Refresh();
    void Activate();
    void Deactivate();

    bool IsActive() const { return m_active; }
    bool IsRefreshPending() const { return m_refreshPending; }
    CraftingRecipePanel* GetPanel() const { return m_panel.get(); }
    CraftingRecipePage* GetPage(std::uint32_t index) const
    {
        return index < m_pages.size() ? m_pages[index].get() : nullptr;
    }

private:
    std::unique_ptr<CraftingRecipePanel> m_panel;
    std::vector<std::unique_ptr<CraftingRecipePage>> m_pages;
    std::vector<UIElement_Text*> m_tabLabels;
    UIElement_Text* m_title = nullptr;
    UIElement* m_tabStrip = nullptr;
    UIElement* m_hint = nullptr;
    bool m_active = false;
    bool m_refreshPending = true;
};
