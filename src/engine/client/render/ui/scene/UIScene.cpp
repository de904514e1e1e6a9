/*
 * Fills small scenes from a description, keeps their objects in step with a render scene and draws
 * them through the installed world. An object joins through AddObject, which sets its owner,
 * enters it in the render scene and starts the entity watch; leaving undoes the render scene entry
 * and the owner before the object is deleted or handed back. Render gathers parameters and passes
 * them to the world, while pick answers arrive later through AfterDrawing. The registry at the end
 * shares scenes by description id, counting holders beside each scene's own reference count.
 */
#include "engine/client/render/ui/scene/UIScene.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"

namespace uiscene_detail {

// A shared scene and how many holders took it by its id: each holder owns one reference, which
// its ReleaseUIScene gives back; the entry goes with the last holder.
struct RegisteredScene {
    UIScene* scene = nullptr;
    std::uint32_t holders = 0;
};

std::vector<RegisteredScene>& Registry()
{
    static std::vector<RegisteredScene> registry;
    return registry;
}

UISceneWorld g_defaultWorld;
UISceneWorld* g_world = nullptr;
InstanceID g_nextLocalId = 0x0100000000000000ull;

} // namespace uiscene_detail

using namespace uiscene_detail;

// Falls back to the built-in world until one is installed, so callers get a reference and need no
// null check.
UISceneWorld& GetUISceneWorld()
{
    return g_world != nullptr ? *g_world : g_defaultWorld;
}

void SetUISceneWorld(UISceneWorld* world)
{
    // Null brings the default world back. The pointer is not owned here, so an installed world has
    // to outlive the scenes that still call it, including from their destructors.
    g_world = world;
}

InstanceID UISceneWorld::NewLocalInstanceID()
{
    return g_nextLocalId++;
}

UIScene::UIScene() = default;

UIScene::~UIScene()
{
    Clear();
}

std::uint32_t UIScene::Release()
{
    // The count starts at 1 for the creator. After a return of 0 the scene is deleted and the
    // pointer must not be used.
    const int left = --m_references;
    if (left == 0) delete this;
    return static_cast<std::uint32_t>(left);
}

DID UIScene::GetDescriptionId() const
{
    return m_description != nullptr ? m_description->GetDID() : InvalidDID;
}

bool UIScene::Load(DID id)
{
    // A second load is refused until Clear has reset both pointers.
    if (m_renderScene != nullptr || m_description != nullptr) return false;
    bool ok = true;
    m_renderScene = GetUISceneWorld().CreateRenderScene();
    if (m_renderScene == nullptr) ok = false;
    m_description = GetDBObjectAs<UISceneDesc>(id);
    if (m_description == nullptr) {
        DataErrorRecord error(id, "src/engine/client/render/ui/scene/UIScene", 854);
        return false;
    }
    // One bad entry makes the result false, but the rest are still tried and the objects made so
    // far stay in the scene; CreateUIScene then drops the whole scene.
    for (const EntityDesc& entry : m_description->entries)
        if (!CreateObject(entry)) ok = false;
    return ok;
}

bool UIScene::CreateObject(const EntityDesc& entry)
{
    UISceneObject* object = nullptr;
    switch (static_cast<std::int32_t>(entry.TYPE)) {
    case UISceneObject::kKindEntity: object = new UISceneEntity(); break;
    case UISceneObject::kKindLight: object = new UISceneLight(); break;
    case UISceneObject::kKindCamera: object = new UISceneCamera(); break;
    default: return false;
    }
    // Init comes first because AddObject reads the kind and the entity that Init sets up. A
    // refused object has no other owner, so it is deleted here.
    if (!object->Init(entry) || !AddObject(object)) {
        delete object;
        return false;
    }
    return true;
}

bool UIScene::CreateEntityObject(UIEntityPort* entity, const Frame& frame)
{
    auto* object = new UISceneEntity();
    if (!object->AttachEntity(entity, frame) || !AddObject(object)) {
        // On failure the entity stays with the caller: once detached, it is not destroyed by the
        // object's destructor. After success the object owns it.
        object->DetachEntity();
        delete object;
        return false;
    }
    return true;
}

