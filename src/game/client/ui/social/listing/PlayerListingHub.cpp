/*
 * Keeps one shared store of player listings current from game notices and passes each accepted
 * change on to every live panel. The first panel constructed subscribes, so notices arrive at that
 * hub, which updates the store and then calls the matching virtual method on all registered
 * panels, itself included. The store and the panel list are function-local statics shared by all
 * hubs, while side, restriction and permission are fields of each hub, copied to all of them when
 * the player becomes available. Until then the side is 0, and whole listings are checked against
 * that.
 */
#include "game/client/ui/social/listing/PlayerListingHub.h"

#include <algorithm>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

std::vector<PlayerListingHub*>& Panels()
{
    static std::vector<PlayerListingHub*> panels;
    return panels;
}

// A text handed over as a literal (what the comment notice carries).
StringInfo Literal(const StringInfo& text)
{
    StringInfo literal;
    literal.SetLiteral(text.GetText(false), false);
    return literal;
}

} // namespace

PlayerListingHub::Store& PlayerListingHub::GetStore()
{
    static Store store;
    return store;
}

const std::vector<PlayerListingHub*>& PlayerListingHub::GetPanels() { return Panels(); }

// Returns null for an unknown player. The pointer leads into the shared store: it survives later
// insertions, but not the removal of that player or the construction of another panel, which
// clears the store.
const PlayerListEntry* PlayerListingHub::FindListing(std::uint64_t player)
{
    const auto it = GetStore().find(player);
    return it != GetStore().end() ? &it->second : nullptr;
}

PlayerListingHub::PlayerListingHub()
{
    // Must be tested before this panel is added, or the list would never be empty and nobody would
    // subscribe.
    if (Panels().empty()) SubscribeShared();
    Panels().push_back(this);
    // The store is shared, so each new panel also drops the listings gathered for panels that
    // already exist.
    GetStore().clear();
}

PlayerListingHub::~PlayerListingHub()
{
    // This panel is still in the list here, so a size of 1 means it is the last one.
    if (Panels().size() <= 1) ECM_Game55::DetachAll();
    auto& panels = Panels();
    // Fills the gap with the last entry and shortens the list, so the order in which panels hear
    // changes is not kept.
    if (const auto it = std::find(panels.begin(), panels.end(), this); it != panels.end()) {
        *it = panels.back();
        panels.pop_back();
    }
}

