/*
 * Ties a button to the local player and keeps one record's block on show. UpdateChildren finds the
 * child elements and the key, then attaches at once or waits for the login notice. Attach
 * subscribes to the player's notices and lets the scripts fill the first block; later notices
 * bring new blocks to ShowBlock, which stores them, redraws the children and recomputes the state.
 * Drawing, ComputeState and CanUse share m_enabled and m_block, so both are set before those run.
 */
#include "game/client/ui/blocks/progress/RecordSlotButton.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/records/slots/InfoBlockRecord.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

RecordSlotButton::RecordSlotButton(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

RecordSlotButton::~RecordSlotButton()
{
    DetachAll();
    // m_player only tells that a player was attached; it is not dereferenced here, since the id
    // lookup supplies the pointer that is used.
    if (m_player != nullptr)
        if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) EntityProperties::RemoveAllListeners(player, this);
}

void RecordSlotButton::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    BindChildren();
    // Children and key are bound again at each update, but an attached button keeps its player, so
    // the listeners are not added twice.
    if (m_player != nullptr) return;
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        Attach(player);
    } else if (!m_waiting) {
        // Keeping the result stops a later update from subscribing a second time while the login
        // is awaited.
        m_waiting = ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
}

void RecordSlotButton::BindChildren()
{
    PropertyValue bag;
    if (GetProperty(kKeyBag, bag)) {
        const PropertyPayload* payload = bag.GetPayload();
        PropertyValue member;
        std::uint32_t value = 0;
        if (payload != nullptr && payload->GetMember(kKeyValue, member) && !member.GetEnum(value)) value = 0;
        std::int32_t index = 0;
        member = PropertyValue();
        const bool hasIndex = payload != nullptr && payload->GetMember(kKeyIndex, member) && member.GetInt(index);
        m_key.value = value;
        // The layout counts from one and the key from zero: 1 becomes 0, while a missing or
        // unreadable index becomes -1, as does a stored 0.
        m_key.index = hasIndex ? index - 1 : -1;
    }
    std::uint32_t id = 0;
    UIElement* slot = GetEnumProperty(kSlotChild, id) && id != 0 ? FindDescendant(id) : nullptr;
    m_slot = slot != nullptr ? dynamic_cast<InfoBlockSlotElement*>(slot->IsA(InfoBlockSlotElement::kClassId)) : nullptr;
    id = 0;
    UIElement* counter = GetEnumProperty(kCounterChild, id) && id != 0 ? FindDescendant(id) : nullptr;
    m_counter = counter != nullptr ? static_cast<UIElement_Text*>(counter->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

void RecordSlotButton::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player the subscription stays, so a later login notice can try again.
    if (player == nullptr) return;
    if (m_waiting) ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    m_waiting = false;
    Attach(player);
}

void RecordSlotButton::Attach(WorldEntity* player)
{
    if (player == nullptr || m_player != nullptr) return;
    m_player = player;
    m_playerId = player != nullptr ? player->instanceID : 0;
    Entity* source = AsNoticeEntity(player);
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000009D, this);
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000019C, this);
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000020B, this);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    std::uint32_t watched = 0;
    if (GetEnumProperty(kWatchedProperty, watched) && watched != 0)
        EntityProperties::AddListener(player, watched, this, false);
    GameInfoBlock fresh;
    const RecordSlotFill fill = GetComponentUnitScripts().FillRecordSlot(player, m_key, fresh);
    m_enabled = fill.enabled;
    if (m_slot != nullptr) m_slot->SetVisible(fill.enabled);
    // Still judged from the block held so far; ShowBlock stores the fresh one and sets the state
    // again.
    SetState(ComputeState());
    SetMouseEnabled(fill.visible);
    SetVisible(fill.visible);
    ShowBlock(fresh);
}