bool UIScene::AddObject(UISceneObject* object)
{
    // An object belongs to one scene at a time, and a set owner means it is already listed. A
    // refused object stays the caller's to delete.
    if (object == nullptr || object->GetOwner() != nullptr) return false;
    object->SetOwner(this);
    m_objects.push_back(object);
    if (object->GetKind() == UISceneObject::kKindLight) ++m_lightCount;
    if (m_renderScene != nullptr) {
        if (UISceneEntity* entity = object->AsEntity()) {
            if (entity->GetEntity() != nullptr) m_renderScene->AddObject(entity->GetEntity(), kRenderSceneEntity, 1);
        } else if (UISceneLight* light = object->AsLight()) {
            if (light->GetLight() != nullptr) m_renderScene->AddObject(light->GetLight(), kRenderSceneLight, 3);
        }
    }
    // RemoveObject and Clear end this watch with the same instance id, so the id must not change
    // while the object is listed.
    if (object->GetKind() == UISceneObject::kKindEntity && object->GetInstanceID() != kInvalidEntityInstanceID)
        GetUISceneWorld().WatchEntity(*this, object->GetInstanceID(), true);
    return true;
}

// Reads the entity or light out of the object, so it has to run before the entity is detached or
// the object deleted. Cameras are not entered in the render scene and fall through.
void UIScene::RemoveFromRenderScene(UISceneObject& object)
{
    if (m_renderScene == nullptr) return;
    if (UISceneEntity* entity = object.AsEntity()) {
        if (entity->GetEntity() != nullptr && entity->GetEntity()->GetRenderObject() != nullptr)
            m_renderScene->RemoveObject(entity->GetEntity()->GetRenderObject());
    } else if (UISceneLight* light = object.AsLight()) {
        if (light->GetLight() != nullptr) m_renderScene->RemoveObject(light->GetLight());
    }
}

UISceneObject* UIScene::RemoveObject(UISceneObject* object)
{
    auto found = std::find(m_objects.begin(), m_objects.end(), object);
    if (found == m_objects.end()) return nullptr;
    RemoveFromRenderScene(*object);
    if (object->GetKind() == UISceneObject::kKindLight) --m_lightCount;
    // Without an owner the object can be added to a scene again.
    object->SetOwner(nullptr);
    if (object->GetKind() == UISceneObject::kKindEntity && object->GetInstanceID() != kInvalidEntityInstanceID)
        GetUISceneWorld().WatchEntity(*this, object->GetInstanceID(), false);
    m_objects.erase(found);
    return object;
}

// Takes the objects out and deletes them while the render scene still exists, then gives back the
// description reference. Both pointers end null, which is what lets Load run again.
void UIScene::Clear()
{
    for (UISceneObject* object : m_objects) {
        RemoveFromRenderScene(*object);
        if (object->GetKind() == UISceneObject::kKindLight) --m_lightCount;
        object->SetOwner(nullptr);
        if (object->GetKind() == UISceneObject::kKindEntity && object->GetInstanceID() != kInvalidEntityInstanceID)
            GetUISceneWorld().WatchEntity(*this, object->GetInstanceID(), false);
        delete object;
    }
    m_objects.clear();
    delete m_renderScene;
    m_renderScene = nullptr;
    if (m_description != nullptr) m_description->Release();
    m_description = nullptr;
}

void UIScene::OnEntityRemoved(InstanceID id)
{
    UISceneObject* object = FindObjectByInstanceID(id);
    if (object == nullptr || object->GetOwner() == nullptr) return;
    UISceneEntity* entity = object->AsEntity();
    if (entity == nullptr) return;
    RemoveFromRenderScene(*object);
    object->SetOwner(nullptr);
    // Detaching leaves the object with a null entity, so deleting it below does not call
    // DestroyEntity; the world gets the pointer through ForgetEntity instead.
    GetUISceneWorld().ForgetEntity(entity->DetachEntity());
    m_objects.erase(std::find(m_objects.begin(), m_objects.end(), object));
    delete object;
}

UISceneObject* UIScene::FindObjectByRole(std::int32_t role) const
{
    // Role 0 counts as no role, so with the default cameraRole of 0 Render finds no camera and
    // draws nothing.
    if (role == 0) return nullptr;
    for (UISceneObject* object : m_objects)
        if (object->GetRole() == role) return object;
    return nullptr;
}

