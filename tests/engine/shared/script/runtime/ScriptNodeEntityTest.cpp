// Node instance kinds against real entities: the entity service, the entity's script
// component and its movement controllers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScriptRuntimeFakes.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

namespace {

using namespace entitytest;
using namespace scriptruntime_test;

// A script component that records the listeners withdrawn from it.
class RegistrationsComponent final : public FakeComponent, public ScriptComponentRegistrations {
public:
    // The 6 matches the type number for which the fixture's factory callback builds this
    // component.
    RegistrationsComponent() : FakeComponent(6) {}
    void WithdrawListener(const void* listener) override { withdrawn.push_back(listener); }
    // Holds bare addresses in the order of the calls. The tests compare them with
    // GetListenerInterface and do not dereference them.
    std::vector<const void*> withdrawn;
};

// Gives each test a world with entity 900, whose script component is the recording one, and a run
// context on that same entity. A target or owner that defaults to the run's entity therefore leads
// to entity and scripts.
struct EntityKinds : ::testing::Test {
    ContainerWorld containers;
    RegistrationsComponent* scripts = nullptr;
    WorldEntity* entity = nullptr;
    ScriptRunContext::Holder run;

    void SetUp() override
    {
        containers.factory->types = {17, 9, 6};
        // The callback has to be set before Make, because building the entity is what calls it and
        // fills scripts. For types 17 and 9 it returns null, so just the script component is built
        // here.
        containers.factory->makeComponent = [this](std::uint32_t type, EntityConstructionRequest&) -> EntityComponent* {
            if (type != 6) return nullptr;
            scripts = new RegistrationsComponent;
            return scripts;
        };
        entity = containers.Make(900);
        ASSERT_NE(nullptr, entity);
        ScriptRunContext::Create(run, 900, ScriptRunParams());
    }
};

TEST_F(EntityKinds, aWhileInstanceRegistersForAnotherEntityOnly)
{
    auto* instance = new WhileNodeInstance(run, ScriptNodeContext());
    WorldEntityFactory* service = GetEntityFactory();
    ASSERT_NE(nullptr, service);
    instance->watchedEntity = 900; // the script's own entity
    instance->WatchEntity();
    // Watching the script's own entity must not register an observer. The same call with 901 does
    // register one, although no entity 901 was made.
    EXPECT_FALSE(service->IsObserverRegistered(instance->GetListener()));
    instance->watchedEntity = 901;
    instance->WatchEntity();
    EXPECT_TRUE(service->IsObserving(instance->GetListener(), 901));
    // One call returns 0 and takes the registration away altogether, not just the watch on 901.
    EXPECT_EQ(0, instance->UnwatchEntities());
    EXPECT_FALSE(service->IsObserverRegistered(instance->GetListener()));
    instance->Release();
}

// An instance whose restore commands tell which entity they were applied to.
class RestoringInstance final : public ScriptNodeInstance {
public:
    using ScriptNodeInstance::ScriptNodeInstance;
    // The command keeps a reference to the instance's log, so the instance has to outlive the
    // commands it creates. The test releases the instance after Stop and after the checks.
    struct Command final : ScriptRestoreCommand {
        Command(const ScriptNodeInstance& instance, InstanceID changed, std::vector<WorldEntity*>& log)
            : ScriptRestoreCommand(instance, changed), applied(log)
        {
        }
        // Logs the pointer as given. A call with null for a missing entity would therefore show up
        // as an extra entry.
        void Apply(WorldEntity* entity) override { applied.push_back(entity); }
        std::vector<WorldEntity*>& applied;
    };
    std::unique_ptr<ScriptRestoreCommand> CreateRestoreCommand(InstanceID changed) override
    {
        return std::make_unique<Command>(*this, changed, applied);
    }
    std::vector<WorldEntity*> applied;
};

TEST_F(EntityKinds, theInstalledRuntimePutsBackWhatAStoppedInstanceChanged)
{
    // Installs the dispatcher that Stop needs for the restore commands to be applied. It is
    // global, so the end of the test sets it back to null.
    InstallScriptNodeRuntime();
    for (const std::uint32_t reason : {0u, 2u}) {
        auto* instance = new RestoringInstance(run, ScriptNodeContext());
        ASSERT_TRUE(instance->AddRestoreId(900));
        // With reason 0 the log must hold entity 900 alone, which shows that an id without an
        // entity is skipped and does not reach Apply.
        ASSERT_TRUE(instance->AddRestoreId(901)); // no such entity
        instance->Stop(nullptr, reason);
        if (reason == 0)
            EXPECT_EQ(std::vector<WorldEntity*>{entity}, instance->applied);
        else
            EXPECT_TRUE(instance->applied.empty()) << "the stop that keeps the changes restores nothing";
        instance->Release();
    }
    SetScriptRestoreDispatcher(nullptr);
}

TEST_F(EntityKinds, aStoppedWhileInstanceLeavesItsTargetsScriptComponentAndWatchesNothing)
{
    ASSERT_NE(nullptr, scripts);
    auto* instance = new WhileNodeInstance(run, ScriptNodeContext());
    instance->watchedEntity = 901;
    instance->WatchEntity();
    WorldEntityFactory* service = GetEntityFactory();
    ASSERT_NE(nullptr, service);
    ASSERT_TRUE(service->IsObserving(instance->GetListener(), 901));
    std::int32_t result = -1;
    // One Stop has to do both clean-ups: end the observation of 901 and withdraw the listener from
    // the script component of 900. The watched entity and the target are different entities here.
    instance->Stop(&result, 0);
    EXPECT_FALSE(service->IsObserverRegistered(instance->GetListener()));
    ASSERT_EQ(1u, scripts->withdrawn.size()) << "the run's entity is the target without a target port";
    EXPECT_EQ(instance->GetListenerInterface(), scripts->withdrawn[0]);
    instance->Release();
}

TEST_F(EntityKinds, detachingWithdrawsTheListenerFromTheTargetsScriptComponent)
{
    ASSERT_NE(nullptr, scripts);
    auto* plain = new ScriptNodeInstance(run, ScriptNodeContext());
    // A plain instance has no listener to withdraw, so the call must return without touching the
    // component.
    plain->DetachFromTargetScriptComponent(); // no listener interface: nothing
    EXPECT_TRUE(scripts->withdrawn.empty());
    plain->Release();

    // Without a target port the target is the run's entity.
    auto* instance = new WhileNodeInstance(run, ScriptNodeContext());
    instance->DetachFromTargetScriptComponent();
    ASSERT_EQ(1u, scripts->withdrawn.size());
    EXPECT_EQ(instance->GetListenerInterface(), scripts->withdrawn[0]);
    instance->Release();
}

TEST_F(EntityKinds, aPlayerPhysicsInstanceStopsOnItsEntity)
{
    auto* instance = new PlayerPhysicsNodeInstance(run, ScriptNodeContext());
    // Starts at 7 so that the 0 checked below proves that OnStop wrote the result.
    std::int32_t result = 7;
    instance->OnStop(result, 0); // found the entity; no controller to drop
    EXPECT_EQ(0, result);
    instance->Release();
}

} // namespace