// The first matching test wins, so a disabled button reports kNotEnabled even when its limit is
// reached too. Three uses of three give kLimitReached, and so does a limit of 0.
StateID RecordSlotButton::ComputeState() const
{
    if (!m_enabled) return kNotEnabled;
    if (m_block.dataId1 == InvalidDID) return kNoRecord;
    if (RecordSlotUses::Count(m_block) >= RecordSlotUses::Limit(m_block)) return kLimitReached;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return 0;
    std::uint32_t watched = 0;
    if (!GetEnumProperty(kWatchedProperty, watched) || watched == 0) return kReady;
    PropertyValue value;
    std::int32_t number = 0;
    if (EntityProperties::Inq(player, watched, value) && value.GetInt(number) && number > 0) return kWatchedAbove;
    return kReady;
}

void RecordSlotButton::ShowBlock(const GameInfoBlock& block)
{
    // GetBlock hands out m_block itself, so a caller may pass it back; then there is nothing to
    // copy.
    if (&block != &m_block) m_block = block;
    const bool shown = m_enabled && m_block.dataId1 != InvalidDID;
    if (m_counter != nullptr) {
        if (shown) {
            StringInfo text;
            text.SetTokenAndTable(kCounterToken, kCounterTable);
            text.SetIntVariable(kCounterVariable, static_cast<std::int32_t>(RecordSlotUses::Count(m_block)));
            m_counter->SetTextContent(text);
        } else {
            m_counter->ResetContent();
        }
    }
    if (m_slot != nullptr) {
        if (shown)
            m_slot->SetRecord(ReadInfoBlock(m_block));
        else
            m_slot->ClearRecord();
    }
    SetState(ComputeState());
}

bool RecordSlotButton::KeyMatches(const NoticeObject* key) const
{
    if (key == nullptr) return false;
    const auto& record = *static_cast<const ScriptRecord459*>(key);
    // The index is compared as signed: a word of 0xFFFFFFFF matches a key index of -1.
    return record.word1 == m_key.value && static_cast<std::int32_t>(record.word3) == m_key.index;
}

void RecordSlotButton::RecvNotice_1000009D(Entity*, NoticeObject* block, NoticeObject* key)
{
    LogNoticeHeard("RecordSlotButton", *this, "a record of the player's added");
    if (block != nullptr && m_enabled && KeyMatches(key)) ShowBlock(*static_cast<const GameInfoBlock*>(block));
}

void RecordSlotButton::RecvNotice_1000019C(Entity*, NoticeObject*, NoticeObject* key)
{
    if (m_enabled && KeyMatches(key)) ShowBlock(GameInfoBlock());
}

// This notice carries no key, so the record id decides. m_enabled is not tested here, but
// ShowBlock clears the children while it is false.
void RecordSlotButton::RecvNotice_1000020B(Entity*, NoticeObject* block)
{
    if (block == nullptr) return;
    const auto& given = *static_cast<const GameInfoBlock*>(block);
    if (given.dataId1 == m_block.dataId1) ShowBlock(given);
}

// No property id is checked, as Attach listens for the watched one alone; ComputeState reads its
// value anew.
void RecordSlotButton::OnPropertyAdded(void*, const PropertyValue&)
{
    SetState(ComputeState());
}

void RecordSlotButton::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&)
{
    SetState(ComputeState());
}

void RecordSlotButton::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (WorldEntity* entity = FromNoticeEntity(source); entity != nullptr && entity == m_player) {
        EntityProperties::RemoveAllListeners(entity, this);
        // Lets the next UpdateChildren attach to a player again.
        m_player = nullptr;
    }
    StopListening(source);
}

// Follows the first three tests of ComputeState but not the watched property: kWatchedAbove still
// allows use. Two uses of three pass, three of three do not.
bool RecordSlotButton::CanUse() const
{
    return m_enabled && m_block.dataId1 != InvalidDID && RecordSlotUses::Count(m_block) < RecordSlotUses::Limit(m_block);
}

int RecordSlotButton::HandleMessage(UIMessage& message)
{
    if (message.type == kUseMessage && message.param1 == kUseParameter && CanUse())
        GetComponentUnitScripts().UseRecord(m_block.dataId1);
    return UIElement_Type14::HandleMessage(message);
}