void PlayerListingHub::SubscribeShared()
{
    for (std::uint32_t id : {kId_10000018, kId_1000028D, kId_10000194, kId_1000007E, kId_10000118, kId_100000CE,
                             kId_100001C4, kId_1000017C, kId_100000CD})
        ECM_Game55::Subscribe(id, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

// Edits a copy and writes it back once the change is done. False means the player has no stored
// listing; nothing is inserted in that case.
template <class Change> bool PlayerListingHub::ChangeStored(std::uint64_t id, Change change)
{
    const auto it = GetStore().find(id);
    if (it == GetStore().end()) return false;
    PlayerListEntry copy = it->second;
    change(copy);
    it->second = copy;
    return true;
}

template <class Forward> void PlayerListingHub::ForwardAll(Forward forward)
{
    // A panel may go while it hears the change: walk a copy.
    const std::vector<PlayerListingHub*> panels = Panels();
    for (PlayerListingHub* panel : panels)
        if (panel != nullptr) forward(*panel);
}

// This flag is not kept in the store; panels get it only through the call.
void PlayerListingHub::RecvNotice_10000018(std::uint64_t id, bool flag)
{
    ForwardAll([&](PlayerListingHub& p) { p.ListingFlagChanged(id, flag); });
}

void PlayerListingHub::RecvNotice_1000028D(std::uint64_t id, std::int32_t activity, bool flag)
{
    const bool stored = ChangeStored(id, [&](PlayerListEntry& e) {
        e.valueB = static_cast<std::uint32_t>(activity);
        // A set flag also marks the player as looking and clears the name style; a cleared flag
        // leaves both as they were.
        if (flag) {
            e.flagB = 0;
            e.flagA = 1;
        }
    });
    // ListingChanged takes a whole listing, and for an absent player there is none to hand over.
    if (!stored) return;
    // A copy, so the reference the panels receive stays valid even if one of them changes or
    // clears the store during the walk.
    const PlayerListEntry listing = GetStore()[id];
    ForwardAll([&](PlayerListingHub& p) { p.ListingChanged(listing); });
}

// The listing is gone before the panels hear of it, so FindListing already gives null inside
// ListingRemoved. An unknown id is still forwarded.
void PlayerListingHub::RecvNotice_10000194(std::uint64_t id)
{
    GetStore().erase(id);
    ForwardAll([&](PlayerListingHub& p) { p.ListingRemoved(id); });
}

void PlayerListingHub::RecvNotice_1000007E(NoticeObject* listing)
{
    // The cast is not checked at run time: whoever raises this notice must pass a PlayerListEntry.
    if (listing != nullptr) OnListing(*static_cast<const PlayerListEntry*>(listing));
}

void PlayerListingHub::OnListing(const PlayerListEntry& listing)
{
    // A listing of another side is neither stored nor forwarded. One that passes replaces the
    // player's earlier entry as a whole.
    if (listing.word2 != m_side) return;
    GetStore()[listing.player] = listing;
    ForwardAll([&](PlayerListingHub& p) { p.ListingChanged(listing); });
}

void PlayerListingHub::RecvNotice_10000118(std::uint64_t id, bool flag)
{
    ChangeStored(id, [&](PlayerListEntry& e) { e.flagA = flag ? 1 : 0; });
    ForwardAll([&](PlayerListingHub& p) { p.ListingLookingChanged(id, flag); });
}

void PlayerListingHub::RecvNotice_100000CE(std::uint64_t id, NoticeObject* text)
{
    if (text != nullptr) OnComment(id, *static_cast<const StringInfo*>(text));
}

void PlayerListingHub::OnComment(std::uint64_t id, const StringInfo& text)
{
    // The text is resolved once, so the store and all panels hold the same literal.
    const StringInfo literal = Literal(text);
    ChangeStored(id, [&](PlayerListEntry& e) { e.text3 = literal; });
    ForwardAll([&](PlayerListingHub& p) { p.ListingCommentChanged(id, literal); });
}

void PlayerListingHub::RecvNotice_100001C4(std::uint64_t id, std::int32_t location)
{
    const auto data = static_cast<std::uint32_t>(location);
    ChangeStored(id, [&](PlayerListEntry& e) { e.valueA = data; });
    ForwardAll([&](PlayerListingHub& p) { p.ListingLocationChanged(id, data); });
}

void PlayerListingHub::RecvNotice_1000017C(std::uint64_t id, bool flag)
{
    ChangeStored(id, [&](PlayerListEntry& e) { e.flagC = flag ? 1 : 0; });
    ForwardAll([&](PlayerListingHub& p) { p.ListingThirdFlagChanged(id, flag); });
}

void PlayerListingHub::RecvNotice_100000CD(std::uint64_t id, NoticeObject* text)
{
    if (text != nullptr) OnSecondText(id, *static_cast<const StringInfo*>(text));
}

// Unlike the comment, this text is stored and forwarded as it came, without being made literal.
void PlayerListingHub::OnSecondText(std::uint64_t id, const StringInfo& text)
{
    ChangeStored(id, [&](PlayerListEntry& e) { e.text2 = text; });
    ForwardAll([&](PlayerListingHub& p) { p.ListingSecondTextChanged(id, text); });
}

void PlayerListingHub::RecvNotice_LoginFinished() { OnPlayerAvailable(GetLocalPlayerEntity()); }

// Without a player entity the side and both flags keep their values and no panel is told.
void PlayerListingHub::OnPlayerAvailable(WorldEntity* player)
{
    if (player == nullptr) return;
    m_side = GetEntityAlignmentCode(player);
    m_restricted = InstanceIDHasFlag2(player->instanceID) || InstanceIDHasFlag3(player->instanceID);
    // The script is asked only for a restricted player. For others this stays false, which does no
    // harm in MayShow because being unrestricted is enough there.
    m_allowed = m_restricted && InvokeScript_0787_0007();
    // Every panel hears it (only the first subscribed); each takes the side.
    const std::uint32_t side = m_side;
    const bool restricted = m_restricted, allowed = m_allowed;
    ForwardAll([&](PlayerListingHub& p) {
        // A panel's own fields are set before its PlayerAvailable runs, so the override can rely
        // on GetSide and MayShow. Panels later in the walk still hold their old values at that
        // moment.
        p.m_side = side;
        p.m_restricted = restricted;
        p.m_allowed = allowed;
        p.PlayerAvailable(player);
    });
}
