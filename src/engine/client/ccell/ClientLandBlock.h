// ClientLandBlock: the client's resident landblock. Beyond the engine block it keeps the
// block's terrain physics in step when its terrain data changes. The block loader stamps the
// engine's last-use time (lastTime) of every near and pinned block each frame.
//
// Terrain bodies live in the physics world a landblock gets from its physics host; the
// client reaches that through TerrainPhysicsPort, so the refresh runs against a double in
// tests and against the physics kit in the program.
#pragma once

#include <cstdint>

#include "engine/shared/cell/block/LandBlock.h"

// What a terrain refresh does to the physics world of a block.
class TerrainPhysicsPort {
public:
    virtual ~TerrainPhysicsPort() = default;
    // Whether the block's landblock data accepts the notification code.
    virtual bool AcceptsCode(LandBlock& block, std::uint32_t code) = 0;
    virtual bool HasShape(LandBlock& block, int shape) = 0;
    // Whether the block data allows a second terrain body.
    virtual bool AllowsSecondBody(LandBlock& block) = 0;
    // Removes and destroys the body (0 or 1) when there is one.
    virtual void DestroyBody(LandBlock& block, int body) = 0;
    // Creates the body from the shape of the same number with the creation flag and adds it.
    virtual void CreateBody(LandBlock& block, int body, std::uint32_t creationFlag) = 0;
    virtual void RebuildTerrainObject(LandBlock& block) = 0;
    virtual void RunFollowUp(LandBlock& block) = 0;
};
// Not owned; null leaves terrain physics alone.
void SetTerrainPhysicsPort(TerrainPhysicsPort* port);
TerrainPhysicsPort* GetTerrainPhysicsPort();

class ClientLandBlock : public LandBlock {
public:
    ClientLandBlock() = default;
    ~ClientLandBlock() override;

    // The terrain physics after a change of the block data; false when the data refuses the code.
    bool RefreshTerrainPhysics(std::uint32_t code);
    // Takes the block's contents out of the scene. The client's cache never builds contents
    // from placements (its mode query answers false), so the lists stay empty.
    void ReleaseContents();

    std::uint32_t staticObjectCount = 0;
    std::uint32_t lightCount = 0;
};
