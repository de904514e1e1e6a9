// The client's script component attachments: the contact trigger filed for properties
// 279/183, and a volume trigger per entry of 1693 filed with the named monitor of the entity's
// monitor component, whose enter and leave reports then run the entry's scripts.
#include "engine/shared/script/component/ScriptTriggerAttachments.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/component/monitor/ContactScriptTrigger.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/entity/component/monitor/VolumeScriptTrigger.h"
#include "engine/shared/entity/support/TestComponentWith.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

// An entity script component that records runs without running anything. RunScripts notes the
// script key and the other entity named in the parameters and answers S_OK; the remaining
// overrides return S_OK or zero. Tests read keys and others to see which scripts a trigger asked
// for and in what order.
class AttachedScripts final : public TestComponentWith<EntityScriptComponent, kComponentScript> {
public:
    HRESULT RunScripts(std::uint32_t key, const ScriptRunParams& params, ScriptRunCallbackInterface*,
                       std::uint32_t) override
    {
        keys.push_back(key);
        // Starts as the invalid id, so a run without the property still adds an entry, and the
        // same index in keys and others belongs to the same run.
        InstanceID other = kInvalidEntityInstanceID;
        PropertyValue value;
        if (params.properties.Get(VolumeScriptTrigger::kOtherEntityProperty, value)) value.GetInstanceID(other);
        others.push_back(other);
        return S_OK;
    }
    HRESULT StopScripts(std::uint32_t, std::int32_t, std::uint32_t) override { return S_OK; }
    std::uint32_t GetScriptCount(std::uint32_t) override { return 0; }
    std::uint32_t GetScriptState(std::uint32_t, std::int32_t) override { return 0; }
    std::uint32_t TakeSequence() override { return 0; }
    double GetSchedulerTime() override { return 0.0; }
    std::vector<std::uint32_t> keys;
    std::vector<InstanceID> others;
};

class TriggerAttachments : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(nullptr, table);
        // The tests and triggers pass values of these two properties, so each gets a definition
        // with its type first: an instance id for the other entity and an enum for the contact
        // script.
        table->AddDefinition(proptest::MakeDefinition(VolumeScriptTrigger::kOtherEntityProperty, PropertyType::InstanceID));
        table->AddDefinition(proptest::MakeDefinition(ContactScriptTrigger::kContactScriptProperty, PropertyType::Enum));
        owner = world.Make(0x51);
        scripts = new AttachedScripts();
        owner->AttachComponent(scripts);
        // The entity holds its own reference after AttachComponent. From here on scripts is a
        // borrowed pointer, valid while owner keeps the component.
        scripts->Release();
        visitor = WorldObjectRef::FromEntity(world.Make(0x52, kPhysicsKindMobile));
    }
    // Declared first and so destroyed last, since members go in reverse order: the attachments and
    // the visitor reference end while the world still exists.
    physicstest::PhysicsTestWorld world;
    WorldEntity* owner = nullptr;
    AttachedScripts* scripts = nullptr;
    WorldObjectRef visitor;
    ScriptTriggerAttachments attachments;
};

TEST_F(TriggerAttachments, aLinkFilesAVolumeTriggerWithTheNamedMonitorWhoseReportsRunItsScripts)
{
    auto* monitors = new ClientMonitorComponent();
    owner->AttachComponent(monitors);
    monitors->Release();
    const MonitorID named = MonitorID::Make(owner->instanceID, 0x17);
    const MonitorID other = MonitorID::Make(owner->instanceID, 0x18);
    // Two monitors on the same entity, 0x17 and 0x18, make it possible to check that the trigger
    // listens to the named one only.
    monitors->AddMonitorRecord(MonitorComponent::Record{named, 0x17, true});
    monitors->AddMonitorRecord(MonitorComponent::Record{other, 0x18, true});

    // The record gives the entity, the script to run on entering (0x42) and the one to run on
    // leaving (0x43); the last argument names the monitor.
    attachments.LinkEntity(owner, EntityLinkRecord{owner->instanceID, 0x42, 0x43}, 0x17);
    EXPECT_EQ(1u, attachments.Counts().volumeTriggers);
    EXPECT_EQ(1u, monitors->Contacts().ListenerCount(0x17));

    monitors->EnterMonitor(other, visitor, 0);
    EXPECT_TRUE(scripts->keys.empty()) << "another monitor's report runs nothing";
    // Entering runs 0x42 and leaving runs 0x43, each with the visitor's id 0x52 as the other
    // entity, so both lists end with two entries in that order.
    monitors->EnterMonitor(named, visitor, 0);
    monitors->LeaveMonitor(named, visitor, 0);
    EXPECT_EQ((std::vector<std::uint32_t>{0x42, 0x43}), scripts->keys);
    EXPECT_EQ((std::vector<InstanceID>{0x52, 0x52}), scripts->others) << "the visitor travels in property 1175";
}

TEST_F(TriggerAttachments, anEntityWithoutAMonitorComponentTakesNoVolumeTrigger)
{
    // SetUp gives owner no monitor component, so there is nowhere to file the trigger. The null
    // entity is refused in the same way, which makes two refusals and no trigger.
    attachments.LinkEntity(owner, EntityLinkRecord{owner->instanceID, 0x42, 0}, 0x17);
    attachments.LinkEntity(nullptr, EntityLinkRecord{}, 0x17);
    EXPECT_EQ(0u, attachments.Counts().volumeTriggers);
    EXPECT_EQ(2u, attachments.Counts().volumeTriggersRefused);
}

TEST_F(TriggerAttachments, theHelperIsTheEntitysContactTriggerAndIsUnfiledOnDetach)
{
    EXPECT_EQ(nullptr, attachments.AttachHelper(owner)) << "neither 279 nor 183";
    PropertyValue contact(ContactScriptTrigger::kContactScriptProperty);
    ASSERT_TRUE(contact.SetEnum(0x61));
    // The test world looks property values up by entity and property, so this entry gives owner
    // the contact script 0x61.
    world.properties.values[{owner, ContactScriptTrigger::kContactScriptProperty}] = contact;
    // The helper comes back with a reference that the caller must release. DetachHelper takes the
    // trigger off the listeners but leaves that reference alone, hence the separate Release after
    // it.
    IUnknown* helper = attachments.AttachHelper(owner);
    ASSERT_NE(nullptr, helper);
    EXPECT_EQ(1u, attachments.Counts().contactTriggers);
    auto& listeners = GetPhysicsComponent(owner)->EnsureContactSet().listeners;
    // The contact is reported to the listeners by hand, so no physics step is needed to produce
    // one.
    listeners.NotifyFirst(PhysicsContact(visitor));
    EXPECT_EQ((std::vector<std::uint32_t>{0x61}), scripts->keys);
    attachments.DetachHelper(owner, helper);
    helper->Release();
    // The same contact again, after the detach: the count of keys stays at 1, so the trigger is no
    // longer among the listeners.
    listeners.NotifyFirst(PhysicsContact(visitor));
    EXPECT_EQ(1u, scripts->keys.size()) << "a detached trigger hears nothing";
}
