// CollectionPanel (0x1000002C): every entry the local player owns, as a tree with one group row
// per category (enumeration property 0x100007A6 of the entry's record) and the entries under it.
// It offers a name filter shared by every panel of its class, a name or newest-first order, expand
// and collapse of all groups, buttons that make the selected entry active or clear the active one
// (the player's DataID 0x1000088B), and two check boxes over the player's options 0x100015A6 and
// 0x100015A5. Entries added while it is open carry a "new" marker until selected. The entries, their
// texts and the changes go through the scripts (CollectionEntryScripts). Unlike the item stores'
// collection panels it keeps no grid. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class UIElement_Menu;
class UIElement_TreeView;

namespace collections {

// What the collection panels ask of the player's scripts (packages 0x017E, 0x017F, 0x0176) and of
// the entries' records. The defaults call them; a failed call answers nothing. Tests install
// doubles.
class CollectionEntryScripts {
public:
    virtual ~CollectionEntryScripts() = default;
    virtual StringInfo Name(WorldEntity* player, DID entry);                                  // 0x017E0001
    virtual RefWString Description(WorldEntity* player, DID entry);                           // 0x017E0004
    virtual DID Icon(WorldEntity* player, DID entry);                                         // 0x017E002B
    virtual void Owned(WorldEntity* player, std::vector<std::pair<DID, double>>& out);        // 0x017E0002
    virtual void MakeActive(WorldEntity* player, DID entry);                                  // 0x017F0004
    virtual void ClearActive(WorldEntity* player);                                            // 0x017F0002
    virtual void StoreOption(WorldEntity* player, const PropertyValue& value);                // 0x0176000C
    // Enumeration 0x100007A6 of the entry's record; 0 for the invalid id or without one.
    virtual std::uint32_t Category(DID entry);
    virtual StringInfo CategoryName(std::uint32_t category);                                  // enumeration 0x10000040
};
void SetCollectionEntryScripts(CollectionEntryScripts* scripts);
CollectionEntryScripts& GetCollectionEntryScripts();
// The player's active entry (0x1000088B); invalid without a player or one.
DID GetActiveCollectionEntry(WorldEntity* player);

class CollectionPanel : public UIElement, public EntityWatcher, public ECM_Game02, public ECM_Game95, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000002C;
    static constexpr UIElementID kTree = 0x10000B0C, kActivateButton = 0x10000B12, kClearButton = 0x10000B13,
                                 kSortMenu = 0x10000B0A, kOptionA = 0x1000107F, kOptionB = 0x10001080,
                                 kFilterField = 0x10002C4B, kExpandAll = 0x10000B08, kCollapseAll = 0x10000B09,
                                 kEntryRow = 0x10000B00, kGroupRow = 0x10000B15, kActiveChild = 0x10000B01,
                                 kNameChild = 0x10000B02, kIconChild = 0x10000EDB, kDescriptionChild = 0x10000EDA,
                                 kSelectedChild = 0x10000B03, kNewChild = 0x10000B04;
    static constexpr PropertyID kActiveEntry = 0x1000088B, kOptionPropertyA = 0x100015A6, kOptionPropertyB = 0x100015A5,
                                kEntryId = 0x10000311, kEntryName = 0x10003132, kEntryTime = 0x100010D6,
                                kGroupCategory = 0x100013B2, kDisabled = 0x51F;
    static constexpr std::uint32_t kRowLayoutKey = 0x1000001F, kSortTable = 0x10000022, kNameOrderToken = 0x0613DD0C,
                                   kTimeOrderToken = 0x0A7460C4, kIconDrawMode = 4;
    static constexpr StateID kOptionOn = 7, kOptionOff = 11;
    static constexpr std::uint32_t kItemRemoved = 22, kChoice = 28, kTextChanged = 40, kTextCommitted = 63, kPressed = 53,
                                   kSelection = 60;

    CollectionPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~CollectionPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void RecvNotice_100001C6(Entity* source, std::int32_t entry, NoticeObject* extra) override;
    void RecvNotice_1000015B(Entity* source, std::int32_t entry, double time, std::int32_t replaced) override;
    void RecvNotice_10000049(Entity* source, std::int32_t entry) override;
    void RecvNotice_100001E5(Entity* source) override;
    void RecvNotice_10000283(std::uint32_t entry) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Fill();
    void AddEntry(DID entry, double time, bool isNew);
    void RemoveEntry(DID entry);
    void SelectRow(UIElement* row);

    UIElement_TreeView* GetTree() const { return m_tree; }
    UIElement* FindRow(DID entry) const;
    UIElement* FindGroup(std::uint32_t category) const;
    UIElement* GetSelectedRow() const { return m_selected; }
    std::size_t GetRowCount() const { return m_rows.size(); }
    // The filter text every panel of this class shares.
    static const RefWString& GetSharedFilter();

private:
    using Comparator = int (*)(const UIElement*, const UIElement*);

    void FindChildren();
    void UpdateActivateButton();
    void UpdateClearButton();
    void ShowActive(DID active);
    void ReadName(UIElement* row, DID entry);
    void StoreOption(UIElementID box, PropertyID id);
    void ShowOption(PropertyID id, bool on);
    UIElement* MakeGroup(std::uint32_t category);

    UIElement_TreeView* m_tree = nullptr;
    UIElement* m_activateButton = nullptr;
    UIElement* m_clearButton = nullptr;
    UIElement_Menu* m_sortMenu = nullptr;
    UIElement* m_optionA = nullptr;
    UIElement* m_optionB = nullptr;
    UIElement* m_filterField = nullptr;
    std::map<DID, UIElement*> m_rows;
    std::map<std::uint32_t, UIElement*> m_groups;
    UIElement* m_selected = nullptr;
    std::vector<Comparator> m_comparators;
};

} // namespace collections
