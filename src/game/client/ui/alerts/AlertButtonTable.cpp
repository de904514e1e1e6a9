/*
 * Keeps the fixed list that links alert ids to button elements and binding kinds, and finds a row
 * by binary search. The search depends on the rows being sorted by id.
 */
#include "game/client/ui/alerts/AlertButtonTable.h"

#include <algorithm>

namespace {

using K = AlertBindingKind;

// Ids must ascend without duplicates; gaps are fine. A new row goes in at its sorted place, or the
// lookup can miss it and its neighbours. A row marked Stateful also needs a case in
// MakeStatefulAlertBinding, which returns null for other ids. Ids may share an element, as 45 and
// 46 do.
constexpr AlertButtonRow kRows[] = {
    {1, 0x1000027D, K::None},      {4, 0x10000278, K::Simple},    {6, 0x1000027E, K::None},
    {8, 0x10000280, K::Simple},    {10, 0x1000027F, K::Simple},   {13, 0x10000273, K::Generic},
    {14, 0x10000281, K::Simple},   {15, 0x1000027B, K::Simple},   {16, 0x10001250, K::Stateful},
    {17, 0x100013BA, K::None},     {18, 0x100013EC, K::Simple},   {19, 0x1000143C, K::Generic},
    {22, 0, K::Simple},            {23, 0x10001731, K::Generic},  {24, 0x10001730, K::Generic},
    {26, 0x10001B7F, K::Stateful}, {27, 0x10001B80, K::Stateful}, {28, 0x10001E8D, K::None},
    {30, 0x10001E4C, K::Stateful}, {31, 0x10001E8C, K::Simple},   {33, 0x10001EB9, K::Simple},
    {34, 0x10001F22, K::Stateful}, {35, 0x10001F23, K::Stateful}, {38, 0x10001FF9, K::Simple},
    {39, 0x10002273, K::Simple},   {40, 0x10002293, K::Generic},  {41, 0x100022C7, K::Simple},
    {42, 0x10002313, K::Simple},   {43, 0x10002326, K::None},     {45, 0x10002346, K::Stateful},
    {46, 0x10002346, K::Stateful}, {47, 0x10002346, K::Stateful}, {48, 0x1000238B, K::Simple},
    {49, 0x10002346, K::Stateful}, {50, 0x10002346, K::Stateful}, {51, 0x10002346, K::Stateful},
    {52, 0x10002471, K::Simple},   {53, 0x100024C4, K::Stateful}, {54, 0x10002346, K::Stateful},
    {55, 0x100027BA, K::Stateful}, {56, 0x10002346, K::Stateful}, {57, 0x10002DCF, K::Simple},
    {58, 0x10002E4D, K::Stateful}, {59, 0x10002346, K::Stateful}, {60, 0x100031F9, K::Stateful},
    {61, 0x10003288, K::Stateful}, {62, 0x10003312, K::None},     {63, 0x100035BD, K::Stateful},
    {64, 0x100035F5, K::Stateful}, {66, 0x10003658, K::Generic},  {67, 0x10003660, K::Simple},
    {68, 0x10003806, K::Generic},  {70, 0x10003A05, K::Generic},  {71, 0x10003A06, K::Generic},
    {72, 0x10003A04, K::Generic},  {73, 0x10003A07, K::Generic},  {74, 0x10003A85, K::Generic},
    {75, 0x10003B45, K::Stateful},
};

} // namespace

std::span<const AlertButtonRow> AlertButtonRows()
{
    return kRows;
}

const AlertButtonRow* FindAlertButtonRow(std::uint32_t alertId)
{
    // Finds the first row whose id is not below the one asked for. Id 5 lands on row 6, so the
    // equality test below is needed to reject it; id 76 lands on the end, which is tested before
    // the row is read.
    const auto* found = std::lower_bound(std::begin(kRows), std::end(kRows), alertId,
                                         [](const AlertButtonRow& row, std::uint32_t id) { return row.alertId < id; });
    return found != std::end(kRows) && found->alertId == alertId ? found : nullptr;
}
