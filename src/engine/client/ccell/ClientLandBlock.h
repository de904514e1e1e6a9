// ClientLandBlock: the client's resident landblock. Beyond the engine block it keeps the
// block's terrain physics in step when its terrain data changes. The block loader stamps the
// engine's last-use time (lastTime) of every near and pinned block each frame.
//
// Terrain bodies live in the physics world a landblock gets from its physics host; the
// client reaches that through TerrainPhysicsPort, so the refresh runs against a double in
// tests and through the block's collision holder (the physics kit) in the program.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"

class LightSource;

// A static object that the block's data places (placement kind 2): where it stands, its
// properties and whether the world renderer holds its scene entry.
struct LandBlockStaticObject {
    InstanceID id = kInvalidEntityInstanceID;
    Position position;
    PropertyCollection properties;
    bool ownFlag = false;
    bool inScene = false;
};

// The world renderer's scene entries of block contents. Not owned; without one the contents
// stay out of the scene. A static object is only its placement (no model of its own), so by
// default it has no entry to make; a scene that can draw one answers the object methods.
class LandBlockSceneHost {
public:
    virtual ~LandBlockSceneHost() = default;
    virtual bool AddObjectToScene(LandBlockStaticObject& object, std::uint32_t layerMask, std::uint32_t mode)
    {
        (void)object, (void)layerMask, (void)mode;
        return false;
    }
    virtual bool AddLightToScene(LightSource& light, std::uint32_t layerMask, std::uint32_t mode) = 0;
    virtual void RemoveObjectFromScene(LandBlockStaticObject& object) { (void)object; }
    virtual void RemoveLightFromScene(LightSource& light) = 0;
    // The object's entry is refreshed (after its block's terrain changed).
    virtual void RefreshObjectInScene(LandBlockStaticObject& object) { (void)object; }
};
void SetLandBlockSceneHost(LandBlockSceneHost* host);
LandBlockSceneHost* GetLandBlockSceneHost();
// The data cache's mode query: true when it loads in place. The client's cache answers false
// (the default), so the program's blocks build no contents from their placements.
using LandBlockContentsMode = bool (*)();
void SetLandBlockContentsMode(LandBlockContentsMode query);
LandBlockContentsMode GetLandBlockContentsMode();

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
// Not owned; null restores the default, which works through the block's collision holder.
void SetTerrainPhysicsPort(TerrainPhysicsPort* port);
TerrainPhysicsPort* GetTerrainPhysicsPort();
// The default: the bodies through the block's collision holder (the physics kit's).
TerrainPhysicsPort& GetHolderTerrainPhysics();

class ClientLandBlock : public LandBlock {
public:
    ClientLandBlock() = default;
    ~ClientLandBlock() override;

    // The terrain physics after a change of the block data; false when the data refuses the code.
    bool RefreshTerrainPhysics(std::uint32_t code);
    // After the block data is in place: static objects from placements of kind 2 and light
    // sources from kind 9, added to the scene; only when the cache's mode query answers true.
    bool BuildContents();
    // Takes the block's contents out of the scene and releases them.
    void ReleaseContents();
    EnvCell* CreateEnvCell() override;

    std::vector<LandBlockStaticObject> staticObjects;
    std::vector<LightSource*> lights;

private:
    bool m_contentsBuilt = false;
};
