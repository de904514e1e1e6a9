// Contact script triggers: what the run's properties say about a contact, which key runs on
// contact and on its end, and the runs queued on an object for the script component.
#include "engine/shared/entity/component/monitor/ContactScriptTrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/component/monitor/PendingScriptRuns.h"
#include "engine/shared/entity/support/TestComponentWith.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

using namespace physicstest;

namespace {

// With the default zero normal and velocity this makes a contact that carries nothing but the
// other object, which is enough for end events.
PhysicsContact Contact(const WorldObjectRef& other, const Vec3& normal = Vec3(), const Vec3& velocity = Vec3())
{
    PhysicsContact contact(other);
    contact.normal = normal;
    contact.velocity = velocity;
    return contact;
}

// Stands in for the owner's script component and records the runs asked of it. Both vectors grow
// together, so keys[i] and runs[i] belong to the same call; the other methods return fixed values
// because the triggers under test are judged by the runs alone.
class ContactScripts final : public TestComponentWith<EntityScriptComponent, kComponentScript> {
public:
    HRESULT RunScripts(std::uint32_t key, const ScriptRunParams& params, ScriptRunCallbackInterface*,
                       std::uint32_t) override
    {
        keys.push_back(key);
        runs.push_back(params);
        return S_OK;
    }
    HRESULT StopScripts(std::uint32_t, std::int32_t, std::uint32_t) override { return S_OK; }
    std::uint32_t GetScriptCount(std::uint32_t) override { return 0; }
    std::uint32_t GetScriptState(std::uint32_t, std::int32_t) override { return 0; }
    std::uint32_t TakeSequence() override { return 0; }
    double GetSchedulerTime() override { return 0.0; }
    std::vector<std::uint32_t> keys;
    std::vector<ScriptRunParams> runs;
};

class ContactTrigger : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(nullptr, table);
        // The three properties a contact run can carry: 1175 names the other entity, 1013 tells
        // whether the contact is ground and 1498 holds the impact speed. They are defined before
        // any trigger runs.
        table->AddDefinition(proptest::MakeDefinition(1175, PropertyType::InstanceID));
        table->AddDefinition(proptest::MakeDefinition(1013, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(1498, PropertyType::Float));
        owner = world.Make(0x41);
        scripts = new ContactScripts();
        owner->AttachComponent(scripts);
        // The entity holds its own reference after the attach. The pointer kept in the fixture is
        // a plain one and is good only while the owner keeps the component.
        scripts->Release();
        other = WorldObjectRef::FromEntity(world.Make(0x42, kPhysicsKindMobile));
    }
    PhysicsTestWorld world;
    WorldEntity* owner = nullptr;
    ContactScripts* scripts = nullptr;
    WorldObjectRef other;
};

// The impact speed is the size of the velocity's part along the unit normal. Straight down at 3 on
// a flat floor gives 3, and against an upright wall the two are at right angles and give 0.
TEST(ContactScriptTriggerImpact, groundAndImpactSpeedFollowTheNormalAndVelocity)
{
    struct Case {
        Vec3 normal;
        Vec3 velocity;
        bool ground;
        float speed;
    };
    // A slope of 50 degrees has a normal with z of about 0.643. That is below the ground cosine,
    // so it is no ground, yet the fall still hits it with 3 * 0.643, about 1.93.
    const float c50 = std::cos(50.0f * 3.14159265f / 180.0f);
    const float s50 = std::sin(50.0f * 3.14159265f / 180.0f);
    const Case cases[] = {
        {Vec3(0, 0, 1), Vec3(0, 0, -3), true, 3.0f},
        {Vec3(1, 0, 0), Vec3(0, 0, -3), false, 0.0f},
        {Vec3(s50, 0, c50), Vec3(0, 0, -3), false, 3.0f * c50},
        {Vec3(0, 0, 2), Vec3(0, 0, -3), true, 3.0f}, // a normal of any length counts as unit
        {Vec3(0, 0, 1), Vec3(0, 0, 1e-7f), true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.normal.x << "," << c.normal.z << " v " << c.velocity.z);
        EXPECT_NEAR(c.speed, ContactScriptTrigger::ImpactSpeed(c.normal, c.velocity), 1e-5f);
        // The normal is brought to unit length before the comparison; for (0, 0, 2) that gives z =
        // 1 and so ground.
        EXPECT_EQ(c.ground, c.normal.Normalized().z >= ContactScriptTrigger::kGroundCosine);
    }
}

