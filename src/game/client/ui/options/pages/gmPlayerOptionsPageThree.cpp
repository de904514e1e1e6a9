/*
 * Holds the third page's rows as a constant table, read through the static Rows() while the table
 * page base is being constructed.
 */
#include "game/client/ui/options/pages/gmPlayerOptionsPageThree.h"

#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

// Apart from the first two rows and the one sending 1000_04E9, the callbacks repeat in threes:
// 1000015A, 1000018E, 1000005F. A row moved or inserted must keep its own notice, as the pairing
// is by row and not by position. The row for 0x100061ED is also the only one with a condition,
// naming property 0x10001089 and value 0xD6.
constexpr OptionRowDesc kPlayerPageThreeRows[] = {
    {.property = 0x10000BEB, .callback = &ECM_Game82::SendNotice_1000012F,
     .changeMessageName = "ID_Option_Notify_LockQuickslots"},
    {.property = 0x10000BEC, .notify = true},
    {.property = 0x100005C5, .callback = &ECM_Game82::SendNotice_1000015A},
    {.property = 0x10000EDD, .callback = &ECM_Game82::SendNotice_1000018E},
    {.property = 0x1000078F, .callback = &ECM_Game82::SendNotice_1000005F},
    {.property = 0x100061ED, .callback = &ECM_Game82::SendNotice_100004E9, .onlyWhenProperty = 0x10001089,
     .onlyWhenValue = 0xD6},
    {.property = 0x10000EDC, .callback = &ECM_Game82::SendNotice_1000015A},
    {.property = 0x10000B26, .callback = &ECM_Game82::SendNotice_1000018E},
    {.property = 0x100004DA, .callback = &ECM_Game82::SendNotice_1000005F},
    {.property = 0x100010AB, .callback = &ECM_Game82::SendNotice_1000015A},
    {.property = 0x1000078E, .callback = &ECM_Game82::SendNotice_1000018E},
    {.property = 0x10000DDC, .callback = &ECM_Game82::SendNotice_1000005F},
    {.property = 0x10000B25, .callback = &ECM_Game82::SendNotice_1000015A},
    {.property = 0x100006BE, .callback = &ECM_Game82::SendNotice_1000018E},
    {.property = 0x1000147B, .callback = &ECM_Game82::SendNotice_1000005F},
    {.property = 0x100010AA, .callback = &ECM_Game82::SendNotice_1000015A},
    {.property = 0x10000BED, .callback = &ECM_Game82::SendNotice_1000018E},
    {.property = 0x10000EDB, .callback = &ECM_Game82::SendNotice_1000005F},
};

} // namespace

std::span<const OptionRowDesc> gmPlayerOptionsPageThree::Rows()
{
    return kPlayerPageThreeRows;
}
