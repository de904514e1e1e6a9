// Scene::CreateObject and the table of per-kind factories it dispatches through. The kinds
// live in libraries above the scene, so they install their factories at start-up.
#include <map>

#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"

namespace {

std::map<std::uint32_t, SceneObjectFactory>& SceneObjectFactories()
{
    static std::map<std::uint32_t, SceneObjectFactory> factories;
    return factories;
}

} // namespace

void SetSceneObjectFactory(std::uint32_t kind, SceneObjectFactory factory)
{
    if (factory == nullptr) {
        SceneObjectFactories().erase(kind);
    } else {
        SceneObjectFactories()[kind] = factory;
    }
}

SceneObjectFactory GetSceneObjectFactory(std::uint32_t kind)
{
    const auto it = SceneObjectFactories().find(kind);
    return it != SceneObjectFactories().end() ? it->second : nullptr;
}

SceneObject* Scene::CreateObject(void* owner, SceneObject* parent, std::uint32_t kind, std::uint32_t flags,
                                 std::uint32_t first, std::uint32_t second, std::uint32_t third,
                                 bool attachArgument)
{
    // Shadows are made by the shadow set, never through this entry.
    switch (kind) {
    case SceneObject::KindEntity:
    case SceneObject::KindCell:
    case SceneObject::KindLight:
    case SceneObject::KindParticle:
    case SceneObject::KindDecal:
    case SceneObject::KindLandscape:
    case SceneObject::KindImposterGroup:
        break;
    default:
        return nullptr;
    }
    const SceneObjectFactory factory = GetSceneObjectFactory(kind);
    if (factory == nullptr) return nullptr;
    SceneObject* object = factory(owner, flags);
    if (object == nullptr) return nullptr;
    AddObject(object, attachArgument);
    object->unsetWord = first;
    object->word1 = second;
    object->word2 = third;
    if (parent != nullptr) object->SetParent(parent);
    return object;
}