TEST_F(ContactTrigger, aContactRunsItsScriptWithTheOtherEntityGroundAndSpeed)
{
    auto* trigger = new ContactScriptTrigger(0x41, 7, 0);
    // Sent through the listener interface, the way a listener set reaches the trigger. The first
    // kind of event leads to the contact key, here 7, and the second kind to the end key, here 0.
    static_cast<ContactListener*>(trigger)->OnContactFirst(0, Contact(other, Vec3(0, 0, 1), Vec3(0, 0, -3)));
    ASSERT_EQ((std::vector<std::uint32_t>{7}), scripts->keys);
    const ScriptRunParams& run = scripts->runs[0];
    std::uint64_t id = 0;
    EXPECT_TRUE(run.properties.GetInstanceID(1175, id));
    EXPECT_EQ(0x42u, id);
    bool ground = false;
    EXPECT_TRUE(run.properties.GetBool(1013, ground));
    EXPECT_TRUE(ground);
    float speed = 0.0f;
    EXPECT_TRUE(run.properties.GetFloat(1498, speed));
    EXPECT_FLOAT_EQ(3.0f, speed);
    EXPECT_EQ(0u, run.flags & 0x2u) << "a contact is no autonomous start";

    static_cast<ContactListener*>(trigger)->OnContactSecond(0, Contact(other));
    EXPECT_EQ(1u, scripts->keys.size()) << "an end key of 0 runs nothing";
    trigger->Release();
}

TEST_F(ContactTrigger, theEndRunsItsOwnKeyWithTheOtherEntityOnly)
{
    auto* trigger = new ContactScriptTrigger(0x41, 0, 9);
    trigger->OnContact(Contact(other, Vec3(0, 0, 1), Vec3(0, 0, -3)));
    EXPECT_TRUE(scripts->keys.empty()) << "a contact key of 0 runs nothing";
    // The contact is given a normal and a velocity on purpose: the end run must still leave out
    // ground and speed and name only the other entity.
    trigger->OnContactEnd(Contact(other, Vec3(0, 0, 1), Vec3(0, 0, -3)));
    ASSERT_EQ((std::vector<std::uint32_t>{9}), scripts->keys);
    bool ground = false;
    float speed = 0.0f;
    std::uint64_t id = 0;
    EXPECT_TRUE(scripts->runs[0].properties.GetInstanceID(1175, id));
    EXPECT_FALSE(scripts->runs[0].properties.GetBool(1013, ground));
    EXPECT_FALSE(scripts->runs[0].properties.GetFloat(1498, speed));

    // Landscape names no entity: no 1175. An owner that is gone drops the event.
    trigger->OnContactEnd(Contact(WorldObjectRef(nullptr, kWotLandscape, kInvalidEntityInstanceID)));
    ASSERT_EQ(2u, scripts->runs.size());
    EXPECT_FALSE(scripts->runs[1].properties.GetInstanceID(1175, id));
    // No entity was made with this id, so the trigger cannot find its owner when the event comes.
    // The owner is looked up by id at each event, which is why changing the field is enough.
    trigger->ownerInstance = 0x99;
    trigger->OnContactEnd(Contact(other));
    EXPECT_EQ(2u, scripts->runs.size());
    trigger->Release();
}

TEST_F(ContactTrigger, aTriggerFiledWithTheEntityHearsItsContacts)
{
    auto* trigger = new ContactScriptTrigger(0x41, 5, 6);
    void* asked = nullptr;
    // A successful query hands out a reference of its own, which the next line gives back at once;
    // only the answer matters here.
    ASSERT_EQ(S_OK, trigger->QueryInterface(ContactScriptTrigger::TriggerInterfaceId, &asked));
    static_cast<IUnknown*>(asked)->Release();
    // The returned key is the handle under which the listener is filed, and the lookups below need
    // it.
    const GUID key = AddEntityContactListener(owner, trigger, nullptr);
    EXPECT_FALSE(key.IsNull());
    trigger->Release(); // the listener set keeps its own
    // Looked up by its key; a key not filed gives the fallback, and an entity without
    // physics the fallback too.
    InterfaceHolder<ContactListener> found;
    EXPECT_TRUE(GetEntityContactListener(owner, key, nullptr, found));
    EXPECT_EQ(static_cast<ContactListener*>(trigger), found.Get());
    auto* fallback = new ContactScriptTrigger(0x42, 1, 2);
    // The lookup returns false but still fills the holder with the fallback, so a caller has to
    // use the result, not the holder, to tell whether the key was filed.
    EXPECT_FALSE(GetEntityContactListener(owner, MakeGuid(1, 2, 3, 4, 5), fallback, found));
    EXPECT_EQ(static_cast<ContactListener*>(fallback), found.Get());
    EXPECT_FALSE(GetEntityContactListener(nullptr, key, nullptr, found));
    EXPECT_EQ(nullptr, found.Get());
    fallback->Release();
    // The test's reference is gone by now, so the trigger hears these two only through the set
    // that keeps it. The first event runs key 5, the second key 6.
    GetPhysicsComponent(owner)->EnsureContactSet().listeners.NotifyFirst(Contact(other, Vec3(0, 0, 1)));
    GetPhysicsComponent(owner)->EnsureContactSet().listeners.NotifySecond(Contact(other));
    EXPECT_EQ((std::vector<std::uint32_t>{5, 6}), scripts->keys);
}

