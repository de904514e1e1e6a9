// CollapsibleScaledFrame (0x10000019): a frame that opens and closes its check, frame and title
// children together (kind-6 servicing with 0x1000007B toggles it), takes its look from one of four
// state properties (closed; open; open and selected through the check child; open and pressed),
// follows the size of a watched element (0x100007B8, plus 0x100011B4 below it) and scales one
// direct child (0x10001848) by the factor the game's scale notice gives its scale group
// (0x1000183F), again after every relayout. A state property the frame does not hold leaves its
// state as it is. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_Text;

class CollapsibleScaledFrame : public UIElement_Type14, public ECM_Game15, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x10000019;
    static constexpr UIElementID kCheckChild = 0x100000A0, kFrameChild = 0x1000009F, kTitleChild = 0x100000A1;
    static constexpr PropertyID kTitle = 0x10000148, kWatched = 0x100007B8, kExtraHeight = 0x100011B4;
    static constexpr PropertyID kScaledChild = 0x10001848, kScaleGroup = 0x1000183F;
    static constexpr PropertyID kClosedState = 0x100014AB, kOpenState = 0x100014AC, kSelectedState = 0x10000411,
                                kPressedState = 0x10000C19;
    static constexpr PropertyID kFollowsStates = 0x100037AE;
    static constexpr std::uint32_t kToggleKind = 6, kToggleArgument = 0x1000007B;
    static constexpr std::uint32_t kCheckChangedMessage = 10, kReleasedMessage = 14, kSizeMessage = 19,
                                   kPressedMessage = 50;
    // The check child's text: the title in the general table's label text.
    static constexpr std::uint32_t kLabelToken = 0x04B0C714, kLabelTable = 0x10000065, kLabelVariable = 0x0050569C;

    CollapsibleScaledFrame(LayoutDesc* layout, const ElementDesc& desc);
    ~CollapsibleScaledFrame() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    int HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type, std::uintptr_t param1) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void ApplyProperty(const PropertyValue& value) override;
    void SetState(StateID state) override;
    bool UpdateLayout() override;
    void RecvNotice_10000248(std::uint32_t element, float scale) override { OnScaleNotice(element, scale); }
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    void UpdateState();
    void FollowWatchedElement(UIElement* element);
    void ScaleChild(float factor);
    void OnScaleNotice(std::uint32_t element, float factor);

    bool IsOpen() const { return m_open; }
    bool IsPressed() const { return m_pressed; }
    bool IsSelected() const { return m_selected; }
    float GetScaleFactor() const { return m_scaleFactor; }
    UIElement* GetCheck() const { return m_check; }
    UIElement* GetFrame() const { return m_frame; }
    UIElement_Text* GetTitle() const { return m_title; }

private:
    UIElement* ScaledChild() const;

    UIElement* m_check = nullptr;
    UIElement* m_frame = nullptr;
    UIElement_Text* m_title = nullptr;
    bool m_open = false;
    bool m_pressed = false;
    bool m_selected = false;
    float m_scaleFactor = 1.0f;
    UIElementID m_watched = 0;
    bool m_scaling = false;
};
