/*
 * Shows one of three things for the watched record: a "found" text, a bare count or a "none" text.
 * The player's record array, heard as a property, decides m_found, and notice 0x1000024F sets
 * m_count; both paths end in RewriteText. SetRecord drives the rest, letting the old record go
 * before it watches the new one. The last array heard stays in m_records, so a new record can be
 * looked up without waiting for the property to change.
 */
#include "game/client/ui/items/panels/RecordCountText.h"

#include "core/log/LogSystem.h"
#include "core/string/RefString.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

RecordCountText::~RecordCountText()
{
    DetachAll();
    // The player is looked up by id, and if it is already gone there is no listener to remove.
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) EntityProperties::RemoveAllListeners(player, this);
}

void RecordCountText::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_text = AsTextElement(FindDescendant(kTextChild));
}

// InvalidDID only lets the old record go and clears the text. The order matters: the scripts must
// be told of the old id while m_record still holds it, and found and count are reset before the
// new subscriptions, so that nothing heard through those is wiped.
void RecordCountText::SetRecord(DID record)
{
    if (m_record != InvalidDID) {
        if (WorldEntity* player = GetEntityByInstanceID(m_player)) EntityProperties::RemoveAllListeners(player, this);
        m_player = kInvalidEntityInstanceID;
        // This also ends a login subscription left waiting by a record that was set before the
        // player existed.
        DetachAll();
        InvokeScript_0786_0010(static_cast<std::int32_t>(m_record));
    }
    m_record = record;
    m_found = false;
    // A count belongs to the record it was told for.
    m_count = 0;
    if (m_record != InvalidDID) {
        ECM_Game87::Subscribe(ECM_Game87::kId_1000024F, this);
        // Login is heard only while there is no player to watch yet.
        if (!WatchPlayer()) ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
        const bool taken = InvokeScript_0786_000F(static_cast<std::int32_t>(m_record));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RecordCountText 0x%08X: watches record 0x%08X, the scripts %s it (0x0786000F)\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_record), taken ? "took" : "did not take");
        // m_found was reset above, so the list already held is searched again for the new record.
        // The argument is the member that StoreRecords assigns to, so that assignment has to cope
        // with its own object.
        StoreRecords(m_records);
    }
    RewriteText();
}

bool RecordCountText::WatchPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    m_player = player->instanceID;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    EntityProperties::AddListener(player, kPlayerRecords, this, true);
    return true;
}

void RecordCountText::RecvNotice_LoginFinished()
{
    // The login subscription is given up only once a player is really watched; if none is found
    // yet, it stays for the next notice.
    if (m_record == InvalidDID || m_player != kInvalidEntityInstanceID || !WatchPlayer()) return;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void RecordCountText::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_player);
    // A notice from another entity, or one that comes after the player was let go, changes
    // nothing.
    if (player == nullptr || source != AsNoticeEntity(player)) return;
    EntityProperties::RemoveAllListeners(player, this);
    StopListening(source);
    // Only the player is let go: the record stays watched and the last list stays in m_records.
    m_player = kInvalidEntityInstanceID;
}

void RecordCountText::RecvNotice_1000024F(std::int32_t record, std::int32_t count)
{
    // Every watched record hears every record's count: only its own is taken.
    if (m_record == InvalidDID || static_cast<DID>(record) != m_record) return;
    SetCount(static_cast<std::uint32_t>(count));
}

void RecordCountText::SetCount(std::uint32_t count)
{
    m_count = count;
    RewriteText();
}

void RecordCountText::OnPropertyAdded(void*, const PropertyValue& value)
{
    // Changed values arrive here too, through OnPropertyChanged, so this one check covers both.
    if (value.GetPropertyID() != kPlayerRecords) return;
    StoreRecords(value);
    RewriteText();
}

void RecordCountText::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    OnPropertyAdded(owner, newValue);
}

void RecordCountText::StoreRecords(const PropertyValue& value)
{
    m_records = value;
    m_found = false;
    std::uint32_t size = 0;
    if (m_record == InvalidDID || !value.GetArraySize(size)) return;
    // The search ends at the first match, and an element that cannot be read as an unsigned
    // integer counts as no match. With the list 7, 9, 12 and record 9, the first pass leaves
    // m_found false, the second sets it and 12 is not read.
    for (std::uint32_t i = 0; i < size && !m_found; ++i) {
        PropertyValue element;
        std::uint32_t did = InvalidDID;
        m_found = value.GetArrayElement(i, element) && element.GetUInt(did) && did == m_record;
    }
}

void RecordCountText::RewriteText()
{
    // Without the text child the state is still kept, and a later call shows it once the child is
    // there.
    if (m_text == nullptr) return;
    if (m_record == InvalidDID) {
        m_text->ResetContent();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordCountText 0x%08X: no record, text cleared\n",
                         static_cast<unsigned>(GetElementID()));
        return;
    }
    // Being in the list wins over the count. A count of 3 shows "3" if the record is not in the
    // list but the "found" text if it is; a count of 0 outside the list shows the "none" text.
    if (!m_found && m_count != 0) {
        // No table entry names the count's own text: the count shows as a bare number.
        m_text->SetLiteralText(RefWString::FromFormat(u"%u", m_count));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordCountText 0x%08X: record 0x%08X shows count %u\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_record), m_count);
        return;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordCountText 0x%08X: record 0x%08X shows %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_record), m_found ? "found" : "none");
    StringInfo text;
    text.SetTokenAndTable(m_found ? kFoundToken : kNoneToken, kTable);
    m_text->SetTextContent(text);
}
