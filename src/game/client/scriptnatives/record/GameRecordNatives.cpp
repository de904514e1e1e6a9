/*
 * Contributes each listed group of record natives to the game table and adds up the refusals, so a
 * start-up caller makes one call and gets one number.
 */
#include "game/client/scriptnatives/record/GameRecordNatives.h"

#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

// Zero means that the table took every row. The sum does not tell which group was refused: two
// refusals in one group and one in another give 3.
std::uint32_t RegisterGameRecordNatives()
{
    using game_record_natives::ContributeGameRows;
    // C++ leaves the order in which the operands of + are evaluated open, so no group may count on
    // another being contributed first. Nothing short-circuits either: a group with refusals does
    // not keep the others out.
    return ContributeGameRows(AuctionListingNativeRows()) + ContributeGameRows(ObjectPropertySetNativeRows()) +
           ContributeGameRows(NamedRecordNativeRows()) + ContributeGameRows(GameContainerNativeRows()) +
           ContributeGameRows(MailMessageNativeRows()) + ContributeGameRows(GameplayOptionsNativeRows()) +
           ContributeGameRows(PlainRecordNativeRows()) + ContributeGameRows(game_record_natives::Rows()) +
           ContributeGameRows(GamePlacementNativeRows()) + ContributeGameRows(GameCounterNativeRows()) +
           ContributeGameRows(GameTextNativeRows()) + ContributeGameRows(GamePropertyMapNativeRows()) +
           ContributeGameRows(GameLocationStoreNativeRows()) + ContributeGameRows(GameEnumerationNativeRows()) +
           ContributeGameRows(GameEntityInfoNativeRows()) + ContributeGameRows(GameSmallRecordNativeRows()) +
           ContributeGameRows(GameHouseNativeRows()) + ContributeGameRows(GamePropertyValueNativeRows()) +
           ContributeGameRows(GamePropertyBundleNativeRows()) + ContributeGameRows(GamePrivateEncounterNativeRows()) +
           ContributeGameRows(GameEncounterNativeRows()) + ContributeGameRows(GameScriptFilledRecordNativeRows()) +
           ContributeGameRows(GameCinematicNativeRows()) + ContributeGameRows(GameInfoBlockNativeRows()) +
           ContributeGameRows(GameRecordFieldNativeRows()) + ContributeGameRows(GameClientRequestNativeRows()) +
           ContributeGameRows(GameTextBuilderNativeRows()) + ContributeGameRows(GameTargetingNativeRows()) +
           ContributeGameRows(GameKeySetNativeRows());
}
