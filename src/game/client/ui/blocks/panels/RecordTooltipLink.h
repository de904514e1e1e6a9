// RecordTooltipLink: lets an element of a record panel show the panel's record as an object
// tooltip. The record is looked up twice: its own data object (the record lookup the panel is
// given) and the record frame that table 0x10000063 maps under selector 4. Only when both answer
// does the element take them, with the record-link kind and the caller's value. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyType.h"

class UIElement;

class RecordTooltipLink {
public:
    static constexpr PropertyID kRecordDataId = 0x10000421, kFrameDataId = 0x10000512;
    static constexpr PropertyID kLinkKind = 0x1000032F, kLinkValue = 0x10005D75;
    static constexpr std::uint32_t kRecordLinkKind = 0x10003A08;
    static constexpr std::uint32_t kFrameTable = 0x10000063, kFrameSelector = 4;
    static constexpr std::uint32_t kNoRecord = 0;

    // The record's data object; false when the record has none.
    using RecordLookup = std::function<bool(std::uint32_t record, DID& out)>;

    explicit RecordTooltipLink(RecordLookup lookup = {}) : m_lookup(std::move(lookup)) {}

    void SetRecord(std::uint32_t record) { m_record = record; }
    std::uint32_t GetRecord() const { return m_record; }
    bool HoldsRecord() const { return m_record != kNoRecord; }

    // True when the element now links the record; nothing changes on a false answer.
    bool Attach(UIElement* element, std::uint32_t value) const;

private:
    RecordLookup m_lookup;
    std::uint32_t m_record = kNoRecord;
};
