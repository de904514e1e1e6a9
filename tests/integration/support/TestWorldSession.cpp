#include "integration/support/world/TestWorldWorldView.h"
#include "integration/support/TestWorldSession.h"

#include "integration/support/FlatBlockSet.h"
#include "integration/support/gallery/TestWorldGalleryGameElements.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>

#include "core/container/BitSet.h"
#include "core/serialize/Archive.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/cinputmap/InputNames.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/entity/ClientDataListDesc.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/client/entity/WorldPropertyMessages.h"
#include "engine/client/movement/PlayerPhysicsController.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/reziruza/camera/DBCameraState.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/ui/blocks/controls/placement/PlacementAdjustPanel.h"
#include "game/client/ui/blocks/text/ValueChoiceMenu.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/node/action/ScriptDetectNode.h"
#include "engine/shared/script/node/action/ScriptFireMissileNode.h"
#include "engine/shared/script/node/action/ScriptStoryHookNode.h"
#include "engine/shared/script/node/control/ScriptConditionNode.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/control/ScriptGameCallbackNode.h"
#include "engine/shared/script/node/control/ScriptJumpNodes.h"
#include "engine/shared/script/node/control/ScriptScriptletNodes.h"
#include "engine/shared/script/node/control/ScriptTimerNode.h"
#include "engine/shared/script/node/effects/ScriptCameraNodes.h"
#include "engine/shared/script/node/effects/ScriptEntityVfxNode.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/shared/script/node/effects/ScriptParticleNode.h"
#include "engine/shared/script/node/effects/ScriptSoundNodes.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/node/logic/ScriptMathNode.h"
#include "engine/shared/script/node/logic/ScriptPropertyWriterNodes.h"
#include "engine/shared/script/node/logic/ScriptRangeCheckNodes.h"
#include "engine/shared/script/node/movement/ScriptMoveToNode.h"
#include "engine/shared/script/node/movement/ScriptMovementNodeTypes.h"
#include "engine/shared/script/node/movement/ScriptPhysicsControllerNodes.h"
#include "engine/shared/script/node/movement/ScriptPhysicsImpulseNode.h"
#include "engine/shared/script/node/run/ScriptBlendNodes.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/DBScriptlet.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "engine/shared/script/target/ScriptTargetBridge.h"
#include "engine/shared/script/target/ScriptTargetTypes.h"
#include "engine/shared/script/target/SimpleScriptTargets.h"
#include "game/client/scriptglue/GameCameraControllers.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/social/TestWorldChatTooltips.h"
#include "integration/support/records/TestWorldCountdownBar.h"
#include "integration/support/items/TestWorldTally.h"
#include "integration/support/prompts/TestWorldNpcPrompts.h"
#include "integration/support/items/TestWorldContainer.h"
#include "integration/support/items/TestWorldSlotList.h"
#include "integration/support/character/TestWorldCharacterScreen.h"
#include "integration/support/character/TestWorldPregameOverlay.h"
#include "integration/support/frontend/TestWorldFrontEnd.h"
#include "integration/support/frontend/TestWorldNoticeScreen.h"
#include "integration/support/character/TestWorldCharacterMenu.h"
#include "integration/support/panels/TestWorldAlternatePanels.h"
#include "integration/support/panels/TestWorldCategoryTabs.h"
#include "integration/support/prompts/TestWorldNoticeMessage.h"
#include "integration/support/panels/TestWorldCommandMenu.h"
#include "integration/support/character/TestWorldPlayerText.h"
#include "integration/support/character/TestWorldRenameWindow.h"
#include "integration/support/social/TestWorldSocialTabs.h"
#include "integration/support/panels/TestWorldTabbedWindow.h"
#include "integration/support/frontend/TestWorldSupportPanel.h"
#include "integration/support/world/TestWorldTrackedEntity.h"
#include "integration/support/plugins/TestWorldPluginWindow.h"
#include "integration/support/panels/TestWorldDeveloperPanel.h"
#include "integration/support/panels/TestWorldGameWindow.h"
#include "integration/support/frontend/TestWorldCredits.h"
#include "integration/support/world/TestWorldTheaterStage.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/prompts/TestWorldDialogs.h"
#include "integration/support/character/TestWorldPortrait.h"
#include "integration/support/character/TestWorldStatWindow.h"
#include "integration/support/items/TestWorldItemCollection.h"
#include "integration/support/records/TestWorldRecordWindows.h"
#include "integration/support/world/TestWorldMountWindow.h"
#include "integration/support/character/TestWorldAppearanceWindow.h"
#include "game/client/ui/blocks/records/panels/TrackedEntityCountPanel.h"
#include "game/client/ui/mounts/MountAppearancePicker.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/prompts/TestWorldPlacementWindow.h"
#include "integration/support/prompts/TestWorldInfoView.h"
#include "integration/support/records/TestWorldRecordCatalogue.h"
#include "integration/support/TestWorldLauncher.h"
#include "integration/support/items/TestWorldStore.h"
#include "game/client/ui/items/auction/AuctionRows.h"
#include "game/client/ui/items/bags/BagElementWindow.h"
#include "integration/support/items/TestWorldAuction.h"
#include "integration/support/items/TestWorldNpcTrade.h"
#include "integration/support/items/TestWorldRollBarter.h"
#include "integration/support/items/TestWorldTargetItem.h"
#include "integration/support/prompts/TestWorldOptionPanel.h"
#include "integration/support/items/TestWorldItemList.h"
#include "integration/support/records/TestWorldCountdownList.h"
#include "integration/support/prompts/TestWorldNpcEntries.h"
#include "integration/support/prompts/TestWorldChoicePanel.h"
#include "integration/support/world/TestWorldEntityInfo.h"
#include "integration/support/items/TestWorldItemPicker.h"
#include "integration/support/prompts/TestWorldRequestPanel.h"
#include "integration/support/items/TestWorldBank.h"
#include "integration/support/character/TestWorldPlayerFlag.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/character/TestWorldStateGate.h"
#include "integration/support/character/TestWorldScreenPointer.h"
#include "integration/support/world/TestWorldTargetActions.h"
#include "integration/support/world/TestWorldWalkerInfoPanel.h"
#include "integration/support/character/TestWorldBadgeGroup.h"
#include "integration/support/character/TestWorldPetPortrait.h"
#include "integration/support/character/TestWorldProgressBar.h"
#include "integration/support/world/TestWorldLocatedEntries.h"
#include "integration/support/panels/TestWorldPinnedFrames.h"
#include "integration/support/records/TestWorldRecordDetails.h"
#include "integration/support/social/TestWorldMail.h"
#include "integration/support/items/TestWorldVendor.h"
#include "integration/support/items/TestWorldQuantity.h"
#include "integration/support/records/TestWorldQuest.h"
#include "integration/support/items/TestWorldTrade.h"
#include "integration/support/social/TestWorldListings.h"
#include "integration/support/records/TestWorldCollection.h"
#include "integration/support/world/TestWorldMapWindow.h"
#include "integration/support/social/TestWorldMessageLines.h"
#include "integration/support/character/TestWorldVitals.h"
#include "integration/support/panels/TestWorldLcd.h"
#include "integration/support/TestWorldNameFilter.h"
#include "integration/support/TestWorldQuickSlots.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/options/TestWorldOptions.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/world/TestWorldNameplates.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/content/ContentPlayer.h"
#include "integration/support/content/TestWorldContent.h"
#include "integration/support/plugins/TestWorldPluginItems.h"
#include "platform/animkit/AnimKit.h"

