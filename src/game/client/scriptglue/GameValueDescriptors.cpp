/*
 * Keeps one table of builder functions, a row per script value type, and serves it in two ways.
 * RegisterGameValueDescriptors runs the builders and contributes the results to the value type
 * provider's list, while FindGameValueDescriptor runs them once more into an array of its own and
 * searches that by type id. Both walk the same table, so a new record class needs only a new row
 * here to be registered and found. The rows hold functions and not finished descriptors, so no
 * descriptor is built until one of the two is called.
 */
#include "game/client/scriptglue/GameValueDescriptors.h"

#include "engine/shared/entity/access/PlacedObject.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/records/EnumValueIterator.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/records/PanelListRecords.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/battle/BattleStatRecords.h"
#include "game/client/records/battle/MedalRecords.h"
#include "game/client/records/cinematic/CinematicRecords.h"
#include "game/client/records/cinematic/OrderedEntryList.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/containers/RecordArrays.h"
#include "game/client/records/containers/RoundRobinQueue.h"
#include "game/client/records/encounter/EncounterFilter.h"
#include "game/client/records/encounter/EncounterSelection.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/records/map/LocationStore.h"
#include "game/client/records/map/PlacementGrid.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/records/plain/ScriptEffectRecord.h"
#include "game/client/records/plain/ScriptRecord3461.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/records/social/HousePermissions.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/records/social/SocialGroupRecord.h"
#include "game/client/records/social/SocialListRecords.h"
#include "game/client/records/text/ScriptTextRecords.h"
#include "game/client/records/text/TwoTextRecord.h"
#include "game/client/records/text/WordJoinRuleIndex.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"

// Checks that a value is there without moving any of its data: nothing is read from or written to
// the archive, and the object behind the slot stays as it was. payload is the address of the slot
// that holds the object pointer, which is why there are two levels to test. A caller that gets
// true knows only that the slot is filled and that the archive had no error so far.
bool game_value_detail::SerializePresence(void** payload, Archive& archive)
{
    // The order matters: payload is tested before it is dereferenced, so a null address takes the
    // failure path below. An archive that is already in error fails as well, even when the object
    // exists.
    if (payload != nullptr && *payload != nullptr && !archive.IsInError()) return true;
    // The failure is reported twice, through the archive and through the result, so code that
    // checks only the archive after a run of fields still notices it.
    archive.SetError(E_FAIL);
    return false;
}

