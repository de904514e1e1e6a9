// The path display link: the path list's conversion, the advance events that move points to
// the render object, the path shown at a progress and the request checks, and the render
// object's link type.
#include "game/client/state/entities/PathDisplayLink.h"

#include <gtest/gtest.h>

#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"

namespace {

using namespace proptest;

// SetUp gives each of these ids a definition, and its type has to fit the setter the helpers use,
// such as UInt32 for SetUInt and Array for Append.
constexpr PropertyID kPaths = 0x100055C5;
constexpr PropertyID kEvents = 0x10005AD7;
constexpr PropertyID kPathId = 0x10005610;
constexpr PropertyID kPathKind = 0x100055C4;
constexpr PropertyID kPathValue = 0x10006394;
constexpr PropertyID kPathPoints = 0x10005622;
constexpr PropertyID kAdvanceCount = 0x10005AD8;
constexpr PropertyID kRequestPathId = 0x10005B99;
constexpr PropertyID kRequestProgress = 0x10005D4F;
constexpr PropertyID kRequestMode = 0x10005B98;
// kBag and kPoint only give the array elements a type to live in; the records are recognised by
// the members inside them.
constexpr PropertyID kBag = 0x10009001;
constexpr PropertyID kPoint = 0x10009002;

// Stands in for a render object where only the link type matters, so the drawing calls do nothing.
class RecordingPathTarget final : public PathRenderTarget {
public:
    // Starts as the accepted type and can be changed, so that one class serves for both the
    // accepted and the refused object.
    std::uint32_t linkType = kPathRenderLinkType;
    std::uint32_t GetLinkType() const override { return linkType; }
    void SetPaths(const std::vector<ConvertedPath>&, std::int32_t) override {}
    void SetPathsVisible(bool) override {}
    void AdvancePath(const ConvertedPath&) override {}
    void AdvancePathLabelled(const ConvertedPath&, std::uint32_t, const PropertyCollection&) override {}
    void ShowPath(const ConvertedPath&, std::uint32_t, void*) override {}
};

class PathDisplay : public ::testing::Test {
protected:
    // A member, so it is already in place when SetUp asks for the property table.
    PropertyTestWorld world;

    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        for (PropertyID id : {kPaths, kEvents, kPathPoints})
            table->AddDefinition(MakeDefinition(id, PropertyType::Array));
        for (PropertyID id : {kPathId, kPathKind, kAdvanceCount, kRequestPathId})
            table->AddDefinition(MakeDefinition(id, PropertyType::UInt32));
        for (PropertyID id : {kPathValue, kRequestProgress})
            table->AddDefinition(MakeDefinition(id, PropertyType::Float));
        table->AddDefinition(MakeDefinition(kRequestMode, PropertyType::Enum));
        table->AddDefinition(MakeDefinition(kBag, PropertyType::Struct));
        table->AddDefinition(MakeDefinition(kPoint, PropertyType::Vector3));
    }
    // One test registers the path progress callback, and the callback registry outlives the
    // fixture.
    void TearDown() override { GameCallbackRegistry::ResetForTesting(); }

