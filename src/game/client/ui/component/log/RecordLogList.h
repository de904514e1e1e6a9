// RecordLogList (0x1000000F): the local player's game records grouped under category headers,
// ordered by level then name, each row carrying a flag word that the filter mask can hide. Rows
// and headers come from the list's template bags; the full mode lists the other kind of records.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/shared/database/DBAccess.h"
#include "game/client/ui/component/log/RecordLogServices.h"

class RecordLogList : public UIElement_TreeView {
public:
    static constexpr std::uint32_t kClassId = 0x1000000F;
    static constexpr std::uint32_t kRowTemplate = 0x10000FFA, kHeaderTemplate = 0x1000006D;
    static constexpr PropertyID kRowRecord = 0x10000FF9, kRowLevel = 0x10000FF8, kRowName = 0x10003B32,
                                kRowFlags = 0x100005F2, kHeaderCategory = 0x100007BE;
    static constexpr UIElementID kFilterAncestor = 0x10000930, kCountdown = 0x10000238;
    static constexpr std::uint32_t kListedKind = 0x10000000, kFullKind = 0x30000000;

    RecordLogList(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordLogList() override = default;
    UIElement* IsA(std::uint32_t classNumber) override;

    // The services the list asks; null restores the program's. Not owned.
    void SetServices(RecordLogServices* services) { m_services = services; }

    // By level, then by name without case; -1 when either row is missing.
    static int CompareRows(const UIElement* a, const UIElement* b);
    // Whether a row passes its list's filter: its flag word shares no bit with the mask of its
    // ancestor list; a row without flag word or without that ancestor does not pass.
    static bool RowPasses(const UIElement* row);

    void Rebuild();
    bool AddOrUpdateRow(DID record);
    void RemoveRow(DID record);
    DID GetSelectedRecord() const;
    void SelectRecord(DID record);
    void SetFilterBits(std::uint32_t bits, bool on);
    bool HasFilterBits(std::uint32_t bits) const { return (m_filterMask & bits) == bits; }
    std::uint32_t GetFilterMask() const { return m_filterMask; }
    void SetFullMode(bool on);
    bool IsFullMode() const { return m_fullMode; }
    std::size_t GetRowCount() const { return m_rows.size(); }
    std::size_t GetHeaderCount() const { return m_groups.size(); }
    UIElement* FindRow(DID record) const;

private:
    RecordLogServices& Services();
    UIElement* MakeHeader(std::uint32_t category);
    UIElement* MakeRow(DID record, const RecordLogFacts& facts);

    RecordLogServices* m_services = nullptr;
    std::unordered_map<DID, UIElement*> m_rows;
    std::unordered_map<std::uint32_t, UIElement*> m_groups;
    std::uint32_t m_filterMask = 0xFFFFFFFFu;
    bool m_fullMode = false;
};
