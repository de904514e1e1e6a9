// The world view handler's neighbours as the program has them: the local player and the
// entities of the entity service, their type flags, values and distances, the game scripts the
// handler calls by id, the element and screen managers and the pointer's ground pick. What has
// no owner yet keeps the stand-in's answers: the query of component 9, the line test, the
// marker entity, the world click, the target list, the tooltips, and the ground-target
// callback, which notice 0x10000444 hands over untyped (its raisers pass objects of two
// unrelated kinds), so nothing is called on it here.
#pragma once

#include "game/client/ui/root/WorldViewPorts.h"

class ProgramWorldViewServices final : public WorldViewServices {
public:
    ProgramWorldViewServices();
    ~ProgramWorldViewServices() override;
    ProgramWorldViewServices(const ProgramWorldViewServices&) = delete;
    ProgramWorldViewServices& operator=(const ProgramWorldViewServices&) = delete;

    InstanceID LocalPlayer() override;
    Entity* NoticeEntity(InstanceID id) override;
    InstanceID IdOfEntity(Entity* entity) override;
    bool IsLive(InstanceID id) override;
    void ListEntities(std::vector<InstanceID>& out) override;
    void ListWatchableEntities(std::vector<InstanceID>& out) override;
    std::uint32_t TypeFlags(InstanceID id) override;
    std::uint32_t EntityEnum(InstanceID id, std::uint32_t property, std::uint32_t fallback) override;
    bool OffsetFromPlayer(InstanceID id, Vec3& out) override;
    bool ObjectDistance(InstanceID id, float& out) override;
    float DistanceToPlayer(InstanceID id) override;
    bool PlayerBool(std::uint32_t property, bool& out) override;
    bool PlayerFloat(std::uint32_t property, float& out) override;
    InstanceID PlayerInstance(std::uint32_t property) override;
    bool ScriptAccepts(std::uint32_t function, InstanceID first, InstanceID second) override;
    InstanceID ScriptReturnsId(std::uint32_t function, InstanceID first) override;
    void CallScript(std::uint32_t function, InstanceID first, InstanceID second) override;
    void CallScriptValues(std::uint32_t function, std::int32_t first, std::int32_t second) override;
    double Now() override;
    float HoverDelay() override;
    bool IsCurrentScreenShown() override;
    bool PickGround(Position& out) override;
    bool GetPlayerPosition(Position& out) override;
};
