// StatTreePanel (0x100001A6): holds a stat tree and a "show all stats" check box. While the box is
// clear, rows the definition marks as irrelevant to the local player's kind are hidden. The box's
// state lives in the console variable "UI.StatTreeShowAllStats", bound to this panel's own byte,
// so a reopened panel starts with the last state. The variable is unregistered when the local
// player raises notice 0x1F, and also when the panel holding it goes, so the console never keeps
// an address of a destroyed panel.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class UIElement_StatTree;

class StatTreePanel : public UIElement_Type14, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100001A6;
    static constexpr UIElementID kShowAllBox = 0x10002968, kTree = 0x10002872;
    static constexpr PropertyID kTicked = 0x42A, kPlayerKind = 0x10001089;
    static constexpr std::uint32_t kCheckBoxClass = 9, kMsgActivated = 53;
    static constexpr const char* kVariableName = "UI.StatTreeShowAllStats";

    StatTreePanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~StatTreePanel() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override { UIElement::UpdateChildren(); }
    void RecvNotice_0000001F(Entity* source, std::uint32_t argument) override;

    // The owner calls it once the panel is in place (the element framework's own Initialize runs
    // earlier, at creation).
    void InitializePanel();
    void ApplyShowAllStats();
    // The tree's item test: true hides the row.
    static bool IsRowExcluded(const UIElement* item);

    bool GetShowAllStats() const { return m_showAllStats; }
    // Whether the console variable is bound to this panel's byte now.
    bool HoldsVariable() const;

private:
    UIElement_StatTree* FindTree();
    UIElement* FindCheckBox();

    bool m_showAllStats = false;
};
