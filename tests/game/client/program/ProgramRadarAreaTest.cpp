// The player's area reaches the radar through the program's radar services: the player's own
// notices of the area it entered (0x10000210) and left (0x10000125), and the area's data object,
// whose note types the radar then leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../engine/shared/notice/support/NoticeTestSources.h"
#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/program/gameplay/ProgramRadarServices.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/map/radar/RadarElement.h"
#include "support/gameui/GameUITestKit.h"

namespace programradararea_test {

constexpr std::uint64_t kAllowedTypes = 0x6 | (std::uint64_t{1} << 40);
constexpr std::uint64_t kCryptExcludes = 0x4;

class ProgramRadarArea : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
        for (const auto& [id, type] : {std::pair{RadarElement::kAllowedNoteTypes, PropertyType::Bitfield64},
                                       std::pair{RadarElement::kAreaExcludedNoteTypes, PropertyType::Bitfield64}})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        InstallProgramRadarServices();
        player = entities.Make(0x5000000000000001ull);
        entities.SetLocalPlayer(player);
    }
    void TearDown() override
    {
        // The radar tells the services when it goes, so it goes first.
        world.Root()->DestroyChildren();
        entities.SetLocalPlayer(nullptr);
        SetRadarServices(nullptr);
    }

    RadarElement* AdoptedRadar()
    {
        ElementDesc desc = uitest::MakeDesc(0x7E01, RadarElement::kClassId, 0, 0, 128, 128);
        PropertyValue mask(RadarElement::kAllowedNoteTypes);
        mask.SetBitfield64(kAllowedTypes);
        desc.properties.Insert(RadarElement::kAllowedNoteTypes, mask);
        desc.AddChild(uitest::MakeDesc(RadarElement::kCanvas, 14, 0, 0, 128, 128));
        auto* radar = dynamic_cast<RadarElement*>(world.Build(desc));
        if (radar != nullptr) AdoptProgramRadar(*radar);
        return radar;
    }

    // The global notice source first, so it outlives every listener.
    NoticeTestSources notices;
    gameuitest::GameUIEntityWorld entities;
    uitest::UIWorld world;
    WorldEntity* player = nullptr;
};

TEST_F(ProgramRadarArea, thePlayersAreaNoticesSetTheRadarsAreaAndItsDataExcludesNoteTypes)
{
    // The crypt is a property object; its data object says which note types it keeps off.
    const DID crypt = DataTypeRegistry::GetBaseDID(69) + 0x30;
    PropertyCollection cryptData;
    PropertyValue excluded(RadarElement::kAreaExcludedNoteTypes);
    excluded.SetBitfield64(kCryptExcludes);
    cryptData.Set(excluded);
    entities.PutDataObject(DataTypeRegistry::GetBaseDID(50) + 0x30 + 0x01000000, cryptData);

    RadarElement* radar = AdoptedRadar();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->AllowedNoteTypes(), kAllowedTypes);

    Entity* source = AsNoticeEntity(player);
    ASSERT_TRUE(ECM_Game10::SendNoticeToSource_10000210(source, static_cast<std::int32_t>(crypt)))
        << "nobody hears the player's area";
    EXPECT_EQ(radar->GetCurrentArea(), crypt);
    EXPECT_EQ(radar->AllowedNoteTypes(), kAllowedTypes & ~kCryptExcludes);

    ASSERT_TRUE(ECM_Game10::SendNoticeToSource_10000125(source));
    EXPECT_EQ(radar->GetCurrentArea(), 0u);
    EXPECT_EQ(radar->AllowedNoteTypes(), kAllowedTypes);

    // An area without a data object excludes nothing.
    ECM_Game10::SendNoticeToSource_10000210(source, 0x78000099);
    EXPECT_EQ(radar->GetCurrentArea(), 0x78000099u);
    EXPECT_EQ(radar->AllowedNoteTypes(), kAllowedTypes);

    // Another entity's area is not the player's.
    WorldEntity* other = entities.Make(0x5000000000000002ull);
    ECM_Game10::SendNoticeToSource_10000210(AsNoticeEntity(other), static_cast<std::int32_t>(crypt));
    EXPECT_EQ(radar->GetCurrentArea(), 0x78000099u);
}

