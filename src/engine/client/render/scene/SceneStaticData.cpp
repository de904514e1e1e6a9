#include "engine/client/render/scene/SceneStaticData.h"

#include <algorithm>

#include "engine/client/render/scene/SceneObject.h"

void ForgetInSceneRenderLists(SceneObject& object)
{
    SceneRenderLists& lists = GetSceneRenderLists();
    if (lists.framesDrawing == 0) return;
    // An object stands at most once in each list (and among one object's lights), and the
    // lists keep their order: they are drawn in it. Searched with std::find, which reads the
    // frame's long lists in a third of the time of the buffer's own search.
    // Only the lists that hold the object are written.
    for (std::size_t l = 0; l < SceneRenderLists::kCount; ++l) {
        const Buffer<SceneObject*>& list = lists.Read(l);
        const auto at = std::find(list.begin(), list.end(), &object);
        if (at != list.end()) lists.Write(l).RemoveAt(static_cast<std::uint32_t>(at - list.begin()));
    }
    // The frame's light assignment chose among a light's neighbours.
    for (SceneObject* neighbour : object.neighbours) {
        if (neighbour == nullptr) continue;
        neighbour->lights.RemoveValue(&object);
        neighbour->litObjects.RemoveValue(&object);
    }
    for (SceneObject* light : object.lights)
        if (light != nullptr) light->litObjects.RemoveValue(&object);
    if (lists.forget != nullptr) lists.forget(object);
}

RefString& DebugVisualisationPropertyName()
{
    static RefString name;
    return name;
}
