/*
 * Builds an array property from one record of the player and sets the button's state by its level.
 * BindToPlayer asks the script for the current record, the notice brings later ones, and both
 * paths end in ShowRecord, which builds the whole record anew. m_player remembers whose notices
 * are subscribed, so binding the same player again does not subscribe twice.
 */
#include "game/client/ui/blocks/controls/buttons/NoticeRecordButton.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

NoticeRecordButton::NoticeRecordButton(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) BindToPlayer(player);
    ObserveSelf(*this);
    DID shown = InvalidDID;
    LookupMappedDID(shown, kShownDataKey, kShownDataMap);
    SetDataIDProperty(kShownDataId, DataID(shown));
    SetFlags1(kF1RestMessages, true);
}

void NoticeRecordButton::RecvNotice_LoginFinished()
{
    // The player may be null here; BindToPlayer returns at once in that case.
    BindToPlayer(GetLocalPlayerEntity());
}

void NoticeRecordButton::BindToPlayer(WorldEntity* player)
{
    if (player == nullptr) return;
    if (player->instanceID != m_player) {
        m_player = player->instanceID;
        ECM_Game63::SubscribeToSource(AsNoticeEntity(player), ECM_Game63::kId_100001AE, this);
        SubscribeToPlayerPresence(*this, player);
    }
    // Runs even for a player already bound, so another login notice refreshes the record.
    std::int32_t level = 0, a = 0, b = 0, id = 0;
    StringInfo text;
    if (InvokeScript_0114_0001(level, a, b, text, id) == RunStatus::Finished)
        ShowRecord(level, a, b, text, static_cast<std::uint32_t>(id));
}

void NoticeRecordButton::RecvNotice_100001AE(Entity*, std::int32_t level, std::int32_t a, std::int32_t b,
                                             NoticeObject* text, std::int32_t id)
{
    const StringInfo empty;
    // The cast is unchecked, so the sender has to pass a StringInfo; null stands for an empty
    // text.
    ShowRecord(level, a, b, text != nullptr ? *static_cast<const StringInfo*>(text) : empty,
               static_cast<std::uint32_t>(id));
}

void NoticeRecordButton::ShowRecord(std::int32_t level, std::int32_t a, std::int32_t b, const StringInfo& text,
                                    std::uint32_t id)
{
    PropertyValue record(kRecord);
    PropertyValue entry(kLevel);
    entry.SetInt(level);
    record.Append(entry);
    entry = PropertyValue(kFirst);
    entry.SetInt(a);
    record.Append(entry);
    entry = PropertyValue(kSecond);
    entry.SetInt(b);
    record.Append(entry);
    entry = PropertyValue(kText);
    entry.SetStringInfo(text);
    record.Append(entry);
    entry = PropertyValue(kDataId);
    entry.SetUInt(id);
    record.Append(entry);
    PropertyCollection extra;
    // The script's values follow the five fixed ones; if the call does not finish, the record
    // holds just those five.
    if (InvokeScript_0114_0002(level, extra) == RunStatus::Finished)
        for (auto it = extra.GetMap().Begin(); it != extra.GetMap().End(); ++it) record.Append(it->value);
    SetProperty(record);
    // The record keeps the level as received; only the state is limited to the known range.
    SetState(StateForLevel(level));
}

StateID NoticeRecordButton::StateForLevel(std::int32_t level)
{
    if (level < 0) level = 0;
    if (level > kHighestLevel) level = kHighestLevel;
    // Level 3 gives 0x1000006B; level 25 is cut to 20 and gives 0x1000007C.
    return kFirstLevelState + static_cast<StateID>(level);
}
