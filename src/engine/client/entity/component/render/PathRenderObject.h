// PathRenderObject: the render object of an entity that shows paths (its render component's link
// type is 256). It is the entity's scene object with the path state beside it: the path list
// with the selected index, the visibility flag, the paths walked so far (each advance hands the
// points that moved off a path, plain or with a label) and the path shown up to a progress.
//
// The links of the render component reach it through PathRenderTarget when it is attached.
// What the path state looks like on screen is the scene's; the object keeps what it was handed.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

inline constexpr std::uint32_t kPathRenderLinkType = 256;

struct PathSubRecord {
    DID did = InvalidDID;         // property 164
    std::uint32_t values[2] = {}; // properties 10 and 649
};

struct ConvertedPath {
    DID kind = InvalidDID;
    float value = 0.0f;
    std::vector<PathSubRecord> records;
    std::vector<Vec3> points;
};

// The path render object as the render component's links see it.
class PathRenderTarget {
public:
    virtual std::uint32_t GetLinkType() const = 0;
    virtual void SetPaths(const std::vector<ConvertedPath>& paths, std::int32_t selected) = 0;
    virtual void SetPathsVisible(bool visible) = 0;
    virtual void AdvancePath(const ConvertedPath& path) = 0;
    virtual void AdvancePathLabelled(const ConvertedPath& path, std::uint32_t option,
                                     const PropertyCollection& parameters) = 0;
    virtual void ShowPath(const ConvertedPath& path, std::uint32_t mode, void* scriptObject) = 0;

protected:
    ~PathRenderTarget() = default;
};

class PathRenderObject final : public RenderObjectLink, public PathRenderTarget {
public:
    // One advance as handed: the points that moved off the path, the display option (0: plain)
    // and the parameters of a labelled one.
    struct Advance {
        ConvertedPath path;
        std::uint32_t option = 0;
        PropertyCollection parameters;
    };

    // Over the entity's scene object link (owned; null: no scene object, as in tests).
    explicit PathRenderObject(std::unique_ptr<RenderObjectLink> scene);

    // --- RenderObjectLink: the scene object's ------------------------------------------------
    void MarkTransformDirty() override;
    void WakeMoved() override;
    void RouteAnswersChanged() override;
    void SetFlag(std::uint32_t bit, bool on) override;
    void Rebuild() override;
    void Invalidate(std::uint32_t what) override;
    void Enlist() override;
    void Delist() override;
    RenderObjectLink* CreateChild(RenderComponent& child, std::uint32_t childFlags, bool attachFlag) override;
    // Takes the scene object out of its scene; the path object is gone afterwards.
    void Remove() override;
    std::uint32_t Flags() const override;
    bool WasDrawn() const override;
    SceneObject* SceneObjectOf() const override { return m_scene ? m_scene->SceneObjectOf() : nullptr; }

    // --- PathRenderTarget ----------------------------------------------------------------------
    std::uint32_t GetLinkType() const override { return kPathRenderLinkType; }
    void SetPaths(const std::vector<ConvertedPath>& paths, std::int32_t selected) override;
    void SetPathsVisible(bool visible) override { m_visible = visible; }
    void AdvancePath(const ConvertedPath& path) override;
    void AdvancePathLabelled(const ConvertedPath& path, std::uint32_t option,
                             const PropertyCollection& parameters) override;
    void ShowPath(const ConvertedPath& path, std::uint32_t mode, void* scriptObject) override;

    const std::vector<ConvertedPath>& GetPaths() const noexcept { return m_paths; }
    // -1 when none is selected.
    std::int32_t GetSelectedIndex() const noexcept { return m_selected; }
    // The selected path, or null when the index names none.
    const ConvertedPath* GetSelectedPath() const noexcept;
    bool IsVisible() const noexcept { return m_visible; }
    const std::vector<Advance>& GetAdvances() const noexcept { return m_advances; }
    // Every point handed by the advances, in order.
    std::size_t WalkedPointCount() const noexcept;
    bool HasShownPath() const noexcept { return m_hasShown; }
    const ConvertedPath& GetShownPath() const noexcept { return m_shown; }
    std::uint32_t GetShownMode() const noexcept { return m_shownMode; }
    void* GetShownScriptObject() const noexcept { return m_shownScriptObject; }

private:
    ~PathRenderObject() override = default;

    std::unique_ptr<RenderObjectLink> m_scene;
    std::vector<ConvertedPath> m_paths;
    std::int32_t m_selected = -1;
    bool m_visible = true;
    std::vector<Advance> m_advances;
    bool m_hasShown = false;
    ConvertedPath m_shown;
    std::uint32_t m_shownMode = 0;
    void* m_shownScriptObject = nullptr;
};