namespace {

// Writes every call as text into a list owned by the test, because the handler itself belongs to
// the check instance. The tests compare the complete list, so an unexpected call or a changed
// order fails as well as a missing one.
struct RecordingHandler : ScriptPropertyChangeHandler {
    std::vector<std::string>* calls;
    explicit RecordingHandler(std::vector<std::string>* into) : calls(into) {}
    void OnNotice(const PropertyValue& value, std::uint32_t flag) override
    {
        calls->push_back("notice " + std::to_string(value.GetPropertyID()) + " " + std::to_string(flag));
    }
    void Update(double) override { calls->push_back("update"); }
    std::int32_t SetIntensity(float) override
    {
        // Recorded although no expected list contains it, so a call that sets the intensity during
        // the test would be noticed.
        calls->push_back("intensity");
        return 0;
    }
    void Stop(std::int32_t& result, std::uint32_t reason) override
    {
        calls->push_back("stop " + std::to_string(reason));
        result = 0;
    }
};

// Names kCount as the checked property in both the single and the list form, so the two cannot
// disagree. The persistent switch is then the one thing that differs between the two runs of the
// test.
struct CheckedDescription : TestDescription {
    bool persistent = true;
    bool IsPersistent() const override { return persistent; }
    std::uint32_t GetCheckedPropertyId() const override { return proptest::kCount; }
    void GetCheckedPropertyIds(const void*, Buffer<std::uint32_t>& out) const override { out.Add(proptest::kCount); }
};

TEST_F(EntityKinds, aPersistentPropertyCheckListensAndPassesItsChangesOn)
{
    for (const bool persistent : {true, false}) {
        // Declared before graph, which points to it, so it is destroyed after graph. The check
        // instance is released before either of them goes.
        CheckedDescription description;
        description.persistent = persistent;
        ScriptRef<ScriptGraphNode> graph;
        graph.Adopt(new ScriptGraphNode(&description));
        std::vector<std::string> calls;
        auto* check = new PropertyCheckNodeInstance(run, ScriptNodeContext(nullptr, 0, graph.Get(), nullptr));
        check->handler = std::make_unique<RecordingHandler>(&calls);
        // Start decides what is listened to: one id for a persistent check, none otherwise.
        // Without that id the notices and the update below do not reach the handler.
        check->Start();
        // (This entity has no property source, so the subscription itself is not kept.)
        EXPECT_EQ(persistent ? 1u : 0u, check->GetListenedIds().Count());
        // Of the three notices, this is the one that passes both filters, the run's own entity and
        // a listened id. It gives the single notice entry, which ends in the flag 1.
        check->OnPropertyNotice(entity, proptest::IntValue(proptest::kCount, 3));
        check->OnPropertyNotice(entity, proptest::IntValue(proptest::kHealth, 3)); // not listened to
        check->OnPropertyNotice(nullptr, proptest::IntValue(proptest::kCount, 3)); // another entity
        check->Update(1.0);
        std::int32_t result = 1;
        // Stop reaches the handler in both cases, so "stop 0" is the whole list when the check is
        // not persistent.
        check->Stop(&result, 0);
        if (persistent)
            EXPECT_EQ(
                (std::vector<std::string>{"notice " + std::to_string(proptest::kCount) + " 1", "update", "stop 0"}),
                calls);
        else
            EXPECT_EQ(std::vector<std::string>{"stop 0"}, calls);
        check->Release();
    }
}

} // namespace