TEST_F(ContactTrigger, theEntitysContactPropertiesMakeItsTrigger)
{
    // A trigger is made only if the entity has at least one of the two script properties; a null
    // entity gives null as well.
    EXPECT_EQ(nullptr, AttachContactScriptTrigger(owner)) << "neither property";
    EXPECT_EQ(nullptr, AttachContactScriptTrigger(nullptr));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(279, PropertyType::Enum));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(183, PropertyType::PropertyName));
    PropertyValue end(183);
    ASSERT_TRUE(end.SetEnum(0x33000004));
    // Only the end property is given to the owner. A trigger is still made, with a contact key of
    // 0, which runs nothing.
    world.properties.values[{owner, 183}] = end;
    ContactScriptTrigger* trigger = AttachContactScriptTrigger(owner);
    ASSERT_NE(nullptr, trigger);
    EXPECT_EQ(0u, trigger->contactScriptKey) << "279 absent";
    EXPECT_EQ(0x33000004u, trigger->contactEndScriptKey);
    EXPECT_EQ(0x41u, trigger->ownerInstance);
    GetPhysicsComponent(owner)->EnsureContactSet().listeners.NotifySecond(Contact(other));
    // Attaching also filed the trigger with the owner's contacts, since nothing else in this test
    // connects the two.
    EXPECT_EQ((std::vector<std::uint32_t>{0x33000004}), scripts->keys);
}

// A target that keeps one reference for each attached object until it is destroyed. GetAttachment
// adds a reference for the caller, who has to release it, and sets counts only the attachments
// that were accepted.
class AttachmentHost final : public ScriptAttachmentHost {
public:
    ~AttachmentHost()
    {
        for (auto& [id, object] : attached)
            object->Release();
    }
    IUnknown* GetAttachment(std::uint32_t id) override
    {
        auto found = attached.find(id);
        if (found == attached.end()) return nullptr;
        found->second->AddRef();
        return found->second;
    }
    bool SetAttachment(std::uint32_t id, IUnknown* object) override
    {
        if (refuse) return false;
        object->AddRef();
        attached[id] = object;
        ++sets;
        return true;
    }
    std::map<std::uint32_t, IUnknown*> attached;
    int sets = 0;
    bool refuse = false;
};

TEST(PendingScriptRuns, twoRunsOnOneTargetShareOneListInOrder)
{
    AttachmentHost host;
    ScriptRunParams first;
    first.target = 0x51;
    ScriptRunParams second;
    second.target = 0x52;
    EXPECT_TRUE(QueueScriptRun(&host, 11, first));
    EXPECT_TRUE(QueueScriptRun(&host, 12, second));
    // The first call attaches the list; the second finds it there and appends to it. One
    // attachment with two runs is the proof.
    EXPECT_EQ(1, host.sets);
    ASSERT_EQ(1u, host.attached.count(PendingScriptRuns::kAttachmentId));
    void* raw = nullptr;
    ASSERT_EQ(S_OK, host.attached[PendingScriptRuns::kAttachmentId]->QueryInterface(PendingScriptRuns::InterfaceId, &raw));
    // The pointer from the query goes back to IUnknown before it is cast down. A void pointer
    // carries no type, so casting it straight to the class would be wrong if that base did not lie
    // at the start of the object.
    auto* list = static_cast<PendingScriptRuns*>(static_cast<IUnknown*>(raw));
    ASSERT_EQ(2u, list->runs.size());
    EXPECT_EQ(11u, list->runs[0].scriptKey);
    EXPECT_EQ(0x51u, list->runs[0].params.target);
    EXPECT_EQ(12u, list->runs[1].scriptKey);
    EXPECT_EQ(0x52u, list->runs[1].params.target);
    list->Release();
}

TEST(PendingScriptRuns, aTargetThatRefusesTheListQueuesNothing)
{
    AttachmentHost host;
    host.refuse = true;
    EXPECT_FALSE(QueueScriptRun(&host, 11, ScriptRunParams()));
    // A null target and one that refuses the list both end in false, so the caller learns that the
    // run was not queued.
    EXPECT_FALSE(QueueScriptRun(nullptr, 11, ScriptRunParams()));
    EXPECT_TRUE(host.attached.empty());
}

} // namespace
