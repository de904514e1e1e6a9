// Shape descriptions read by class id through a ShapeDescription holder, as entity
// descriptions carry them: the allow-list decides which classes may be created, lists and
// transformed descriptions nest, hulls read counted arrays. A description that was read
// also builds its shape at the identity and at another scale.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(shapedescription)(const std::uint8_t* data, std::size_t size)
{
    static physicstest::PhysicsTestWorld* world = [] {
        auto* made = new physicstest::PhysicsTestWorld();
        RegisterShapeDescriptionClasses();
        return made;
    }();
    (void)world;
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    InterfaceHolder<ShapeDescription> description;
    SerializeShapeDescription(archive, description);
    if (description) {
        description->GetShapeKind();
        for (const Vec3& scale : {Vec3{1, 1, 1}, Vec3{2, 0.5f, 3}}) {
            platform::physkit::KitShape* shape = description->BuildShape(scale);
            if (shape != nullptr) shape->RemoveReference();
        }
    }
    return 0;
}