namespace {

// A definition driven by kSpeed: each change sets the multiplier it was told to.
struct DrivenDescription : TestDescription {
    int applied = 0;
    float nextMultiplier = 0.5f;
    bool ApplyDrivingChange(std::uint32_t property, const PropertyValue&, bool& intensityChanged) override
    {
        intensityChanged = false;
        if (property != proptest::kSpeed) return false;
        ++applied;
        intensity = nextMultiplier;
        intensityChanged = true;
        return true;
    }
};

// Counts the two callbacks separately, so a test can tell a change that reached the kind from one
// that also altered the definition.
class NoticeInstance final : public ScriptNodeInstance {
public:
    using ScriptNodeInstance::ScriptNodeInstance;
    void OnWatchedPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override
    {
        ++handled;
        // Calls OnPropertyChanged from inside its own handling with the same arguments, which
        // would go on without end if the base class did not cut it off.
        if (reenter) OnPropertyChanged(owner, oldValue, newValue);
    }
    void OnDefinitionChanged() override { ++redefined; }
    int handled = 0;
    int redefined = 0;
    bool reenter = false;
};

TEST_F(EntityKinds, aDrivingChangeReachesTheDefinitionBeforeTheKindAndRescalesTheIntensity)
{
    DrivenDescription description;
    description.parentIntensity = true;
    ScriptNodeContext context;
    context.definition = &description;
    auto* instance = new NoticeInstance(run, context);
    instance->SetParentIntensity(0.8f);
    // The same value is passed as old and new below, so the handling does not depend on the two
    // being different.
    PropertyValue speed(proptest::kSpeed);
    ASSERT_TRUE(speed.SetFloat(2.0f));

    instance->OnPropertyChanged(entity, speed, speed);
    EXPECT_EQ(1, description.applied);
    EXPECT_EQ(1, instance->redefined);
    EXPECT_EQ(1, instance->handled);
    EXPECT_FLOAT_EQ(0.4f, instance->GetRunContext()->GetIntensity()) << "the parent's 0.8 times the new 0.5";
    EXPECT_FLOAT_EQ(1.0f, run->GetIntensity()) << "the run context is copied, not changed";

    // Another entity's property only reaches the kind; a property that drives nothing is
    // applied nowhere.
    int otherEntity = 0;
    instance->OnPropertyChanged(&otherEntity, speed, speed);
    PropertyValue count(proptest::kCount);
    instance->OnPropertyChanged(entity, count, count);
    EXPECT_EQ(1, description.applied);
    // The first change, the other entity's and the count change each reach the kind, which makes
    // 3. The definition accepted the first one alone.
    EXPECT_EQ(3, instance->handled);

    // Without the parent's intensity the base is 1.
    description.parentIntensity = false;
    // The parent's 0.8 is still set on the instance, so counting it in would give 0.2. The
    // expected 0.25 is 1 times the new multiplier.
    description.nextMultiplier = 0.25f;
    instance->OnPropertyChanged(entity, speed, speed);
    EXPECT_FLOAT_EQ(0.25f, instance->GetRunContext()->GetIntensity());
    instance->Release();
}

TEST_F(EntityKinds, aPropertyThatReentersItsHandlingIsCutAtTheThirdLevel)
{
    DrivenDescription description;
    ScriptNodeContext context;
    context.definition = &description;
    auto* instance = new NoticeInstance(run, context);
    instance->reenter = true;
    PropertyValue speed(proptest::kSpeed);
    ASSERT_TRUE(speed.SetFloat(2.0f));
    // The first call applies the change and enters the kind, which calls again. The second level
    // does the same. The third returns before either step, so both counters stop at 2.
    instance->OnPropertyChanged(entity, speed, speed);
    EXPECT_EQ(2, instance->handled);
    EXPECT_EQ(2, description.applied);
    // The marks are gone afterwards: the next change is handled again.
    instance->reenter = false;
    // A mark left over from the nested calls would block this change and keep handled at 2.
    instance->OnPropertyChanged(entity, speed, speed);
    EXPECT_EQ(3, instance->handled);
    instance->Release();
}

} // namespace
