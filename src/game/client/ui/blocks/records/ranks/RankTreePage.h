// RankTreePage: a rank tree panel (0x100001D6) as a page of a paged entry panel (the mount
// display, the threshold reward panel). The page's key is its kind value (on the mount display,
// pages 1 and 2 answer the display's page buttons 1 and 2), its value the tree's
// spent count (0x10004A26), its content the tree's nodes and its view their requirements. The
// switch flag, which the display sets while another page is the active one, redraws the tree.
// The page holds no item of its own, so it is never in use and collects no choices. Main thread.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/controls/paged/PagedEntryPanel.h"

class RankTreePanel;

class RankTreePage final : public PagedEntryPage {
public:
    explicit RankTreePage(RankTreePanel& tree) : m_tree(tree) {}

    UIElement& PageElement() override;
    void ApplyGroup(std::uint32_t group) override { m_group = group; }
    void ApplyKey(std::uint32_t key) override { m_key = key; }
    std::uint32_t GetKey() const override { return m_key; }
    std::uint32_t GetPageValue() const override;
    void RefreshContent() override;
    void RefreshView() override;
    void ApplyFilter(const RefWString&) override {}
    void SetListener(PagedEntryPageListener* listener) override { m_listener = listener; }
    bool GetSwitchFlag() const override { return m_switch; }
    void SetSwitchFlag(bool on) override;
    std::uint32_t GetKindValue() const override { return m_key; }
    void SetLocked(bool on) override;

    RankTreePanel& GetTree() const { return m_tree; }
    std::uint32_t GetGroup() const { return m_group; }
    PagedEntryPageListener* GetListener() const { return m_listener; }

private:
    RankTreePanel& m_tree;
    std::uint32_t m_group = 0, m_key = 0;
    PagedEntryPageListener* m_listener = nullptr;
    bool m_switch = false;
};
