// UIElement_Meter (class 17): shows a value between 0 and 1 (health and power bars, progress,
// cooldowns). Three display modes may be combined: a fill that clips or slides an image child
// in one of four directions, a frame picked from a list of images by the value, and the value
// handed to the element's UI surface object. It can animate towards a target value and reports
// value changes and reaching the target. The game UI's "type 17" classes derive from it.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

namespace meterprop {
enum : PropertyID {
    kValue = 755,
    kTarget = 32,
    kAnimate = 589,
    kDuration = 31,
    kDirection = 1762,
    kImage = 287,
    kImageDrawMode = 1534,
    kSlide = 1447,
    kOffset = 588,
    kFrames = 1058,
    kFrameDrawMode = 833,
    kNotify = 971,
    kFillMode = 834,
    kFrameMode = 1535,
    kSurfaceMode = 2773,
    kNoHitTest = 195,
};
} // namespace meterprop

class UIElement_Meter : public UIElement {
public:
    static constexpr std::uint32_t kClassNumber = 17;
    static constexpr std::uint32_t kPropertyCategory = 27;
    static constexpr std::uint32_t kMsgValueChanged = 18, kMsgReachedTarget = 54;
    static constexpr UIElementID kFillChildId = 38, kImageChildId = 35;
    enum Direction : std::uint32_t { kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };

    UIElement_Meter(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~UIElement_Meter() override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void Initialize() override;
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void RemoveChild(UIElement* child) override;

    void CreateChildren();
    void PlaceFill();
    void UpdateFrame();
    void StartAnimation();
    void StopAnimation();
    bool HasReachedTarget() const;

    float GetValue() const { return m_value; }
    std::int32_t GetCurrentFrame() const { return m_currentFrame; }
    bool IsAnimating() const { return m_animating; }
    UIElement* GetFillChild() const { return m_fillChild; }
    UIElement* GetImageChild() const { return m_imageChild; }

    // Where the fill child and the image child (relative to the fill child) go for a value.
    struct FillPlacement {
        IntRect fill;  // left, top, width, height in the fields left, top, right, bottom
        IntRect image; // the same
    };
    static FillPlacement ComputeFill(std::uint32_t direction, bool slide, float value, std::int32_t width,
                                     std::int32_t height, std::int32_t offset);

private:
    void RefreshModes();
    RefString NameForMessages() const;

    bool m_fillMode = false;
    bool m_frameMode = false;
    bool m_surfaceMode = false;
    bool m_animating = false;
    double m_animationStart = -1.0, m_animationEnd = -1.0;
    float m_animationFrom = 0.0f, m_animationTo = 0.0f;
    std::int32_t m_currentFrame = -1;
    float m_value = 0.0f;
    UIElement* m_fillChild = nullptr;
    UIElement* m_imageChild = nullptr;
    std::uint32_t m_direction = 0;
    bool m_notify = false;
};
