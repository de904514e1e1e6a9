// The texts of a record row in a list: two texts shown as given and again through the taboo
// filter, the wall-clock time the record was stamped, and the record's state with its text,
// tooltip and (when the player falls short of it) the reason the row is disabled. A missing
// child skips its step. Main thread only.
#pragma once

#include <cstdint>

class StringInfo;
class UIElement;

// The record a row shows, read through its own accessors.
class RecordRowRecord {
public:
    virtual ~RecordRowRecord() = default;
    // Frame time at which the record was stamped.
    virtual double TimeStamp() const = 0;
    virtual bool FirstTest() const = 0;
    virtual bool SecondTest() const = 0;
    virtual bool ThirdTest() const = 0;
    virtual std::uint32_t RequiredAmount() const = 0;
};

// The row's record list: the record of an id pair, null when it holds none.
class RecordRowList {
public:
    virtual ~RecordRowList() = default;
    virtual const RecordRowRecord* FetchRecord(std::uint32_t first, std::uint32_t second) const = 0;
};

struct RecordRowTexts {
    static constexpr std::uint32_t kFirstPlain = 0x100003FE, kSecondPlain = 0x10000406;
    static constexpr std::uint32_t kFirstFiltered = 0x100003FF, kSecondFiltered = 0x100003FC;
    static constexpr std::uint32_t kTabooMode = 16;
    static constexpr std::uint32_t kAgeText = 0x100010A8;
    static constexpr std::uint32_t kStateChild = 0x10000402;
    static constexpr std::uint32_t kStateTable = 0x1000002E;
    static constexpr std::uint32_t kMetText = 0x4189963, kMetTooltip = 0x3DD5850;
    static constexpr std::uint32_t kUnmetText = 0x241898D, kUnmetTooltip = 0xCEDAC00;
    static constexpr std::uint32_t kShortReason = 0x10000330;
    static constexpr std::uint32_t kOpenState = 11, kClosedState = 18;
};

// first goes to 0x100003FE as it is and to 0x100003FF filtered; second to 0x10000406 and,
// filtered, to 0x100003FC.
void FillRecordRowTexts(UIElement& row, const StringInfo& first, const StringInfo& second);
// The stamp as wall-clock time: now minus how long ago (by the frame clock) it was stamped.
void FillAge(UIElement& row, const RecordRowRecord& record);
// The state child it set, or null when the row has none.
UIElement* FillRecordState(UIElement& row, const RecordRowRecord& record);
// The row's notice: without a list, or when the list holds no record for the pair, nothing.
bool FillRecordStateFromList(UIElement& row, const RecordRowList* list, std::uint32_t first, std::uint32_t second);
