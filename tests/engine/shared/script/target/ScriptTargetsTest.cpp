/*
 * Checks script targets, which append entity ids to an output buffer, against a world kept in maps
 * rather than a running game. Most tests take the same path: fill the fake world, build a target
 * or a ScriptTargetNode with fixed-id children on its ports, evaluate it for the owner named in
 * the run, then compare the ids in order. The fixture installs the global property table before a
 * test body and resets it afterwards. The error and copy tests work without a world, while the
 * tests near the end go through graph ports and chains of running node instances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "engine/shared/script/target/CombiningScriptTargets.h"
#include "engine/shared/script/target/ScriptEntityFilters.h"
#include "engine/shared/script/target/ScriptTargetBridge.h"
#include "engine/shared/script/target/SimpleScriptTargets.h"

// A world of entities with positions and properties held in maps.
class ScriptTargetsFakeWorld final : public ScriptTargetWorld {
public:
    // An id counts as loaded when it has an entry here, even if the Position is a default one.
    // That lets a test tell an absent entity from one that exists but has no valid place.
    std::map<InstanceID, Position> entities;
    std::map<std::pair<InstanceID, PropertyID>, PropertyValue> properties;
    // GetLinks hands out this whole list whichever entity is asked about, so a test puts links
    // towards the owner and away from it side by side.
    std::vector<Link> links;
    std::map<InstanceID, std::vector<InstanceID>> groups;
    InstanceID player = kInvalidEntityInstanceID;
    // Returned by GetMonitorEntities after the held ids have been appended, so a test can pair a
    // full buffer with an answer other than S_OK.
    HRESULT monitorAnswer = S_OK;
    std::vector<InstanceID> monitorHeld;

    // Region, block and cell are the same for each entity, so a distance comes down to the
    // difference in x and y: the owner at (10, 10) and an entity at (20, 10) are 10 apart. Adding
    // an id again replaces its position.
    void Add(InstanceID id, float x = 10.0f, float y = 10.0f)
    {
        Position p;
        p.region = 1;
        p.blockX = 10;
        p.blockY = 10;
        p.cell = 1;
        p.frame.origin = Vec3(x, y, 0.0f);
        entities[id] = p;
    }
    bool HasEntity(InstanceID id) override { return entities.count(id) != 0; }
    bool GetProperty(InstanceID id, PropertyID property, PropertyValue& out) override
    {
        auto it = properties.find({id, property});
        if (it == properties.end()) return false;
        out = it->second;
        return true;
    }
    // Succeeds for any loaded id, including one stored with a default Position. Whether the
    // position is usable is for the target to decide.
    bool GetPosition(InstanceID id, Position& out) override
    {
        auto it = entities.find(id);
        if (it == entities.end()) return false;
        out = it->second;
        return true;
    }
    InstanceID GetLocalPlayer() override { return player; }
    void GetLinks(InstanceID, std::vector<Link>& out) override { out = links; }
    InstanceID GetDescriptionInstanceID(InstanceID) override { return kInvalidEntityInstanceID; }
    // False with out untouched means the id is no group at all, while a known group with no
    // members answers true. The link target needs that difference to choose between members and a
    // plain entity.
    bool ExpandGroup(InstanceID group, Buffer<InstanceID>& out) override
    {
        auto it = groups.find(group);
        if (it == groups.end()) return false;
        for (InstanceID id : it->second)
            out.Add(id);
        return true;
    }
    HRESULT GetMonitorEntities(InstanceID, std::uint32_t, Buffer<InstanceID>& out) override
    {
        for (InstanceID id : monitorHeld)
            out.Add(id);
        return monitorAnswer;
    }
};

// A target that returns fixed ids.
class FixedTarget final : public ScriptTarget {
public:
    // Ids are kept as given, duplicates included, so a test can feed the same id twice and see
    // whether the target under test reduces it to one.
    explicit FixedTarget(std::vector<InstanceID> ids) : m_ids(std::move(ids)) {}
    // Borrows the class description of ThisScriptTarget, so the double needs none of its own. Code
    // that reads the description sees that class, while GetTypeId answers 99.
    static ReflectedClass* GetDescription() { return ThisScriptTarget::GetDescription(); }
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return 99; }
    HRESULT Evaluate(const ScriptTargetRun&, const TargetEvalContext&, Buffer<InstanceID>& out) const override
    {
        ++evaluations;
        for (InstanceID id : m_ids)
            out.Add(id);
        return S_OK;
    }
    // Mutable because Evaluate is const. The count lets a test tell a child that was not evaluated
    // from one whose ids were dropped afterwards.
    mutable int evaluations = 0;

private:
    std::vector<InstanceID> m_ids;
};

namespace {

// Ports take nodes rather than bare targets, hence the wrapping. The shared pointer lets a test
// keep hold of a child after giving it to a port.
std::shared_ptr<ScriptTargetNode> Fixed(std::vector<InstanceID> ids)
{
    return std::make_shared<ScriptTargetNode>(std::make_unique<FixedTarget>(std::move(ids)));
}

// Turns the buffer into a vector so that one comparison checks the ids, their number and their
// order.
std::vector<InstanceID> Ids(const Buffer<InstanceID>& b)
{
    return std::vector<InstanceID>(b.begin(), b.end());
}

// Meant for ids that SetUp defines as Int, such as kLevel and the group match property. The value
// is bound to its property first and gets its number second.
PropertyValue TargetIntValue(PropertyID id, std::int32_t v)
{
    PropertyValue value;
    value.InitForProperty(id);
    value.SetInt(v);
    return value;
}

} // namespace

// googletest builds a new fixture object for each test, so world and run start fresh every time.
// The property table is global and does not, which is why SetUp and TearDown handle it.
class ScriptTargetsTest : public ::testing::Test {
protected:
    static constexpr InstanceID kSelf = 0x100;
    // The types come from SetUp: kIds is an Array, kId an InstanceID and kLevel an Int. A test
    // that stores another kind of value under one of them would contradict its definition.
    static constexpr PropertyID kIds = 5001;
    static constexpr PropertyID kId = 5002;
    static constexpr PropertyID kLevel = 5003;
    // The table is shared by the whole process, so leaving it installed would carry these
    // definitions over into later tests.
    void TearDown() override { MasterProperty::ResetGlobal(); }
    ScriptTargetsFakeWorld world;
    ScriptTargetRun run;
    void SetUp() override
    {
        // The table is used through Get() after the local reference has been released, so the
        // installed one has to keep it alive. Install must come before the AddDefinition calls
        // below, because they reach the table through Get().
        MasterProperty* table = proptest::BuildMasterTable();
        MasterProperty::Install(table);
        table->Release();
        // Besides the tests' own three properties, two that belong to the targets are defined: the
        // group match property, for which the link test stores values, and the item count, to
        // which a filter on an array binds its reference value.
        MasterProperty::Get()->AddDefinition(
            proptest::MakeDefinition(LinkScriptTarget::kGroupMatchProperty, PropertyType::Int));
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kIds, PropertyType::Array));
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kId, PropertyType::InstanceID));
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kLevel, PropertyType::Int));
        MasterProperty::Get()->AddDefinition(
            proptest::MakeDefinition(PropertyValueScriptTarget::kItemCountProperty, PropertyType::Int));
        // The owner has to be loaded, since several targets answer E_UNEXPECTED when run.self is
        // not in the world.
        world.Add(kSelf);
        // run points at the world member, so both live exactly as long as the fixture object.
        run.self = kSelf;
        run.world = &world;
    }
    // The context carries the node because a target with ports finds its children through it.
    // Targets without ports are evaluated directly in the tests, with an empty context.
    template <class T> HRESULT Eval(ScriptTargetNode& node, Buffer<InstanceID>& out)
    {
        TargetEvalContext context;
        context.node = &node;
        return node.GetTarget()->Evaluate(run, context, out);
    }
};

TEST_F(ScriptTargetsTest, SimpleTargetsPickTheirObjects)
{
    Buffer<InstanceID> out;
    ThePlayerScriptTarget player;
    TargetEvalContext none;
    EXPECT_EQ(player.Evaluate(run, none, out), S_OK);
    ThisScriptTarget self;
    EXPECT_EQ(self.Evaluate(run, none, out), S_OK);
    // No local player known: the invalid id is appended all the same.
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{kInvalidEntityInstanceID, kSelf}));

    // Three outcomes follow. Without a source the target fails; with a source that answers the
    // invalid id it succeeds and appends nothing, unlike the player target above; with 0x55 it
    // appends that id.
    InitiatorScriptTarget initiator;
    EXPECT_EQ(initiator.Evaluate(run, none, out), E_FAIL);
    struct Source final : ScriptInitiatorSource {
        InstanceID id = kInvalidEntityInstanceID;
        InstanceID GetInitiator() override { return id; }
    } source;
    TargetEvalContext withSource;
    withSource.initiator = &source;
    out.Clear();
    EXPECT_EQ(initiator.Evaluate(run, withSource, out), S_OK);
    EXPECT_EQ(out.Count(), 0u);
    source.id = 0x55;
    initiator.Evaluate(run, withSource, out);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{0x55}));

    RefString text;
    player.GetDisplayText(text);
    EXPECT_STREQ(text.CStr(), "ThePlayer (client-only)");
    initiator.GetDisplayText(text);
    EXPECT_STREQ(text.CStr(), "[Initiator]");
    // Without the type name table the base text is the class name.
    self.GetDisplayText(text);
    EXPECT_STREQ(text.CStr(), "ThisScriptTarget");
}

TEST_F(ScriptTargetsTest, OwnerOutOfTheWorldGivesUnexpected)
{
    // 0x999 is never added to the world. The 7 placed in out beforehand shows that a failing
    // target neither appends anything nor clears what was there.
    run.self = 0x999;
    Buffer<InstanceID> out;
    out.Add(7);
    TargetEvalContext none;
    EXPECT_EQ(LinkScriptTarget().Evaluate(run, none, out), E_UNEXPECTED);
    EXPECT_EQ(PropertyScriptTarget().Evaluate(run, none, out), E_UNEXPECTED);
    EXPECT_EQ(MonitorScriptTarget().Evaluate(run, none, out), E_UNEXPECTED);
    ScriptTargetNode node(std::make_unique<RandomScriptTarget>());
    // The candidate port is needed to make the case clear: a random target without ports fails
    // with E_FAIL, so E_UNEXPECTED here comes from the missing owner.
    node.AddPort(kScriptTargetCandidatePort, Fixed({1}));
    EXPECT_EQ(Eval<RandomScriptTarget>(node, out), E_UNEXPECTED);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{7}));
}

TEST_F(ScriptTargetsTest, LinksMatchTheirNameWithoutCaseAndFilterGroups)
{
    world.Add(0x200);
    world.Add(0x301);
    world.Add(0x302);
    // The third link has 0x300 in first place and the owner in second, the reverse of the others,
    // and 0x300 is still the object followed. A link therefore counts from either end. As 0x300 is
    // a group, its members are taken in its place.
    world.links.push_back({RefString("Door"), kSelf, 0x200});
    world.links.push_back({RefString("other"), kSelf, 0x201});
    world.links.push_back({RefString("DOOR"), 0x300, kSelf});
    world.links.push_back({RefString("door"), kSelf, 0x400});
    world.groups[0x300] = {0x301, 0x302, 0x303};
    // The owner's value 4 is what group members are held against: 0x301 also has 4 and stays,
    // 0x302 has 5 and goes. 0x200 has no such value and is kept, being reached directly and not
    // through a group.
    world.properties[{kSelf, LinkScriptTarget::kGroupMatchProperty}] =
        TargetIntValue(LinkScriptTarget::kGroupMatchProperty, 4);
    world.properties[{0x301, LinkScriptTarget::kGroupMatchProperty}] =
        TargetIntValue(LinkScriptTarget::kGroupMatchProperty, 4);
    world.properties[{0x302, LinkScriptTarget::kGroupMatchProperty}] =
        TargetIntValue(LinkScriptTarget::kGroupMatchProperty, 5);
    LinkScriptTarget link;
    link.name = RefString("door");
    Buffer<InstanceID> out;
    EXPECT_EQ(link.Evaluate(run, TargetEvalContext(), out), S_OK);
    // 0x302 differs in the group property; 0x303 is not loaded and passes; 0x400 is neither a
    // group nor an entity.
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{0x200, 0x301, 0x303}));
    RefString text;
    LinkScriptTarget().GetDisplayText(text);
    EXPECT_STREQ(text.CStr(), "Link: [Invalid]");
}

TEST_F(ScriptTargetsTest, MonitorsAnswerTheirContentsOrFail)
{
    MonitorScriptTarget monitor;
    monitor.monitorName = 3;
    // The invalid id in the middle is skipped without ending the loop, so 0x11 after it still
    // arrives.
    world.monitorHeld = {0x10, kInvalidEntityInstanceID, 0x11};
    Buffer<InstanceID> out;
    EXPECT_EQ(monitor.Evaluate(run, TargetEvalContext(), out), S_OK);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{0x10, 0x11}));
    // S_FALSE counts as success for the SUCCEEDED macro, yet the target has to turn it into
    // E_FAIL, so a check with that macro alone would not do.
    world.monitorAnswer = S_FALSE;
    EXPECT_EQ(monitor.Evaluate(run, TargetEvalContext(), out), E_FAIL);
    RefString text;
    MonitorScriptTarget().GetDisplayText(text);
    EXPECT_STREQ(text.CStr(), "[Please specify a monitor name.");
}

TEST_F(ScriptTargetsTest, ParameterTargetIsServedByTheNearestMatchingScriptlet)
{
    // Stands in for a chain of running nodes: each caller leads to its parent, and those marked as
    // scriptlets offer named ports.
    struct Caller final : ScriptTargetCaller {
        Caller* parent = nullptr;
        bool scriptlet = false;
        std::uint32_t id = 0;
        std::vector<ScriptTargetPort> ports;
        ScriptTargetCaller* GetParent() override { return parent; }
        // The id is written even when the answer is false, so the return value has to be looked at
        // first.
        bool GetScriptlet(std::uint32_t& out) override
        {
            out = id;
            return scriptlet;
        }
        // The pointers lead into ports, so that vector must not grow while the list is in use.
        std::vector<const ScriptTargetPort*> GetParameterPorts() override
        {
            std::vector<const ScriptTargetPort*> list;
            for (const ScriptTargetPort& p : ports)
                list.push_back(&p);
            return list;
        }
    };
    Caller outer;
    outer.scriptlet = true;
    outer.id = 77;
    outer.ports.push_back({25, 0, RefString("Victims"), Fixed({1, 2})});
    Caller inner;
    // Both scriptlets have id 77 and a port named victims in some spelling, so the id alone cannot
    // settle which one answers; the distance from the leaf has to.
    inner.parent = &outer;
    inner.scriptlet = true;
    inner.id = 77;
    inner.ports.push_back({25, 0, RefString("other"), Fixed({9})});
    inner.ports.push_back({25, 0, RefString("VICTIMS"), Fixed({3, 3, 4})});
    Caller leaf;
    leaf.parent = &inner;

    ParameterScriptTarget parameter;
    parameter.parameterName = RefString("victims");
    parameter.descriptionId = 77;
    TargetEvalContext context;
    // The walk starts at leaf, which is no scriptlet and is passed over. inner matches 77; its
    // port "other" is ignored and "VICTIMS" matches "victims" without regard to case. Its {3, 3,
    // 4} becomes {3, 4}, and the {1, 2} of outer is not used.
    context.caller = &leaf;
    Buffer<InstanceID> out;
    EXPECT_EQ(parameter.Evaluate(run, context, out), S_OK);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{3, 4}));
    // No caller in the chain has id 78. That is reported as S_FALSE with nothing appended, not as
    // a failure.
    parameter.descriptionId = 78;
    out.Clear();
    EXPECT_EQ(parameter.Evaluate(run, context, out), S_FALSE);
    EXPECT_EQ(out.Count(), 0u);
}

TEST_F(ScriptTargetsTest, TwoPortsGiveAnObjectOnceAndEarlierEntriesStay)
{
    ScriptTargetNode node(std::make_unique<RandomScriptTarget>());
    // The cap of 5 leaves room for the entry already in out and the three distinct candidates, so
    // chance plays no part and the whole result can be compared.
    static_cast<RandomScriptTarget*>(node.GetTarget())->cap = 5;
    node.AddPort(kScriptTargetCandidatePort, Fixed({1, 2}));
    node.AddPort(kScriptTargetCandidatePort, Fixed({2, 3}));
    Buffer<InstanceID> out;
    // 99 mod 23 is 7, which would place it after 3 if it were sorted with the candidates. It stays
    // first because entries already in out keep their place.
    out.Add(99);
    EXPECT_EQ(Eval<RandomScriptTarget>(node, out), S_OK);
    // Set order: buckets of (low + high) mod 23 ascending.
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{99, 1, 2, 3}));
}

TEST_F(ScriptTargetsTest, RandomCapCountsEarlierEntries)
{
    ScriptTargetNode node(std::make_unique<RandomScriptTarget>());
    auto* random = static_cast<RandomScriptTarget*>(node.GetTarget());
    node.AddPort(kScriptTargetCandidatePort, Fixed({1, 2, 3}));
    Buffer<InstanceID> out;
    EXPECT_EQ(Eval<RandomScriptTarget>(node, out), S_OK);
    ASSERT_EQ(out.Count(), 1u);
    // The pick is random, so the test checks its range and not its value. One id out of three also
    // shows that the default cap is 1.
    EXPECT_TRUE(out[0] >= 1 && out[0] <= 3);
    random->cap = 2;
    out.Clear();
    // With a cap of 2, the two entries already present use it up and none of the three candidates
    // is added. The cap limits the size of the whole buffer, not the number of ids this target
    // contributes.
    out.Add(50);
    out.Add(51);
    Eval<RandomScriptTarget>(node, out);
    EXPECT_EQ(out.Count(), 2u);
    RefString text;
    // The unlimited cap has no wording of its own in the text and appears as -1.
    random->cap = ScriptTarget::kNoCap;
    random->GetDisplayText(text);
    EXPECT_STREQ(text.CStr(), "Random (Cap: -1 objects)");

    // A node without any port fails, rather than succeeding with no ids.
    ScriptTargetNode empty(std::make_unique<RandomScriptTarget>());
    EXPECT_EQ(Eval<RandomScriptTarget>(empty, out), E_FAIL);
}

TEST_F(ScriptTargetsTest, SequenceFollowsOrderAndStopsAtCap)
{
    ScriptTargetNode node(std::make_unique<SequenceScriptTarget>());
    auto second = Fixed({5, 6, 7});
    auto first = Fixed({6, 8, 9});
    auto third = Fixed({10});
    // The ports are added as 2, 1, 3 so that following insertion order would give a different
    // result. By order the children are {6, 8, 9}, {5, 6, 7} and {10}; the second 6 is dropped,
    // which leaves 6, 8, 9, 5, 7, 10.
    node.AddPort(SequenceScriptTarget::kPortType, second).order = 2;
    node.AddPort(SequenceScriptTarget::kPortType, first).order = 1;
    node.AddPort(SequenceScriptTarget::kPortType, third).order = 3;
    Buffer<InstanceID> out;
    EXPECT_EQ(Eval<SequenceScriptTarget>(node, out), S_OK);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{6, 8, 9, 5, 7, 10}));
    static_cast<SequenceScriptTarget*>(node.GetTarget())->cap = 2;
    out.Clear();
    // The evaluation above raised this counter, so it is reset first. With a cap of 2 the first
    // child alone fills the result, and a count still at 0 proves that the second child was not
    // evaluated at all.
    static_cast<FixedTarget*>(second->GetTarget())->evaluations = 0;
    Eval<SequenceScriptTarget>(node, out);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{6, 8}));
    EXPECT_EQ(static_cast<FixedTarget*>(second->GetTarget())->evaluations, 0);
}

TEST_F(ScriptTargetsTest, CombinationOperators)
{
    struct Case {
        std::uint32_t op;
        std::vector<InstanceID> expected;
        const char* text;
    };
    // The left side is {1, 2} and the right side {2, 3}, sharing just the 2. Operators 1 and 4
    // both leave {1} for this input. Operator 0 is not reported through the result code: it
    // answers S_OK with no ids and shows itself in the display text.
    const Case cases[] = {{1, {1}, "Difference"},
                          {2, {1, 2, 3}, "Union"},
                          {3, {2}, "Intersect"},
                          {4, {1}, "Subtract"},
                          {0, {}, "[INVALID OPERATOR]"}};
    for (const Case& c : cases) {
        ScriptTargetNode node(std::make_unique<CombinationScriptTarget>());
        auto* combination = static_cast<CombinationScriptTarget*>(node.GetTarget());
        combination->op = c.op;
        node.AddPort(CombinationScriptTarget::kLeftPort, Fixed({1, 2}));
        node.AddPort(CombinationScriptTarget::kRightPort, Fixed({2, 3}));
        Buffer<InstanceID> out;
        EXPECT_EQ(Eval<CombinationScriptTarget>(node, out), S_OK);
        EXPECT_EQ(Ids(out), c.expected) << c.op;
        RefString text;
        combination->GetDisplayText(text);
        EXPECT_STREQ(text.CStr(), c.text);
    }
    // A missing side is not treated as an empty set. The operator is left at its default, Union as
    // the error test below shows, so an empty right side would have given {1}; the evaluation
    // fails instead.
    ScriptTargetNode leftOnly(std::make_unique<CombinationScriptTarget>());
    leftOnly.AddPort(CombinationScriptTarget::kLeftPort, Fixed({1}));
    Buffer<InstanceID> out;
    EXPECT_EQ(Eval<CombinationScriptTarget>(leftOnly, out), E_FAIL);
}

TEST_F(ScriptTargetsTest, DistanceFitKeepsTheRangeAndRanks)
{
    world.Add(1, 20.0f, 10.0f);  // 10.0 away
    world.Add(2, 20.01f, 10.0f); // 10.01 away
    world.Add(3, 12.0f, 10.0f);  // 2.0 away
    world.Add(4, 11.0f, 10.0f);  // 1.0 away
    Position nowhere;
    world.entities[5] = nowhere; // no valid position
    ScriptTargetNode node(std::make_unique<DistanceFitScriptTarget>());
    auto* fit = static_cast<DistanceFitScriptTarget*>(node.GetTarget());
    // The owner stands at (10, 10) and the default maximum is 10. Entity 1 at exactly 10.0 is kept
    // and 2 at 10.01 is dropped, so the bound is inclusive. 5 has no valid position and 6 is not
    // loaded; both are left out. The rest come nearest first: 4, 3, 1.
    node.AddPort(kScriptTargetCandidatePort, Fixed({1, 2, 3, 4, 5, 6}));
    Buffer<InstanceID> out;
    EXPECT_EQ(Eval<DistanceFitScriptTarget>(node, out), S_OK);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{4, 3, 1}));
    // The lower bound is inclusive too: 3 at exactly 2.0 stays, 4 at 1.0 goes.
    fit->minRange = 2.0f;
    out.Clear();
    Eval<DistanceFitScriptTarget>(node, out);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{3, 1}));
    // Negative bounds switch the range off, so 2 at 10.01 is back. Farthest first with a cap of 2
    // gives 2, then 1.
    fit->minRange = -1.0f;
    fit->maxRange = -1.0f;
    fit->cap = 2;
    fit->preferCloser = false;
    out.Clear();
    // Unlike the random target, this one does not protect earlier entries: 4 is ranked along with
    // the candidates and, being the nearest at 1.0, is cut off.
    out.Add(4);
    Eval<DistanceFitScriptTarget>(node, out);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{2, 1}));

    RefString text;
    DistanceFitScriptTarget().GetDisplayText(text);
    EXPECT_STREQ(text.CStr(), "Return within distance 10.00 prefering closer objects.");
    // The owner is still loaded but has no valid place to measure from, which makes the whole
    // evaluation fail.
    world.entities[kSelf] = nowhere;
    EXPECT_EQ(Eval<DistanceFitScriptTarget>(node, out), E_FAIL);
}

TEST_F(ScriptTargetsTest, DistanceFitRanksANanDistanceLast)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    world.Add(1, 12.0f, 10.0f);
    world.Add(2, nan, 10.0f);
    world.Add(3, 11.0f, 10.0f);
    ScriptTargetNode node(std::make_unique<DistanceFitScriptTarget>());
    auto* fit = static_cast<DistanceFitScriptTarget*>(node.GetTarget());
    // Both bounds are off so that the NaN distance reaches the ranking. Comparisons with NaN are
    // false either way, so a plain less-than would give the sort no consistent order; the target
    // has to place such an entity last explicitly. Distances 1 and 2 put 3 before 1, then comes 2.
    fit->minRange = -1.0f;
    fit->maxRange = -1.0f;
    node.AddPort(kScriptTargetCandidatePort, Fixed({2, 1, 3}));
    Buffer<InstanceID> out;
    Eval<DistanceFitScriptTarget>(node, out);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{3, 1, 2}));
    // With a bound a NaN distance is outside it.
    fit->maxRange = 100.0f;
    out.Clear();
    Eval<DistanceFitScriptTarget>(node, out);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{3, 1}));
}

TEST(ScriptTargetErrorsTest, APortWithoutChildIsReported)
{
    ScriptTargetNode node(std::make_unique<CombinationScriptTarget>());
    node.AddPort(CombinationScriptTarget::kLeftPort, Fixed({1}));
    // AddPort without a node leaves the port with no child, which is the state to be reported.
    node.AddPort(CombinationScriptTarget::kRightPort);
    Buffer<RefString> out;
    // The report is a heading with the path, made of the name passed in and the target's display
    // text, followed by a line for the port at fault. The left port has a child and adds nothing.
    EXPECT_TRUE(ReportTargetErrors(node, RefString("Root"), out));
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_STREQ(out[0].CStr(), "  ...Script Error(s) From: Root > Union");
    EXPECT_STREQ(out[1].CStr(), "   ...port [Port 16] contains no targets!");

    ScriptTargetNode clean(std::make_unique<ThisScriptTarget>());
    Buffer<RefString> none;
    EXPECT_FALSE(ReportTargetErrors(clean, RefString("Root"), none));
    EXPECT_EQ(none.Count(), 0u);
}

namespace {

// A port that checks its order: past 5 it adds a text, as a port with a bad field would.
class OrderCheckedPort final : public ScriptPort {
public:
    OrderCheckedPort() : ScriptPort(6) {}
    bool HasSequenceNumber() const override { return true; }
    std::uint32_t GetSequenceNumber() const override { return m_order; }
    void SetSequenceNumber(std::uint32_t order) override { m_order = order; }
    // True means that an error was added, not that the port is valid. An order of 5 still passes
    // and 6 is the first to be reported.
    bool Validate(Buffer<RefString>& errors) const override
    {
        if (m_order <= 5) return false;
        errors.Add(RefString::FromFormat("order %u is out of range", m_order));
        return true;
    }

private:
    std::uint32_t m_order = 0;
};

// A target whose ports are order-checked ports.
class OrderCheckedTarget final : public ScriptTarget {
public:
    // Description and type id are those of ThisScriptTarget, so the node can show a name without a
    // class of its own. What matters in this double is CreatePort, which answers with an
    // order-checked port whatever type is asked for.
    const ReflectedClass* GetClassDescription() const override { return ThisScriptTarget::GetDescription(); }
    std::uint32_t GetTypeId() const override { return ThisScriptTarget::kTypeId; }
    HRESULT Evaluate(const ScriptTargetRun&, const TargetEvalContext&, Buffer<InstanceID>&) const override
    {
        return S_OK;
    }
    ScriptPort* CreatePort(std::uint32_t) const override { return new OrderCheckedPort(); }
};

} // namespace

TEST(ScriptTargetErrorsTest, EachPortAddsItsOwnErrorsWithTheOrderItWasStoredWith)
{
    ScriptTargetNode node(std::make_unique<OrderCheckedTarget>());
    // The order is written to the stored entry after AddPort has returned. The message naming 9
    // shows that this number is passed to the port before Validate runs; a new port holds 0 and
    // would pass the check. The entry with order 2 adds no text.
    node.AddPort(6, Fixed({1})).order = 2;
    node.AddPort(6, Fixed({2})).order = 9;
    RefString name;
    // The display text is read from the target rather than spelled out, so the expected heading
    // follows whatever name the target gives itself.
    node.GetTarget()->GetDisplayText(name);
    Buffer<RefString> out;
    EXPECT_TRUE(ReportTargetErrors(node, RefString("Root"), out));
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(std::string(out[0].CStr()), std::string("  ...Script Error(s) From: Root > ") + name.CStr());
    EXPECT_STREQ(out[1].CStr(), "order 9 is out of range");

    // A port whose check passes and which leads to a target reports nothing.
    ScriptTargetNode fine(std::make_unique<OrderCheckedTarget>());
    fine.AddPort(6, Fixed({1})).order = 3;
    Buffer<RefString> none;
    EXPECT_FALSE(ReportTargetErrors(fine, RefString("Root"), none));
    EXPECT_EQ(none.Count(), 0u);
}

TEST(ScriptTargetCopyTest, CopyMakesSerializedFieldsEqual)
{
    LinkScriptTarget a;
    a.name = RefString("Home");
    LinkScriptTarget b;
    EXPECT_TRUE(a.CopyTo(&b));
    EXPECT_STREQ(b.name.CStr(), "Home");
    DistanceFitScriptTarget d;
    d.cap = 4;
    d.minRange = 1.5f;
    DistanceFitScriptTarget e;
    EXPECT_TRUE(d.CopyTo(&e));
    EXPECT_EQ(e.cap, 4u);
    EXPECT_EQ(e.minRange, 1.5f);
    // Copying between different target classes is refused with false, here from a distance target
    // into a link target.
    EXPECT_FALSE(d.CopyTo(&a));
}

TEST_F(ScriptTargetsTest, PropertyTargetAppendsTheIdsItHolds)
{
    PropertyValue array;
    array.InitForProperty(kIds);
    PropertyValue a = TargetIntValue(kLevel, 3);
    PropertyValue id1;
    id1.InitForProperty(kId);
    id1.SetInstanceID(0x77);
    PropertyValue id2;
    id2.InitForProperty(kId);
    id2.SetInstanceID(0x78);
    // The Int between the two ids shows that elements are picked by type: 3 is skipped and the ids
    // around it come out in array order.
    array.Append(id1);
    array.Append(a);
    array.Append(id2);
    world.properties[{kSelf, kIds}] = array;
    PropertyScriptTarget property;
    property.name = kIds;
    Buffer<InstanceID> out;
    EXPECT_EQ(property.Evaluate(run, TargetEvalContext(), out), S_OK);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{0x77, 0x78}));
    // The owner holds no value under property 4. The target answers E_INVALIDARG instead of
    // succeeding with no ids.
    property.name = 4;
    EXPECT_EQ(property.Evaluate(run, TargetEvalContext(), out), E_INVALIDARG);
}

TEST_F(ScriptTargetsTest, FilterKeepsObjectsWhoseValuePasses)
{
    for (InstanceID id = 1; id <= 4; ++id) {
        world.Add(id);
        world.properties[{id, kLevel}] = TargetIntValue(kLevel, static_cast<std::int32_t>(id));
    }
    struct Case {
        std::uint32_t op;
        std::vector<InstanceID> kept;
    };
    // The levels equal the ids and the reference is 2, so the rows read as: 1 at most, 2 at least,
    // 3 not equal, 4 less, 5 equal, 6 greater. 7 is no known operator and keeps nothing, still
    // with S_OK. Id 9 is not loaded and is dropped even by not equal.
    const Case cases[] = {{1, {1, 2}}, {2, {2, 3, 4}}, {3, {1, 3, 4}}, {4, {1}}, {5, {2}}, {6, {3, 4}}, {7, {}}};
    for (const Case& c : cases) {
        ScriptTargetNode node(std::make_unique<FilterScriptTarget>());
        auto* filter = static_cast<FilterScriptTarget*>(node.GetTarget());
        // The name has to come before the number, because SetPropertyName decides which property
        // the reference value is bound to.
        EXPECT_TRUE(filter->SetPropertyName(kLevel));
        filter->propertyValue.SetInt(2);
        filter->op = c.op;
        node.AddPort(kScriptTargetCandidatePort, Fixed({1, 2, 3, 4, 9}));
        Buffer<InstanceID> out;
        EXPECT_EQ(Eval<FilterScriptTarget>(node, out), S_OK);
        EXPECT_EQ(Ids(out), c.kept) << c.op;
    }
}

TEST_F(ScriptTargetsTest, FilterOnAnArrayComparesItsItemCount)
{
    world.Add(1);
    world.Add(2);
    PropertyValue three;
    three.InitForProperty(kIds);
    PropertyValue two;
    two.InitForProperty(kIds);
    for (int i = 0; i < 3; ++i)
        three.Append(TargetIntValue(kLevel, i));
    for (int i = 0; i < 2; ++i)
        two.Append(TargetIntValue(kLevel, i));
    world.properties[{1, kIds}] = three;
    world.properties[{2, kIds}] = two;
    ScriptTargetNode node(std::make_unique<FilterScriptTarget>());
    auto* filter = static_cast<FilterScriptTarget*>(node.GetTarget());
    filter->SetPropertyName(kIds);
    // An array cannot be compared with a number directly, so the reference value is bound to the
    // item count property, an Int. With 3 as reference, entity 1 with three items passes and
    // entity 2 with two does not.
    EXPECT_EQ(filter->propertyValue.GetPropertyID(), PropertyValueScriptTarget::kItemCountProperty);
    filter->propertyValue.SetInt(3);
    // The same property again leaves the value as it is.
    filter->SetPropertyName(kIds);
    // Starts at 0 so that a failed read or a value reset by the repeated SetPropertyName would not
    // look like the expected 3.
    std::int32_t kept = 0;
    filter->propertyValue.GetInt(kept);
    EXPECT_EQ(kept, 3);
    node.AddPort(kScriptTargetCandidatePort, Fixed({1, 2}));
    Buffer<InstanceID> out;
    Eval<FilterScriptTarget>(node, out);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{1}));
}

TEST_F(ScriptTargetsTest, FitRanksAndCuts)
{
    for (InstanceID id = 1; id <= 4; ++id)
        world.Add(id);
    world.properties[{1, kLevel}] = TargetIntValue(kLevel, 5);
    world.properties[{2, kLevel}] = TargetIntValue(kLevel, 1);
    world.properties[{3, kLevel}] = TargetIntValue(kLevel, 9);
    world.properties[{4, kLevel}] = TargetIntValue(kLevel, 1);
    // The operators rank in four ways: 2 by smallest distance to the reference, 1 by largest
    // distance, 3 by highest value and 4 by lowest value. With op 3 and a cap of 2, the values 9
    // and 5 give entities 3 and 1; with op 4, the two values of 1 give 2 and 4.
    struct Case {
        std::uint32_t op;
        std::uint32_t cap;
        std::vector<InstanceID> expected;
    };
    // Reference value 4: distances 1, 3, 5, 3.
    const Case cases[] = {{2, 1, {1}}, {1, 1, {3}}, {3, 2, {3, 1}}, {4, 2, {2, 4}}, {2, 0xFFFFFFFFu, {1, 2, 3, 4}}};
    // In the last row all candidates fit under the cap and come back in set order. Ranked by
    // distance they would read 1, 2, 4, 3, so the ranking applies when something has to be cut.
    for (const Case& c : cases) {
        ScriptTargetNode node(std::make_unique<FitScriptTarget>());
        auto* fit = static_cast<FitScriptTarget*>(node.GetTarget());
        fit->SetPropertyName(kLevel);
        fit->propertyValue.SetInt(4);
        fit->op = c.op;
        fit->cap = c.cap;
        node.AddPort(kScriptTargetCandidatePort, Fixed({1, 2, 3, 4}));
        Buffer<InstanceID> out;
        EXPECT_EQ(Eval<FitScriptTarget>(node, out), S_OK);
        EXPECT_EQ(Ids(out), c.expected) << c.op;
    }
    // Equal distance: the one first in set order stays; an id out of the world ranks last.
    ScriptTargetNode node(std::make_unique<FitScriptTarget>());
    auto* fit = static_cast<FitScriptTarget*>(node.GetTarget());
    fit->SetPropertyName(kLevel);
    fit->propertyValue.SetInt(4);
    fit->cap = 2;
    node.AddPort(kScriptTargetCandidatePort, Fixed({2, 4}));
    Buffer<InstanceID> out;
    // The earlier entry competes with the candidates, as in the distance target: three ids for a
    // cap of 2, and 0x999, which has no value to measure, is the one removed although it came
    // first.
    out.Add(0x999);
    Eval<FitScriptTarget>(node, out);
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{2, 4}));
    RefString text;
    FitScriptTarget().GetDisplayText(text);
    EXPECT_STREQ(text.CStr(), "Fit [Please specify a property name]");
}

TEST(ScriptEntityFilterTest, theListFilterExcludesBeforeItIncludes)
{
    WorldEntity entity;
    entity.instanceID = 0x0300000000000005ull;
    ScriptEntityListFilter filter;
    // With match895 off and both lists empty, the new entity matches nothing. That gives the
    // included list below a clean effect to show.
    filter.match895 = false;
    EXPECT_FALSE(MatchesEntityFilter(filter, &entity));
    filter.included.Add(entity.instanceID);
    EXPECT_TRUE(MatchesEntityFilter(filter, &entity));
    // From here the entity would match both through the included list and through its creation
    // class. One entry in the excluded list outweighs both.
    entity.creationType = 7;
    filter.excluded.Add(entity.instanceID);
    EXPECT_FALSE(MatchesEntityFilter(filter, &entity));
    filter.excluded.Clear();
    filter.included.Clear();
    // Creation class 1 matches unless the filter skips it.
    EXPECT_TRUE(MatchesEntityFilter(filter, &entity));
    filter.skipCreationClass1 = true;
    EXPECT_FALSE(MatchesEntityFilter(filter, &entity));
    EXPECT_FALSE(MatchesEntityFilter(filter, nullptr));
}

// A tree on a graph node's target port answers for the run the node is in: its entity is the
// tree's "self".
TEST_F(ScriptTargetsTest, aTreeOnAGraphPortEvaluatesForTheRunsEntity)
{
    auto tree = std::make_shared<ScriptTargetNode>(std::make_unique<ThisScriptTarget>());
    ScriptRef<ScriptGraphPort> port;
    port.Adopt(new ScriptGraphPort(kScriptPortTarget));
    // The port's target leads to an entry stored inside the port itself, so the pointer holds as
    // long as the port does.
    port->target = &port->ownEntry;
    // The raw pointer is kept just to set the world. Adopt below hands the object to the entry, so
    // the test does not delete it.
    auto* object = new ScriptTargetTreeObject(tree);
    object->world = &world;
    port->ownEntry.object.Adopt(object);

    ScriptTargetContext context;
    Buffer<InstanceID> out;
    // The world alone is not enough: without a run there is no entity to stand for self, and the
    // evaluation fails.
    EXPECT_EQ(E_FAIL, EvaluateTargetList(context, nullptr, port.Get(), out)) << "no run";
    ScriptRunContext::Create(context.run, kSelf, ScriptRunParams());
    EXPECT_EQ(S_OK, EvaluateTargetList(context, nullptr, port.Get(), out));
    EXPECT_EQ(Ids(out), (std::vector<InstanceID>{kSelf}));

    // A tree without a target answers nothing.
    auto* empty = new ScriptTargetTreeObject(nullptr);
    port->ownEntry.object.Adopt(empty);
    out.Clear();
    EXPECT_EQ(E_FAIL, EvaluateTargetList(context, nullptr, port.Get(), out));
    EXPECT_EQ(0u, out.Count());
}

namespace {

// A node description that takes any number of target ports of type 25; as a Scriptlet node
// it names the scriptlet it runs and makes named ports.
class TargetPortNode final : public ScriptNodeDefinition {
public:
    // A scriptlet id of 0 makes a plain node. The type id, GetScriptletDataId and CreateTargetPort
    // all go by this one number, so their answers agree.
    explicit TargetPortNode(std::uint32_t scriptlet = 0) : m_scriptlet(scriptlet)
    {
        ScriptPortSlot slot;
        slot.kind = ScriptPortSlot::kTarget;
        slot.type = kScriptPortTarget;
        m_slots.Add(slot);
    }
    std::uint32_t GetTypeId() const override { return m_scriptlet != 0 ? 19 : 40; }
    const ReflectedClass* GetClassDescription() const override { return nullptr; }
    // The pointer leads into this object, so a description has to outlive the graph nodes built on
    // it.
    const Buffer<ScriptPortSlot>* GetPortSlots() const override { return &m_slots; }
    bool GetScriptletDataId(std::uint32_t& out) const override
    {
        out = m_scriptlet;
        return m_scriptlet != 0;
    }
    // A plain node answers false with a null port, and AddTargetTreePort still gives the leaf
    // below a usable port. A Scriptlet node has to make ScriptletScriptPort objects, because the
    // parameter name is stored on them.
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override
    {
        out = m_scriptlet != 0 ? new ScriptletScriptPort(type) : nullptr;
        return m_scriptlet != 0;
    }

private:
    std::uint32_t m_scriptlet;
    Buffer<ScriptPortSlot> m_slots;
};

// One node of a chain of running instances, from the root down: a Scriptlet node (its
// scriptlet's id, 0 for a plain node) with its named parameter ports.
struct ChainLevel {
    std::uint32_t scriptlet = 0;
    std::vector<std::pair<const char*, std::vector<InstanceID>>> parameters;
};

} // namespace

// The targets that ask the running node for more than its run's entity, evaluated from a
// graph port of a running node: the initiator comes from the run's parameters (or the source
// the port was given), the parameter target walks the node's parents to the scriptlet.
TEST_F(ScriptTargetsTest, TargetsOnAGraphPortReachTheRunsInitiatorAndTheNodesParents)
{
    // The two ids differ so that the result tells which source answered: the run's parameters or
    // the source given to the port.
    constexpr InstanceID kStarter = 0x200;
    constexpr InstanceID kGiven = 0x300;
    struct GivenInitiator final : ScriptInitiatorSource {
        InstanceID GetInitiator() override { return kGiven; }
    };
    enum Target { kInitiator, kParameter };
    struct Case {
        const char* name;
        Target target;
        InstanceID runInitiator;
        bool givenSource;
        std::vector<ChainLevel> parents; // root first; the evaluating node runs below the last
        // Needs at least one entry in parents, since the parent is looked up as the instance
        // before the last.
        bool detachFromParent;
        HRESULT expected;
        std::vector<InstanceID> ids;
    };
    // The rows keep two empty results apart. With no scriptlet 77 above the node the answer is
    // S_FALSE; with the scriptlet found but no port of the name it is S_OK. In the row with three
    // levels the walk passes the plain node, stops at the nearer 77 and turns {3, 3, 4} into {3,
    // 4}; the root's {1} is not used.
    const Case cases[] = {
        {"the run's first object", kInitiator, kStarter, false, {}, false, S_OK, {kStarter}},
        {"a run without one", kInitiator, kInvalidEntityInstanceID, false, {}, false, S_OK, {}},
        {"a source given to the port wins", kInitiator, kStarter, true, {}, false, S_OK, {kGiven}},
        {"the scriptlet above", kParameter, kStarter, false, {{77, {{"Victims", {1, 2}}}}}, false, S_OK, {1, 2}},
        {"no parent", kParameter, kStarter, false, {}, false, S_FALSE, {}},
        {"another scriptlet", kParameter, kStarter, false, {{78, {{"victims", {1}}}}}, false, S_FALSE, {}},
        {"no port of the name", kParameter, kStarter, false, {{77, {{"others", {1}}}}}, false, S_OK, {}},
        {"through a plain node, the nearer scriptlet",
         kParameter,
         kStarter,
         false,
         {{77, {{"victims", {1}}}}, {77, {{"other", {9}}, {"VICTIMS", {3, 3, 4}}}}, {0, {}}},
         false,
         S_OK,
         {3, 4}},
        {"a node that left its parent", kParameter, kStarter, false, {{77, {{"victims", {1}}}}}, true, S_FALSE, {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRunParams params;
        // The initiator of a run travels in params.target, and the initiator target reports it
        // when the port has no source of its own.
        params.target = c.runInitiator;
        ScriptRunContext::Holder runContext;
        ScriptRunContext::Create(runContext, kSelf, params);

        // The chain of running instances, each the child of the one before.
        std::vector<std::unique_ptr<TargetPortNode>> descriptions;
        // The order of these vectors matters. Locals are destroyed in reverse, so instances go
        // before the graph nodes they point to, and those go before the descriptions they were
        // built on.
        std::vector<ScriptRef<ScriptGraphNode>> graphs;
        std::vector<ScriptRef<ScriptNodeInstance>> instances;
        // The returned reference survives later calls: when graphs grows, the vector moves the
        // references it holds and not the nodes behind them.
        auto start = [&](std::uint32_t scriptlet) -> ScriptGraphNode& {
            descriptions.push_back(std::make_unique<TargetPortNode>(scriptlet));
            ScriptRef<ScriptGraphNode> graph;
            graph.Adopt(new ScriptGraphNode(descriptions.back().get()));
            graphs.push_back(graph);
            return *graph;
        };
        // Within this loop the name hides the fixture's run member. A level's ports are added to
        // its graph before this is called. AddChild comes before push_back, so back() is still the
        // parent at that moment.
        auto run = [&](ScriptGraphNode& graph) {
            ScriptRef<ScriptNodeInstance> instance;
            instance.Adopt(new ScriptNodeInstance(runContext, ScriptNodeContext(nullptr, 0, &graph, nullptr)));
            if (!instances.empty()) {
                ASSERT_TRUE(instances.back()->AddChild(instance.Get()));
            }
            instances.push_back(instance);
        };
        for (const ChainLevel& level : c.parents) {
            ScriptGraphNode& graph = start(level.scriptlet);
            for (const auto& [parameter, ids] : level.parameters) {
                ScriptGraphPort* port = AddTargetTreePort(graph, kScriptPortTarget, Fixed(ids));
                ASSERT_NE(nullptr, port);
                // The cast holds because each level in the table that lists parameters has a
                // scriptlet id other than 0, and such a node creates ScriptletScriptPort objects.
                static_cast<ScriptletScriptPort*>(port->GetPort())->parameterName = RefString(parameter);
            }
            run(graph);
        }

        std::unique_ptr<ScriptTarget> target;
        if (c.target == kInitiator) {
            target = std::make_unique<InitiatorScriptTarget>();
        } else {
            auto parameter = std::make_unique<ParameterScriptTarget>();
            parameter->parameterName = RefString("victims");
            parameter->descriptionId = 77;
            target = std::move(parameter);
        }
        ScriptGraphNode& leafGraph = start(0);
        ScriptGraphPort* port =
            AddTargetTreePort(leafGraph, kScriptPortTarget, std::make_shared<ScriptTargetNode>(std::move(target)));
        ASSERT_NE(nullptr, port);
        GivenInitiator given;
        // The world is set on the leaf's tree alone. The trees on the parent levels need none, as
        // FixedTarget ignores the run it is given.
        auto* object = static_cast<ScriptTargetTreeObject*>(port->target->object.Get());
        object->world = &world;
        if (c.givenSource) object->initiator = &given;
        run(leafGraph);
        ScriptNodeInstance* leaf = instances.back().Get();
        if (c.detachFromParent) {
            // The next to last instance is the leaf's parent. Once the leaf is removed the walk
            // has nowhere to go, so scriptlet 77 is not found although it is still running.
            instances[instances.size() - 2]->RemoveChild(leaf, 0);
            EXPECT_EQ(nullptr, leaf->GetParent());
        }

        ScriptTargetContext context;
        context.run = runContext;
        Buffer<InstanceID> out;
        // The leaf instance is passed as the running node; it is where the walk through the
        // parents begins.
        EXPECT_EQ(c.expected, EvaluateTargetList(context, leaf, port, out));
        EXPECT_EQ(Ids(out), c.ids);
    }
}

// A parent that goes first leaves its children without a dangling link.
TEST_F(ScriptTargetsTest, aChildOutlivingItsParentHasNoParent)
{
    ScriptRef<ScriptNodeInstance> child;
    child.Adopt(new ScriptNodeInstance());
    {
        // The inner scope ends the parent's life first, while child is still held outside.
        // GetParent must then answer null and not the address of a destroyed instance.
        ScriptRef<ScriptNodeInstance> parent;
        parent.Adopt(new ScriptNodeInstance());
        ASSERT_TRUE(parent->AddChild(child.Get()));
        EXPECT_EQ(parent.Get(), child->GetParent());
    }
    EXPECT_EQ(nullptr, child->GetParent());
}
