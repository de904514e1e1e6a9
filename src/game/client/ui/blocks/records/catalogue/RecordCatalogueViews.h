// The record catalogue's two views. RecordCatalogueListPanel (0x10000217) lists one entry per
// record it is told of, as a header or expanded to show the record's entries (at most one item
// expanded at a time), plus per-category total texts. RecordStatusElement (0x1000021C) shows one
// record that another window points it at, in the record's own layout and visual state, and
// refreshes when the game reports a change of that record for the local player. Layouts come
// from the catalogue's mapped layout key through RecordCatalogueViewServices. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/records/catalogue/ElementMaps.h"
#include "game/client/ui/blocks/services/element/RecordShowingElement.h"

class UIElement_ListBox;

class RecordCatalogueViewServices {
public:
    virtual ~RecordCatalogueViewServices() = default;
    // An element of the catalogue's layouts (key 0x10000102) below parent.
    virtual UIElement* CreateLayout(UIElement* parent, std::uint32_t layoutId);
    // The record's state for the local player (script 0x011F00EE; 0x10000369 without a player).
    virtual std::uint32_t RecordState(DID record);
    virtual Entity* LocalPlayerSource();
};
RecordCatalogueViewServices& GetRecordCatalogueViewServices();
RecordCatalogueViewServices* SetRecordCatalogueViewServices(RecordCatalogueViewServices* services);

class RecordCatalogueListPanel : public UIElement_Type14, public ECM_Game28 {
public:
    static constexpr std::uint32_t kClassId = 0x10000217;
    static constexpr std::uint32_t kHeaderLayout = 0x1000385C, kExpandedLayout = 0x1000385D, kFrameLayout = 0x10003872;
    static constexpr UIElementID kList = 0x10003858, kTitle = 0x10003870, kDescription = 0x10003871,
                                 kSummary = 0x1000386A, kEntryArea = 0x10003999;
    static constexpr PropertyID kRecord = 0x10005C80, kSummaryTotals = 0x10005CAF, kOtherTotals = 0x10005CB0,
                                kPairKey = 0x10005BFA, kPairValue = 0x10005CAD;

    RecordCatalogueListPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~RecordCatalogueListPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_100004BD(NoticeRecord* records) override;
    void OnRecordsReceived(const std::vector<DID>& records);
    void AddOrReplace(DID record);
    void Expand(UIElement* item);
    // The header put in the item's place; null when the item is not a listed record.
    UIElement* Collapse(UIElement* item);
    void Toggle(UIElement* item);
    void RefreshTotals();
    UIElement* GetExpanded() const { return m_expanded; }
    UIElement_ListBox* GetList() const { return m_list; }
    // Sets the total-text maps (category -> text element) the layout's pairs give.
    void SetTotalTexts(const std::vector<std::pair<std::uint32_t, UIElementID>>& summaries,
                       const std::vector<std::pair<std::uint32_t, UIElementID>>& others);
    static bool TitleLess(const UIElement* a, const UIElement* b);

private:
    // Of a record's header and expanded entry one stands in the list; the other waits hidden
    // below the panel, so it neither draws over the list nor outlives the panel.
    void SetAside(UIElement* element);
    void PutInList(UIElement* element, std::int32_t at);
    UIElement* MakeHeader(DID record, const StringInfo& title);
    UIElement* MakeExpanded(DID record, const StringInfo& title);
    void ReadPairs(PropertyID id, HashMap<HashMapNode<std::uint32_t, std::uint32_t>>& out);

    UIElement_ListBox* m_list = nullptr;
    UIElement* m_expanded = nullptr;
    CatalogueHeaderMap m_headers;
    CatalogueExpandedMap m_expandedElements;
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> m_summaryTexts{23}, m_otherTexts{23};
};

class RecordStatusElement : public UIElement_Type14, public ECM_Game11, public RecordShowingElement {
public:
    static constexpr std::uint32_t kClassId = 0x1000021C;

    RecordStatusElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~RecordStatusElement() override;

    void SetRecord(DID record) override;
    DID GetRecord() const { return m_record; }
    void RecvNotice_1000020D(Entity*, std::int32_t record) override;

private:
    void DropChildren();
    DID m_record = InvalidDID;
    Entity* m_playerSource = nullptr;
};