namespace testworld {

namespace {

// The data version of the objects the test writers make.
constexpr std::uint16_t kDataVersion = 38;
// The player's switch that says its plug-ins may load now.
constexpr PropertyID kPropertyPluginsReady = 0x10003895;
// The entity the player's model previews show: the player itself.
constexpr PropertyID kPropertyPreviewedEntity = 0x10005F25;
// The server's switch of plug-in features, a world property: bit k - 1 set disallows feature k.
// The test world disallows one, the script enumeration of the client's languages (224).
constexpr PropertyID kPropertyPluginRestrictionMask = 2479;
constexpr std::uint32_t kDisallowedPluginFeature = 224;
// The start-up scriptlet's timer: one pass, which ends at its one port.
constexpr std::uint32_t kSessionTimerNodeType = 65;
// When the timer's port runs, in seconds after the start.
constexpr float kDetectionDelay = 0.3f;
// The client-side roots of a stored table.
constexpr std::uint32_t kClientRoots = 2;
// The script the start-up script's run-script node runs on the object.
constexpr std::uint32_t kRunScriptKey = 0x41;
// A script of the player's that the scripted object's start-up script runs on the player.
constexpr std::uint32_t kPlayerCalledScriptKey = 0x43;
// A script of the object's that gives its run a result, and the result (a script result word).
constexpr std::uint32_t kResultScriptKey = 0x44;
constexpr std::uint32_t kScriptResult = 2;
// The story hook the run-script node starts behind the port that answers that result.
constexpr std::uint32_t kResultStoryHook = 2;
// A number of the scripted object's that its start-up scriptlet watches and, a little later,
// sets; the story hook the watch's change port tells when it changes.
constexpr PropertyID kScriptChangedProperty = 0x7E000848;
constexpr std::int32_t kScriptChangedValue = 1;
constexpr std::uint32_t kChangeStoryHook = 3;
// A number of the object's that a blend of its scriptlet follows through a synchronizer on the
// object (the property is not one this client keeps by itself), and the position it is set to.
constexpr PropertyID kScriptBlendProperty = 0x7E000849;
constexpr float kScriptBlendPosition = 0.75f;

// Stamped with the data version the objects are written in: script trees read by it.
datfiletest::BuildFile File(DID did, dbtest::Bytes bytes)
{
    datfiletest::BuildFile out;
    out.id = did;
    out.bytes = std::move(bytes);
    out.version = kDataVersion;
    return out;
}

// The third-person camera's start: distance behind the player, pitch (degrees, negative looks
// down) and the least height above the player's feet it looks at.
constexpr float kCameraDistance = 8.0f;
constexpr float kCameraPitch = -20.0f;
constexpr float kCameraFadeDistance = 2.0f;
constexpr float kCameraFadeOpacity = 0.4f;
constexpr float kCameraTargetHeight = 1.5f;
// The pitch the camera keys reach: nearly straight down at the player and some way up at the sky,
// never past either (beyond straight down the view turns upside down).
constexpr float kCameraPitchLowest = -80.0f;
constexpr float kCameraPitchHighest = 60.0f;
// How quickly the camera's target catches up with the player (seconds to halve the gap). A
// spring chasing a walker trails it by speed x half-life / ln 2: the class default of a second
// left the camera six metres further back after a few seconds' walk, so the player shrank into
// the distance; a tenth keeps the camera within a stride of its distance.
constexpr float kCameraTargetHalfLife = 0.1f;

// The master property table holds only what the test world's entities and interface carry:
// the array of script table ids (978) and its elements, 32-bit data ids (46, as in the record
// 1233), and the texts of interface elements.
MasterProperty* BuildTestWorldMasterTable()
{
    auto* table = new MasterProperty(world::kMasterTable);
    table->AddDefinition(proptest::MakeDefinition(kPropertyScriptTables, PropertyType::Array));
    table->AddDefinition(proptest::MakeDefinition(kPropertyScriptTableMember, PropertyType::UInt32));
    table->AddDefinition(proptest::MakeDefinition(kPropertyElementText, PropertyType::StringInfo));
    // The player's switch that its plug-ins may load now.
    table->AddDefinition(proptest::MakeDefinition(kPropertyPluginsReady, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(kPropertyPreviewedEntity, PropertyType::InstanceID));
    PropertyDefinition* restriction = proptest::MakeDefinition(kPropertyPluginRestrictionMask, PropertyType::BitSet);
    restriction->sourceKind = 3;
    table->AddDefinition(restriction);
    // The world's switch of the tracked entity panel's feature.
    PropertyDefinition* trackedFeature = proptest::MakeDefinition(kTrackedEntityWorldFlag, PropertyType::Bool);
    trackedFeature->sourceKind = 3;
    table->AddDefinition(trackedFeature);
    // The world's switch of the record catalogue's window.
    PropertyDefinition* catalogueFeature = proptest::MakeDefinition(CatalogueWindow::kWorldFlag, PropertyType::Bool);
    catalogueFeature->sourceKind = 3;
    table->AddDefinition(catalogueFeature);
    // The world's number of tries of a move request, which the simulation clock follows.
    PropertyDefinition* moveTries = proptest::MakeDefinition(kMoveRequestCountProperty, PropertyType::Int);
    moveTries->sourceKind = 3;
    table->AddDefinition(moveTries);
    // The player's switch that dials the graphics back, which the render engine follows.
    PropertyDefinition* dialBack = proptest::MakeDefinition(DialBackGraphicsListener::kProperty, PropertyType::Bool);
    dialBack->sourceKind = 3;
    table->AddDefinition(dialBack);
    // The player's name and level, which the interface's entity texts show.
    table->AddDefinition(proptest::MakeDefinition(kPlayerNameProperty, PropertyType::StringInfo));
    table->AddDefinition(proptest::MakeDefinition(kRadarMarkedProperty, PropertyType::Bool));
    // The player runs tasks once the server says so (the gallery's entity panel lists them).
    table->AddDefinition(proptest::MakeDefinition(kPlayerRunsTasksProperty, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(kPlayerLevelProperty, PropertyType::Int));
    // The ranks the player used, which the first panel's rank tree counts.
    table->AddDefinition(proptest::MakeDefinition(RankTreePlace::kUsedRanks, PropertyType::Int));
    table->AddDefinition(proptest::MakeDefinition(kPluginActorLevelProperty, PropertyType::Int));
    table->AddDefinition(proptest::MakeDefinition(kPlayerActionStateProperty, PropertyType::Int));
    table->AddDefinition(proptest::MakeDefinition(kPluginInCombatProperty, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(kPluginVoiceEnabledProperty, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(kPluginMountKindProperty, PropertyType::Bitfield32));
    table->AddDefinition(proptest::MakeDefinition(kPluginRidingStateProperty, PropertyType::Enum));
    table->AddDefinition(proptest::MakeDefinition(kPluginMountNameProperty, PropertyType::StringInfo));
    // A combat mount's fury, which a mount without its entity reads as the table's default.
    PropertyDefinition* fury = proptest::MakeDefinition(scripts::kFuryProperty, PropertyType::Int);
    fury->SetDefault(static_cast<PayloadWord>(static_cast<std::uint32_t>(scripts::kFuryDefault)));
    table->AddDefinition(fury);
    // The player's overhead options, and the entity a plate's name stands for.
    table->AddDefinition(proptest::MakeDefinition(kPlayerOverheadOptionsProperty, PropertyType::Bitfield32));
    table->AddDefinition(proptest::MakeDefinition(kPlateEntityProperty, PropertyType::InstanceID));
    // What hides an object's nameplate (the UI's model previews set it).
    table->AddDefinition(proptest::MakeDefinition(kHidesNameplateProperty, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(kPlayerRatingProperty, PropertyType::Float));
    table->AddDefinition(proptest::MakeDefinition(kPlayerActionFlags, PropertyType::Bitfield32));
    // The marker categories the player's world map shows.
    table->AddDefinition(proptest::MakeDefinition(MapNotePlace::kFilterProperty, PropertyType::Bitfield64));
    // The character's class, which a server may name (the test world's own character has none).
    table->AddDefinition(proptest::MakeDefinition(kPlayerClassEnumProperty, PropertyType::Enum));
    // Whether the account must choose the characters it keeps, and a character's kind for it.
    table->AddDefinition(proptest::MakeDefinition(kAccountChoosesProperty, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(kCharacterChoiceKindProperty, PropertyType::Enum));
    // Where a listed character was saved.
    table->AddDefinition(proptest::MakeDefinition(kSavedPositionProperty, PropertyType::Position));
    // How near a player must stay to an object to use it (the walking character's reach).
    table->AddDefinition(proptest::MakeDefinition(kWalkerReachProperty, PropertyType::Float));
    table->AddDefinition(proptest::MakeDefinition(kWalkerDescriptionProperty, PropertyType::StringInfo));
    // The walker's half size, which bounds the offsets of a placement anchored on it.
    table->AddDefinition(proptest::MakeDefinition(PlacementAdjustPanel::kHalfSize, PropertyType::Float));
    // The indentation of a tree element's rows per level (the test plug-in's tree view sets it).
    table->AddDefinition(proptest::MakeDefinition(treeprop::kIndent, PropertyType::Int));
    // An item's slot code and the player's backpack size.
    table->AddDefinition(proptest::MakeDefinition(kItemSlotProperty, PropertyType::Bitfield32));
    table->AddDefinition(proptest::MakeDefinition(kBackpackSizeProperty, PropertyType::Int));
    // Whether the player's countdown bars may show.
    table->AddDefinition(proptest::MakeDefinition(CountdownBarPlace::kShowProperty, PropertyType::Bool));
    content::AddPlayerMotionDefinitions(*table);
    // The front end's character request record: the play mode it asks for and the character.
    table->AddDefinition(proptest::MakeDefinition(kCharacterRequestRecord, PropertyType::Struct));
    table->AddDefinition(proptest::MakeDefinition(kCharacterRequestAlternate, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(kCharacterRequestSource, PropertyType::InstanceID));
    table->AddDefinition(proptest::MakeDefinition(kScriptChangedProperty, PropertyType::Int));
    table->AddDefinition(proptest::MakeDefinition(kScriptBlendProperty, PropertyType::Float));
    // The auction listings' prices and what the auction house's rows keep of them.
    for (const auto& [id, type] :
         {std::pair{auction::kStartBid, PropertyType::Int}, std::pair{auction::kCurrentBid, PropertyType::Int},
          std::pair{auction::kBuyout, PropertyType::Int}, std::pair{auction::kRowBuyout, PropertyType::Int},
          std::pair{auction::kRowCurrentBid, PropertyType::Int}, std::pair{auction::kRowStartBid, PropertyType::Int},
          std::pair{auction::kRowListing, PropertyType::InstanceID}})
        table->AddDefinition(proptest::MakeDefinition(id, type));
    AddTestWorldMailDefinitions(*table);
    AddTestWorldQuestDefinitions(*table);
    // The account's session ticket, an account property (source kind 7) the client publishes
    // a launcher's ticket in.
    PropertyDefinition* ticket = proptest::MakeDefinition(394, PropertyType::String);
    ticket->sourceKind = 7;
    table->AddDefinition(ticket);
    // The game clock's world properties, so the clock publishes them.
    for (const auto& [id, type] : {std::pair{GameTime::kPropertyTimeOffset, PropertyType::Float},
                                   std::pair{GameTime::kPropertyNight, PropertyType::Bool},
                                   std::pair{GameTime::kPropertyDaySelection, PropertyType::Enum},
                                   std::pair{GameTime::kPropertyTimeOfDay, PropertyType::Float},
                                   std::pair{GameTime::kPropertyTemporalDilation, PropertyType::Float}}) {
        PropertyDefinition* definition = proptest::MakeDefinition(id, type);
        definition->sourceKind = 3;
        table->AddDefinition(definition);
    }
    // The light descriptions' range, colour and intensity curve (the sky's noon light).
    for (const auto& [id, type] : {std::pair{PropertyID{1022}, PropertyType::Float},
                                   std::pair{PropertyID{1021}, PropertyType::Color},
                                   std::pair{PropertyID{1264}, PropertyType::Waveform}})
        table->AddDefinition(proptest::MakeDefinition(id, type));
    // What plug-ins read of item and skill definitions.
    AddPluginItemDefinitions(*table);
    return table;
}

// A particle node stores, when its table is written, whether its system runs until stopped,
// which it reads from the description in the database. A data tool writes tables with the
// data set's objects at hand, so the writers do too: a database over the files written so far,
// for as long as it stands, that reads particle effects only (the effect data type's cache is
// registered for it): the weather nodes' descriptions are not read there, so those nodes still
// store that their systems end by themselves. The engine's data-type registry goes with the
// cache, so it is put back for the writers that follow.
class WrittenFilesDatabase {
public:
    explicit WrittenFilesDatabase(const clcachetest::ClientSetLayout& layout)
    {
        for (const auto* files : {&layout.generalFiles, &layout.gameLogicFiles})
            for (const datfiletest::BuildFile& file : *files)
                m_store.Put(file.id, file.bytes, file.version);
        if (GetDBCache() == nullptr) m_cache = new dbtest::TestDBCache(m_store);
        dbtest::EnsureEngineRegistry();
        if (GetTypeCacheOf(ParticleEffectData::kDataType) == nullptr && RegisterParticleEffectDataType())
            m_effectType = true;
    }
    ~WrittenFilesDatabase()
    {
        if (m_cache != nullptr) {
            m_cache->ReleaseAll();
            m_cache->Release();
        }
        if (m_effectType) delete UnregisterTypeCache(ParticleEffectData::kDataType);
        dbtest::EnsureEngineRegistry();
        RegisterRegionDataTypes();
    }
    WrittenFilesDatabase(const WrittenFilesDatabase&) = delete;
    WrittenFilesDatabase& operator=(const WrittenFilesDatabase&) = delete;

private:
    dbtest::MemoryFileStore m_store;
    dbtest::TestDBCache* m_cache = nullptr;
    bool m_effectType = false;
};

// A stored script table or scriptlet as the data files hold it, taking the object's reference:
// the client reads them with the archive flag that leaves out the editor's fields (a node's
// comment).
template <class Scripts> dbtest::Bytes WriteStoredScripts(Scripts* scripts)
{
    MemoryArchive archive;
    PrepareVersionedArchive(archive, kDataVersion, BufferSlice(), true);
    archive.SetFlags(Archive::kFlag2000);
    scripts->Serialize(archive);
    scripts->Release();
    const BufferSlice written = archive.GetWrittenSlice();
    if (archive.IsInError() || written.GetData() == nullptr) return {};
    return dbtest::Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// A stored script table with one start-up script (key 5) on the client's side, written with
// the layout's files so far at hand.
dbtest::Bytes WriteStartupScriptTable(const clcachetest::ClientSetLayout& layout)
{
    const WrittenFilesDatabase database(layout);
    // The node types as the client registers them: the built ones first.
    RegisterScriptFlowNodeTypes();
    RegisterScriptSoundNodeTypes();
    RegisterScriptParticleNodeTypes();
    RegisterScriptLookNodeTypes();
    RegisterScriptLogicNodeTypes();
    RegisterScriptRunScriptNodeTypes();
    RegisterScriptActionNodeTypes();
    RegisterScriptMovementNodeTypes();
    RegisterScriptNodeTypes();
    auto* scripts = new DBScriptTable(world::kScriptTable);
    scripts->rootKinds = kClientRoots;
    // The timer runs inside the scriptlet the first root names.
    auto* scriptlet = new ScriptletScriptNode();
    scriptlet->scriptlet = world::kStartupScriptlet;
    auto* root = new ScriptTreeNode();
    root->SetDefinition(scriptlet);
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(root);
    // A fire-and-forget sound on the object: it asks the client's sound manager to play.
    auto* sound = new SoundScriptNode();
    sound->sif = world::kScriptSound;
    auto* soundRoot = new ScriptTreeNode();
    soundRoot->SetDefinition(sound);
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(soundRoot);
    // And the data set's weather system on the object, through its effects component.
    auto* particles = new ParticleScriptNode();
    particles->SetPSDesc(integrationtest::regionterrain::kWeatherSystem);
    auto* particleRoot = new ScriptTreeNode();
    particleRoot->SetDefinition(particles);
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(particleRoot);
    // And a particle effect, which a fork system runs on the particle core.
    auto* fork = new ParticleScriptNode();
    fork->SetForkPSDesc(integrationtest::regionterrain::kForkEffect);
    auto* forkRoot = new ScriptTreeNode();
    forkRoot->SetDefinition(fork);
    // Behind its flow port, the sound again: it plays at each event the effect's keys fire.
    auto* eventSound = new SoundScriptNode();
    eventSound->sif = world::kScriptSound;
    auto* eventSoundTree = new ScriptTreeNode();
    eventSoundTree->SetDefinition(eventSound);
    if (!forkRoot->AddChildPort(kScriptPortFlow, new ScriptPort(kScriptPortFlow), {eventSoundTree}))
        ADD_FAILURE() << "the particle node took no flow port";
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(forkRoot);
    // And the weather system dropped into the world where the object stands: the factory plays
    // it there on its own, apart from the object's effects.
    auto* dropped = new ParticleScriptNode();
    dropped->SetPSDesc(integrationtest::regionterrain::kWeatherSystem);
    dropped->drop = true;
    auto* droppedRoot = new ScriptTreeNode();
    droppedRoot->SetDefinition(dropped);
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(droppedRoot);
    // A material edit on the object through its model component (a number property of every
    // mesh and material), and a camera shake near it.
    auto* edit = new EditMaterialScriptNode();
    edit->materialProperty = 1001;
    edit->waveformValue = Waveform::WaveformConstant(0.5f);
    auto* editRoot = new ScriptTreeNode();
    editRoot->SetDefinition(edit);
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(editRoot);
    auto* shake = new CameraShakeScriptNode();
    shake->maxDistance = 1000.0f;
    auto* shakeRoot = new ScriptTreeNode();
    shakeRoot->SetDefinition(shake);
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(shakeRoot);
    // A mesh deformer: a pose override on the object's animation component.
    auto* deformer = new MeshDeformerScriptNode();
    deformer->animation = world::kDeformerPose;
    deformer->time = 0.5f;
    auto* deformerRoot = new ScriptTreeNode();
    deformerRoot->SetDefinition(deformer);
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(deformerRoot);
    // A colour change on the object, drawn through its render component.
    auto* tint = new EntityVFXScriptNode();
    tint->type = EntityVFXScriptNode::kColorModify;
    tint->colorModifyColor = Color(1.0f, 0.5f, 0.5f, 1.0f);
    auto* tintRoot = new ScriptTreeNode();
    tintRoot->SetDefinition(tint);
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(tintRoot);
    // And a run of another script of the object's, which the run-script node does not wait for;
    // that script is an empty collection and ends at once.
    // The node runs in the second phase, so it hangs below a collection, a first-phase root.
    auto* runScript = new RunScriptNode();
    runScript->id = kRunScriptKey;
    runScript->persistent = false;
    auto* runNode = new ScriptTreeNode();
    runNode->SetDefinition(runScript);
    auto* collection = new CollectionScriptNode();
    auto* runRoot = new ScriptTreeNode();
    runRoot->SetDefinition(collection);
    ScriptPort* flow = nullptr;
    collection->CreateTransitionPort(kScriptPortFlow, flow);
    // Beside it, a story hook the program's handler logs.
    auto* hook = new StoryHookScriptNode();
    hook->type = 1;
    auto* hookNode = new ScriptTreeNode();
    hookNode->SetDefinition(hook);
    // And a run of a script of the player's, named by a stored target port: a run on another
    // object, which starts when the script timer queue calls the node back.
    RegisterScriptTargetClasses();
    auto* runOnPlayer = new RunScriptNode();
    runOnPlayer->id = kPlayerCalledScriptKey;
    runOnPlayer->persistent = false;
    auto* runOnPlayerNode = new ScriptTreeNode();
    runOnPlayerNode->SetDefinition(runOnPlayer);
    auto* playerRecord = new ScriptGraphPort(CreatePlainScriptPort(kRunScriptTargetPort));
    playerRecord->target = &playerRecord->ownEntry;
    playerRecord->ownEntry.object.Adopt(
        new ScriptTargetTreeObject(std::make_shared<ScriptTargetNode>(std::make_unique<ThePlayerScriptTarget>())));
    runOnPlayerNode->AddTargetPort(playerRecord);
    runRoot->AddChildPort(kScriptPortFlow, flow, {runNode, hookNode, runOnPlayerNode});
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(runRoot);
    auto* calledRoot = new ScriptTreeNode();
    calledRoot->SetDefinition(new CollectionScriptNode());
    scripts->data.FindOrInsert(kRunScriptKey)->roots.push_back(calledRoot);
    auto* setResult = new SetResultScriptNode();
    setResult->result = kScriptResult;
    auto* setResultNode = new ScriptTreeNode();
    setResultNode->SetDefinition(setResult);
    auto* resultCollection = new CollectionScriptNode();
    auto* resultRoot = new ScriptTreeNode();
    resultRoot->SetDefinition(resultCollection);
    ScriptPort* resultFlow = nullptr;
    resultCollection->CreateTransitionPort(kScriptPortFlow, resultFlow);
    resultRoot->AddChildPort(kScriptPortFlow, resultFlow, {setResultNode});
    scripts->data.FindOrInsert(kResultScriptKey)->roots.push_back(resultRoot);
    return WriteStoredScripts(scripts);
}

// The player's script table: its start-up script runs the player's player physics script,
// which pushes a player physics controller onto the player's movement stack (the player moves
// itself, so the node drives it).
dbtest::Bytes WritePlayerScriptTable()
{
    auto* scripts = new DBScriptTable(world::kPlayerScriptTable);
    scripts->rootKinds = kClientRoots;
    auto* runPhysics = new RunScriptNode();
    runPhysics->id = PlayerPhysicsScriptNode::kDefaultPlayerPhysicsScript;
    runPhysics->persistent = false;
    auto* runNode = new ScriptTreeNode();
    runNode->SetDefinition(runPhysics);
    // The run-script node runs in the second phase, below a first-phase collection.
    auto* collection = new CollectionScriptNode();
    auto* root = new ScriptTreeNode();
    root->SetDefinition(collection);
    ScriptPort* flow = nullptr;
    collection->CreateTransitionPort(kScriptPortFlow, flow);
    root->AddChildPort(kScriptPortFlow, flow, {runNode});
    scripts->data.FindOrInsert(kStartupScriptKey)->roots.push_back(root);
    auto* physics = new PlayerPhysicsScriptNode();
    physics->SetLocked(true);
    physics->SetControllerType(PlayerPhysicsController::kControllerType);
    physics->SetLocked(false);
    auto* physicsRoot = new ScriptTreeNode();
    physicsRoot->SetDefinition(physics);
    scripts->data.FindOrInsert(PlayerPhysicsScriptNode::kDefaultPlayerPhysicsScript)->roots.push_back(physicsRoot);
    auto* serverTint = new EntityVFXScriptNode();
    serverTint->type = EntityVFXScriptNode::kColorModify;
    serverTint->colorModifyColor = Color(0.5f, 0.5f, 1.0f, 1.0f);
    // A run that is not a start-up runs from the second phase on, so it hangs below a
    // collection, as the run-script node does.
    auto* serverTintNode = new ScriptTreeNode();
    serverTintNode->SetDefinition(serverTint);
    auto* serverCollection = new CollectionScriptNode();
    auto* serverTintRoot = new ScriptTreeNode();
    serverTintRoot->SetDefinition(serverCollection);
    ScriptPort* serverFlow = nullptr;
    serverCollection->CreateTransitionPort(kScriptPortFlow, serverFlow);
    serverTintRoot->AddChildPort(kScriptPortFlow, serverFlow, {serverTintNode});
    scripts->data.FindOrInsert(world::kServerEffectScriptKey)->roots.push_back(serverTintRoot);
    auto* calledOnPlayer = new ScriptTreeNode();
    calledOnPlayer->SetDefinition(new CollectionScriptNode());
    scripts->data.FindOrInsert(kPlayerCalledScriptKey)->roots.push_back(calledOnPlayer);
    content::AddPlayerMotionTable(*scripts);
    return WriteStoredScripts(scripts);
}

// The scriptlet of the start-up script: one timer of one pass with a detection, and a game
// callback.
dbtest::Bytes WriteStartupScriptlet()
{
    auto* scriptlet = new DBScriptlet(world::kStartupScriptlet);
    ScriptNodeDefinition* node = nullptr;
    CreateScriptNode(kSessionTimerNodeType, node);
    auto* root = new ScriptTreeNode();
    root->SetDefinition(node);
    // A few tenths of a second in, when the object stands in the world, the timer's port runs a
    // detection around the object, which runs the object's other script with what it found (the
    // other object stands inside the box).
    ScriptPort* soon = nullptr;
    if (node != nullptr && node->CreateTransitionPort(kScriptPortFlow, soon)) {
        if (auto* timed = dynamic_cast<TimerScriptPort*>(soon)) timed->time = kDetectionDelay;
        auto* detect = new DetectScriptNode();
        detect->detectBoxMin = Vec3(-5.0f, -5.0f, -1.0f);
        detect->detectBoxMax = Vec3(5.0f, 5.0f, 3.0f);
        detect->allObjectsId = kRunScriptKey;
        auto* detectNode = new ScriptTreeNode();
        detectNode->SetDefinition(detect);
        // Beside it the object fires a missile of the plain object's kind straight down from
        // below the ground, where the camera never sees it, for a fifth of a second.
        auto* missile = new FireMissileScriptNode();
        missile->missileDID = world::kDescription;
        missile->initialOffset = Vec3(0.0f, 0.0f, -20.0f);
        missile->initialPitch = -90.0f;
        missile->initialSpeed = 1.0f;
        missile->lifetime = 0.2f;
        missile->affectedByGravity = false;
        auto* missileNode = new ScriptTreeNode();
        missileNode->SetDefinition(missile);
        // And a run of the object's that waits for its script's answer: that script sets a result,
        // which comes back to the node while the run goes on and starts the story hook behind the
        // port answering it.
        auto* runForResult = new RunScriptNode();
        runForResult->id = kResultScriptKey;
        runForResult->persistent = true;
        auto* runForResultNode = new ScriptTreeNode();
        runForResultNode->SetDefinition(runForResult);
        auto* answered = new RunScriptResultPort();
        answered->results.Add(kScriptResult);
        auto* answeredHook = new StoryHookScriptNode();
        answeredHook->type = kResultStoryHook;
        auto* answeredHookNode = new ScriptTreeNode();
        answeredHookNode->SetDefinition(answeredHook);
        if (!runForResultNode->AddChildPort(kRunScriptResultPort, answered, {answeredHookNode}))
            ADD_FAILURE() << "the run-script node took no result port";
        // And the object's number set, which the watch below sees change.
        auto* setChanged = new SetPropertyScriptNode();
        if (!setChanged->SetPropertyName(kScriptChangedProperty)) ADD_FAILURE() << "the number has no definition";
        setChanged->value.SetInt(kScriptChangedValue);
        auto* setChangedNode = new ScriptTreeNode();
        setChangedNode->SetDefinition(setChanged);
        // And the number the blend below follows.
        auto* setBlended = new SetPropertyScriptNode();
        if (!setBlended->SetPropertyName(kScriptBlendProperty)) ADD_FAILURE() << "the blended number has no definition";
        setBlended->value.SetFloat(kScriptBlendPosition);
        auto* setBlendedNode = new ScriptTreeNode();
        setBlendedNode->SetDefinition(setBlended);
        root->AddChildPort(kScriptPortFlow, soon,
                           {detectNode, missileNode, runForResultNode, setChangedNode, setBlendedNode});
    }
    scriptlet->lists.FindOrInsert(1)->roots.push_back(root);
    // A watch of that number from the start: no port holds a condition, but its change port
    // tells a story hook each time the number changes.
    auto* watch = new WhenScriptNode();
    if (!watch->SetProperty(kScriptChangedProperty)) ADD_FAILURE() << "the watch takes no number";
    watch->SetPersistent(true);
    auto* watchRoot = new ScriptTreeNode();
    watchRoot->SetDefinition(watch);
    ScriptPort* changePort = nullptr;
    watch->CreateTransitionPort(kScriptPortChange, changePort);
    auto* changeHook = new StoryHookScriptNode();
    changeHook->type = kChangeStoryHook;
    auto* changeHookNode = new ScriptTreeNode();
    changeHookNode->SetDefinition(changeHook);
    if (changePort == nullptr || !watchRoot->AddChildPort(kScriptPortChange, changePort, {changeHookNode}))
        ADD_FAILURE() << "the watch took no change port";
    scriptlet->lists.FindOrInsert(1)->roots.push_back(watchRoot);
    // And a blend that follows the other number from the start, through a synchronizer run on
    // the object, whose positions come back through the synchronizers' message route.
    auto* blend = new ScalarBlendScriptNode();
    if (!blend->SetProperty(kScriptBlendProperty) || blend->property != kScriptBlendProperty)
        ADD_FAILURE() << "the blend takes no number";
    blend->persistent = true;
    auto* blendRoot = new ScriptTreeNode();
    blendRoot->SetDefinition(blend);
    scriptlet->lists.FindOrInsert(1)->roots.push_back(blendRoot);
    // And one that reads the number once: its synchronizer finishes with the link message, which
    // the object here applies at once (the blend is still starting, so no node takes it).
    auto* blendOnce = new ScalarBlendScriptNode();
    if (!blendOnce->SetProperty(kScriptBlendProperty)) ADD_FAILURE() << "the blend read once takes no number";
    blendOnce->persistent = false;
    auto* blendOnceRoot = new ScriptTreeNode();
    blendOnceRoot->SetDefinition(blendOnce);
    scriptlet->lists.FindOrInsert(1)->roots.push_back(blendOnceRoot);
    // And a game callback to the object's game script; the object has none, so it is cancelled.
    auto* callbackRoot = new ScriptTreeNode();
    callbackRoot->SetDefinition(new GameCallbackScriptNode());
    scriptlet->lists.FindOrInsert(1)->roots.push_back(callbackRoot);
    // And the logic nodes (the start-up script's second phase does not run here, the scriptlet
    // does): a sum, and one measurement of a distance check whose target port names the object
    // itself, a target the stored form carries below the port (without it the check refuses).
    auto* math = new MathScriptNode();
    math->op = 7;
    math->leftValue = 2.0f;
    math->rightValue = 3.0f;
    auto* mathRoot = new ScriptTreeNode();
    mathRoot->SetDefinition(math);
    scriptlet->lists.FindOrInsert(1)->roots.push_back(mathRoot);
    RegisterScriptTargetClasses();
    auto* distance = new DistanceCheckScriptNode();
    distance->SetPersistent(false);
    auto* distanceRoot = new ScriptTreeNode();
    distanceRoot->SetDefinition(distance);
    ScriptPort* targetPort = nullptr;
    distance->CreateTargetPort(kScriptPortTarget, targetPort);
    auto* targetRecord = new ScriptGraphPort(targetPort);
    targetRecord->target = &targetRecord->ownEntry;
    targetRecord->ownEntry.object.Adopt(
        new ScriptTargetTreeObject(std::make_shared<ScriptTargetNode>(std::make_unique<ThisScriptTarget>())));
    distanceRoot->AddTargetPort(targetRecord);
    scriptlet->lists.FindOrInsert(1)->roots.push_back(distanceRoot);
    // And the movement nodes: a move-to, which the authority carries out (here it only
    // acknowledges), and a jump the object gives itself.
    auto* moveToRoot = new ScriptTreeNode();
    moveToRoot->SetDefinition(new MoveToScriptNode());
    scriptlet->lists.FindOrInsert(1)->roots.push_back(moveToRoot);
    auto* jump = new PhysicsImpulseScriptNode();
    jump->isJump = true;
    jump->expectedGravity = 10.0f;
    jump->airTime = 1.0f;
    auto* jumpRoot = new ScriptTreeNode();
    jumpRoot->SetDefinition(jump);
    scriptlet->lists.FindOrInsert(1)->roots.push_back(jumpRoot);
    // And an impulse the object gives the player, whose request takes where the player was and
    // finishes with the link message to it.
    auto* push = new PhysicsImpulseScriptNode();
    auto* pushRoot = new ScriptTreeNode();
    pushRoot->SetDefinition(push);
    auto* pushed = new ScriptGraphPort(CreatePlainScriptPort(PhysicsImpulseScriptNode::kTargetPort));
    pushed->target = &pushed->ownEntry;
    pushed->ownEntry.object.Adopt(
        new ScriptTargetTreeObject(std::make_shared<ScriptTargetNode>(std::make_unique<ThePlayerScriptTarget>())));
    pushRoot->AddTargetPort(pushed);
    scriptlet->lists.FindOrInsert(1)->roots.push_back(pushRoot);
    // And player physics for the object, which is not self-moving: no controller is pushed.
    auto* physics = new PlayerPhysicsScriptNode();
    physics->SetLocked(true);
    physics->SetControllerType(PlayerPhysicsController::kControllerType);
    physics->SetLocked(false);
    auto* physicsRoot = new ScriptTreeNode();
    physicsRoot->SetDefinition(physics);
    scriptlet->lists.FindOrInsert(1)->roots.push_back(physicsRoot);
    return WriteStoredScripts(scriptlet);
}

// The scriptlet's nodes name the test world's own properties, so they are made and written with
// its property table at hand, as the client reads them.
dbtest::Bytes WriteStartupScriptletWithProperties()
{
    MasterProperty* table = BuildTestWorldMasterTable();
    MasterProperty::Install(table);
    dbtest::Bytes bytes = WriteStartupScriptlet();
    MasterProperty::ResetGlobal();
    table->Release();
    return bytes;
}

// The description of a scripted object: the default one's, naming the script table.
dbtest::Bytes WriteScriptedDescription(DID did, DID table)
{
    PropertyValue element(kPropertyScriptTableMember);
    element.SetUInt(table);
    PropertyValue tables(kPropertyScriptTables);
    tables.Append(element);
    PropertyCollection own;
    own.Set(tables);
    EntityDesc desc(0, 0x1F000001);
    desc.SetDID(did);
    desc.SetOwnProperties(own);
    return dbtest::WriteObject(desc);
}

// The key maps' selector in the master DID map, the action tables', and the input map of the
// gameplay screen.
constexpr std::uint32_t kKeyMapSelector = KeyMap::kMapSelector;
constexpr std::uint32_t kActionTableSelector = InputCommandTable::kMapSelector;
constexpr std::uint32_t kGameplayInputMap = 10;
// The selector of the scene map in the master DID map, and the key of the initial scene in it.
constexpr std::uint32_t kSceneMapSelector = 10, kInitialSceneKey = 0x10000021;
// The UI's group of input actions: a UI group entry names the action the UI acts on.
constexpr std::uint32_t kUiGroupCategory = 4;
// An action that fires once on the transition, with no state kept.
constexpr std::uint32_t kTriggerToggle = 2;
// An action on while its control is down, off when it is let go.
constexpr std::uint32_t kHeldToggle = 1;

// The default bindings of the test world's key map, on the gameplay screen. The movement
// actions are those the player's movement input reads: 8 forward and 11 back (its first axis),
// 15 and 4 to the right and left side (its second axis), 17 and 3 turning right and left (its
// turn axis), 1 the jump (the player's script key 9 while held); the camera's own actions zoom
// (94 in, 126 out), pitch (64 up, 93 down) and step the wheel (83 nearer, 82 farther); the interface's actions
// confirm (162) and go back (145) as its dialogs and text fields hear them, and its right-button
// action (76) held over the world looks around with the mouse, and its left button is the
// interface's select action (86), which presses, clicks and drags its elements; 116 the screenshot;
// the world view hears its target commands (nearest, self) as interface actions nothing claimed.
struct DefaultBinding {
    std::uint32_t action;
    std::uint32_t code; // a DirectInput key code, or the mouse's wheel (kWheelUp, kWheelDown)
};
constexpr std::uint32_t kWheelUp = 0x10000, kWheelDown = 0x10001, kRightButton = 0x10002;
constexpr std::uint32_t kMouseWheel = 8;         // the mouse's Z axis
constexpr std::uint32_t kMouseLeftButton = 12;  // its first button
constexpr std::uint32_t kMouseRightButton = 13; // its second button
// The interface's select action: held while the left button is down, so the interface hears the
// press and the release.
constexpr std::uint32_t kSelectAction = 86;
// The right button's action: over an element the interface's context request, over the world the
// mouse look.
constexpr std::uint32_t kRightButtonAction = 76;
constexpr DefaultBinding kDefaultBindings[] = {
    {8, 0x11},   {8, 0xC8},   // W, Up: forward
    {11, 0x1F},  {11, 0xD0},  // S, Down: back
    {3, 0x1E},   {3, 0xCB},   // A, Left: turn left
    {17, 0x20},  {17, 0xCD},  // D, Right: turn right
    {4, 0x10},   {15, 0x12},  // Q, E: step left, right
    {1, 0x39},                // Space: jump
    {14, 0x2A},               // Left Shift, held: walk (the movement at half speed) instead of run
    {64, 0xC9},  {93, 0xD1},  // Page Up, Page Down: the camera looks up, down
    {94, 0x0D},  {126, 0x0C}, // =, -: the camera zooms in, out
    {83, kWheelUp}, {82, kWheelDown}, // the wheel: up zooms in (a step nearer), down out
    {kRightButtonAction, kRightButton}, // the right mouse button: held, the mouse looks around
    {162, 0x1C}, // Enter: confirm, open the chat line where the interface has one
    {145, 0x01}, // Escape: back, the menu
    {kScreenshotAction, kScreenshotKeyCode},
    {kOptionsAction, kOptionsKeyCode}, // O: the options window
    {kGameWindowAction, kGameWindowKeyCode}, // J: a game window of the panel manager
    {kSocialWindowAction, kSocialWindowKeyCode}, // K: the social window
    {kRecordListAction, kRecordListKeyCode},     // L: the record list window
    {kCraftingAction, kCraftingKeyCode},         // N: the crafting window
    {kRecordCollectionAction, kRecordCollectionKeyCode}, // U: the record collection window
    {kWorldMapAction, kWorldMapKeyCode},         // M: the world map window
    {kTargetNearestAction, kTargetNearestKeyCode}, // Tab: the nearest object becomes the target
    {kTargetSelfAction, kTargetSelfKeyCode},       // F1: the player itself
    {kTargetNextAction, kTargetNextKeyCode},       // ]: the next object around the player
    {kAssistAction, kAssistKeyCode},               // ;: the target's own target
    {kBagsAction, kBagsKeyCode},                   // X: the bag windows
    {kOtherBagActions[0], kOtherBagKeyCodes[0]},   // F2 to F6: bags 2 to 6, each by itself
    {kOtherBagActions[1], kOtherBagKeyCodes[1]},
    {kOtherBagActions[2], kOtherBagKeyCodes[2]},
    {kOtherBagActions[3], kOtherBagKeyCodes[3]},
    {kOtherBagActions[4], kOtherBagKeyCodes[4]},
    {kStatWindowAction, kStatWindowKeyCode},       // G: the stat window
    {kMountWindowAction, kMountWindowKeyCode},     // R: the mount window
    {kCollectionWindowAction, kCollectionWindowKeyCode}, // B: the collection window
    {kMailWindowAction, kMailWindowKeyCode},             // I: the mailbox window
    {kRollToggleAction, kRollToggleKeyCode},             // Z: the game-roll window
    {kItemCollectionAction, kItemCollectionKeyCode},     // C: the item collection window
    {kPluginWindowAction, kPluginWindowKeyCode},         // P: the plug-in manager window
    {ToggleIndicatorPlace::kAction, ToggleIndicatorPlace::kKeyCode}, // H: the toggle indicator
    {kDeveloperPanelAction, kDeveloperPanelKeyCode},     // F12: the developer panel (the frame rate)
    {kAppearanceWindowAction, kAppearanceWindowKeyCode}, // V: the appearance window
    {kQuickSlotAction, kQuickSlotKeyCode},               // 1: quick slot 1
    {kQuantityPromptAction, kQuantityPromptKeyCode},     // T, held: the store asks how many
    {kChatReplyAction, kChatReplyKeyCode},               // Y, let go: Reply in the chat input
    {kCommandMenuAction, kCommandMenuKeyCode},           // F11: the command menu
    {kSupportPanelAction, kSupportPanelKeyCode},         // F7: the support panel
    {kSocialTabsAction, kSocialTabsKeyCode},             // F8: the social tab window
    {kTrackedEntityAction, kTrackedEntityKeyCode},       // F9: the tracked entity panel
    {kPlayerTextAction, kPlayerTextKeyCode},             // F10: the player text panel
    {kCategoryTabsAction, kCategoryTabsKeyCode},         // 2: the category tabs window
    {kTabbedWindowAction, kTabbedWindowKeyCode},         // 3: the second tabbed window
    {TargetActionPlace::kNextAction, TargetActionPlace::kNextKeyCode}, // .: the target action panel's next target
    {ItemSearchFrame::kAction, ItemSearchFrame::kKeyCode}, // F: the item search panel
    {kCountdownListAction, kCountdownListKeyCode},         // Insert: the countdown item list window
    {kNpcEntriesAction, kNpcEntriesKeyCode},               // ,: the entry list window of your own entries
    {CatalogueWindow::kAction, CatalogueWindow::kKeyCode}, // 4: the record catalogue's window
    {kLockBarsAction, kLockBarsKeyCode},                   // 5: lock or free the shortcut bars
};
// Left Shift is the key map's first meta key as well (meta key n is the stored bit 1 << (32 - n)):
// Shift and the left button on an item slot is the slot's link command, which puts the item's link
// into the chat input line.
constexpr std::uint32_t kShiftKeyCode = 0x2A, kShiftMeta = 1u << 31;
constexpr std::uint32_t kItemLinkAction = 0x10000160;
// Left Control is the second meta key: Control and the left button on an item slot is the slot's
// question before its item is used (the command goes, as a button does, to the slot under the
// pointer).
constexpr std::uint32_t kControlKeyCode = 0x1D, kControlMeta = 1u << 30;
constexpr std::uint32_t kItemAskAction = 0x10000244;
// A focused text element puts its own input maps above the screen's: 5 for any focused text, 6
// while it is editable, and under them 9, which hides every lower map from the keyboard. Keys the
// element must hear while the player types are bound there: confirm and back in 5 (so Enter sends
// the chat line and Escape leaves it), the editing keys in 6.
constexpr std::uint32_t kFocusedTextInputMap = 5;
constexpr std::uint32_t kEditedTextInputMap = 6;
struct TextBinding {
    std::uint32_t inputMap;
    std::uint32_t action;
    std::uint32_t code;
};
constexpr TextBinding kTextBindings[] = {
    {kFocusedTextInputMap, 162, 0x1C}, // Enter: confirm
    {kFocusedTextInputMap, 145, 0x01}, // Escape: back
    {kEditedTextInputMap, 99, 0x0E},   // Backspace
    {kEditedTextInputMap, 75, 0xD3},   // Delete
    {kEditedTextInputMap, 127, 0xCB},  // Left: the caret one back
    {kEditedTextInputMap, 108, 0xCD},  // Right: one on
    {kEditedTextInputMap, 58, 0xC7},   // Home: the line's start
    {kEditedTextInputMap, 57, 0xCF},   // End: its end
    {kFocusedTextInputMap, 146, 0xC9}, // Page Up: the chat pane a page up
    {kFocusedTextInputMap, 49, 0xD1},  // Page Down: a page down
    {kFocusedTextInputMap, 29, 0xC8},  // Up: the sent line before into the chat input
    {kFocusedTextInputMap, 113, 0xD0}, // Down: the one after
};
// The interface's actions: triggers of the UI's group, which it hears as input actions nothing
// else claimed (the editing actions reach the focused text element so).
constexpr std::uint32_t kInterfaceActions[] = {kScreenshotAction, 162, 145, kOptionsAction, 99, 75, 127, 108, 58, 57,
                                               kGameWindowAction, kSocialWindowAction, kRecordListAction, kCraftingAction,
                                               kRecordCollectionAction, kWorldMapAction, kTargetNearestAction, kTargetSelfAction,
                                               kTargetNextAction, kAssistAction, kBagsAction, kOtherBagActions[0], kOtherBagActions[1],
                                               kOtherBagActions[2], kOtherBagActions[3], kOtherBagActions[4], kStatWindowAction,
                                               kMountWindowAction, kCollectionWindowAction, kMailWindowAction,
                                               kRollToggleAction, kItemCollectionAction, kPluginWindowAction, 146, 49, 29, 113,
                                               ToggleIndicatorPlace::kAction,
                                               kDeveloperPanelAction, kItemLinkAction,
                                               kAppearanceWindowAction, kBagActions[0], kItemAskAction,
                                               kQuickSlotAction, kQuantityPromptAction, kCommandMenuAction,
                                               kSupportPanelAction, kSocialTabsAction, kTrackedEntityAction,
                                               kPlayerTextAction, kCategoryTabsAction, kTabbedWindowAction, TargetActionPlace::kNextAction,
                                               ItemSearchFrame::kAction, kCountdownListAction,
                                               kNpcEntriesAction, CatalogueWindow::kAction, kLockBarsAction};

// The key map the client merges under the player's own: the default bindings on the keyboard
// and the mouse (the first two of the built-in devices) on the gameplay screen, and the keys of
// a focused text element.
dbtest::Bytes WriteBuiltInKeyMap()
{
    auto* keys = new KeyMap();
    keys->SetDID(world::kKeyMap);
    keys->AddBuiltInDevices();
    const auto keyboard = static_cast<std::uint32_t>(keys->FindDevice(GUID_SysKeyboard));
    const auto mouse = static_cast<std::uint32_t>(keys->FindDevice(GUID_SysMouse));
    for (const DefaultBinding& binding : kDefaultBindings) {
        const std::uint32_t control =
            binding.code == kWheelUp     ? MakeControlKey(mouse, kSubControlAxisPositive, kMouseWheel)
            : binding.code == kWheelDown   ? MakeControlKey(mouse, kSubControlAxisNegative, kMouseWheel)
            : binding.code == kRightButton ? MakeControlKey(mouse, 0, kMouseRightButton)
                                           : MakeControlKey(keyboard, 0, binding.code);
        keys->AddBinding(kGameplayInputMap, binding.action, control, 0, 0, kActivationDown, 0);
    }
    // The left button's press and its release.
    keys->AddBinding(kGameplayInputMap, kSelectAction, MakeControlKey(mouse, 0, kMouseLeftButton), 0, 0,
                     kActivationDown, 0);
    keys->AddMetaKey(MakeControlKey(keyboard, 0, kShiftKeyCode), 0, kShiftMeta);
    keys->AddBinding(kGameplayInputMap, kItemLinkAction, MakeControlKey(mouse, 0, kMouseLeftButton), 0, kShiftMeta,
                     kActivationDown, 0);
    keys->AddMetaKey(MakeControlKey(keyboard, 0, kControlKeyCode), 0, kControlMeta);
    keys->AddBinding(kGameplayInputMap, kItemAskAction, MakeControlKey(mouse, 0, kMouseLeftButton), 0, kControlMeta,
                     kActivationDown, 0);
    for (const TextBinding& binding : kTextBindings)
        keys->AddBinding(binding.inputMap, binding.action, MakeControlKey(keyboard, 0, binding.code), 0, 0,
                         kActivationDown, 0);
    dbtest::Bytes bytes = dbtest::WriteObject(*keys, kDataVersion);
    keys->Release();
    return bytes;
}

// The movement and camera actions the player holds a key for: each is on while its key is down
// and ends when the key is let go, whatever else is held then. An action the table leaves out is a
// trigger, which keeps no state, so its key's release would never reach the player's movement or
// the camera: the player walked on, the camera went on pitching.
constexpr std::uint32_t kHeldMovementActions[] = {8, 11, 3, 17, 4, 15, 1, 14, 64, 93, 94, 126};

// The action table: the interface's actions are triggers of the UI's group, its select and
// right-button actions are held while their button is down, and so are the movement and camera
// actions (with no group: their listeners hear them as actions).
dbtest::Bytes WriteActionTable()
{
    RegisterInputCommandTableType();
    auto* table = new InputCommandTable();
    table->SetDID(world::kActionTable);
    for (std::uint32_t action : kInterfaceActions) {
        table->toggleTypes.Set(action, kTriggerToggle);
        table->triples.Set(action, InputCommandTriple{kUiGroupCategory, action, 1.0f});
    }
    // Reply goes when its key is let go, so the interface hears its release too.
    for (std::uint32_t action : {kSelectAction, kRightButtonAction, kChatReplyAction}) {
        table->toggleTypes.Set(action, kHeldToggle);
        table->triples.Set(action, InputCommandTriple{kUiGroupCategory, action, 1.0f});
    }
    for (std::uint32_t action : kHeldMovementActions)
        table->toggleTypes.Set(action, kHeldToggle);
    dbtest::Bytes bytes = dbtest::WriteObject(*table, kDataVersion);
    table->Release();
    return bytes;
}

// What an entity draws with, as a real data set holds it: the visual every description
// names (a top part for the setup, one part for the mesh), a setup of one bone, a box mesh
// whose one batch uses a material instance over a one-stage material and its texture.
constexpr DID kVisual = 0x1F000001;
constexpr DID kSetup = 0x04000001;
constexpr DID kBoxMesh = 0x06000001;
constexpr DID kBoxMaterialInstance = 0x31000011;
constexpr DID kBoxMaterial = 0x2B000011;
constexpr DID kBoxTexture = 0x40000011;
constexpr DID kBoxSurface = 0x41000011;
constexpr std::uint32_t kBoxColour = 0xFFC02020; // a strong red, far from the ground and the sky
constexpr std::uint32_t kTopPart = 3;
// The ground's texture.
constexpr DID kGrassTexture = 0x40000012;
constexpr DID kGrassSurface = 0x41000012;
constexpr std::uint32_t kGrassColour = 0xFF3C8C30;
constexpr std::uint32_t kTextureSize = 4;

datfiletest::BuildFile ObjectFile(DBObject& object)
{
    datfiletest::BuildFile out = File(object.GetDID(), dbtest::WriteObject(object, kDataVersion));
    EXPECT_FALSE(out.bytes.empty()) << std::hex << object.GetDID();
    return out;
}

// An upright box standing on the entity's origin, the size of a person: six faces of four
// vertices each, with their normals and texture corners. The swap of the second and third
// axes turns the faces' winding, which the box's closed shape does not mind.
RenderMesh* MakeBoxMesh()
{
    constexpr float kHalf = 0.6f, kHeight = 2.2f;
    constexpr std::uint32_t kFormat = vertexflags::kPosition | vertexflags::kNormal | 0x100;
    auto* mesh = new RenderMesh();
    mesh->SetDID(kBoxMesh);
    mesh->AddMaterial(kBoxMaterialInstance, nullptr);
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    constexpr std::uint32_t kTriangleList = 4;
    if (!mesh->AddIndexedBatch(0, nullptr, kTriangleList, -1, 24, kFormat, 0, 0, 0, -1, 36, 0, 0, &vertices,
                               &indices) ||
        vertices == nullptr || indices == nullptr) {
        ADD_FAILURE() << "the box mesh was not made";
        return mesh;
    }
    struct Face {
        Vec3 normal, u, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::uint32_t vertex = 0;
    for (std::uint32_t f = 0; f < 6; ++f) {
        const Face& face = faces[f];
        for (std::uint32_t c = 0; c < 4; ++c, ++vertex) {
            // Unit cube corners, then stretched to the box standing on z 0.
            const float x = face.normal.x + face.u.x * corners[c][0] + face.v.x * corners[c][1];
            const float y = face.normal.y + face.u.y * corners[c][0] + face.v.y * corners[c][1];
            const float z = face.normal.z + face.u.z * corners[c][0] + face.v.z * corners[c][1];
            // Meshes are kept in the device's axes: the height is the second coordinate.
            const Vec3 position{x * kHalf, (z + 1.0f) * 0.5f * kHeight, y * kHalf};
            const float uv[2] = {(corners[c][0] + 1.0f) * 0.5f, (corners[c][1] + 1.0f) * 0.5f};
            std::uint8_t* at = vertices->data.data() + std::size_t{vertex} * vertices->format.stride;
            std::memcpy(at, &position, 12);
            const Vec3 normal{face.normal.x, face.normal.z, face.normal.y};
            std::memcpy(at + vertices->format.normalOffset, &normal, 12);
            std::memcpy(at + vertices->format.texCoordOffset[0], uv, 8);
        }
        const std::uint32_t first = f * 4;
        const std::uint32_t triangles[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
        for (std::uint32_t i = 0; i < 6; ++i)
            indices->indices[f * 6 + i] = static_cast<std::uint16_t>(triangles[i]);
    }
    vertices->boundsMin = Vec3{-kHalf, 0.0f, -kHalf};
    vertices->boundsMax = Vec3{kHalf, kHeight, kHalf};
    indices->Unlock();
    mesh->DetailLod(0)->batches[0]->materialIndex = 0;
    return mesh;
}

void AddEntityVisual(clcachetest::ClientSetLayout& layout)
{
    auto* visual = new VisualDesc();
    visual->SetDID(kVisual);
    VisualPart top;
    top.id = kTopPart;
    top.model = kSetup;
    visual->AddPart(top);
    VisualPart body;
    body.id = kTopPart + 1;
    body.parentId = kTopPart;
    body.kind = body.id;
    body.model = kBoxMesh;
    visual->AddPart(body);
    layout.generalFiles.push_back(ObjectFile(*visual));
    visual->Release();

    animkit::Skeleton skeleton;
    skeleton.bones.push_back({"root", false});
    skeleton.parentIndices.push_back(-1);
    skeleton.referencePose.push_back(animkit::QsTransform());
    // The client's class of the setup: the shared form and its (empty) list of further data.
    auto* setup = new ClientDataListDesc();
    setup->SetDID(kSetup);
    setup->SetSkeleton(&skeleton);
    // Its collision shape: a capsule standing on the origin as tall as the box, so that the
    // entities are solid for the physics world and volume monitors see them.
    setup->sizePairs.push_back({Vec3(0.0f, 0.0f, 0.5f), 1.2f, 0.5f});
    layout.generalFiles.push_back(ObjectFile(*setup));
    setup->Release();

    RenderMesh* mesh = MakeBoxMesh();
    layout.meshFiles.push_back(ObjectFile(*mesh));
    mesh->Release();

    auto* material = new Material();
    material->SetDID(kBoxMaterial);
    auto pass = std::make_unique<MaterialPass>();
    auto stage = std::make_unique<LayerStage>();
    stage->name = "Diffuse";
    stage->textureId = kBoxTexture;
    // The stage shows its texture (the first argument), not the vertices' white.
    constexpr std::uint32_t kSelectFirstArgument = 2;
    stage->colorOp = kSelectFirstArgument;
    pass->stages.push_back(std::move(stage));
    material->passes.push_back(std::move(pass));
    layout.generalFiles.push_back(ObjectFile(*material));
    material->Release();

    auto* instance = new MaterialInstance();
    instance->SetDID(kBoxMaterialInstance);
    instance->materialId = kBoxMaterial;
    layout.generalFiles.push_back(ObjectFile(*instance));
    instance->Release();

    for (const auto& [texture, surface, colour] :
         {std::tuple{kBoxTexture, kBoxSurface, kBoxColour}, std::tuple{kGrassTexture, kGrassSurface, kGrassColour}}) {
        testsupport::SolidTextureFiles files =
            testsupport::WriteSolidTexture(texture, surface, colour, kTextureSize, kDataVersion);
        layout.generalFiles.push_back(std::move(files.texture));
        layout.surfaceFiles.push_back(std::move(files.surface));
    }
}

} // namespace

CellLocation PlayerBlock()
{
    return integrationtest::Block(3, 4);
}

clcachetest::ClientSetLayout TestWorldLayout(float dayLength)
{
    // The block data ids are made by the data types of the region's files.
    if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
    RegisterRegionDataTypes();
    clcachetest::ClientSetLayout layout = clcachetest::ClientStartupLayout(dayLength);
    for (const CellLocation& block : {integrationtest::Block(3, 4), integrationtest::Block(4, 4)})
        layout.cellFiles.push_back(integrationtest::FlatBlock(block));
    integrationtest::AddRegionTerrain(layout, kGrassTexture, integrationtest::WeatherEmission::kWhenTold);
    AddEntityVisual(layout);
    const auto file = File;
    EntityDesc desc(0, 0x1F000001);
    desc.SetDID(world::kDescription);
    // Descriptions, property objects, the master property table and script tables are game
    // logic; DID maps are general data.
    layout.gameLogicFiles.push_back(file(world::kDescription, dbtest::WriteObject(desc)));
    layout.masterEntries.push_back({11, world::kDefaultsMap});
    dbtest::DIDMapContent defaults;
    defaults.dids2 = {{6, world::kDefaults6}, {1, world::kDefaults1}};
    layout.generalFiles.push_back(file(world::kDefaultsMap, dbtest::WriteDIDMap(world::kDefaultsMap, defaults)));
    for (DID did : {world::kDefaults6, world::kDefaults1})
        layout.gameLogicFiles.push_back(file(did, proptest::WriteDBProperties(did, PropertyCollection())));
    // The default camera (kind 1, the game's key 0x10000041 of the object map): a third-person camera behind the
    // player.
    auto* camera = new DBCameraState();
    camera->SetDID(world::kCamera);
    // As a real data set places it: a few steps behind the player and looking down at its
    // head, so the ground around the player fills the lower part of the view.
    auto* controller = new gmThirdPersonCameraController();
    controller->initialDistance = kCameraDistance;
    controller->initialPitch = kCameraPitch;
    controller->constrainPitch = true;
    controller->pitchConstrainLow = kCameraPitchLowest;
    controller->pitchConstrainHigh = kCameraPitchHighest;
    controller->minimumTargetHeight = kCameraTargetHeight;
    controller->targetSpringHalfLife = kCameraTargetHalfLife;
    // Zoomed in close, the player's model fades so it does not hide the view.
    controller->targetFadeDistance = kCameraFadeDistance;
    controller->targetFadeOpacity = kCameraFadeOpacity;
    camera->SetController(controller);
    layout.generalFiles.push_back(file(world::kCamera, dbtest::WriteObject(*camera)));
    camera->Release();
    layout.objectMapEntries.push_back({0x10000041, world::kCamera});
    // The master property table, and one object whose description names a stored script table.
    MasterProperty* table = BuildTestWorldMasterTable();
    layout.gameLogicFiles.push_back(file(world::kMasterTable, proptest::WriteMasterTable(*table)));
    layout.objectMapEntries.push_back({MasterProperty::kMappedKey, world::kMasterTable});
    // Values are typed by the table in use.
    MasterProperty::Install(table);
    layout.gameLogicFiles.push_back(
        file(world::kScriptedDescription, WriteScriptedDescription(world::kScriptedDescription, world::kScriptTable)));
    layout.gameLogicFiles.push_back(file(
        world::kPlayerDescription, WriteScriptedDescription(world::kPlayerDescription, world::kPlayerScriptTable)));
    AddTestWorldInterface(layout, kDataVersion);
    // The class defaults carry the player's saved chat layout, which the interface's
    // definitions type.
    PropertyCollection defaults6;
    defaults6.Set(testworld::PlayerChatLayout());
    for (datfiletest::BuildFile& defaults : layout.gameLogicFiles)
        if (defaults.id == world::kDefaults6) defaults.bytes = proptest::WriteDBProperties(world::kDefaults6, defaults6);
    AddTriggerObject(layout);
    // The walking second character: a mobile object of the server's (its creation type says so),
    // whose moves the client shows through its interpolation.
    {
        PropertyCollection own;
        own.SetEnum(kPropertyCreationType, kCreationTypeUniqueDynamicMobile);
        StringInfo name;
        name.SetLiteral(RefWString(kWalkerName), false);
        own.SetStringInfo(kPlayerNameProperty, name);
        // The radar marks the walker with a dot.
        own.SetBool(kRadarMarkedProperty, true);
        // Its windows (offers, store, trade) stay open while the player stands within this reach.
        own.SetFloat(kWalkerReachProperty, kWalkerReach);
        own.SetFloat(PlacementAdjustPanel::kHalfSize, testworld::kPlacedHalfSize);
        StringInfo description;
        description.SetLiteral(RefWString(kWalkerDescriptionText), false);
        own.SetStringInfo(kWalkerDescriptionProperty, description);
        // Hovered in the world, it shows the test world's object tooltip.
        own.SetUInt(ChatTooltipPlace::kStyleLayoutProperty, ChatTooltipPlace::kLayout);
        own.SetEnum(ChatTooltipPlace::kStyleElementProperty, WorldObjectTooltipPlace::kTooltip);
        EntityDesc walker(0, 0x1F000001);
        walker.SetDID(world::kWalkerDescription);
        walker.SetOwnProperties(own);
        layout.gameLogicFiles.push_back(file(world::kWalkerDescription, dbtest::WriteObject(walker)));
    }
    // The panel's player value and meter name properties the panel's layout is written with.
    AddTestWorldPlayerValue(layout, kDataVersion);
    AddTestWorldStateGate(layout, kDataVersion);
    AddTestWorldScreenPointer(layout, kDataVersion);
    AddTestWorldPanel(layout, kDataVersion);
    AddTestWorldWorldView(layout, kDataVersion);
    AddTestWorldFrontEnd(layout, kDataVersion);
    AddTestWorldNoticeScreen(layout, kDataVersion);
    AddTestWorldCharacterScreen(layout, kDataVersion);
    AddTestWorldPregameOverlay(layout, kDataVersion);
    AddTestWorldOptions(layout, kDataVersion);
    AddTestWorldGameWindow(layout, kDataVersion);
    AddTestWorldCredits(layout, kDataVersion);
    AddTestWorldTheaterStage(layout, kDataVersion);
    AddTestWorldCharacterMenu(layout, kDataVersion);
    AddTestWorldCommandMenu(layout, kDataVersion);
    AddTestWorldSupportPanel(layout, kDataVersion);
    AddTestWorldRenameWindow(layout, kDataVersion);
    AddTestWorldSocialTabs(layout, kDataVersion);
    AddTestWorldTrackedEntity(layout, kDataVersion);
    AddTestWorldPlayerText(layout, kDataVersion);
    AddTestWorldCategoryTabs(layout, kDataVersion);
    AddTestWorldTabbedWindow(layout, kDataVersion);
    AddTestWorldAlternatePanels(layout, kDataVersion);
    AddTestWorldNoticeMessage(layout, kDataVersion);
    AddTestWorldPluginWindow(layout, kDataVersion);
    AddTestWorldStatWindow(layout, kDataVersion);
    AddTestWorldDeveloperPanel(layout, kDataVersion);
    AddTestWorldScoreboard(layout, kDataVersion);
    AddTestWorldMountWindow(layout, kDataVersion);
    AddTestWorldAppearanceWindow(layout, kDataVersion);
    AddTestWorldScriptPanel(layout, kDataVersion);
    AddTestWorldPlacementWindow(layout, kDataVersion);
    AddTestWorldInfoView(layout, kDataVersion);
    AddTestWorldRecordCatalogue(layout, kDataVersion);
    AddTestWorldControlledPanel(layout, kDataVersion);
    AddTestWorldLauncher(layout, kDataVersion);
    AddTestWorldStore(layout, kDataVersion);
    AddTestWorldAuction(layout, kDataVersion);
    AddTestWorldNpcTrade(layout, kDataVersion);
    AddTestWorldRollBarter(layout, kDataVersion);
    AddTestWorldBank(layout, kDataVersion);
    AddTestWorldRecordDetails(layout, kDataVersion);
    AddTestWorldPlayerFlag(layout, kDataVersion);
    AddTestWorldTargetActions(layout, kDataVersion);
    AddTestWorldWalkerInfo(layout, kDataVersion);
    AddTestWorldProgressBar(layout, kDataVersion);
    AddTestWorldPetPortrait(layout, kDataVersion);
    AddTestWorldBadgeGroup(layout, kDataVersion);
    AddTestWorldPluginItems(layout, kDataVersion);
    AddTestWorldPinnedFrames(layout, kDataVersion);
    AddTestWorldLocatedEntries(layout, kDataVersion);
    AddTestWorldMail(layout, kDataVersion);
    AddTestWorldVendor(layout, kDataVersion);
    AddTestWorldTrade(layout, kDataVersion);
    AddTestWorldListingRows(layout, kDataVersion);
    AddTestWorldQuest(layout, kDataVersion);
    AddTestWorldQuantity(layout, kDataVersion);
    AddTestWorldTally(layout, kDataVersion);
    AddTestWorldNpcPrompts(layout, kDataVersion);
    AddTestWorldContainer(layout, kDataVersion);
    AddTestWorldSlotList(layout, kDataVersion);
    AddTestWorldItemCollection(layout, kDataVersion);
    AddTestWorldCollection(layout, kDataVersion);
    AddTestWorldMapWindow(layout, kDataVersion);
    AddTestWorldChatTooltips(layout, kDataVersion);
    AddTestWorldBagWindow(layout, kDataVersion);
    AddTestWorldMessageLines(layout, kDataVersion);
    AddTestWorldDialogPictures(layout, kDataVersion);
    AddTestWorldVitals(layout, kDataVersion);
    AddTestWorldNameplates(layout, kDataVersion);
    AddTestWorldLcdScreens(layout, kDataVersion);
    AddTestWorldNameFilter(layout, kDataVersion);
    AddTestWorldQuickSlots(layout, kDataVersion);
    AddTestWorldPortrait(layout, kDataVersion);
    AddTestWorldTargetItem(layout, kDataVersion);
    AddTestWorldOptionPanel(layout, kDataVersion);
    AddTestWorldItemList(layout, kDataVersion);
    AddTestWorldCountdownList(layout, kDataVersion);
    AddTestWorldNpcEntries(layout, kDataVersion);
    AddTestWorldChoicePanelPictures(layout, kDataVersion);
    AddTestWorldEntityInfo(layout, kDataVersion);
    AddTestWorldItemPicker(layout, kDataVersion);
    AddTestWorldRequestPanel(layout, kDataVersion);
    AddTestWorldScripts(layout, kDataVersion);
    AddTestWorldTexts(layout, kDataVersion);
    MasterProperty::ResetGlobal();
    table->Release();
    layout.gameLogicFiles.push_back(file(world::kScriptTable, WriteStartupScriptTable(layout)));
    layout.gameLogicFiles.push_back(file(world::kStartupScriptlet, WriteStartupScriptletWithProperties()));
    layout.gameLogicFiles.push_back(file(world::kPlayerScriptTable, WritePlayerScriptTable()));
    // Keys: the built-in key map and the action table the input manager reads at start-up.
    layout.masterEntries.push_back({kKeyMapSelector, world::kKeyMapsMap});
    layout.generalFiles.push_back(clcachetest::DIDMapFile(world::kKeyMapsMap, {{2, world::kKeyMap}}));
    layout.generalFiles.push_back(file(world::kKeyMap, WriteBuiltInKeyMap()));
    layout.masterEntries.push_back({kActionTableSelector, world::kActionTablesMap});
    layout.generalFiles.push_back(clcachetest::DIDMapFile(world::kActionTablesMap, {{1, world::kActionTable}}));
    layout.generalFiles.push_back(file(world::kActionTable, WriteActionTable()));
    layout.masterEntries.push_back({kSceneMapSelector, world::kScenesMap});
    layout.generalFiles.push_back(clcachetest::DIDMapFile(
        world::kScenesMap, {{kInitialSceneKey, world::kInitialScene},
                            {kAppearanceLevelsKey, kAppearanceLevels},
                            // The keys the record views read their three values under.
                            {0x1000002C, PlayerRecordViewPlace::kValueKeys[0]},
                            {0x1000007A, PlayerRecordViewPlace::kValueKeys[1]},
                            {0x1000001D, PlayerRecordViewPlace::kValueKeys[2]},
                            {kCommandCollectionKey, kCommandCollection},
                            {kScriptedCollectionKey, kScriptedCollection},
                            {NpcOfferFrame::kItemObjectKey, NpcOfferFrame::kItemObject},
                            {kBagPanelSettingsKey, kBagPanelSettings},
                            {kBankSettingsKey, kBankSettings},
                            // The choices of the gallery's value choice menu.
                            {ValueChoiceMenu::kRecordKey, kGalleryValueChoiceRecord},
                            // The currency whose balance the tracked entity count panels show.
                            {TrackedEntityCountPanel::kValueMap, scripts::kWalletBalances[0].currency}}));
    content::AddTestWorldContent(layout);
    return layout;
}

namespace {

// One of the account's characters as the server describes it.
void DescribeCharacter(CharacterDesc& character, std::uint64_t id, const RefWString& name)
{
    character.id = id;
    character.name = name;
    // Race 1, variant 1, level 1: the character screen lists a character only with its variant
    // set; its class is the creation's first, so the selection page names it.
    for (std::uint32_t& word : character.words) word = 1;
    character.words[2] = scripts::kCreationClasses[0].value;
    // Each character's model on the character screen's stage is the player's figure.
    character.word = world::kPlayerDescription;
    character.secondWord = kRenameWord;
}

} // namespace

bool IsTestWorldNoonRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == kNoonRequestWord;
}

void SendTestWorldNoon(testsupport::TestWorldServer& server)
{
    MasterProperty* table = BuildTestWorldMasterTable();
    MasterProperty::Install(table);
    RegisterWorldPropertyMessages();
    PropertyValue offset(GameTime::kPropertyTimeOffset);
    offset.SetFloat(0.5f * clcachetest::kClientDayLength);
    server.Send(new WorldPropertySetMessage(offset), CWorldPropertySource::kRecipientAddress);
    MasterProperty::ResetGlobal();
    table->Release();
}

Evt_CharSet* MakeCharacterSet(std::initializer_list<const char16_t*> names)
{
    auto* message = new Evt_CharSet();
    std::uint64_t id = kFirstCharacter;
    for (const char16_t* name : names) {
        CharacterDesc character;
        DescribeCharacter(character, id++, RefWString::FromCString(name));
        message->characters.characters.push_back(character);
    }
    return message;
}

bool ReadRenameRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed, std::uint64_t& character,
                       RefWString& name, std::uint32_t& word)
{
    if (typeId != Msg_3000001F::kTypeId) return false;
    auto* message = new Msg_3000001F();
    const BufferSlice slice = BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone();
    HRESULT status = E_FAIL;
    message->SetPackedData(&status, slice, true, true);
    const bool read = SUCCEEDED(status) && message->text.GetText(name, false);
    if (read) {
        character = message->id;
        word = message->word;
    }
    message->Release();
    return read;
}

namespace {

// The renamed character enters the world under its new name: the name the session queued for the
// entry comes first, this one after it.
void QueueRenamedName(testsupport::TestWorldServer& server, std::uint64_t character, const RefWString& name)
{
    auto* types = new MasterProperty(InvalidDID);
    types->AddDefinition(proptest::MakeDefinition(kPlayerNameProperty, PropertyType::StringInfo));
    MasterProperty::Install(types);
    StringInfo text;
    text.SetLiteral(name, false);
    auto* named = new Msg_0092();
    named->value = PropertyValue(kPlayerNameProperty);
    named->value.SetStringInfo(text);
    server.SendOnEntry(named, character, true);
    MasterProperty::ResetGlobal();
    types->Release();
}

} // namespace

void AnswerTestWorldRenames(testsupport::TestWorldServer& server, bool accountChoosesCharacters)
{
    server.SetSessionMessageHandler([&server, accountChoosesCharacters](std::uint32_t typeId,
                                                                        const std::vector<std::uint8_t>& packed) {
        std::uint64_t character = 0;
        RefWString name;
        std::uint32_t word = 0;
        if (!ReadRenameRequest(typeId, packed, character, name, word)) return;
        // A request without the word the server gave the character, or without a name, is refused.
        if (word != kRenameWord || name.Length() == 0) {
            auto* refusal = new Msg_30000025();
            refusal->value = kRenameRefusal;
            server.Send(refusal);
            return;
        }
        auto* renamed = new Msg_30000024();
        DescribeCharacter(renamed->character, character, name);
        QueueRenamedName(server, character, name);
        if (!accountChoosesCharacters) {
            server.Send(renamed);
            return;
        }
        // The renamed character keeps its kind, typed by the data set's definitions as it is packed.
        MasterProperty* table = BuildTestWorldMasterTable();
        MasterProperty::Install(table);
        renamed->character.properties.SetEnum(kCharacterChoiceKindProperty, kChosenCharacterKind);
        server.Send(renamed);
        MasterProperty::ResetGlobal();
        table->Release();
    });
}

Evt_CharSet* MakeCharacterSet(const char16_t* name)
{
    return MakeCharacterSet({name});
}

Evt_WorldName* MakeWorldName(const char16_t* name)
{
    auto* message = new Evt_WorldName();
    message->name.SetLiteral(RefWString::FromCString(name), false);
    return message;
}

Evt_PlayerSessionStart_ServerToClient* MakeSessionStart(std::uint64_t player)
{
    auto* message = new Evt_PlayerSessionStart_ServerToClient();
    message->playerId = player;
    return message;
}

Msg_0098* MakeCreateObject(DID description)
{
    auto* message = new Msg_0098();
    auto* info = new EntityCreationInfo();
    info->dataID = description;
    message->object = info;
    info->Release();
    return message;
}

// The player's own object moves under the player's control (the creation info's self-moving
// flag: move prediction and the movement component) and is of the mobile kind (unique, dynamic,
// mobile), so its body moves through the world instead of standing fixed in it. It is made from
// its script data object, which names the player's description: the player's script object
// comes with it.
Msg_0098* MakeCreatePlayer()
{
    Msg_0098* message = MakeCreateObject(scripts::kPlayerScriptObject);
    message->object->flags |= kCreationInfoSelfMoving;
    return message;
}

namespace {

// The options' value is typed by a table of its own while the message is made and packed.
void SendOverheadOptionsMessage(std::uint32_t options, const std::function<void(Msg_0092*)>& send)
{
    auto* types = new MasterProperty(InvalidDID);
    types->AddDefinition(proptest::MakeDefinition(kPlayerOverheadOptionsProperty, PropertyType::Bitfield32));
    MasterProperty::Install(types);
    auto* message = new Msg_0092();
    message->value = PropertyValue(kPlayerOverheadOptionsProperty);
    message->value.SetBitfield32(options);
    send(message);
    MasterProperty::ResetGlobal();
    types->Release();
}

} // namespace

void SendOverheadOptions(testsupport::TestWorldServer& server, std::uint32_t options)
{
    SendOverheadOptionsMessage(options, [&](Msg_0092* message) { server.Send(message, kFirstCharacter); });
}

namespace {

// The walker's initialiser's word to the server: the client made the walker and ran its script.
bool IsWalkerMadeWord(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kWalkerMadeWord && text.IsEmpty();
}

} // namespace

void SendOverheadOptionsOnceTheWalkerIsMade(testsupport::TestWorldServer& server, std::uint32_t options)
{
    SendOverheadOptionsMessage(options, [&](Msg_0092* message) {
        server.SendAfterEntryInPart(kOverheadOptionsPart, message, kFirstCharacter, std::chrono::milliseconds{0}, true);
    });
    server.HoldPartForClientCue(kOverheadOptionsPart, IsWalkerMadeWord);
}

EntityPositionEvent* MakePositionEvent(const CellLocation& block, float x, float y, float z)
{
    auto* event = new EntityPositionEvent();
    event->position.SetOutside(block.region, block.blockX, block.blockY, 0);
    event->position.SetOffset(Vec3{x, y, z});
    return event;
}

void QueueWalkingCharacter(testsupport::TestWorldServer& server)
{
    // Ahead of the player (who faces north from 96, 96), across the view from west to east and
    // back, one metre and a quarter a second: the server moves it as it moves any object, by
    // position updates. Its lane lies beyond the farthest a two-second walk (nine metres, more
    // when a loaded machine is late with the key's release) takes the player, so it never
    // passes between the player and the camera following it.
    constexpr float kWestEnd = 90.0f, kEastEnd = 101.0f, kNorth = 111.0f, kHeight = 10.0f;
    constexpr float kStride = 0.25f;
    const CellLocation block = PlayerBlock();
    server.SendOnEntry(MakeCreateObject(scripts::kWalkerScriptObject), world::kWalker, true);
    server.SendOnEntry(MakePositionEvent(block, kWestEnd, kNorth, kHeight), world::kWalker, true);
    float x = kWestEnd, stride = kStride;
    for (auto at = kWalkStep; at <= kWalkTime; at += kWalkStep) {
        if (x + stride > kEastEnd || x + stride < kWestEnd) stride = -stride;
        x += stride;
        server.SendAfterEntryInPart(kWalkerPart, MakePositionEvent(block, x, kNorth, kHeight), world::kWalker, at,
                                    true);
    }
    server.HoldPartForClientCue(kWalkerPart, IsWalkerMadeWord);
}

void StopWalkingCharacter(testsupport::TestWorldServer& server)
{
    server.LeaveOutTimed(world::kWalker, kMsgEntityPositionEvent);
}

namespace {

// The server's table with the item icon layers' types, which it packs the icons' values with.
MasterProperty* BuildItemMessageTable()
{
    MasterProperty* table = BuildTestWorldMasterTable();
    for (PropertyID id : {kItemIconBaseProperty, kItemIconTopProperty})
        if (table->FindDefinition(id) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::UInt32));
    if (table->FindDefinition(kItemPlacementMaskProperty) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(kItemPlacementMaskProperty, PropertyType::Bitfield64));
    return table;
}

static_assert(kGivenItemMessages == 8 + std::size(kOtherBagItems) * kBagItemMessages,
              "the given item's eight timed messages and those of the other bags' items");

// A place inside the player's inventory: a position relative to the player.
EntityPositionEvent* MakeHeldPosition()
{
    auto* event = new EntityPositionEvent();
    event->relativeTo = kFirstCharacter;
    return event;
}

// The item's icon, one picture as its base and its top layer, sent at `at` after entry.
void SendItemIcon(testsupport::TestWorldServer& server, std::uint64_t item, std::uint32_t icon,
                  std::chrono::milliseconds at)
{
    for (PropertyID id : {kItemIconBaseProperty, kItemIconTopProperty}) {
        PropertyValue layer(id);
        layer.SetUInt(icon);
        server.SendAfterEntryInPart(kGivenItemsPart, new EntityPropertySetMessage(layer), item, at, true);
    }
}

} // namespace

void QueueGivenItem(testsupport::TestWorldServer& server)
{
    // The item object, its place in the backpack, then the backpack's size, which brings the
    // backpack to look at its new slot; once the player's plug-ins have loaded when it has any
    // (HoldGivenItemsForPlugins), so that their item handlers hear the items come.
    server.SendAfterEntryInPart(kGivenItemsPart, MakeCreateObject(world::kDescription), world::kGivenItem,
                                kGivenItemDelay, true);
    // An item in a bag is nowhere to be seen: its position is relative to the player, which
    // holds it.
    server.SendAfterEntryInPart(kGivenItemsPart, MakeHeldPosition(), world::kGivenItem, kGivenItemDelay, true);
    RegisterEntityRequestMessages();
    MasterProperty* table = BuildItemMessageTable();
    MasterProperty::Install(table);
    PropertyValue slot(kItemSlotProperty);
    slot.SetBitfield32(kGivenItemSlot);
    // Each a moment after the last: the object is made before its slot code arrives, and filed
    // before the backpack looks. Its icon comes just before its slot code, so the slot that
    // takes it has the icon to show.
    SendItemIcon(server, world::kGivenItem, kGivenItemIcon, kGivenItemDelay + kGivenItemStep);
    server.SendAfterEntryInPart(kGivenItemsPart, new EntityPropertySetMessage(slot), world::kGivenItem,
                                kGivenItemDelay + kGivenItemStep, true);
    // Its name, with the slot code: plug-ins name the item as it reaches the backpack.
    PropertyValue name(kPlayerNameProperty);
    StringInfo text;
    text.SetLiteral(RefWString(kGivenItemName), false);
    name.SetStringInfo(text);
    server.SendAfterEntryInPart(kGivenItemsPart, new EntityPropertySetMessage(name), world::kGivenItem,
                                kGivenItemDelay + kGivenItemStep, true);
    PropertyValue mask(kItemPlacementMaskProperty);
    mask.SetBitfield64(kGivenItemMask);
    server.SendAfterEntryInPart(kGivenItemsPart, new EntityPropertySetMessage(mask), world::kGivenItem,
                                kGivenItemDelay + kGivenItemStep, true);
    // The items of bags 2 to 6 as the given item, in the same steps: each is filed before the
    // inventory's size makes the bags' slots look for their items.
    for (const BagItem& item : kOtherBagItems) {
        server.SendAfterEntryInPart(kGivenItemsPart, MakeCreateObject(world::kDescription), item.id, kGivenItemDelay,
                                    true);
        server.SendAfterEntryInPart(kGivenItemsPart, MakeHeldPosition(), item.id, kGivenItemDelay, true);
        SendItemIcon(server, item.id, item.icon, kGivenItemDelay + kGivenItemStep);
        PropertyValue code(kItemSlotProperty);
        code.SetBitfield32(BagElementWindow::kInventoryKind | item.slot);
        server.SendAfterEntryInPart(kGivenItemsPart, new EntityPropertySetMessage(code), item.id,
                                    kGivenItemDelay + kGivenItemStep, true);
        PropertyValue itemName(kPlayerNameProperty);
        StringInfo itemText;
        itemText.SetLiteral(RefWString(item.name), false);
        itemName.SetStringInfo(itemText);
        server.SendAfterEntryInPart(kGivenItemsPart, new EntityPropertySetMessage(itemName), item.id,
                                    kGivenItemDelay + kGivenItemStep, true);
    }
    PropertyValue size(kBackpackSizeProperty);
    size.SetInt(kGivenBackpackSize);
    server.SendAfterEntryInPart(kBackpackSizePart, new EntityPropertySetMessage(size), kFirstCharacter,
                                kGivenItemDelay + 2 * kGivenItemStep, true);
    MasterProperty::ResetGlobal();
    table->Release();
}

void QueueStackItem(testsupport::TestWorldServer& server, std::chrono::milliseconds after)
{
    // Made from its script data object, nowhere to be seen (as the given item), then filed in its
    // backpack slot a step later.
    server.SendAfterEntryInPart(kGivenItemsPart, MakeCreateObject(scripts::kStackItemScriptObject), kStackItem, after,
                                true);
    server.SendAfterEntryInPart(kGivenItemsPart, MakePositionEvent(integrationtest::Block(9, 9), 96.0f, 96.0f, 10.0f),
                                kStackItem, after, true);
    MasterProperty* table = BuildTestWorldMasterTable();
    MasterProperty::Install(table);
    PropertyValue slot(kItemSlotProperty);
    slot.SetBitfield32(kStackItemSlot);
    server.SendAfterEntryInPart(kGivenItemsPart, new EntityPropertySetMessage(slot), kStackItem, after + kGivenItemStep,
                                true);
    MasterProperty::ResetGlobal();
    table->Release();
    // The backpack finds the item in its slot when it gets its size: the size waits for the
    // item, and then keeps its gap to the item's making.
    server.HoldPartForClientCue(
        kBackpackSizePart,
        [](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
            std::uint32_t word = 0;
            RefWString text;
            return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kStackItemMadeWord &&
                   text.IsEmpty();
        },
        after);
}

void QueueHeldStackItem(testsupport::TestWorldServer& server, std::uint32_t icon)
{
    QueueStackItem(server, kGivenItemDelay);
    // Held by the player (its position relative to the player's), as the given item is, and drawn
    // with the icon; both before its slot code comes.
    server.SendAfterEntryInPart(kGivenItemsPart, MakeHeldPosition(), kStackItem, kGivenItemDelay + kGivenItemStep / 2,
                                true);
    MasterProperty* table = BuildItemMessageTable();
    MasterProperty::Install(table);
    SendItemIcon(server, kStackItem, icon, kGivenItemDelay + kGivenItemStep / 2);
    MasterProperty::ResetGlobal();
    table->Release();
}

std::string StackItemFiledLine()
{
    char line[96];
    std::snprintf(line, sizeof line, "InventoryItemWatcher: 0x%016llX filed in slot 0x%08X",
                  static_cast<unsigned long long>(kStackItem), static_cast<unsigned>(kStackItemSlot));
    return line;
}

void HoldGivenItemsForPlugins(testsupport::TestWorldServer& server)
{
    // The plug-in manager's report that plug-ins are loaded, which the test world's scripts pass
    // on as a text message with the flag as its word and no text. It comes the frame after the
    // loads, with the player in the world, so every plug-in's handlers are in place by then, and
    // the items come as long after it as they come after the entry on an idle machine (right
    // after the player's first frames they find no bag that takes them). A client that loads
    // none reports nothing (the report follows a change), so a session holds only when plug-ins
    // will load.
    const auto pluginsLoaded = [](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        return ReadScriptTextMessage(typeId, packed, word, text) && word == 1 && text.IsEmpty();
    };
    // The backpack's size comes after the items, so it waits as they do.
    for (std::uint32_t part : {kGivenItemsPart, kBackpackSizePart}) server.HoldPartForClientCue(part, pluginsLoaded);
}

void SendItemSlotCode(testsupport::TestWorldServer& server, std::uint64_t item, std::uint32_t code)
{
    MasterProperty* table = BuildTestWorldMasterTable();
    MasterProperty::Install(table);
    PropertyValue slot(kItemSlotProperty);
    slot.SetBitfield32(code);
    server.Send(new EntityPropertySetMessage(slot), item);
    MasterProperty::ResetGlobal();
    table->Release();
}

void QueueTestWorldSession(testsupport::TestWorldServer& server, bool accountChoosesCharacters)
{
    if (accountChoosesCharacters) {
        MasterProperty* table = BuildTestWorldMasterTable();
        MasterProperty::Install(table);
        Evt_CharSet* characters = MakeCharacterSet(kPlayerName);
        characters->accountProperties.SetBool(kAccountChoosesProperty, true);
        // Saved where the player enters, so the selection page names its location.
        Position saved;
        saved.CopyLocation(PlayerBlock());
        for (CharacterDesc& character : characters->characters.characters) {
            character.properties.SetEnum(kCharacterChoiceKindProperty, kChosenCharacterKind);
            character.properties.SetPosition(kSavedPositionProperty, saved);
        }
        server.Send(characters);
        MasterProperty::ResetGlobal();
        table->Release();
    } else {
        server.Send(MakeCharacterSet(kPlayerName));
    }
    AnswerTestWorldRenames(server, accountChoosesCharacters);
    server.Send(MakeWorldName(u"Test World"));
    const std::uint64_t player = kFirstCharacter;
    server.SendOnEntry(MakeSessionStart(player), testsupport::TestWorldServer::kClientAddress);
    {
        // The world's properties as the server has them when the player enters, before the
        // player itself (its plug-ins load once it is ready): the plug-in restriction mask.
        MasterProperty* table = BuildTestWorldMasterTable();
        MasterProperty::Install(table);
        RegisterWorldPropertyMessages();
        auto* world = new WorldPropertiesSnapshotMessage();
        BitSet mask(kDisallowedPluginFeature);
        mask.SetBit(kDisallowedPluginFeature - 1, true);
        PropertyValue restriction(kPropertyPluginRestrictionMask);
        restriction.SetBitSet(mask);
        world->properties.Set(restriction);
        // The tracked entity panel's feature is on in the test world (the game scripts agree).
        world->properties.SetBool(kTrackedEntityWorldFlag, true);
        world->properties.SetBool(CatalogueWindow::kWorldFlag, true);
        world->properties.SetInt(kMoveRequestCountProperty, kTestWorldMoveRequestCount);
        server.SendOnEntry(world, CWorldPropertySource::kRecipientAddress);
        MasterProperty::ResetGlobal();
        table->Release();
    }
    {
        // A message the server displays as the player enters: the first screen's message list shows it.
        auto* message = new Evt_DisplayStringInfo();
        message->text.SetLiteral(RefWString(kServerMessage), false);
        server.SendOnEntry(message, testsupport::TestWorldServer::kClientAddress);
    }
    const CellLocation block = PlayerBlock();
    server.SendOnEntry(MakeCreatePlayer(), player, true);
    // The character's name and level reach its entity as the server's property values, typed by
    // the data set's definitions while they are packed.
    auto* types = new MasterProperty(InvalidDID);
    types->AddDefinition(proptest::MakeDefinition(kPlayerNameProperty, PropertyType::StringInfo));
    types->AddDefinition(proptest::MakeDefinition(kPlayerLevelProperty, PropertyType::Int));
    types->AddDefinition(proptest::MakeDefinition(RankTreePlace::kUsedRanks, PropertyType::Int));
    types->AddDefinition(proptest::MakeDefinition(kPlayerRatingProperty, PropertyType::Float));
    types->AddDefinition(proptest::MakeDefinition(kPlayerActionFlags, PropertyType::Bitfield32));
    types->AddDefinition(proptest::MakeDefinition(MapNotePlace::kFilterProperty, PropertyType::Bitfield64));
    types->AddDefinition(proptest::MakeDefinition(MountAppearancePicker::kPlayerBits, PropertyType::BitSet));
    types->AddDefinition(proptest::MakeDefinition(MountAppearancePicker::kHiddenGroups, PropertyType::Array));
    types->AddDefinition(proptest::MakeDefinition(MountAppearancePicker::kHiddenGroupValue, PropertyType::Enum));
    MasterProperty::Install(types);
    StringInfo name;
    name.SetLiteral(RefWString(kPlayerName), false);
    auto* named = new Msg_0092();
    named->value = PropertyValue(kPlayerNameProperty);
    named->value.SetStringInfo(name);
    server.SendOnEntry(named, player, true);
    auto* levelled = new Msg_0092();
    levelled->value = PropertyValue(kPlayerLevelProperty);
    levelled->value.SetInt(kPlayerLevel);
    server.SendOnEntry(levelled, player, true);
    auto* ranked = new Msg_0092();
    ranked->value = PropertyValue(RankTreePlace::kUsedRanks);
    ranked->value.SetInt(RankTreePlace::kFirstUsedRanks);
    server.SendOnEntry(ranked, player, true);
    auto* rated = new Msg_0092();
    rated->value = PropertyValue(kPlayerRatingProperty);
    rated->value.SetFloat(kPlayerRating);
    server.SendOnEntry(rated, player, true);
    auto* flagged = new Msg_0092();
    flagged->value = PropertyValue(kPlayerActionFlags);
    flagged->value.SetBitfield32(kPlayerActionFlagsValue);
    server.SendOnEntry(flagged, player, true);
    auto* mapFilter = new Msg_0092();
    mapFilter->value = PropertyValue(MapNotePlace::kFilterProperty);
    mapFilter->value.SetBitfield64(MapNotePlace::kFilterValue);
    server.SendOnEntry(mapFilter, player, true);
    // What the game asked to change in an earlier session of this run, over the data's values.
    SendKeptPlayerProperties(server, player);
    // The mount appearance values the player owns, which the appearance window's picker offers.
    {
        BitSet owned(32);
        for (const std::uint32_t value : AppearancePickerPlace::kOwnedValues) owned.SetBit(value - 1, true);
        auto* values = new Msg_0092();
        values->value = PropertyValue(MountAppearancePicker::kPlayerBits);
        values->value.SetBitSet(owned);
        server.SendOnEntry(values, player, true);
        // The groups of values the player hides from the picker.
        PropertyValue group(MountAppearancePicker::kHiddenGroupValue);
        group.SetEnum(AppearancePickerPlace::kHiddenGroup);
        auto* hidden = new Msg_0092();
        hidden->value = PropertyValue(MountAppearancePicker::kHiddenGroups);
        EXPECT_TRUE(hidden->value.Append(group));
        server.SendOnEntry(hidden, player, true);
    }
    MasterProperty::ResetGlobal();
    types->Release();
    // Nameplates over the objects, players and creatures, the player's own and the target's:
    // the options come once the player and its scripts have settled in the world, and the
    // overhead display looks for plates then.
    SendOverheadOptionsOnceTheWalkerIsMade(server, kPlayerOverheadOptions);
    EntityPositionEvent* placed = MakePositionEvent(block, 96.0f, 96.0f, 10.0f);
    server.SetPlayerPlacement(placed->position);
    server.SendOnEntry(placed, player, true);
    {
        // The player's switch that its plug-ins may load and the one that lets its countdown bars
        // show, typed by the test world's master table.
        RegisterEntityRequestMessages();
        MasterProperty* table = BuildTestWorldMasterTable();
        MasterProperty::Install(table);
        PropertyValue ready(kPropertyPluginsReady);
        ready.SetBool(true);
        server.SendOnEntry(new EntityPropertySetMessage(ready), player, true);
        PropertyValue previewed(kPropertyPreviewedEntity);
        previewed.SetInstanceID(player);
        server.SendOnEntry(new EntityPropertySetMessage(previewed), player, true);
        PropertyValue countdowns(CountdownBarPlace::kShowProperty);
        countdowns.SetBool(true);
        server.SendOnEntry(new EntityPropertySetMessage(countdowns), player, true);
        MasterProperty::ResetGlobal();
        table->Release();
    }
    float x = 100.0f;
    for (std::uint64_t object : world::kObjects) {
        const DID description = object == world::kScriptedObject ? world::kScriptedDescription : world::kDescription;
        server.SendOnEntry(MakeCreateObject(description), object, true);
        server.SendOnEntry(MakePositionEvent(block, x, 96.0f, 10.0f), object, true);
        x += 4.0f;
    }
    content::QueueTestWorldContent(server);
    // A script message of the server's for the scripted object: a run, issued by a link, of
    // the first node of its start-up script. It has no compact form and travels in the full one
    // (the server's factory knows it as the client's does).
    RegisterScriptMessages();
    auto* run = new ScriptRunRequestMessage();
    run->key = ScriptNodeKey{0, kStartupScriptKey};
    run->issuedByLink = true;
    server.SendOnEntry(run, world::kScriptedObject, true);
    QueueTriggerObject(server);
    QueueWalkingCharacter(server);
    QueueGivenItem(server);
}

} // namespace testworld

