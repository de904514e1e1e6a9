// What the alert bindings hear in the running client: each frame (update kind 7, the countdowns'
// tick), the client's dialog answers (notice 0x15, the confirming alert's question) and changes
// of the local player's properties the bindings watch. The relay hands each to the bindings that
// listen for it; a change no binding listens for goes nowhere. The game notices relayed are the
// tray counts, the offers' ends, the events' closing and the player's own: its turn-to-entity and
// record changes, its entity going, its entry list and the ends of a confirmed request. Main
// thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class ProgramAlertEvents final : public UIElementObserver,
                                 public ECM_Client,
                                 public ECM_Session,
                                 public ECM_Physics,
                                 public ECM_Game03,
                                 public ECM_Game05,
                                 public ECM_Game08,
                                 public ECM_Game11,
                                 public ECM_Game20,
                                 public ECM_Game52,
                                 public ECM_Game81,
                                 public ECM_Game99,
                                 public PropertyObserver {
public:
    // The player's properties the bindings of the offers, the world events, the counted and the
    // request-state alerts watch.
    static constexpr PropertyID kWatched[] = {0x1D6, 0x10004A69, 0x100019EE, 0x10003B36, 0x10003DCA};
    // The world property the player-value alert watches.
    static constexpr PropertyID kWatchedWorld = 0x100019D0;
    static constexpr std::uint32_t kDialogAnswer = 0x15;

    ProgramAlertEvents();
    ~ProgramAlertEvents() override;
    ProgramAlertEvents(const ProgramAlertEvents&) = delete;
    ProgramAlertEvents& operator=(const ProgramAlertEvents&) = delete;

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000049A(std::int32_t count) override { RelayNotice(0x1000049A, {Signed(count)}); }
    void RecvNotice_1000049C(std::int32_t count) override { RelayNotice(0x1000049C, {Signed(count)}); }
    void RecvNotice_100002EE(std::uint64_t entity, NoticeRecord*, NoticeRecord*) override
    {
        RelayNotice(0x100002EE, {entity});
    }
    void RecvNotice_100002ED(std::uint64_t entity, bool, bool, bool, NoticeObject*, NoticeObject*) override
    {
        RelayNotice(0x100002ED, {entity});
    }
    void RecvNotice_10000179(Entity*, std::uint64_t entity, std::int32_t value) override
    {
        RelayNotice(0x10000179, {entity, Unsigned(value)});
    }
    void RecvNotice_1000019F(Entity*, std::int32_t record, std::int32_t value) override
    {
        RelayNotice(0x1000019F, {Unsigned(record), Unsigned(value)});
    }
    // The player's own: its entity going, and the notices that end a confirming alert's request.
    void RecvNotice_0000001F(Entity*, std::uint32_t) override { RelayNotice(0x1F, {}); }
    void RecvNotice_100003BB(Entity*) override { RelayNotice(0x100003BB, {}); }
    void RecvNotice_10000212(Entity*, std::uint64_t entity, NoticeObject*) override
    {
        RelayNotice(0x10000212, {entity});
    }
    void RecvNotice_1000005A(Entity*, std::uint64_t entity) override { RelayNotice(0x1000005A, {entity}); }
    void RecvNotice_10000072(Entity*, NoticeObject*) override { RelayNotice(0x10000072, {}); }
    void RecvNotice_100000E0(Entity*) override { RelayNotice(0x100000E0, {}); }
    // The player's list of entries (an array value): one word an entry.
    void RecvNotice_1000045B(Entity*, NoticeObject* entries) override;
    void RecvNotice_100004E0(std::int32_t kind, bool closed) override
    {
        RelayNotice(0x100004E0, {Unsigned(kind), closed ? 1u : 0u});
    }
    void OnPropertyAdded(void*, const PropertyValue& value) override { Relay(value.GetPropertyID()); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        Relay(value.GetPropertyID());
    }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { Relay(value.GetPropertyID()); }

    // Watches one more world property for the bindings (again at each login).
    void WatchWorldProperty(PropertyID id);

    bool IsHearingFrames() const { return m_frames; }
    WorldEntity* GetWatchedPlayer() const { return m_player; }

private:
    void HearFrames();
    void WatchWorld();
    void Relay(PropertyID id);
    void RelayNotice(std::uint32_t id, std::initializer_list<std::uint64_t> words)
    {
        RelayNotice(id, std::span<const std::uint64_t>(words.begin(), words.size()));
    }
    void RelayNotice(std::uint32_t id, std::span<const std::uint64_t> words);
    // Counts keep their sign; ids and values are 32-bit words.
    static std::uint64_t Signed(std::int32_t v) { return static_cast<std::uint64_t>(std::int64_t{v}); }
    static std::uint64_t Unsigned(std::int32_t v) { return static_cast<std::uint32_t>(v); }

    std::vector<PropertyID> m_world{kWatchedWorld};
    bool m_frames = false;
    WorldEntity* m_player = nullptr;
};
