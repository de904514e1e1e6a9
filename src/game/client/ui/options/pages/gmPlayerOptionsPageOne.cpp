/*
 * Holds the page's rows as a constant table that the table page base fetches through Rows() in its
 * constructor.
 */
#include "game/client/ui/options/pages/gmPlayerOptionsPageOne.h"

#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace {

// Only the first and last rows carry a section token. Two rows name a notice sender as callback,
// and two others set notify instead.
constexpr OptionRowDesc kPlayerPageOneRows[] = {
    {.sectionToken = 0x080AB0B2, .property = 0x10000BEE, .callback = &ECM_Game02::SendNotice_1000021D},
    {.property = 0x10000792},
    {.property = 0x1000180A},
    {.property = 0x10001285},
    {.property = 0x10001D28},
    {.property = 0x10001713, .callback = &ECM_Game15::SendNotice_10000241},
    {.property = 0x10000DDD, .notify = true},
    {.property = 0x100015A3, .notify = true},
    {.property = 0x10001AEC},
    {.property = 0x10002252},
    {.property = 0x100024A4},
    {.property = 0x10003037},
    {.property = 0x1000330F},
    {.property = 0x10000B28},
    {.property = 0x1000554D},
    {.sectionToken = 0x0AE969D2, .property = 0x10004980},
};

} // namespace

std::span<const OptionRowDesc> gmPlayerOptionsPageOne::Rows()
{
    return kPlayerPageOneRows;
}