// The nearest destinations the radar finds reach the record tracker's notice with their ids; the
// radar's game calls reach their scripts; the player's values come from the player.
class NearestListener final : public ECM_Game15 {
public:
    NearestListener() { ECM_Game15::Subscribe(ECM_Game15::kId_10000307, this); }
    ~NearestListener() override { DetachAll(); }
    void RecvNotice_10000307(NoticeValueList records) override
    {
        heard.clear();
        for (NoticeObject* entry : records) heard.push_back(static_cast<RadarDID>(reinterpret_cast<std::uintptr_t>(entry)));
        ++notices;
    }
    std::vector<RadarDID> heard;
    int notices = 0;
};

TEST_F(ProgramRadarArea, theProgramsServicesReadThePlayerAndCarryTheRadarsCallsToTheGame)
{
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(RadarElement::kShowKind6, PropertyType::Bool));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(RadarElement::kMapVariant, PropertyType::Int));
    RadarServices& services = GetRadarServices();
    bool shown = false;
    std::int32_t variant = -1;
    EXPECT_FALSE(services.GetPlayerBool(RadarElement::kShowKind6, shown)) << "nothing set yet";
    gameuitest::GameUIEntityWorld::SetBool(player, RadarElement::kShowKind6, true);
    gameuitest::GameUIEntityWorld::SetInt(player, RadarElement::kMapVariant, 2);
    EXPECT_TRUE(services.GetPlayerBool(RadarElement::kShowKind6, shown));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(services.GetPlayerInt(RadarElement::kMapVariant, variant));
    EXPECT_EQ(variant, 2);

    NearestListener tracker;
    services.AnnounceNearest({0x71000001, 0x71000002});
    EXPECT_EQ(tracker.heard, (std::vector<RadarDID>{0x71000001, 0x71000002}));
    services.AnnounceNearest({});
    EXPECT_EQ(tracker.notices, 2) << "an empty list is announced too";
    EXPECT_TRUE(tracker.heard.empty());

    gameuitest::ScriptAnswersById scripts;
    services.CallScript(0x01260001, 124);
    services.CallScript(0x010C0001, 0x1000055E);
    for (std::uint32_t call : {0x01260001u, 0x010C0001u})
        EXPECT_NE(std::find(scripts.called.begin(), scripts.called.end(), call), scripts.called.end())
            << std::hex << call;
}

// The player's saved note filter comes back when the player's notice says so (0x100000B8): it is
// the saved filter within the element's own mask.
TEST_F(ProgramRadarArea, thePlayersRestoreNoticeBringsBackTheSavedNoteFilter)
{
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(RadarElement::kSavedFilter, PropertyType::Bitfield64));
    RadarElement* radar = AdoptedRadar();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->GetNoteFilter(), kAllowedTypes);
    PropertyValue saved(RadarElement::kSavedFilter);
    saved.SetBitfield64(0x2 | 0x100);
    ASSERT_TRUE(EntityProperties::Set(player, saved));
    ASSERT_TRUE(ECM_Game02::SendNoticeToSource_100000B8(AsNoticeEntity(player))) << "nobody hears the restore";
    EXPECT_EQ(radar->GetNoteFilter(), 0x2u) << "the saved filter within the element's mask";
}

TEST_F(ProgramRadarArea, thePlayersEntityGoingIsHeardByTheRadarsWhichLetGoOfItsProperties)
{
    RadarElement* radar = AdoptedRadar();
    ASSERT_NE(radar, nullptr);
    EXPECT_TRUE(ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0)) << "nobody hears the player go";
    // A second going finds nothing left to let go of, and the radar stays usable.
    EXPECT_TRUE(ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0));
    radar->Refresh();
}

} // namespace programradararea_test
