// A theater scene's program services: its progress window joins the world manager's load sinks
// (one at a time), a media step reads its path from the record's property collection, and
// without a sound manager no sound plays.
#include <gtest/gtest.h>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/reziruza/WorldLoadProgress.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/program/ProgramTheaterSceneServices.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/component/progress/LoadProgressBar.h"
#include "support/gameui/GameUITestKit.h"

namespace theaterservices_test {

class TheaterServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
        if (MasterProperty::Get()->FindDefinition(ProgramTheaterSceneServices::kMediaPathProperty) == nullptr)
            MasterProperty::Get()->AddDefinition(
                proptest::MakeDefinition(ProgramTheaterSceneServices::kMediaPathProperty, PropertyType::StringInfo));
        SetWorldLoadProgressSinks(&sinks);
    }
    void TearDown() override { ClearWorldLoadProgressSinks(&sinks); }
    UIElement* Bar(UIElementID id) { return world.Build(uitest::MakeDesc(id, LoadProgressBar::kClassId, 0, 0, 200, 20)); }

    uitest::UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    WorldLoadProgressSinks sinks;
};

TEST_F(TheaterServices, theProgressWindowIsTheOneLoadSinkOfTheScene)
{
    ProgramTheaterSceneServices services;
    UIElement* first = Bar(0x7E51);
    UIElement* second = Bar(0x7E52);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    services.SetLoadingProgress(first);
    EXPECT_EQ(sinks.GetCount(), 1u) << "the scene's progress window does not show the world's load";
    services.SetLoadingProgress(second);
    EXPECT_EQ(sinks.GetCount(), 1u) << "the earlier window stayed among the sinks";
    services.SetLoadingProgress(nullptr);
    EXPECT_EQ(sinks.GetCount(), 0u);
}

TEST_F(TheaterServices, aMediaStepsPathIsItsRecordsTextAndNoSoundPlaysWithoutAManager)
{
    ProgramTheaterSceneServices services;
    const DID record = DataTypeRegistry::GetBaseDID(69) + 0x7E53, bare = record + 1;
    PropertyCollection values;
    StringInfo path;
    path.SetLiteral(RefWString(u"movies/intro.bik"), false);
    values.SetStringInfo(ProgramTheaterSceneServices::kMediaPathProperty, path);
    entities.PutDataObject(MapToPropertyObjectDID(record), values);
    entities.PutDataObject(MapToPropertyObjectDID(bare), PropertyCollection());
    std::string out;
    EXPECT_TRUE(services.ReadMediaPath(record, out));
    EXPECT_EQ(out, "movies/intro.bik");
    EXPECT_FALSE(services.ReadMediaPath(bare, out)) << "a record without a path";
    EXPECT_FALSE(services.ReadMediaPath(InvalidDID, out));
    EXPECT_TRUE(out.empty());

    EXPECT_FALSE(services.HasSoundManager());
    EXPECT_EQ(services.PlaySound(0x0A000001), 0u);
    services.StopSound(0, 2.0f);
}

} // namespace theaterservices_test
