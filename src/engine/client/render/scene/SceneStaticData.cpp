#include "engine/client/render/scene/SceneStaticData.h"

SceneRenderLists& GetSceneRenderLists()
{
    static SceneRenderLists lists;
    return lists;
}

RefString& DebugVisualisationPropertyName()
{
    static RefString name;
    return name;
}
