// StateGatedProgressElement (0x100001D1): the gated menu's counterpart for players of the marked
// kind. In state 5 it shows itself for the marked kind only and then refreshes, each frame, the
// distance text (0x100032EA) with the length of the player's position in its local frame. A
// game record gives the player property that carries progress and its maximum: its DataID is the
// layout's enumerated word 0x100008A5, the key the other player panels read as an enumeration.
// Progress picks the state child's (0x10003030) visual state from the layout's threshold table
// (0x10004F93). The remaining count is the player's 0x1000497F minus 0x1000497E; the action
// button (0x100034CE) is disabled while nothing remains, and a press on it or on 0x1000344F fires
// the game notice 0x10000065. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/DBProperties.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/controls/gated/StateGatedMenuElement.h"

// What the progress record tells: the player property that carries progress and its maximum.
struct GatedProgressRecord {
    PropertyID progress = 0;
    float maximum = 0.0f;
};
// How the record is read. By default it has a vital's layout (the value's PropertyID and the base
// maximum); null restores that reader.
using GatedProgressRecordReader = bool (*)(const DBProperties& record, GatedProgressRecord& out);
void SetGatedProgressRecordReader(GatedProgressRecordReader reader);

class StateGatedProgressElement : public StateGatedMenuElement, public EntityWatcher {
public:
    static constexpr std::uint32_t kClassId = 0x100001D1;
    static constexpr PropertyID kRecord = 0x100008A5, kThresholds = 0x10004F93;
    static constexpr PropertyID kThreshold = 0x10004F92, kThresholdState = 0x10004F90;
    static constexpr PropertyID kDone = 0x1000497E, kTotal = 0x1000497F;
    static constexpr UIElementID kStateChild = 0x10003030, kDistanceText = 0x100032EA;
    static constexpr UIElementID kActionButton = 0x100034CE, kOtherButton = 0x1000344F;
    static constexpr std::uint32_t kPressMessage = 53, kServiceKind = 7;
    static constexpr std::int32_t kActionKind = 0x10003064, kActionGo = 0x10003070, kActionNone = 0x1000306C;

    StateGatedProgressElement(LayoutDesc* layout, const ElementDesc& desc);
    ~StateGatedProgressElement() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity* entity) override;

    // Remaining = the player's 0x1000497F - 0x1000497E (kept when the player cannot be asked).
    void RefreshRemaining();
    // The state child takes the state of the last threshold, in table order, at most value/maximum.
    void SetProgress(std::int32_t value);
    // The distance text: the player's distance from its frame's origin, one decimal.
    void RefreshDistance();

    std::int32_t GetRemaining() const { return m_remaining; }
    UIElement* GetStateChild() const { return m_stateChild; }
    UIElement_Text* GetDistanceText() const { return m_distanceText; }
    bool IsServiced() const { return m_serviced; }

protected:
    void OnPlayerProperty(const PropertyValue& value) override;

private:
    void Service(bool on);

    UIElement* m_stateChild = nullptr;
    UIElement_Text* m_distanceText = nullptr;
    DBPropertiesRef m_record;
    GatedProgressRecord m_progress;
    std::int32_t m_remaining = 0;
    WorldEntity* m_watched = nullptr;
    bool m_serviced = false;
};
