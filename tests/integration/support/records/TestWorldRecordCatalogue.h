// The test world's record catalogue (the scripts' catalogue of groups and entries, layout key
// 0x10000086): a frame with its title, its list and X, and the rows the catalogue makes from the
// same layout: a group row (its name and its inner list of category headers), a header, and an
// entry row (its name, its cost as a number or through a record view, and a second record view).
// "/opencatalogue" has the scripts open it for the walker and give it kRecordCatalogueData's
// collection: one group of two entries, so one group row, which a press opens into two entry
// rows.
#pragma once

#include <cstdint>
#include <iterator>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kRecordCatalogueLayoutKey = 0x10000086;
inline constexpr DID kRecordCatalogueLayout = 0x22002D01;

struct RecordCatalogueFrame {
    static constexpr std::uint32_t kWindow = 0x100011A5, kTitle = 0x100011BC, kList = 0x100011B4, kClose = 0x100011AA;
    static constexpr int kX = 300, kY = 480, kWidth = 260, kHeight = 200;
    static constexpr std::uint32_t kColour = 0xF0305860; // a dark teal, mostly opaque
    static constexpr int kTitleX = 10, kTitleY = 8, kTitleWidth = 200, kTitleHeight = 18;
    static constexpr int kListX = 10, kListY = 32, kListWidth = 240, kListHeight = 160;
    // A group row: its name and its inner list of headers, each with its count text.
    static constexpr std::uint32_t kGroupRow = 0x100011B7, kGroupName = 0x100011B8, kHeaderList = 0x10001385,
                                   kHeader = 0x10001386, kHeaderText = 0x10001388;
    static constexpr int kGroupHeight = 30;
    static constexpr std::uint32_t kGroupColour = 0xFFD07030; // an opaque orange
    // An entry row: its name, the cost box with its text, the cost's record view and the second
    // record view.
    static constexpr std::uint32_t kEntryRow = 0x100011B5, kEntryName = 0x10003F8E, kCostBox = 0x10003FB4,
                                   kCostText = 0x10003FAF, kCostView = 0x10003F8F, kExtraView = 0x1000134E;
    static constexpr int kEntryHeight = 24;
    static constexpr std::uint32_t kEntryColour = 0xFF60B0E0; // an opaque sky blue
};

// The catalogue the scripts open (the notices' int) and the data object whose collection they
// give it.
inline constexpr std::int32_t kRecordCatalogueId = 0x7E0C2D01;
inline constexpr DID kRecordCatalogueData = 0x79002D01;
// The one group and its entries: each entry's id, category, cost word and third word.
inline constexpr std::uint32_t kRecordCatalogueGroup = 0x7E0C2D02;
struct RecordCatalogueEntry {
    std::uint32_t id, category, cost, extra;
    const char16_t* name;
};
inline constexpr RecordCatalogueEntry kRecordCatalogueEntries[] = {{0x7E0C2D03, 1, 12, 0x7E0C2D05, u"Lamp"},
                                                                 {0x7E0C2D04, 2, 30, 0x7E0C2D06, u"Cord"}};
inline constexpr std::size_t kRecordCatalogueEntryCount = std::size(kRecordCatalogueEntries);

// The layout (window and rows) and the data object.
void AddTestWorldRecordCatalogue(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
