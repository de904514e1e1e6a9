// The rows of the first screen's two record lists that the player's record notices fill: the
// notice record list (class 0x10000069) lists the records of kind kNoticeListKind, the keyed
// record list (class 0x100000B4) the record of key kNoticeListKind, each as a one-pixel info block
// slot under a one-pixel group header of the rows' layout. "/notices" hands the player one such record.
// The rows' layout holds the record array list's row too (its element 0x1000005A).
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

// The rows' layout: the notice record list finds its header through the layout map (key
// 0x1000005C), the keyed list through its configuration.
inline constexpr std::uint32_t kNoticeListRowsLayoutKey = 0x1000005C;
inline constexpr DID kNoticeListRowsLayout = 0x22001D02;
inline constexpr std::uint32_t kNoticeListKind = 3;

// Gives the notice record list its kind and entry, the keyed list its key's entry and its header.
void ConfigureNoticeRecordList(ElementDesc& list);
void ConfigureKeyedRecordList(ElementDesc& list);
// The rows' layout and the lists' property definitions; call while the layout's master property
// table is installed.
void AddTestWorldNoticeLists(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
