// The path render object: the scene object's operations pass through to the entity's scene
// link, the path state is kept as handed, and removing it takes the scene object out too.
#include "engine/client/entity/component/render/PathRenderObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"

namespace {

using rendertest::RecordingLink;

// Spaces the points one unit apart along x from the origin, so PathOf(0x21, 3) holds x = 0, 1, 2.
// The tests tell paths apart by kind and by point count.
ConvertedPath PathOf(DID kind, int points)
{
    ConvertedPath path;
    path.kind = kind;
    for (int i = 0; i < points; ++i)
        path.points.push_back(Vec3{static_cast<float>(i), 0.0f, 0.0f});
    return path;
}

TEST(PathRenderObject, theSceneObjectsOperationsPassThroughAndRemoveTakesItOut)
{
    std::vector<std::string> log;
    auto* object = new PathRenderObject(std::make_unique<RecordingLink>(log));
    EXPECT_EQ(object->GetLinkType(), kPathRenderLinkType);
    object->MarkTransformDirty();
    object->WakeMoved();
    object->SetFlag(4, true);
    object->RouteAnswersChanged();
    object->Enlist();
    // Flags is read back from the link and leaves no entry in the log, which is why the log lists
    // six calls. With a null link the same question answers 0.
    EXPECT_EQ(object->Flags(), 0x16u);
    object->Remove();
    EXPECT_EQ((std::vector<std::string>{"dirty", "wake", "flag 4 on", "answers", "enlist", "remove"}), log);

    auto* alone = new PathRenderObject(nullptr);
    alone->MarkTransformDirty();
    EXPECT_EQ(alone->Flags(), 0u) << "no scene object: nothing to pass on";
    alone->Remove();
}

TEST(PathRenderObject, keepsThePathsTheSelectionTheWalkedPointsAndTheShownPath)
{
    auto* object = new PathRenderObject(nullptr);
    EXPECT_TRUE(object->IsVisible());
    EXPECT_EQ(object->GetSelectedPath(), nullptr);

    // Each SetPaths replaces the list and the selection together. Index 1 picks the second path
    // here; 4 and -1 fall outside the one-path lists below and leave a null selection.
    object->SetPaths({PathOf(0x21, 3), PathOf(0x22, 5)}, 1);
    ASSERT_NE(object->GetSelectedPath(), nullptr);
    EXPECT_EQ(object->GetSelectedPath()->kind, 0x22u);
    object->SetPaths({PathOf(0x21, 3)}, 4);
    EXPECT_EQ(object->GetSelectedPath(), nullptr) << "an index past the list selects none";
    object->SetPaths({PathOf(0x21, 3)}, -1);
    EXPECT_EQ(object->GetSelectedPath(), nullptr);

    object->SetPathsVisible(false);
    EXPECT_FALSE(object->IsVisible());

    PropertyCollection label;
    label.Set(rendertest::IntValue(0x10005ADA, 7));
    // Advances are kept in call order. The plain form stores option 0, and the walked count sums
    // the points of both: 2 + 1 = 3.
    object->AdvancePath(PathOf(0x21, 2));
    object->AdvancePathLabelled(PathOf(0x21, 1), 3, label);
    ASSERT_EQ(object->GetAdvances().size(), 2u);
    EXPECT_EQ(object->GetAdvances()[0].option, 0u);
    EXPECT_EQ(object->GetAdvances()[1].option, 3u);
    EXPECT_TRUE(object->GetAdvances()[1].parameters.Contains(0x10005ADA));
    EXPECT_EQ(object->WalkedPointCount(), 3u);

    EXPECT_FALSE(object->HasShownPath());
    int script = 0;
    object->ShowPath(PathOf(0x22, 4), 2, &script);
    EXPECT_TRUE(object->HasShownPath());
    EXPECT_EQ(object->GetShownPath().points.size(), 4u);
    EXPECT_EQ(object->GetShownMode(), 2u);
    // The script object comes back as the same address, so the int must stay alive while the path
    // is shown; here it outlives the Remove call.
    EXPECT_EQ(object->GetShownScriptObject(), &script);
    object->Remove();
}

} // namespace
