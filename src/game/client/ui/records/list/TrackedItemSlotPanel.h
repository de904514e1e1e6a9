// TrackedItemSlotPanel (0x1000020E): fills item slots of its layout from two lists of (slot, item)
// pairs once the local player is bound. The slots of the first list are tracked: when the player
// property that the panel's record names changes, each tracked slot is asked whether its item is
// now complete, and a sound plays for every slot that just became so. Notice 0x10000172 with value
// 1 refreshes every slot. Clicking a section header or a slot toggles a section; while a section
// is open the container takes its expanded size, and a window standing on the screen's bottom
// edge keeps its bottom edge there when the container shrinks. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class ShortcutSlotElement;

namespace recordpanels {

// What the panel asks of the game scripts and tables. The defaults call the scripts and read the
// keyed data table; a failed call answers false or the invalid id. Tests install doubles.
class TrackedSlotScripts {
public:
    virtual ~TrackedSlotScripts() = default;
    virtual DID RecordForKey(std::uint32_t key);                  // 0x06910001
    virtual bool ItemComplete(DID item);                          // 0x017A0152
    virtual void ItemClicked(WorldEntity* player, DID item);      // 0x017A0016
    virtual DID CompletionSound();                                // keyed table 121, first entry
};
// Null puts the default back.
void SetTrackedSlotScripts(TrackedSlotScripts* scripts);
// Whether the built-in one (the game scripts' own) is installed.
bool IsBuiltInTrackedSlotScripts();

// The element and its ancestor named by the first link property (itself when 0 or absent), then
// that ancestor's descendant named by the second (the ancestor itself when the ids are equal).
UIElement* FindLinkedElement(UIElement* element, PropertyID ancestorProperty, PropertyID targetProperty);
// The nearest ancestor of the element that is a list box of class 0x1000008A; null when none.
UIElement* FindListAncestor(UIElement* element);

class TrackedItemSlotPanel : public UIElement_Type14, public EntityWatcher, public ECM_Game13, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000020E, kSlotClass = 0x1000002D, kListClass = 0x1000008A;
    static constexpr PropertyID kTrackedList = 0x10005A31, kOtherList = 0x10005D53, kSlotId = 0x10005A36,
                                kItemId = 0x10000319, kRecordKey = 0x100008A5, kObservedProperty = 0x10004B9F,
                                kLinkAncestor = 0x10003D59, kLinkTarget = 0x10003D5B, kListSection = 0x10005A3A;
    static constexpr UIElementID kHeaderA = 0x100037C2, kHeaderB = 0x100037C3, kContainer = 0x100037C0,
                                 kCollapsedSize = 0x100039E3, kExpandedSize = 0x100039E4;
    static constexpr std::uint32_t kClickMessage = 50;

    TrackedItemSlotPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~TrackedItemSlotPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void RecvNotice_10000172(Entity* source, std::uint32_t value, NoticeObjectList* extra) override;
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    std::size_t GetSlotCount() const { return m_slots.size(); }
    std::size_t GetOpenSectionCount() const { return m_openSections.size(); }

private:
    void FillSlots(PropertyID listProperty, bool track);
    void Toggle(UIElement* section);
    void Resize(bool expanded);

    DBPropertiesRef m_recordRef;
    std::unordered_set<UIElement*> m_openSections;
    std::unordered_map<ShortcutSlotElement*, bool> m_tracked;
    // The tracked slots in fill order, so completion sounds follow the layout.
    std::vector<ShortcutSlotElement*> m_trackedOrder;
    std::vector<ShortcutSlotElement*> m_slots;
    PropertyID m_observed = 0;
};

} // namespace recordpanels
