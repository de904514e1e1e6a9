/*
 * Wraps the scene link of an entity's render object and keeps path data beside it. The scene calls
 * defined here go to the wrapped link when there is one; without it they do nothing or answer
 * null, 0 or false. The path calls only store copies of what they are handed and tell the scene
 * nothing, so a reader has to fetch the state through the getters.
 */
#include "engine/client/entity/component/render/PathRenderObject.h"

#include <utility>

PathRenderObject::PathRenderObject(std::unique_ptr<RenderObjectLink> scene) : m_scene(std::move(scene)) {}

void PathRenderObject::MarkTransformDirty()
{
    if (m_scene) m_scene->MarkTransformDirty();
}

void PathRenderObject::WakeMoved()
{
    if (m_scene) m_scene->WakeMoved();
}

void PathRenderObject::RouteAnswersChanged()
{
    if (m_scene) m_scene->RouteAnswersChanged();
}

void PathRenderObject::SetFlag(std::uint32_t bit, bool on)
{
    if (m_scene) m_scene->SetFlag(bit, on);
}

void PathRenderObject::Rebuild()
{
    if (m_scene) m_scene->Rebuild();
}

void PathRenderObject::Invalidate(std::uint32_t what)
{
    if (m_scene) m_scene->Invalidate(what);
}

void PathRenderObject::Enlist()
{
    if (m_scene) m_scene->Enlist();
}

void PathRenderObject::Delist()
{
    if (m_scene) m_scene->Delist();
}

RenderObjectLink* PathRenderObject::CreateChild(RenderComponent& child, std::uint32_t childFlags, bool attachFlag)
{
    return m_scene ? m_scene->CreateChild(child, childFlags, attachFlag) : nullptr;
}

// The object must live on the heap, and the caller must not use its pointer afterwards. The scene
// link is released rather than left to the unique_ptr, which would otherwise delete it a second
// time.
void PathRenderObject::Remove()
{
    // The scene object's link ends itself when it leaves its scene.
    if (RenderObjectLink* scene = m_scene.release()) scene->Remove();
    delete this;
}

std::uint32_t PathRenderObject::Flags() const
{
    return m_scene ? m_scene->Flags() : 0;
}

bool PathRenderObject::WasDrawn() const
{
    return m_scene && m_scene->WasDrawn();
}

void PathRenderObject::SetPaths(const std::vector<ConvertedPath>& paths, std::int32_t selected)
{
    m_paths = paths;
    m_selected = selected;
}

const ConvertedPath* PathRenderObject::GetSelectedPath() const noexcept
{
    // The sign is tested first because -1 cast to size_t would become a huge number. With three
    // paths, 0 to 2 name one, while -1 and 3 give null. The pointer leads into m_paths, so the
    // next SetPaths ends its use.
    if (m_selected < 0 || static_cast<std::size_t>(m_selected) >= m_paths.size()) return nullptr;
    return &m_paths[static_cast<std::size_t>(m_selected)];
}

void PathRenderObject::AdvancePath(const ConvertedPath& path)
{
    Advance advance;
    advance.path = path;
    m_advances.push_back(std::move(advance));
}

void PathRenderObject::AdvancePathLabelled(const ConvertedPath& path, std::uint32_t option,
                                           const PropertyCollection& parameters)
{
    Advance advance;
    advance.path = path;
    advance.option = option;
    advance.parameters = parameters;
    m_advances.push_back(std::move(advance));
}

std::size_t PathRenderObject::WalkedPointCount() const noexcept
{
    std::size_t count = 0;
    for (const Advance& advance : m_advances)
        count += advance.path.points.size();
    return count;
}

void PathRenderObject::ShowPath(const ConvertedPath& path, std::uint32_t mode, void* scriptObject)
{
    m_shown = path;
    m_shownMode = mode;
    m_shownScriptObject = scriptObject;
    m_hasShown = true;
}