    static PropertyValue Word(PropertyID id, std::uint32_t word)
    {
        PropertyValue v(id);
        v.SetUInt(word);
        return v;
    }
    static PropertyValue Bag(std::initializer_list<PropertyValue> members)
    {
        PropertyValue bag(kBag);
        // A new value shares its default payload with others, so it needs one of its own before
        // members are written into it.
        bag.MakePayloadUnique();
        for (const PropertyValue& member : members)
            bag.GetWritableSubCollection()->Set(member);
        return bag;
    }
    // The x of each point is its index, so a test can tell which points were taken and not only
    // how many.
    static PropertyValue Points(int n)
    {
        PropertyValue list(kPathPoints);
        for (int i = 0; i < n; ++i) {
            PropertyValue point(kPoint);
            point.SetVector3(Vec3{static_cast<float>(i), 0.0f, 0.0f});
            list.Append(point);
        }
        return list;
    }
    static PropertyValue Path(std::uint32_t id, std::uint32_t kind, int points)
    {
        return Bag({Word(kPathId, id), Word(kPathKind, kind), Points(points)});
    }
    static PropertyValue List(PropertyID id, std::initializer_list<PropertyValue> elements)
    {
        PropertyValue list(id);
        for (const PropertyValue& element : elements)
            list.Append(element);
        return list;
    }
    // Reads the count from the stored records, which shows what the advance left behind. It
    // answers 0 both for an empty path and for a missing record or point list.
    static std::uint32_t PointsLeft(const PropertyValue& paths, std::uint32_t index)
    {
        const PropertyValue* record = PropertyValueNested::GetArrayElement(paths, index);
        PropertyValue points;
        std::uint32_t n = 0;
        if (record != nullptr && record->GetSubCollection()->Get(kPathPoints, points)) points.GetArraySize(n);
        return n;
    }
};

TEST_F(PathDisplay, aPathWithoutKindFailsTheListButTheOthersAreConverted)
{
    // The second record has an id and two points but no kind.
    const PropertyValue paths = List(kPaths, {Path(0x11, 0x22, 3), Bag({Word(kPathId, 0x12), Points(2)})});
    std::vector<ConvertedPath> converted;
    // False means that at least one record was unsound, not that nothing was converted: both paths
    // are in the output, so a caller may still use it.
    EXPECT_FALSE(ConvertPathList(paths, converted));
    ASSERT_EQ(converted.size(), 2u);
    EXPECT_EQ(converted[0].kind, 0x22u);
    EXPECT_EQ(converted[0].points.size(), 3u);
    EXPECT_EQ(converted[1].points.size(), 2u);
    EXPECT_FALSE(ConvertPathList(Word(kPathId, 1), converted)) << "not a list";
}

TEST_F(PathDisplay, onlyAppendedEventsMoveTheirPointsOffThePath)
{
    // Not const, because applying an event takes the points off the stored path as well as
    // reporting them.
    PropertyValue paths = List(kPaths, {Path(0x11, 0x22, 5), Path(0x12, 0x23, 4)});
    const PropertyValue first = Bag({Word(kPathId, 0x11), Word(kAdvanceCount, 3)});
    const PropertyValue oldEvents = List(kEvents, {first});
    // The new list repeats the old event in front and adds two: one without a count, and one whose
    // path id is in no record.
    const PropertyValue newEvents = List(kEvents, {first, Bag({Word(kPathId, 0x12)}), Bag({Word(kPathId, 0x99)})});

    std::vector<PathAdvance> advances;
    // Events are told apart by their place past the old length, not by content, so two lists of
    // equal length have nothing new.
    ApplyPathAdvanceEvents(oldEvents, oldEvents, paths, advances);
    EXPECT_TRUE(advances.empty()) << "a list of the same length applies nothing";

    // An empty old value counts as length 0, so the single event is new. Path 0x11 has five
    // points: the first three, with x from 0 to 2, move to the advance and two stay behind.
    ApplyPathAdvanceEvents(PropertyValue(), oldEvents, paths, advances);
    ASSERT_EQ(advances.size(), 1u);
    EXPECT_EQ(advances[0].path.kind, 0x22u);
    ASSERT_EQ(advances[0].path.points.size(), 3u);
    EXPECT_EQ(advances[0].path.points[2].x, 2.0f);
    EXPECT_EQ(PointsLeft(paths, 0), 2u);

    // Emptied so that the count below covers the next call alone.
    advances.clear();
    // The old length is 1, so reading starts at index 1. Path 0x12 loses one point and goes from 4
    // to 3, id 0x99 finds no path, and path 0x11 stays at 2 because its event is not applied a
    // second time.
    ApplyPathAdvanceEvents(oldEvents, newEvents, paths, advances);
    ASSERT_EQ(advances.size(), 1u) << "the unknown path id matches nothing";
    EXPECT_EQ(advances[0].path.points.size(), 1u) << "one point by default";
    EXPECT_EQ(PointsLeft(paths, 1), 3u);
    EXPECT_EQ(PointsLeft(paths, 0), 2u);
}

