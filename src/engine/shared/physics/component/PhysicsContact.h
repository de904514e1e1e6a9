// PhysicsContact: what a contact listener is told about one contact, and the value scripts
// build for it: the other object, the contact normal, where and how fast it happened.
//
// A new record names no object (null pointer, type 0, invalid InstanceID) unless it is made
// for one; every other field starts neutral: both words 0, the second InstanceID invalid,
// zero normal and velocity, the default (invalid) Position and both flag bytes 0.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/position/Position.h"

struct PhysicsContact {
    PhysicsContact() = default;
    explicit PhysicsContact(const WorldObjectRef& other) : object(other) {}

    WorldObjectRef object;
    std::uint32_t firstWord = 0;
    std::uint32_t secondWord = 0;
    InstanceID secondInstanceID = kInvalidEntityInstanceID;
    Vec3 normal;
    Position position;
    Vec3 velocity;
    std::uint8_t firstFlag = 0;
    std::uint8_t secondFlag = 0;
};