namespace game_value_descriptors_detail {

using Builder = ValueTypeDescriptor (*)();

// Every game record class that exists, by type id.
const Builder kBuilders[] = {
    [] { return MakeGameRecordDescriptor<ScriptRecord1935>(1935); },
    [] { return MakeGameRecordDescriptor<NamedCounterTable>(1968); },
    [] { return MakeGameRecordDescriptor<EntityTarget>(3740); },
    [] { return MakeGameRecordDescriptor<EnumNameOverrides>(3103); },
    [] { return MakeGameRecordDescriptor<ScriptRecord1942>(1942); },
    [] { return MakeGameRecordDescriptor<BattleStatUpdateBlob>(3600); },
    [] { return MakeGameRecordDescriptor<BattleStatData>(3621); },
    [] { return MakeGameRecordDescriptor<DescriptionChoiceList>(395); },
    [] { return MakeGameRecordDescriptor<ScriptRecord396>(396, GameSerializeForm::PresenceOnly); },
    [] { return MakeGameRecordDescriptor<IdValueArray>(401); },
    [] { return MakeGameRecordDescriptor<KeyedListArray>(402); },
    [] { return MakeGameRecordDescriptor<ProfessionInfo>(288); },
    [] { return MakeGameRecordDescriptor<Recipe>(289); },
    [] { return MakeGameRecordDescriptor<CounterTable>(403); },
    [] { return MakeGameRecordDescriptor<RecipeIngredient>(299); },
    [] { return MakeGameRecordDescriptor<NamedLocation>(300, GameSerializeForm::PresenceOnly); },
    [] { return MakeGameRecordDescriptor<ScriptQueryResult>(301, GameSerializeForm::PresenceOnly); },
    [] { return MakeGameRecordDescriptor<PlayerPropertyRecord>(414); },
    [] { return MakeGameRecordDescriptor<SocialGroupRecord>(361, GameSerializeForm::PresenceOnly); },
    [] { return MakeGameRecordDescriptor<SocialGroupMember>(362, GameSerializeForm::PresenceOnly); },
    [] { return MakeGameRecordDescriptor<SocialGroupRank>(363, GameSerializeForm::PresenceOnly); },
    [] { return MakeGameRecordDescriptor<PropertyDataEntry>(3181); },
    [] { return MakeGameRecordDescriptor<RoundRobinQueue>(3903); },
    [] { return MakeGameRecordDescriptor<PlayerPropertyRecord>(433); },
    [] { return MakeGameRecordDescriptor<GameRecord3346>(3346); },
    [] { return MakeGameRecordDescriptor<ColoredTextRecord>(405); },
    [] { return MakeGameRecordDescriptor<NamedIdRecord>(406); },
    [] { return MakeGameRecordDescriptor<DualTextRecord>(408); },
    [] { return MakeGameRecordDescriptor<IdFlagRecord>(411); },
    [] { return MakeGameRecordDescriptor<TargetReference>(432); },
    [] { return MakeGameRecordDescriptor<TimedProgress>(3832); },
    [] { return MakeGameRecordDescriptor<NamedValue>(1960); },
    [] { return MakeGameRecordDescriptor<NamedValueArray>(1961); },
    [] { return MakeGameRecordDescriptor<NamedTriple>(1967); },
    [] { return MakeGameRecordDescriptor<NamedCounterTableList>(1969); },
    [] { return MakeGameRecordDescriptor<TimedEntryRecord>(1990); },
    [] { return MakeGameRecordDescriptor<ValuePairArray>(2049); },
    [] { return MakeGameRecordDescriptor<ValuePair>(2050); },
    [] { return MakeGameRecordDescriptor<PropertyEntryArray>(2031); },
    [] { return MakeGameRecordDescriptor<PropertyEntry>(2032); },
    [] { return MakeGameRecordDescriptor<NamedTripleList>(2051); },
    [] { return MakeGameRecordDescriptor<LinkedObjectRecord>(2397); },
    [] { return MakeGameRecordDescriptor<MusicNoteBatch>(2052); },
    [] { return MakeGameRecordDescriptor<ScriptRecord379>(379); },
    [] { return MakeGameRecordDescriptor<ScriptRecord3911>(3911); },
    [] { return MakeGameRecordDescriptor<GameRecord3710>(3710); },
    // The placed shape of an entity (position, centre offset, radius, height, word).
    [] { return MakeGameRecordDescriptor<PlacedObject>(423); },
    [] { return MakeGameRecordDescriptor<WordJoinRuleIndex>(3053); },
    [] { return MakeGameRecordDescriptor<NamedWordsRecord>(3599); },
    [] { return MakeGameRecordDescriptor<PlacementGrid>(4078); },
    [] { return MakeGameRecordDescriptor<LocationStore>(2479); },
    [] { return MakeGameRecordDescriptor<LocationPoint>(2478); },
    // An iteration over a live enumeration: its interface pointer means nothing once saved.
    [] { return MakeGameRecordDescriptor<EnumValueIterator>(2760, GameSerializeForm::Record); },
    [] { return MakeGameRecordDescriptor<ScriptRecord3461>(3461); },
    [] { return MakeGameRecordDescriptor<ScriptQuerySelection>(1802, GameSerializeForm::PresenceOnly); },
    [] { return MakeGameRecordDescriptor<GameInfoEntry>(457); },
    // Scripts work on the request itself (no copies): the value holds one reference.
    [] { return MakeGameHeapRecordDescriptor<ClientRequestMessage>(422); },
    [] { return MakeGameRecordDescriptor<GameInfoBlock>(458); },
    [] { return MakeGameRecordDescriptor<ScriptRecord3680>(3680); },
    [] { return MakeGameRecordDescriptor<ScriptEntityPoint>(386, GameSerializeForm::PresenceOnly); },
    [] {
        // The type id of this row comes from a named constant and not from a literal, so the row
        // follows the constant if its value changes. The new value must still differ from the id
        // of every other row, since the lookup below stops at the first match.
        return MakeGameRecordDescriptor<ScriptEffectRecord>(kScriptEffectRecordType, GameSerializeForm::PresenceOnly);
    },
    [] { return MakeGameRecordDescriptor<EncounterSelection>(2745); },
    [] { return MakeGameRecordDescriptor<EncounterFilter>(2715); },
    [] { return MakeGameRecordDescriptor<MemberData>(439); },
    [] { return MakeGameRecordDescriptor<PrivateEncounterInfo>(2628); },
    [] { return MakeGameRecordDescriptor<PrivateEncounterData>(448); },
    [] { return MakeGameRecordDescriptor<PrivateEncounterSummary>(2617); },
    [] { return MakeGameRecordDescriptor<ScriptRecord290>(290); },
    [] { return MakeGameRecordDescriptor<ScriptRecord2283>(2283); },
    [] { return MakeGameRecordDescriptor<PlayerListEntry>(435, GameSerializeForm::PresenceOnly); },
    [] { return MakeGameRecordDescriptor<HousePermissions>(1980); },
    [] { return MakeGameRecordDescriptor<HouseAccessRecord>(1981); },
    [] { return MakeGameRecordDescriptor<BigBattleMedalRecord>(3785); },
    [] { return MakeGameRecordDescriptor<MedalAwardRecord>(3885); },
    [] { return MakeGameRecordDescriptor<ItemSlotRecord>(2567); },
    [] { return MakeGameRecordDescriptor<FellowshipListing>(463, GameSerializeForm::PresenceOnly); },
    [] { return MakeGameRecordDescriptor<ScriptRecord455>(455); },
    [] { return MakeGameRecordDescriptor<gmKeyframe>(424); },
    [] { return MakeGameRecordDescriptor<gmSceneInfo>(427); },
    [] { return MakeGameRecordDescriptor<IdWordsRecord>(2160); },
    [] { return MakeGameRecordDescriptor<DualIdSetRecord>(3845); },
    [] { return MakeGameRecordDescriptor<TwoTextRecord>(3617); },
    [] { return MakeGameRecordDescriptor<DescriptionChoice>(392); },
    [] { return MakeGameRecordDescriptor<DualIdRecord>(444); },
    [] { return MakeGameRecordDescriptor<TextPairRecord>(1936, GameSerializeForm::PresenceOnly); },
    [] { return MakeGameRecordDescriptor<WebLinkParameters>(4067); },
    [] { return MakeGameRecordDescriptor<OrderedEntryList>(428); },
    [] { return MakeGameRecordDescriptor<TextBuilder>(3634); },
    [] { return MakeGameRecordDescriptor<AuctionListing>(393); },
    [] { return MakeGameRecordDescriptor<DiscoveredMapNotes>(407); },
    [] { return MakeGameRecordDescriptor<ScorePad>(453); },
    [] { return MakeGameRecordDescriptor<ScriptRecord459>(459); },
    [] { return MakeGameRecordDescriptor<CalendarTime>(465); },
    [] { return MakeGameRecordDescriptor<ScriptTextEntry>(388); },
    [] { return MakeGameRecordDescriptor<MailMessage>(437); },
    [] { return MakeGameRecordDescriptor<GameplayOptionsProfile>(415); },
    [] { return MakeGameRecordDescriptor<Shortcut>(454); },
    [] { return MakeGameRecordDescriptor<RecordListHolder>(441); },
};

} // namespace game_value_descriptors_detail

