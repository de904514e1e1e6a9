// UIElement_StatTree (0x100001A4): the character's statistics as a collapsible tree of group
// headings, stat lines (a label and a value cell) and label lines, built from a stat-tree
// definition record. The record is chosen by the element's own key or, by default, by the kind of
// the local player. Rows keep the definition's order; children follow their parent depth first.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"

class UIElement_StatTree : public UIElement_TreeView {
public:
    static constexpr std::uint32_t kClassId = 0x100001A4;
    static constexpr PropertyID kNodes = 0x10003CD7, kGroupNode = 0x10003CD9, kGroupElement = 0x10003CDA,
                                kStatNode = 0x10004E6A, kLabelNode = 0x10004E75, kDefinitionKey = 0x10004DE2,
                                kValueProperty = 0x10000995, kSharedProperty = 0x601, kLabelProperty = 0x70,
                                kRelevance = 0x10003D12, kRelevanceEntry = 0x10003D11;
    static constexpr UIElementID kStatRow = 0x10003265, kLabelRow = 0x10003267, kLabelChild = 0x10003260,
                                 kValueChild = 0x10003261;
    static constexpr std::uint32_t kRowLayoutKey = 0x100000D5, kDefinitionMap = 15;
    static constexpr std::uint32_t kKeyFlag0 = 0x1000002C, kKeyFlag2 = 0x1000002D, kKeyFlag3 = 0x10000045,
                                   kKeyDefault = 0x1000002E;
    // Definitions nest far less deep than this; a deeper one is cut off there.
    static constexpr int kMaxDepth = 32;

    UIElement_StatTree(LayoutDesc* layout, const ElementDesc& desc) : UIElement_TreeView(layout, desc) {}
    ~UIElement_StatTree() override = default;

    void UpdateChildren() override { UIElement_TreeView::UpdateChildren(); }
    void SetSize(std::int32_t width, std::int32_t height) override;

    // Adds the definition's rows (existing rows stay).
    void Populate();
    // The key of the definition record: the element's own, else by the local player's flags.
    std::uint32_t GetDefinitionKey() const;
    bool GetDefinitionRoot(PropertyValue& out) const;
    void AddNodes(const PropertyValue& list, UIElement* parent, int depth = 0);
    void AddNode(const PropertyValue& node, UIElement* parent, int depth = 0);
    UIElement* CreateGroupItem(const PropertyValue& node);
    UIElement* CreateStatItem(const PropertyValue& node);
    UIElement* CreateLabelItem(const PropertyValue& node);
    static void ApplyNodeProperties(const PropertyValue& node, UIElement& element);
};
