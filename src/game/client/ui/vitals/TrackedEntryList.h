// TrackedEntryList (game UI class 0x100001BC): a vertical list of entries the local player's
// notices announce (0x10000434) and withdraw (0x10000438, 0x10000125). Each entry is made from the
// layout the element names (0x100041DD) with the kind the notice gives, carries its id (property
// 0x100041E0) and the notice's tooltip; a progress entry (class 0x10000004) shows its value out of
// its maximum and is dropped once the value has reached it, an entry of any class but the two
// known ones is dropped at once. The element hides itself while the list is empty. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_ListBox;
class WorldEntity;

class TrackedEntryList : public ECM_Session, public ECM_Physics, public ECM_Game10, public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x100001BC;
    static constexpr UIElementID kList = 0x10002E05, kImageChild = 0x10002E09;
    static constexpr PropertyID kEntryId = 0x100041C4, kEntryKind = 0x100041C5, kEntryTooltip = 0x100041C6,
                                kEntryCurrent = 0x100041C7, kEntryMaximum = 0x100041C8, kEntryImage = 0x1000421E,
                                kLayoutProperty = 0x100041DD, kDefaultImage = 0x10004304, kEntryIdOnEntry = 0x100041E0,
                                kLayoutMode = 0x203;
    static constexpr std::uint32_t kProgressClass = 0x10000004, kStateClass = 0x100001BD;

    TrackedEntryList(LayoutDesc* layout, const ElementDesc& desc);
    ~TrackedEntryList() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000434(Entity* source, PropertyCollection* data) override;
    void RecvNotice_10000438(Entity* source, std::uint32_t id) override;
    void RecvNotice_10000125(Entity* source) override;

    void AddEntry(const PropertyCollection& data);
    void RemoveEntry(std::uint32_t id);
    void Clear();
    UIElement* FindEntry(std::uint32_t id) const;
    UIElement_ListBox* GetList() const { return m_list; }

private:
    void SubscribeToPlayer(WorldEntity* player);

    UIElement_ListBox* m_list = nullptr;
};
