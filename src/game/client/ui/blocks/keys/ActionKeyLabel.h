// ActionKeyLabel (0x10000175): shows the key bound to one input action, next to the thing the
// action does. The layout names the action (enum 0x10003121), a caption (0x10003123) and the two
// images of the image holder (0x10003125 normal, 0x10003176 disabled). The key text is the first
// bound combination with a display text, in the label text of table 0x10000088; it follows every
// binding notice 0x10000093 that names the action. The label is also a selectable panel: a type-30
// message from its selector child 0x100021A3 goes to its selection companion, any other type-30
// message makes the element manager service its kind-6 requests with the action id. Nothing is
// looked up until the action is applied; without the key text child refreshing does nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class PanelSelectionGroup;

class ActionKeyLabel : public UIElement_Type14, public ECM_Game15, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x10000175;
    static constexpr std::uint32_t kInitialAction = 0x46, kDeviceAction = 0x100001BC;
    static constexpr UIElementID kKeyText = 0x100020F3, kCaption = 0x100020F1, kImageHolder = 0x100020F0,
                                 kSelector = 0x100021A3;
    static constexpr PropertyID kAction = 0x10003121, kCaptionProperty = 0x10003123, kImage = 0x10003125,
                                kDisabledImage = 0x10003176;
    static constexpr StateID kNormalState = 11, kDisabledState = 18;
    static constexpr std::uint32_t kLabelTable = 0x10000088, kLabelToken = 0x0A4FFABC, kMaxBindings = 10;
    static constexpr std::uint32_t kSelectMessage = 30, kServiceKind = 6;

    ActionKeyLabel(LayoutDesc* layout, const ElementDesc& desc);
    ~ActionKeyLabel() override;

    void Refresh();
    void ApplyProperty(const PropertyValue& value) override;
    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;

    void RecvNotice_10000093(std::uint32_t action) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    void SetCompanion(PanelSelectionGroup* companion) { m_companion = companion; }
    PanelSelectionGroup* GetCompanion() const { return m_companion; }
    std::uint32_t GetActionId() const { return m_actionId; }
    // The text of the key text child (empty without it).
    RefWString GetKeyText() const;

private:
    void Subscribe();

    std::uint32_t m_actionId = kInitialAction;
    PanelSelectionGroup* m_companion = nullptr;
};