UISceneObject* UIScene::FindObjectByInstanceID(InstanceID id) const
{
    for (UISceneObject* object : m_objects)
        if (object->GetInstanceID() == id) return object;
    return nullptr;
}

UISceneObject* UIScene::FindEntityObject(InstanceID id) const
{
    for (UISceneObject* object : m_objects)
        if (object->GetKind() == UISceneObject::kKindEntity && object->GetInstanceID() == id) return object;
    return nullptr;
}

// Letter case is ignored, and the first match in list order wins when names repeat.
UISceneObject* UIScene::FindObjectByName(const char* name) const
{
    if (name == nullptr) return nullptr;
    for (UISceneObject* object : m_objects)
        if (strcasecmp(object->GetName().CStr(), name) == 0) return object;
    return nullptr;
}

void UIScene::SetPickQuery(const std::array<std::uint32_t, 4>& query, std::uint8_t mode)
{
    // The old answer is dropped at once, so GetPicked is empty until AfterDrawing has answered the
    // new query. A second query before then replaces the first.
    m_picked.clear();
    m_pickQuery = query;
    m_pickMode = mode;
    m_pickPending = true;
}

void UIScene::AfterDrawing()
{
    if (!m_pickPending) return;
    std::vector<std::pair<std::uint32_t, InstanceID>> gathered;
    if (m_renderScene != nullptr) m_renderScene->Gather(m_pickQuery, m_pickMode, gathered);
    m_picked.clear();
    // Each gathered pair holds a kind and an instance id; kinds other than entities are left out
    // of the answer.
    for (const auto& member : gathered)
        if (member.first == kRenderSceneEntity) m_picked.push_back(member.second);
    m_pickPending = false;
}

void UIScene::Render(const UISceneRenderArgs& args)
{
    if (m_renderScene == nullptr || m_description == nullptr) return;
    // The world's scene render state comes back however the render ends.
    struct Bracket {
        explicit Bracket(bool full) { GetUISceneWorld().BeginSceneRender(full); }
        ~Bracket() { GetUISceneWorld().EndSceneRender(); }
    } bracket(args.full);
    UISceneObject* object = FindObjectByRole(args.cameraRole);
    UISceneCamera* camera = object != nullptr ? object->AsCamera() : nullptr;
    if (camera == nullptr || camera->GetCamera() == nullptr) return;

    UISceneRenderParams params;
    params.drawDistanceScale = 10.0f;
    params.clearColour = args.clear;
    params.clearDepthStencil = true;
    params.clearColourValue = args.clearColour;
    params.skyMaterial = args.backdropMaterial;
    params.ambientUpper = params.ambientLower = args.ambientColour;
    params.rimLight = args.values[0];
    params.deshade = args.values[1];
    params.outdoorOnly = true;
    const RenderOptionValues& options = RenderOptions();
    // The caller's request, both options and the world must all agree; a single no leaves shadows
    // off.
    params.shadows = args.shadows && !options.DialBackGraphics && options.StencilShadows != 0 &&
                     GetUISceneWorld().ShadowsAvailable();
    if (params.shadows) params.shadowColour = args.shadowColour;
    const RenderDevice* device = GetCurrentRenderDevice();
    // Does not depend on params.shadows, unlike markedFirst below. Without a current device it is
    // false.
    params.shadowPasses = options.MultiPassLighting && device != nullptr && device->Features().hardwareClass >= 2;
    params.markedFirst = params.shadows && options.MultiPassLighting && GetUISceneWorld().WorldShadowsAllowed();
    params.excludeFlag200FromKeyShadows = params.shadowPasses;
    params.fog = args.fog;
    params.fogColour = args.fogColour;
    params.fogStart = args.fogStart;
    params.fogEnd = args.fogEnd;
    // The description's own fog wins over the caller's, even when args.fog is false, so this has
    // to follow the assignments above.
    if (m_description->fogOverride) {
        params.fog = true;
        params.fogColour = {m_description->fogColor.r, m_description->fogColor.g, m_description->fogColor.b,
                            m_description->fogColor.a};
        params.fogStart = m_description->fogStart;
        params.fogEnd = m_description->fogEnd;
    }
    params.full = args.full;
    if (args.full) {
        params.particles = true;
        if (options.BloomIntensity > 0.05f) {
            // An intensity of 3.0 is capped at 2.0 and, with the default values[2] of 0.3, gives b
            // = 0.6. A zero in values[2] gives b = 0, and the fade fields are left untouched.
            const float b = std::min(options.BloomIntensity, 2.0f) * args.values[2];
            if (b > 0.001f) {
                params.fade = true;
                params.fadeValue = b;
            }
        }
        params.fadeScale = args.values[3];
        params.postValue = args.values[4];
    } else {
        // lastFlag counts only here; a full render turns particles on regardless of it.
        params.particles = args.lastFlag;
    }
    params.landscapeLayer = options.MaterialDetail == 1;
    GetUISceneWorld().RenderScene(*m_renderScene, *camera->GetCamera(), params, *this);
}

