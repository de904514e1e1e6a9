// The basic element classes layouts name by class number: the plain panel (14, also the
// root's class), the selection group (1), the move handle (15) and the resize handle (18).
// Each answers IsA for its own number, describes the UI element properties plus its own
// category, and registers a factory with the manager as the manager initialises.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

class UIElementManager;

class UIElement_Type14 : public UIElement {
public:
    static constexpr std::uint32_t kClassNumber = 14;
    static constexpr std::uint32_t kPropertyCategory = 63;

    UIElement_Type14(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    bool DescribeProperties(PropertyCollection& out) override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);
};

class UIElement_RadioGroup : public UIElement {
public:
    static constexpr std::uint32_t kClassNumber = 1;
    static constexpr std::uint32_t kPropertyCategory = 93;
    static constexpr PropertyID kSelected = 750;
    static constexpr PropertyID kInitialSelection = 584;
    static constexpr PropertyID kReclickPassesOn = 436;

    UIElement_RadioGroup(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    int HandleMessage(UIMessage& message) override;
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;
    UIElementID GetSelectedId() const { return m_selected; }
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

private:
    UIElementID m_selected = 0;
};

class UIElement_MoveHandle : public UIElement {
public:
    static constexpr std::uint32_t kClassNumber = 15;
    static constexpr std::uint32_t kPropertyCategory = 95;
    static constexpr PropertyID kWindowId = 2783;

    UIElement_MoveHandle(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    int HandleMessage(UIMessage& message) override;
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    bool DescribeProperties(PropertyCollection& out) override;
    bool ComputeMouseEnabled() const override { return true; }
    bool ElementQueryD() const override { return m_dragging; }
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

private:
    bool m_dragging = false;
};

class UIElement_ResizeHandle : public UIElement {
public:
    static constexpr std::uint32_t kClassNumber = 18;
    static constexpr std::uint32_t kPropertyCategory = 102;
    static constexpr PropertyID kWindowId = 2830;
    static constexpr PropertyID kRightEdge = 109;
    static constexpr PropertyID kLeftEdge = 898;
    static constexpr PropertyID kTopEdge = 1539;
    static constexpr PropertyID kBottomEdge = 197;

    UIElement_ResizeHandle(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    int HandleMessage(UIMessage& message) override;
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    bool DescribeProperties(PropertyCollection& out) override;
    bool ComputeMouseEnabled() const override;
    bool ElementQueryD() const override { return m_dragging; }
    // The sizing mode (1 to 8) the four edge properties give; 0 = no resize.
    std::uint32_t ComputeSizingMode() const;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

private:
    bool m_dragging = false;
};

// Adds every property definition of the category of the master property table (the properties
// an element class describes beside the UI element's own); false without a table or category.
bool DescribeUIPropertyCategory(PropertyCollection& out, std::uint32_t category);

// The factories of the basic classes, in the manager's registration order.
void RegisterBasicElementClasses(UIElementManager& manager);
