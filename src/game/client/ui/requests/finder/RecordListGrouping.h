// RecordListGrouping: builds the rows of the record panels' tree lists: category headers (from
// the flag bits under 0x80F, 0 filed as 8), sub-category headers under them and record or group
// rows under those, each row searchable by its label and its headers' texts. CompareRecordRows
// orders rows: group rows by group key, else by label, case-insensitively, the label of records
// without sub-category last. What the rows show comes from the game data through
// RecordGroupingTexts; tests install their own. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/requests/finder/GameRecord.h"

class ScriptQueryResult;
class UIElement;
class UIElement_TreeView;

struct RecordGroupingTexts {
    // The names of the key's bits in the flag enumeration 0x100000F5.
    std::vector<StringInfo> (*categoryNames)(std::uint32_t key);
    // A record's sub-category (0x1000480E of its data; 0 when none).
    std::uint32_t (*subCategoryOf)(std::uint32_t record);
    // The sub-category's name (enumeration 0x10000111).
    StringInfo (*subCategoryName)(std::uint32_t value);
    // A group key's name (enumeration 0x1000014C); false when it has none.
    bool (*groupName)(std::uint32_t key, StringInfo& out);
    // A record's name (0x10000895 of its data); false when it has none.
    bool (*recordName)(std::uint32_t record, StringInfo& out);
    // A row from layout 0x100000D8 with that element id (null when none could be made).
    UIElement* (*makeRow)(std::uint32_t elementId);
};
RecordGroupingTexts DefaultRecordGroupingTexts();
const RecordGroupingTexts& GetRecordGroupingTexts();
RecordGroupingTexts SetRecordGroupingTexts(const RecordGroupingTexts& texts);

class RecordListGrouping {
public:
    static constexpr std::uint32_t kRowLayout = 0x100000D8;
    static constexpr std::uint32_t kRecordRow = 0x10002EE0, kCategoryRow = 0x10002EFC, kSubCategoryRow = 0x10002F85;
    static constexpr std::uint32_t kRowLabel = 0x10002F13;
    static constexpr std::uint32_t kRecordIdProperty = 0x100047B8, kGroupKeyProperty = 0x10005CE1,
                                   kReasonProperty = 0x10004807, kSearchTextProperty = 0x10003B32;
    static constexpr std::uint32_t kCategoryMask = 0x80F, kDefaultCategory = 8;
    static constexpr std::uint32_t kNoSubCategoryText = 0xBA22B42;
    static constexpr std::uint32_t kPrerequisiteHeading = 0x7B69C10, kFlaggedPrerequisite = 0x6C73555,
                                   kPrerequisiteVariable = 0x52615;

    explicit RecordListGrouping(UIElement_TreeView& list) : m_list(list) {}

    // Clears the header maps and the rows' records (not the list).
    void Reset();
    UIElement* CreateRecordRow(std::uint32_t recordId, const GameRecord& record, const ScriptQueryResult* query);
    UIElement* CreateGroupRow(std::uint32_t groupKey, const GameRecord& first, const ScriptQueryResult* query);
    void SetGroupReason(UIElement* groupRow, const std::vector<const GameRecord*>& records,
                        const ScriptQueryResult* query);
    bool FindOrCreateGroupRows(const GameRecord& record, UIElement*& category, UIElement*& subCategory);
    bool SetPrerequisiteTooltip(UIElement* row, const GameRecord& record, const ScriptQueryResult* query);
    void RememberRow(UIElement* row, const GameRecord& record);
    const GameRecord* RecordOf(const UIElement* row) const;
    std::size_t RowCount() const { return m_rows.size(); }
    std::size_t CategoryCount() const { return m_categories.size(); }

private:
    UIElement* CreateRow(const StringInfo& label, const GameRecord& record);
    UIElement* CreateCategoryRow(std::uint32_t key);
    UIElement* CreateSubCategoryRow(std::uint32_t value);

    UIElement_TreeView& m_list;
    std::map<std::uint32_t, UIElement*> m_categories;
    std::map<std::uint32_t, std::map<std::uint32_t, UIElement*>> m_subCategories;
    std::map<const UIElement*, GameRecord> m_rows;
};

// Negative puts a before b.
int CompareRecordRows(const UIElement* a, const UIElement* b);
