// ModelPreviewPanel (0x1000005E): the frame around a ModelPreviewElement. The user turns the
// model by dragging over the view or the panel (-0.5 degrees a pixel) or with two rotate
// buttons (22.5 degrees a press), and picks one of three camera presets by the local player's
// kind (the same preset twice returns to the default view). The item slots of its slot
// container are kept by their slot key. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "core/math/Vec3.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class ModelPreviewElement;

class ModelPreviewPanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000005E;
    static constexpr PropertyID kPreviewId = 0x10000413, kPreviewTooltips = 0x1000031D;
    static constexpr PropertyID kRotateLeftId = 0x10000412, kRotateRightId = 0x100010E0;
    static constexpr PropertyID kPresetIds[3] = {0x10003214, 0x10003215, 0x10003213};
    static constexpr PropertyID kSlotContainerId = 0x100014AD, kSlotData = 0x10001CBF, kSlotList = 0x100007C6;
    static constexpr PropertyID kSlotKey = 0x34E, kToggled = 1066;
    static constexpr PropertyID kPlayerKind = 0x100000FC, kPresetList = 0x10003226, kPresetKind = 0x10003225,
                                kPresetValue = 0x1000321A;
    static constexpr UIElementID kSlotDataChild = 0x100000E4;
    static constexpr std::uint32_t kItemSlotClass = 0x10000081, kButtonClass = 9;
    static constexpr std::uint32_t kDragMessage = 37, kDragEndMessage = 14, kPressMessages[2] = {41, 53};
    static constexpr float kDragDegreesPerPixel = -0.5f, kButtonStep = 22.5f;

    ModelPreviewPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~ModelPreviewPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void SetShownOnScreen(bool shown) override;

    // Binds the slots the container's list names; false without the list.
    bool BindSlots(UIElement& container);
    void PressPreset(UIElement& button);
    void SetHeading(float heading);
    void Reset();

    ModelPreviewElement* GetPreview() const { return m_preview; }
    float GetHeading() const { return m_heading; }
    const Vec3& GetCurrentPreset() const { return m_currentPreset; }
    bool IsDragging() const { return m_dragging; }
    UIElement* FindSlot(std::uint32_t key) const;
    std::uint32_t FindKey(UIElementID element) const;

    void SetKindMask(std::uint32_t mask) { m_kindMask = mask; }
    bool MatchesKindMask(std::uint32_t value) const { return value != 0 && (value & ~m_kindMask) == 0; }
    void SetShowAll(bool showAll) { m_showAll = showAll; }
    void ClearPending() { m_pending = false; }
    bool IsShowAll() const { return m_showAll; }

private:
    Vec3 LookUpPreset(UIElement& button) const;

    ModelPreviewElement* m_preview = nullptr;
    UIElement* m_rotateLeft = nullptr;
    UIElement* m_rotateRight = nullptr;
    std::array<UIElement*, 3> m_presets{};
    Vec3 m_currentPreset{0.0f, 0.0f, 0.0f};
    UIElement* m_slotContainer = nullptr;
    std::int32_t m_dragStartX = 0, m_dragStartY = 0;
    bool m_dragging = false;
    float m_dragStartHeading = 0.0f;
    float m_heading = 0.0f;
    std::unordered_map<std::uint32_t, UIElement*> m_slotsByKey;
    std::unordered_map<UIElementID, std::uint32_t> m_keysByElementId;
    bool m_pending = true;
    bool m_showAll = false;
    std::uint32_t m_kindMask = 0;
};
