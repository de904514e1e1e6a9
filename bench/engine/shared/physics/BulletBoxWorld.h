// A plain Bullet collision world of fixed boxes: the baseline the physics benchmarks measure
// our landblock worlds against.
#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

struct BulletBoxWorld {
    BulletBoxWorld() = default;
    BulletBoxWorld(const BulletBoxWorld&) = delete;
    BulletBoxWorld& operator=(const BulletBoxWorld&) = delete;
    ~BulletBoxWorld()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
    void Box(const btVector3& centre, const btVector3& half)
    {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(shapes.back().get());
        objects.back()->getWorldTransform().setOrigin(centre);
        world.addCollisionObject(objects.back().get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};
