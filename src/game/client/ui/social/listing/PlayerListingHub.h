// The base of every panel that lists the players of the grouping page's player search: one store
// of all listings for the whole program, one set of subscriptions to the listing notices made by
// the first panel, and each notice applied to the store before it is forwarded to every panel (so
// a panel that reads the store while it hears the change sees the new state). A whole listing is
// stored only when it belongs to the hub's side; a field change for an absent player changes
// nothing but is still forwarded (except the activity change, which needs the listing).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/social/SocialListRecords.h"

class StringInfo;
class WorldEntity;

class PlayerListingHub : public ECM_Game55, public ECM_Session {
public:
    using Store = std::unordered_map<std::uint64_t, PlayerListEntry>;

    PlayerListingHub();
    ~PlayerListingHub() override;
    PlayerListingHub(const PlayerListingHub&) = delete;
    PlayerListingHub& operator=(const PlayerListingHub&) = delete;

    static Store& GetStore();
    static const std::vector<PlayerListingHub*>& GetPanels();
    static const PlayerListEntry* FindListing(std::uint64_t player);

    std::uint32_t GetSide() const { return m_side; }
    bool IsRestricted() const { return m_restricted; }
    bool IsAllowed() const { return m_allowed; }
    // Whether this panel may show listings (restricted players only when the scripts allow it).
    bool MayShow() const { return !m_restricted || m_allowed; }
    void SetSideForTesting(std::uint32_t side) { m_side = side; }

    // --- The operations the panels override ---------------------------------------------------
    virtual void PlayerAvailable(WorldEntity*) {}
    virtual void ListingFlagChanged(std::uint64_t, bool) {}
    virtual void ListingChanged(const PlayerListEntry&) {}
    virtual void ListingRemoved(std::uint64_t) {}
    virtual void ListingLookingChanged(std::uint64_t, bool) {}
    virtual void ListingCommentChanged(std::uint64_t, const StringInfo&) {}
    virtual void ListingLocationChanged(std::uint64_t, std::uint32_t) {}
    virtual void ListingSecondTextChanged(std::uint64_t, const StringInfo&) {}
    virtual void ListingThirdFlagChanged(std::uint64_t, bool) {}

    // --- The listing notices (the first hub's) -------------------------------------------------
    void RecvNotice_10000018(std::uint64_t id, bool flag) override;
    void RecvNotice_1000028D(std::uint64_t id, std::int32_t activity, bool flag) override;
    void RecvNotice_10000194(std::uint64_t id) override;
    void RecvNotice_1000007E(NoticeObject* listing) override;
    void RecvNotice_10000118(std::uint64_t id, bool flag) override;
    void RecvNotice_100000CE(std::uint64_t id, NoticeObject* text) override;
    void RecvNotice_100001C4(std::uint64_t id, std::int32_t location) override;
    void RecvNotice_1000017C(std::uint64_t id, bool flag) override;
    void RecvNotice_100000CD(std::uint64_t id, NoticeObject* text) override;
    void RecvNotice_LoginFinished() override;

    // The same steps with plain arguments (the notices call them).
    void OnListing(const PlayerListEntry& listing);
    void OnComment(std::uint64_t id, const StringInfo& text);
    void OnSecondText(std::uint64_t id, const StringInfo& text);
    void OnPlayerAvailable(WorldEntity* player);

private:
    void SubscribeShared();
    template <class Change> static bool ChangeStored(std::uint64_t id, Change change);
    template <class Forward> static void ForwardAll(Forward forward);

    std::uint32_t m_side = 0;
    bool m_restricted = false;
    bool m_allowed = false;
};
