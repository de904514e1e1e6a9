/*
 * Creates and destroys reference-counted fade helpers, keeping a count of those alive.
 */
#include "engine/client/render/scene/objects/SceneFadeHelper.h"

#include <new>

namespace {
std::uint32_t g_liveFadeHelpers = 0;
}

SceneFadeHelper* SceneFadeHelper::Create(float scale, float step, std::uint32_t size, std::uint32_t mode)
{
    auto* helper = new (std::nothrow) SceneFadeHelper();
    if (helper == nullptr) return nullptr;
    helper->scale = scale;
    helper->step = step;
    helper->size = size;
    helper->mode = mode;
    ++g_liveFadeHelpers;
    return helper;
}

SceneFadeHelper::~SceneFadeHelper()
{
    --g_liveFadeHelpers;
}

void SceneFadeHelper::Release()
{
    // The creator holds the first reference, so one Release without any AddRef already deletes the
    // helper.
    if (--m_references == 0) delete this;
}

std::uint32_t SceneFadeHelper::LiveCount()
{
    return g_liveFadeHelpers;
}
