#include "engine/client/ccell/ClientLandBlock.h"

namespace {
TerrainPhysicsPort* g_terrainPhysics = nullptr;
}

void SetTerrainPhysicsPort(TerrainPhysicsPort* port)
{
    g_terrainPhysics = port;
}

TerrainPhysicsPort* GetTerrainPhysicsPort()
{
    return g_terrainPhysics;
}

ClientLandBlock::~ClientLandBlock()
{
    ReleaseContents();
}

void ClientLandBlock::ReleaseContents()
{
    staticObjectCount = 0;
    lightCount = 0;
}

bool ClientLandBlock::RefreshTerrainPhysics(std::uint32_t code)
{
    TerrainPhysicsPort* physics = g_terrainPhysics;
    if (physics == nullptr || !physics->AcceptsCode(*this, code)) return false;
    switch (code) {
    case 1:
    case 11:
    case 13: {
        const bool shape0 = physics->HasShape(*this, 0);
        const bool shape1 = physics->HasShape(*this, 1);
        if (shape0) {
            physics->DestroyBody(*this, 0);
            physics->CreateBody(*this, 0, 0);
        }
        if (shape1) {
            physics->DestroyBody(*this, 1);
            if (physics->AllowsSecondBody(*this)) physics->CreateBody(*this, 1, 1);
        }
        if (!shape0 && !shape1) return true;
        physics->RebuildTerrainObject(*this);
        physics->RunFollowUp(*this);
        break;
    }
    case 3:
    case 4:
    case 6: physics->RunFollowUp(*this); break;
    case 12:
        if (physics->HasShape(*this, 0)) {
            physics->DestroyBody(*this, 0);
            physics->CreateBody(*this, 0, 0);
        }
        if (physics->HasShape(*this, 1)) {
            physics->DestroyBody(*this, 1);
            physics->CreateBody(*this, 1, 1);
        }
        break;
    default: break;
    }
    return true;
}
