// The objects the game state keeps for an entity: per owner InstanceID, the objects that came to
// belong to it with their flag words (bit 0 marks the owner's pet), in the order they came. The
// local player's entity raises the pet-added (0x100000CC: the owner's group entry, the object,
// its flags) and pet-removed (0x100000FE: the owner's group entry, the object) notices for every
// owner the client hears of; the group entry's member (GroupEntryMember) is the owner, as the
// party's own notices read it. Each login starts the table empty and hears the new player's entity. The table the
// program makes is the process-wide one while it lives. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class EntityObjectTable final : public ECM_Session, public ECM_Game03 {
public:
    struct Entry {
        InstanceID object = kInvalidEntityInstanceID;
        std::uint32_t flags = 0;
    };
    static constexpr std::uint32_t kPetFlag = 0x1;

    EntityObjectTable();
    ~EntityObjectTable() override;
    EntityObjectTable(const EntityObjectTable&) = delete;
    EntityObjectTable& operator=(const EntityObjectTable&) = delete;

    // An object already listed for the owner takes the new flags and keeps its place; the empty
    // ids are refused.
    void Add(InstanceID owner, InstanceID object, std::uint32_t flags);
    void Remove(InstanceID owner, InstanceID object);
    // The first object of the owner with any of bits set; the invalid id when none.
    InstanceID FirstWithFlags(InstanceID owner, std::uint32_t bits) const;
    std::size_t CountOf(InstanceID owner) const;
    void Clear() { m_objects.clear(); }

    // Subscribes to the local player's entity; without one the table only empties.
    void RecvNotice_LoginFinished() override;
    void RecvNotice_100000CC(Entity*, NoticeObject* entry, std::uint64_t object, std::int32_t flags) override;
    void RecvNotice_100000FE(Entity*, NoticeObject* entry, std::uint64_t object) override;

private:
    void StopHearingPlayer();

    std::unordered_map<InstanceID, std::vector<Entry>> m_objects;
    WorldEntity* m_player = nullptr;
    InstanceID m_playerId = kInvalidEntityInstanceID;
};

// The process-wide table, or null before the program made one (or after it went).
EntityObjectTable* FindEntityObjectTable();
