/*
 * Keeps a copy of one party member's record and updates it from notices sent to the local player's
 * entity. The constructor copies the record, binds the member's id and subscribes; each handler
 * then checks that a notice concerns this member before it changes a field. Unbind ends this: it
 * stops the notices, clears the identity and fires the change events, and both PartyNative and the
 * destructor use it.
 */
#include "plugin/bindings/gameplay/actors/PartyMemberNative.h"

#include "engine/shared/entity/EntityLookup.h"
#include "plugin/bindings/gameplay/skills/EffectListNative.h"
#include "plugin/bindings/gameplay/actors/PartyNative.h"

namespace {

// Subscribing and unsubscribing both walk this list, so the two stay matched when an id is added.
constexpr std::uint32_t kMemberNotices[] = {ECM_Game03::kId_10000212, ECM_Game03::kId_10000016, ECM_Game03::kId_100001A8,
                                            ECM_Game03::kId_10000246, ECM_Game03::kId_100000CC, ECM_Game03::kId_100000FE,
                                            ECM_Game03::kId_1000023A, ECM_Game03::kId_1000023B};


} // namespace

PartyMemberNative::PartyMemberNative(PartyNative* party, const GameplayPartyMemberRecord& record)
    : m_name(record.name), m_level(record.level), m_class(record.classValue), m_party(party), m_flag(record.flag),
      m_linkDead(record.linkDead), m_voiceEnabled(record.voiceEnabled)
{
    // The id is bound first because RefreshVitals works on the bound member.
    SetInstanceID(record.id);
    RefreshVitals();
    SetPetID(GetGameplayQueries().FindMemberPet(record.id));
    // Without a local player entity the member keeps its copied record and gets no notices.
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        for (std::uint32_t id : kMemberNotices) ECM_Game03::SubscribeToSource(NoticeEntityOf(player), id, this);
        m_noticeSource = player;
        GetLocalPlayerID(m_noticeSourceId);
    }
}

PartyMemberNative::~PartyMemberNative()
{
    Unbind();
}

void PartyMemberNative::StopListening()
{
    if (WorldEntity* player = FindRememberedEntity(m_noticeSourceId, m_noticeSource))
        for (std::uint32_t id : kMemberNotices) ECM_Game03::UnsubscribeFromSource(NoticeEntityOf(player), id, this);
    m_noticeSource = nullptr;
    m_noticeSourceId = kInvalidEntityInstanceID;
}

RefWString PartyMemberNative::GetName()
{
    return m_name.GetText();
}

void PartyMemberNative::ShowContextMenu()
{
    if (IsBound()) GetGameplayQueries().ShowEntityContextMenu(GetInstanceID(), m_name);
}

// This can run twice, once when the party lets the member go and again from the destructor, so it
// must tolerate an object already cleared. The fields are cleared before the events fire, so
// handlers read the empty values. The party pointer is dropped because the member may outlive the
// party.
void PartyMemberNative::Unbind()
{
    StopListening();
    SetInstanceID(kInvalidEntityInstanceID);
    m_name.SetLiteral(RefWString(), false);
    m_level = 0.0;
    m_class = 0;
    m_linkDead = false;
    m_voiceEnabled = false;
    m_party = nullptr;
    if (EffectListNative* effects = GetEffects()) effects->Clear();
    FireNameChanged();
    FireLevelChanged();
    FireIsLinkDeadChanged();
    FireIsVoiceEnabledChanged();
}

// Name and level are compared separately: an entry with the same name and level 51 instead of 50
// fires only "LevelChanged". The class is stored without an event.
void PartyMemberNative::ApplyEntry(const NamedLocation& entry)
{
    const GameplayPartyMemberRecord record = PartyMemberOf(entry);
    if (!IsBound() || record.id != GetInstanceID()) return;
    const RefWString name = record.name.GetText();
    if (!name.Equals(m_name.GetText(), false)) {
        m_name = record.name;
        FireNameChanged();
    }
    const double level = record.level;
    if (level != m_level) {
        m_level = level;
        FireLevelChanged();
    }
    m_class = record.classValue;
}

void PartyMemberNative::OnReadyState(InstanceID id, bool ready)
{
    // Open point: a notice that names the member itself leaves its state as it is.
    if (id == GetInstanceID()) return;
    const std::int32_t state = ready ? kReady : kNotReady;
    if (state == m_readyState) return;
    m_readyState = state;
    FireReadyStateChanged();
}

// A repeated reset finds kUnset already in place and fires nothing.
void PartyMemberNative::OnReadyStateReset()
{
    if (m_readyState == kUnset) return;
    m_readyState = kUnset;
    FireReadyStateChanged();
}

void PartyMemberNative::RecvNotice_10000212(Entity*, std::uint64_t id, NoticeObject* record)
{
    if (record != nullptr && id == GetInstanceID()) ApplyEntry(*GroupEntryOf(record));
}

void PartyMemberNative::RecvNotice_10000016(Entity*, std::uint64_t id, std::int32_t value)
{
    if (IsBound() && id == GetInstanceID()) m_class = static_cast<std::uint32_t>(value);
}

void PartyMemberNative::RecvNotice_100001A8(Entity*, std::uint64_t id, std::int32_t value)
{
    // The notice carries an integer while the level is kept as a double, so the comparison is made
    // in double.
    if (!IsBound() || id != GetInstanceID() || static_cast<double>(value) == m_level) return;
    m_level = value;
    FireLevelChanged();
}

void PartyMemberNative::RecvNotice_10000246(Entity*, std::uint64_t id, bool value)
{
    if (IsBound() && id == GetInstanceID()) m_flag = value;
}

void PartyMemberNative::RecvNotice_100000CC(Entity*, NoticeObject* record, std::uint64_t pet, std::int32_t flags)
{
    // The lowest bit of flags must be set for the pet to be taken: 3 passes, 2 does not.
    if (record == nullptr || !IsBound() || GroupEntryMember(*GroupEntryOf(record)) != GetInstanceID() || (flags & 1) == 0) return;
    SetPetID(pet);
}

void PartyMemberNative::RecvNotice_100000FE(Entity*, NoticeObject* record, std::uint64_t pet)
{
    // Only the removal of the current pet clears it. If pet B has replaced pet A, a late removal
    // of A leaves B in place.
    if (record == nullptr || !IsBound() || GroupEntryMember(*GroupEntryOf(record)) != GetInstanceID() || pet != GetPetID()) return;
    SetPetID(kInvalidEntityInstanceID);
}