TEST_F(PathDisplay, theProgressShowsTheLeadingShareOfThePoints)
{
    const PropertyValue paths = List(kPaths, {Path(0x11, 0x22, 5)});
    ConvertedPath path;
    // The share is cut down to whole points: 5 * 0.5 = 2.5 shows 2, and 5 * 0.99 = 4.95 shows 4.
    // The last point therefore appears only at a progress of 1.
    const std::pair<float, std::size_t> cases[] = {{0.0f, 0}, {0.5f, 2}, {0.99f, 4}, {1.0f, 5}};
    for (const auto& [progress, shown] : cases) {
        // A progress of 0 still succeeds, with an empty path. The same output is used for each
        // case, so the points have to be replaced and not appended.
        ASSERT_TRUE(BuildPathAtProgress(paths, 0x11, progress, path));
        EXPECT_EQ(path.points.size(), shown) << progress;
    }
    EXPECT_FALSE(BuildPathAtProgress(paths, 0x12, 1.0f, path));
}

TEST_F(PathDisplay, aRequestNeedsAPathIdAProgressWithinRangeAndAMode)
{
    // All bits set leaves out the id or the mode, and NaN leaves out the progress. NaN is the one
    // float that is not equal to itself, which is what the progress test relies on.
    auto request = [](std::uint32_t id, float progress, std::uint32_t mode) {
        PropertyCollection c;
        if (id != 0xFFFFFFFFu) c.SetUInt(kRequestPathId, id);
        if (progress == progress) c.SetFloat(kRequestProgress, progress);
        if (mode != 0xFFFFFFFFu) c.SetEnum(kRequestMode, mode);
        return c;
    };
    const float none = std::nanf("");
    struct Case {
        PropertyCollection request;
        bool sound;
    };
    // A missing progress is accepted, while a missing id or mode is not. An id of 0 and a mode of
    // 0 are refused just like missing ones, and progress outside 0 to 1 is refused and not
    // clamped.
    const Case cases[] = {
        {request(0x11, 0.5f, 2), true},         {request(0x11, none, 2), true},
        {request(0xFFFFFFFFu, 0.5f, 2), false}, {request(0, 0.5f, 2), false},
        {request(0x11, 1.5f, 2), false},        {request(0x11, -0.1f, 2), false},
        {request(0x11, 0.5f, 0), false},        {request(0x11, 0.5f, 0xFFFFFFFFu), false},
    };
    for (const Case& c : cases) {
        PathProgressRequest read;
        EXPECT_EQ(ReadPathProgressRequest(c.request, read), c.sound);
    }
    // A fresh record, so the progress read below comes from this request and not from one of the
    // cases.
    PathProgressRequest read;
    ASSERT_TRUE(ReadPathProgressRequest(request(0x11, none, 2), read));
    EXPECT_EQ(read.progress, 1.0f) << "the default progress";

    // Files the callback, so the refusal below comes from the callback itself and not from an
    // unknown callback id.
    RegisterPathDisplayLink();
    WorldEntity entity;
    ScriptRunParams run;
    PropertyValue output;
    EXPECT_FALSE(GameCallbackRegistry::Call(kPathProgressCallback, &entity, request(0x11, 0.5f, 2), run, output))
        << "the entity has no link";
}

TEST_F(PathDisplay, onlyARenderObjectOfLinkType256IsAttached)
{
    auto* link = new PathDisplayLink();
    RecordingPathTarget other;
    // The object is valid apart from its type, so the type alone causes the refusal.
    other.linkType = 7;
    link->AttachRenderObject(&other);
    EXPECT_EQ(link->GetRenderObject(), nullptr);
    link->AttachRenderObject(nullptr);
    EXPECT_EQ(link->GetRenderObject(), nullptr);
    // The target lives on the stack, so the link has to let go of it before the test ends.
    RecordingPathTarget target;
    link->AttachRenderObject(&target);
    EXPECT_EQ(link->GetRenderObject(), &target);
    link->DetachRenderObject();
    EXPECT_EQ(link->GetRenderObject(), nullptr);
    link->Release();
}

