// gmSlotMarkerWindow: the tabbed window of the social window's who-list and grouping tabs. A
// notice opens it on a tab chosen by slot index; while shown it shows its tab strip when the
// content is available to the local player, or a message in its place. Over the tab strip it
// places one marker for each slot index the scripts report open, at the position the window's
// layout gives that index. A new report hands the old markers to DestroyLater before it builds
// the new set, so no marker is left behind untracked. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

// The game scripts the window asks; tests install their own (null restores the default).
class SlotMarkerScripts {
public:
    virtual ~SlotMarkerScripts() = default;
    virtual bool OpenSlots(WorldEntity* player, std::int32_t& first, std::int32_t& count); // 0x084A0097
    virtual bool ContentAvailable(std::uint32_t content);                                  // 0x0125003B
    virtual bool PlayerMayView(WorldEntity* player);                                       // 0x084A0053

    static SlotMarkerScripts& Get();
    static void Set(SlotMarkerScripts* scripts);
};

class gmSlotMarkerWindow final : public UIMessageHandler, public ECM_Game06, public ECM_Game52 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000009D, kWindowClass = 0x1000009D;
    static constexpr UIElementID kWindow = 0x100015F4, kTabStrip = 0x100018F4, kMessage = 0x10001CD8,
                                 kClose = 0x100015F8, kMarker = 0x1000283A;
    static constexpr PropertyID kSlotTable = 0x100026C0, kSlotIndex = 0x1000236C, kSlotElement = 0x100026BF;
    static constexpr PropertyID kContentProperty = 0x100026DF;
    static constexpr std::uint32_t kContentKey = 0x100000CD, kContentMap = 10;
    static constexpr std::uint32_t kMessageTable = 0x10000074, kMessageToken = 0xABD8714;

    explicit gmSlotMarkerWindow(UIMessageHandlerBase* host);
    ~gmSlotMarkerWindow() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    bool IsAvailable() const;
    void UpdateMarkers();

    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_10000286() override { UpdateMarkers(); }
    void RecvNotice_100003DC(std::int32_t) override;
    void RecvNotice_100002DE(std::uint64_t, std::int32_t slot) override;

    UIElement* GetWindow() const { return m_window; }
    const std::vector<UIElement*>& GetMarkers() const { return m_markers; }
    const std::map<std::int32_t, UIElementID>& GetSlots() const { return m_indexToElement; }

private:
    void ReadSlotTable();

    UIElement* m_window = nullptr;
    std::map<std::int32_t, UIElementID> m_indexToElement;
    std::vector<UIElement*> m_markers;
};