// --- registry ---

UIScene* CreateUIScene(DID id)
{
    if (id == InvalidDID) return nullptr;
    auto* scene = new UIScene();
    // A partly loaded scene is not handed out: Release drops its only reference, which deletes it
    // with whatever it had loaded.
    if (!scene->Load(id)) {
        scene->Release();
        return nullptr;
    }
    return scene;
}

// Lends the scene without adding a reference, so the pointer is good only while some holder keeps
// the scene.
UIScene* FindUIScene(DID id)
{
    if (id == InvalidDID) return nullptr;
    for (const RegisteredScene& entry : Registry())
        if (entry.scene->GetDescriptionId() == id) return entry.scene;
    return nullptr;
}

UIScene* GetOrCreateUIScene(DID id)
{
    if (id == InvalidDID) return nullptr;
    for (RegisteredScene& entry : Registry()) {
        if (entry.scene->GetDescriptionId() != id) continue;
        // Reference and holder count rise together: a second holder brings both from 1 to 2, and
        // two ReleaseUIScene calls bring them back to 0.
        entry.scene->AddRef();
        ++entry.holders;
        return entry.scene;
    }
    // The first holder takes the new scene's own reference.
    UIScene* scene = CreateUIScene(id);
    if (scene == nullptr) return nullptr;
    try {
        Registry().push_back(RegisteredScene{scene, 1});
    } catch (const std::bad_alloc&) {
        // Returned unregistered.
    }
    return scene;
}

bool ReleaseUIScene(DID id)
{
    if (id == InvalidDID) return false;
    auto& registry = Registry();
    for (std::size_t i = 0; i < registry.size(); ++i) {
        if (registry[i].scene->GetDescriptionId() != id) continue;
        UIScene* scene = registry[i].scene;
        // Every holder gives back its own reference; the entry stays for the others (dropping it
        // at the first would leave the later holders' references unreleased).
        if (--registry[i].holders == 0) {
            // The last entry moves into the gap, so registry order is not kept. This happens
            // before the Release below, which may delete the scene, so no entry is left pointing
            // at a deleted one.
            registry[i] = registry.back();
            registry.pop_back();
        }
        scene->Release();
        return true;
    }
    return false;
}

void UpdateUIScenes()
{
    // Walks the live lists, so an Update must not add or remove scenes or objects. Scenes made by
    // CreateUIScene alone are not registered and are not reached.
    for (const RegisteredScene& entry : Registry())
        for (UISceneObject* object : entry.scene->GetObjects())
            object->Update();
}

void ReleaseAllUIScenes()
{
    // The holders' references go with the device; their later releases find no entry.
    std::vector<RegisteredScene> scenes;
    // With the registry emptied first, a ReleaseUIScene call made while a scene is being destroyed
    // finds nothing to release twice.
    scenes.swap(Registry());
    // The loop stops at zero because the scene is deleted by then. References taken with AddRef
    // outside the registry are not among the holders and keep the scene alive.
    for (const RegisteredScene& entry : scenes)
        for (std::uint32_t i = 0; i < entry.holders; ++i)
            if (entry.scene->Release() == 0) break;
}

bool RegisterUISceneTypes()
{
    return RegisterDefaultTypeCache<UISceneDesc>();
}