TEST_F(PathDisplay, theLinkHearsItsEntitysPathNoticesUntilTheEntityGoes)
{
    NoticeTestSources sources;
    WorldEntity entity;
    // The send functions take an Entity pointer, so the entity's own address is passed under that
    // type.
    Entity* source = reinterpret_cast<Entity*>(&entity);
    auto* link = new PathDisplayLink();
    // The link is bound to its entity before the construction call, in the order a host component
    // would use.
    link->SetEntity(&entity);
    EntityConstructionRequest request;
    // Starts as a failure, so S_OK proves that the link wrote an answer.
    HRESULT result = E_FAIL;
    link->OnEntityConstruction(result, &entity, request);
    EXPECT_EQ(result, S_OK);
    // The send answers whether anyone heard it, which makes it a test for the listener being
    // there.
    EXPECT_TRUE(ECM_Game40::SendNoticeToSource_100004A5(source));
    EXPECT_TRUE(ECM_Game40::SendNoticeToSource_100004DF(source));
    // Listening stops at destruction, while the link is still bound to its entity; ClearEntity
    // comes only afterwards.
    link->OnEntityDestruction(&entity, 0);
    EXPECT_FALSE(ECM_Game40::SendNoticeToSource_100004A5(source)) << "nobody listens any more";
    link->ClearEntity(&entity);
    link->Release();
}

// The entity's render component makes a path render object for the link and tells it when the
// object comes and goes; the object gets the entity's paths.
TEST_F(PathDisplay, theRenderComponentHandsItsPathRenderObjectToTheLink)
{
    WorldEntity entity;
    EntityComponent* made = nullptr;
    EntityConstructionRequest request;
    ASSERT_EQ(S_OK, CreateClientRenderComponent(request, &made));
    auto* render = static_cast<RenderComponent*>(made);
    ASSERT_TRUE(entity.AttachComponent(render));
    render->Release(); // the entity holds it
    auto* properties = new EntityPropertySource();
    ASSERT_TRUE(entity.AttachComponent(properties));
    properties->Release();
    // The paths are stored before a render object exists, so the object can get them only when it
    // is attached.
    ASSERT_TRUE(EntityProperties::Set(&entity, List(kPaths, {Path(0x11, 0x22, 5), Path(0x12, 0x23, 2)})));

    auto* link = new PathDisplayLink();
    link->SetEntity(&entity);
    HRESULT result = E_FAIL;
    // Construction is where the link finds the entity's render component and starts to listen to
    // it, so that component has to be attached by now.
    link->OnEntityConstruction(result, &entity, request);
    EXPECT_EQ(render->GetLinkType(), kPathRenderLinkType);
    EXPECT_EQ(render->AttachListenerCount(), 1u);

    auto* object = new PathRenderObject(nullptr);
    render->AttachRenderObject(object, true);
    // The test never calls the link itself; the object reached it through the render component's
    // notice.
    EXPECT_EQ(link->GetRenderObject(), object);
    ASSERT_EQ(object->GetPaths().size(), 2u);
    EXPECT_EQ(object->GetPaths()[0].points.size(), 5u);
    EXPECT_EQ(object->GetSelectedIndex(), -1) << "none selected";

    // After this line the object pointer must not be used again, so the checks on its paths come
    // first.
    render->DetachRenderObject(); // the object goes with it
    EXPECT_EQ(link->GetRenderObject(), nullptr);
    // The link leaves the render component's listeners here, before DetachAllComponents lets that
    // component go.
    link->OnEntityDestruction(&entity, 0);
    EXPECT_EQ(render->AttachListenerCount(), 0u);
    link->ClearEntity(&entity);
    link->Release();
    entity.DetachAllComponents();
}

} // namespace
