// What the physics benchmarks share: a plain Bullet collision world of fixed boxes (the
// baseline our landblock worlds are measured against) and outdoor positions of region 1.
#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/shared/position/Position.h"

// Block numbers are narrowed to eight bits, so bx and by must lie in 0 to 255.
inline Position BenchOutdoor(int bx, int by, float x, float y, float z)
{
    Position p;
    p.region = 1;
    p.blockX = static_cast<std::uint8_t>(bx);
    p.blockY = static_cast<std::uint8_t>(by);
    p.cell = CellOutside;
    p.frame.origin = Vec3(x, y, z);
    return p;
}

struct BulletBoxWorld {
    BulletBoxWorld() = default;
    BulletBoxWorld(const BulletBoxWorld&) = delete;
    BulletBoxWorld& operator=(const BulletBoxWorld&) = delete;
    // Objects are declared after the world and so die before it. They have to leave the world
    // here, while both still exist.
    ~BulletBoxWorld()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
    // Takes half extents: (1, 1, 1) makes a cube with sides of 2. The origin is set before the
    // object is added because Bullet computes the broadphase bounds on adding.
    void Box(const btVector3& centre, const btVector3& half)
    {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(shapes.back().get());
        objects.back()->getWorldTransform().setOrigin(centre);
        world.addCollisionObject(objects.back().get());
    }

    // The order of these members matters, since each initialiser takes the address of earlier
    // ones.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};
