// MedalTogglePanel (0x10000215): a page of the tabbed social sub-panel with one toggle button per
// medal, each bound to a bool property of the local player and ticked while that property is
// false, and a row of medal icons filled from the medal icon table (data key 0x10000182). A click
// asks in a dialog to change the property to the opposite value; the toggle keeps showing the
// current value until an accepted dialog has requested the change and announced the new state
// (notice 0x10000218, which every such page follows). One dialog is open at a time; a declined
// dialog or a result for another request changes nothing; destruction closes an open dialog.
// Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class UIMessageHandlerBase;

namespace recordpanels {

// What a medal icon does with its two table values (the icon element's own record display,
// reached through this interface where an icon class provides it).
class RecordIconElement {
public:
    virtual void SetRecord(std::uint32_t record, std::uint32_t middle, std::uint32_t second) = 0;

protected:
    ~RecordIconElement() = default;
};

class MedalTogglePanel : public UIElement_Type14, public ECM_Game15, public EntityWatcher, public ECM_Client {
public:
    static constexpr std::uint32_t kClassId = 0x10000215, kIconClass = 0x10000004;
    static constexpr PropertyID kIconList = 0x10005BF7, kIconKey = 0x10005BFA, kIconElement = 0x10005BF8,
                                kToggleList = 0x10005C0C, kToggleProperty = 0x10005C09, kMedal = 0x10005BFA,
                                kTicked = 0x42A, kRequestedList = 0x10005C28;
    static constexpr UIElementID kStateElement = 0x100038E6;
    static constexpr StateID kTickedState = 0x10000378, kUntickedState = 0x1000037A;
    static constexpr std::uint32_t kTextTable = 0x100000AC, kAskTrueToken = 0x0E378DAD, kAskFalseToken = 0x078BD18D,
                                   kMedalVariable = 0x0051985C, kMedalNames = 0x10000142;
    static constexpr std::uint32_t kClickMessage = 53, kDialogKind = 2;

    MedalTogglePanel(LayoutDesc* layout, const ElementDesc& desc);
    ~MedalTogglePanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void RecvNotice_10000218(std::int32_t id, NoticeObject*, std::int32_t state, bool) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    // The panel dialogs are asked for (set by the sub-panel that owns the page).
    void SetOwnerPanel(UIMessageHandlerBase* owner) { m_ownerPanel = owner; }
    std::uint32_t GetPendingDialog() const { return m_pendingDialog; }
    // Reads a layout list of nested collections into key -> element id; false when the value is
    // not a list.
    static bool LoadEnumIdMap(const PropertyValue& list, PropertyID keyProperty, PropertyID valueProperty,
                              std::unordered_map<std::uint32_t, std::uint32_t>& out);

private:
    void FillIcons(const std::unordered_map<std::uint32_t, std::uint32_t>& icons);
    void FillToggles(WorldEntity* player);
    void ShowToggle(UIElement* button, bool ticked);

    std::unordered_map<std::uint32_t, UIElementID> m_toggles;
    UIMessageHandlerBase* m_ownerPanel = nullptr;
    std::uint32_t m_pendingDialog = 0;
    // The change the open dialog asks for.
    PropertyID m_pendingProperty = 0;
    bool m_pendingValue = false;
};

} // namespace recordpanels
