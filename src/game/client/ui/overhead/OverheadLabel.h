// The records that tie one on-screen label (a nameplate, a floating text, a chat bubble) to one
// world entity, and what the placement code keeps between frames: the smoothed head point and its
// recent history, the line-of-sight state and the element's base draw order. Records are values
// copied field by field; they never own their element, which belongs to the UI tree and is
// handed back by the record's owner.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/math/Vec3.h"
#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/shared/entity/InstanceID.h"

class UIElement;

class OverheadLabel {
public:
    static constexpr std::uint32_t kHistorySize = 30;

    OverheadLabel() = default;
    virtual ~OverheadLabel() = default;
    OverheadLabel(const OverheadLabel&) = default;
    OverheadLabel& operator=(const OverheadLabel&) = default;

    // The base passes the state to the element.
    virtual void SetVisualState(std::uint32_t state);

    // False for a null element; else the element and its present draw order are kept.
    bool AttachElement(UIElement* element);
    void SetEntity(InstanceID id) { entity = id; }
    InstanceID GetEntityId() const { return entity; }

    // Appends, dropping the oldest point when the ring is full.
    void PushHistory(const Vec3& point);
    // Appends only while the ring has room.
    void AppendHistory(const Vec3& point);
    bool PopHistory();
    void ClearHistory();
    // The mean of the stored points; (0, 0, 0) when empty.
    Vec3 HistoryMean() const;
    std::uint32_t HistoryCount() const { return historyCount; }
    std::uint32_t HistoryWriteIndex() const { return historyWrite; }
    std::uint32_t HistoryReadIndex() const { return historyRead; }

    Vec3 anchor;
    std::array<Vec3, kHistorySize> history{};
    std::uint32_t historyRead = 0;
    std::uint32_t historyWrite = 0;
    std::uint32_t historyCount = 0;
    double lastSightTest = 0.0;
    double lastSeen = 0.0;
    bool visible = false;
    bool sightCheckPending = true;
    InstanceID entity = kInvalidEntityInstanceID;
    UIElement* element = nullptr;
    std::int32_t baseDrawOrder = 0;
    std::int32_t anchorMode = 0;
};

// The name and title over an entity, with its vitals underneath when shown.
class NameplateLabel : public OverheadLabel {
public:
    static constexpr std::uint32_t kNameId = 0x1000036F, kTitleId = 0x10000370, kVitalsId = 0x10000375,
                                   kVitalsIndicatorId = 0x10000472;

    NameplateLabel() { anchorMode = 2; }
    // The name and the title take the state; the root does not.
    void SetVisualState(std::uint32_t state) override;
    // The root with its name and title texts (class 16) and, when there, its vitals element.
    bool AttachElements(UIElement* root);
    // Stacks name, title and (when shown) vitals centred in one column and sizes the root to them.
    bool Layout();
    // The name as literal text, then the layout again; false without a name text.
    bool SetName(const std::u16string& text);
    // The vitals indicator takes the entity's vitals state; the invalid id clears the vitals
    // element. A flagged state fills kinds 1 and 2 with 100 of 100.
    void UpdateVitals(InstanceID id, std::uint32_t state, bool flagged);
    // The vitals element shows the entity.
    void BindVitals(InstanceID id);

    UIElement* nameText = nullptr;
    UIElement* titleText = nullptr;
    UIElement* vitals = nullptr;
    bool showVitals = false;
};

class FloatingTextLabel : public OverheadLabel {
public:
    FloatingTextLabel() = default;

    double startTime = -1.0;
    float duration = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float scale = 1.0f;
    bool spread = false;
};

class ChatBubbleLabel : public OverheadLabel {
public:
    ChatBubbleLabel() = default;

    double startTime = -1.0;
    float duration = 0.0f;
};

// One floating text to show, already rendered.
struct OverheadText {
    std::u16string text;
    FloatColour colour{1.0f, 1.0f, 1.0f, 1.0f};
    float duration = 2.0f;
    float scale = 1.5f;
    bool spread = false;
};
