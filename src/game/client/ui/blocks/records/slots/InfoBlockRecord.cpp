/*
 * Copies a filled game block field by field into a fresh InfoBlockRecord, so that the slots work
 * with named fields instead of the block's numbered ones; it neither checks nor looks up a value.
 */
#include "game/client/ui/blocks/records/slots/InfoBlockRecord.h"

#include "game/client/records/plain/GameInfoBlock.h"

InfoBlockRecord ReadInfoBlock(const GameInfoBlock& block)
{
    InfoBlockRecord out;
    out.id = block.dataId1;
    out.kind = block.dataId2;
    out.number = block.words1[0];
    out.secondNumber = block.words1[1];
    // The cast keeps the bits, so a word of 0xFFFFFFFF is read as -1.
    out.flag = static_cast<std::int32_t>(block.words1[2]);
    out.name = block.text1;
    out.description = block.text2;
    out.icon = block.dataId3;
    out.exists = block.flag1;
    out.currentRank = static_cast<std::int32_t>(block.words2[0]);
    out.minimumRank = static_cast<std::int32_t>(block.words2[1]);
    out.maximumRank = static_cast<std::int32_t>(block.words2[2]);
    out.overlay = block.dataId4;
    out.badge = block.dataId5;
    for (const auto& node : block.idSet) out.extraEntries.insert(node.key);
    out.groupNumber = block.word4;
    out.queryKey = block.dataId6;
    return out;
}