// Builds a fresh descriptor from each row and contributes it, in table order. Nothing here
// remembers an earlier call, so a second call offers the whole table again. The descriptors
// contributed here come from a separate run of the builders than those FindGameValueDescriptor
// returns, so code should compare the two by typeId and not by address.
void RegisterGameValueDescriptors()
{
    for (const auto build : game_value_descriptors_detail::kBuilders) ContributeGameValueType(build());
}

// Finds a descriptor by its type id, or returns null when no row has that id. The id is the key,
// not the record class: PlayerPropertyRecord has two rows, 414 and 433, and each id leads to its
// own descriptor. The result points into a static array, so the caller must not free it and may
// keep it while the program runs. The function does not depend on RegisterGameValueDescriptors
// having run.
const ValueTypeDescriptor* FindGameValueDescriptor(std::uint32_t typeId)
{
    // The size is taken from the table, so the array grows with it and the fill below cannot run
    // past the end. The elements are default-constructed first and mean nothing until the fill has
    // assigned them.
    static ValueTypeDescriptor built[std::size(game_value_descriptors_detail::kBuilders)];
    // Initialising a local static runs the lambda exactly once, on the first call, and the
    // language makes other threads that arrive meanwhile wait until it has finished. The bool
    // exists only to hang the fill on that guarantee; its value is not used, and the cast to void
    // keeps the compiler from warning about it.
    static const bool ready = [] {
        // The index advances with the rows, so built[i] always comes from kBuilders[i]: row 0
        // gives the descriptor for 1935, row 1 the one for 1968.
        std::size_t i = 0;
        for (const auto build : game_value_descriptors_detail::kBuilders) built[i++] = build();
        return true;
    }();
    (void)ready;
    // A linear search in table order. For id 395, the eighth row, seven descriptors are passed
    // over and the address of built[7] is returned. The loop variable has to be a reference: with
    // a copy, the returned address would point to a local that is gone after the return.
    for (const ValueTypeDescriptor& d : built) {
        if (d.typeId == typeId) return &d;
    }
    // Reached for an id outside this table, which includes value types that other code
    // contributes, so callers must handle null.
    return nullptr;
}
