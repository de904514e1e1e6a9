// RecordListEntry (0x10000172): one game data record in a record list: its name, its level range
// (one level or low to high), a marker the scripts show for the current request, and, for a
// blocked record, the reason as the entry's own text. Its look follows availability and
// selection (7 / 11 available, 0x10000256 / 18 blocked). An entry whose record is invalid is not
// refreshed and keeps its texts. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/ui/records/list/RecordEntryData.h"

// Kept apart from the crafting windows' record list rows, which share a name.
namespace recordpanels {

class RecordListEntry : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000172;
    static constexpr std::uint32_t kListFlag = 0x1000000;
    static constexpr UIElementID kName = 0x10001FD3, kLevel = 0x10002088, kMarker = 0x10002094, kKindFlag = 0x1000228B,
                                 kOwnFlag = 0x100022D4;
    static constexpr PropertyID kNameProperty = 0x10000895, kLowLevel = 0x10002FFB, kHighLevel = 0x10002FFC,
                                kRecordKind = 0x1000390F, kOwnFlagProperty = 0x1000379F, kSortValue = 0x10003DCC;
    static constexpr PropertyID kHiddenFlag = 0x381, kBlockedFlag = 0x345;
    static constexpr StateID kSelected = 7, kNormal = 11, kBlockedSelected = 0x10000256, kBlocked = 18;
    static constexpr std::uint32_t kLevelTable = 0x10000081, kOneLevelToken = 0xA92A39C, kLevelRangeToken = 0xF59ABC3,
                                   kBlockedToken = 0xEC4D4B0;
    static constexpr std::uint32_t kLevelVariable = 0x6D0AF8C, kLowVariable = 0xE30AF8C;
    static constexpr std::uint32_t kSpecialKind = 4;

    RecordListEntry(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordListEntry() override;

    void SetRecord(const RecordEntryData& data);
    void SetLook(bool selected);
    void ShowMarker(const RecordEntryData::ParameterTable& request);

    const RecordEntryData& GetRecord() const { return m_data; }
    std::uint32_t GetLowestLevel() const { return m_lowest; }
    std::uint32_t GetHighestLevel() const { return m_highest; }

private:
    void Refresh();

    RecordEntryData m_data;
    std::uint32_t m_lowest = 0;
    std::uint32_t m_highest = 0;
};

} // namespace recordpanels
