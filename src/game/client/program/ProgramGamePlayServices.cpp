/*
 * Connects the in-game roots to the rest of the client. The object registers itself as the global
 * services on construction, then answers the roots by looking up the local player, the managers
 * and the scripts at the time of the call. Where a player or manager is tested for and absent, the
 * call ends with nothing done, or with false or zero. The longer paths build panels from table
 * rows, turn dialog requests into property collections and read the answers back, and take the
 * enter-world request and the initial scene out of the front end's data. The interface layout is
 * collected into a member by one call and handed to the player's scripts by a later one.
 */
#include "game/client/program/ProgramGamePlayServices.h"

#include "core/ports/PortRegistry.h"
#include <cpuid.h>
#include <unistd.h>

#include <iterator>
#include <string_view>

#include "core/log/LogSystem.h"
#include "core/ports/PortRegistry.h"
#include "core/perf/ProfileTimer.h"
#include "core/stat/StatisticsTracker.h"
#include "core/time/Clock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/sound/SoundManager.h"
#include "game/client/ui/roots/gameplay/theater/TheaterSceneServices.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "engine/shared/interp/containers/ContainerConversions.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/items/currency/panels/CurrencyConfirmPanel.h"
#include "game/client/ui/items/currency/panels/gmCurrencyPurchasePanel.h"
#include "game/client/ui/items/currency/panels/gmStoreBar.h"
#include "game/client/ui/alerts/tray/GameplayAlertTray.h"
#include "game/client/ui/items/auction/AuctionHousePanel.h"
#include "game/client/ui/character/previews/AppearancePreviewPanel.h"
#include "game/client/ui/items/barter/BarterPanel.h"
#include "game/client/ui/items/barter/gmBarterPanel.h"
#include "game/client/ui/overlays/roll/ItemRollManager.h"
#include "game/client/ui/overlays/search/gmItemSearchPanel.h"
#include "game/client/ui/items/vendor/VendorPanelFactory.h"
#include "game/client/program/ProgramOptionsWindow.h"
#include "game/client/program/gameplay/ProgramBagPanels.h"
#include "game/client/program/gameplay/ProgramSocialDialogPanels.h"
#include "game/client/ui/items/bags/BagPanel.h"
#include "game/client/ui/items/bags/ItemConfirmationPrompt.h"
#include "game/client/ui/items/bags/ItemDropAction.h"
#include "game/client/ui/items/trade/gmQuantityDialogHandler.h"
#include "game/client/ui/items/trade/gmTradeHandler.h"
#include "game/client/ui/dialogs/quest/gmQuestDialogHandler.h"
#include "game/client/ui/mail/gmMailHandler.h"
#include "game/client/ui/dialogs/offers/NpcOfferPanel.h"
#include "game/client/ui/dialogs/offers/OfferWindow.h"
#include "game/client/ui/controlled/panels/ControlledPanelFactory.h"
#include "game/client/ui/dialogs/script/ScriptPanelFactory.h"
#include "game/client/ui/roots/pvp/CountdownItemListWindow.h"
#include "game/client/ui/roots/pvp/NpcEntryPanel.h"
#include "game/client/ui/roots/pvp/TargetWindow.h"
#include "game/client/ui/roots/pvp/screen/NoticeMessagePanel.h"
#include "game/client/ui/roots/pvp/screen/gmPVPGameplayUI.h"
#include "game/client/ui/vitals/PlayerVitalsPanel.h"
#include "game/client/ui/items/npc/EntityChoiceWindowController.h"
#include "game/client/ui/items/npc/ItemOfferWindowController.h"
#include "game/client/ui/items/npc/ItemTallyWindowController.h"
#include "game/client/ui/items/npc/NpcPromptWindowController.h"
#include "game/client/ui/items/npc/OfferListWindowController.h"
#include "game/client/ui/items/store/QuantityPromptController.h"
#include "game/client/ui/items/store/StoreWindowController.h"
#include "game/client/ui/vitals/TargetVitalsPanel.h"
#include "game/client/ui/plugins/gmPluginManagerPanel.h"
#include "game/client/ui/hud/controllers/RecordSummaryPanel.h"
#include "game/client/ui/hud/controllers/ScoreboardPanel.h"
#include "game/client/ui/overhead/OverheadDisplayHandler.h"
#include "game/client/ui/roots/gameplay/commands/GamePlayCommandTable.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelTable.h"
#include "game/client/ui/roots/gameplay/commands/gmCharacterMenuHandler.h"
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"
#include "game/client/ui/chat/windows/GameChatWindowManager.h"
#include "game/client/ui/social/lists/RosterPromptPanel.h"
#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace {

// The purchase panel's row also keeps the currency confirmation panel, which the store bar's
// requests open; both live as long as the root's panels.
class ProgramCurrencyPurchasePanel final : public gmCurrencyPurchasePanel {
public:
    // Both panels get the same host. The confirmation panel is a member, so it is built after the
    // purchase panel's base part and destroyed before it.
    explicit ProgramCurrencyPurchasePanel(UIMessageHandlerBase* host)
        : gmCurrencyPurchasePanel(host), m_confirm(std::make_unique<CurrencyConfirmPanel>(host))
    {
    }

private:
    std::unique_ptr<CurrencyConfirmPanel> m_confirm;
};

} // namespace

ProgramGamePlayServices::ProgramGamePlayServices()
{
    // From here on the roots reach this object through the global accessor, so it has to outlive
    // their use of it or be replaced there first.
    SetGamePlayUIServices(this);
    // The alert tray model keeps a pointer to a sibling member, so the two share this object's
    // lifetime.
    m_alerts.SetEvents(&m_alertEvents);
}

ProgramGamePlayServices::~ProgramGamePlayServices()
{
    // Unregisters only while this object is still the registered one; a services object installed
    // later stays in place when this one goes.
    if (&GetGamePlayUIServices() == this) SetGamePlayUIServices(nullptr);
}

bool ProgramGamePlayServices::HasElementManager()
{
    return GetUIElementManager() != nullptr;
}

namespace {

// How a game script call the roots made ended, for the log.
const char* ScriptRunText(RunStatus status)
{
    // Any status other than finished or suspended reads as failed, which includes the starting
    // value in RunPlayerScript.
    return status == RunStatus::Finished ? "finished" : status == RunStatus::Suspended ? "waiting" : "failed";
}

} // namespace

// Dispatches on the script number to a typed call on the local player. The two wide arguments
// carry whatever the script needs, and scripts that take fewer ignore the rest. Without a player
// nothing runs and nothing is logged.
void ProgramGamePlayServices::RunPlayerScript(std::uint32_t function, std::int64_t first, std::int64_t second)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Keeps the low 32 bits as a signed number: 0xFFFFFFFF arrives at the script as -1.
    const auto word = [](std::int64_t value) { return static_cast<std::int32_t>(value); };
    RunStatus status = RunStatus::Failed;
    // The cases unpack the arguments in three ways: nonzero as true, the low word as a signed
    // number, or the full 64 bits as an unsigned value. A new case has to pick the form its script
    // declares.
    switch (function) {
    case 0x01D60001: status = InvokeEntityScript_01D6_0001(player, static_cast<std::uint64_t>(first)); break;
    case 0x01D60005: status = InvokeEntityScript_01D6_0005(player); break;
    case 0x01D60006: status = InvokeEntityScript_01D6_0006(player, first != 0); break;
    case 0x01D60049: status = InvokeEntityScript_01D6_0049(player); break;
    case 0x01290001: status = InvokeEntityScript_0129_0001(player, first != 0, second != 0); break;
    case 0x01290002: status = InvokeEntityScript_0129_0002(player); break;
    case 0x01290003: status = InvokeEntityScript_0129_0003(player, first != 0); break;
    case 0x017A0016: status = InvokeEntityScript_017A_0016(player, word(first)); break;
    case 0x017A0018: status = InvokeEntityScript_017A_0018(player); break;
    case 0x09A50001: status = InvokeEntityScript_09A5_0001(player); break;
    case 0x07360015: status = InvokeEntityScript_0736_0015(player, static_cast<std::uint64_t>(first), word(second)); break;
    default:
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "GamePlayUI: player script 0x%08X is not one the roots call\n", function);
        // Returns before the closing log line, so an unlisted number is reported as not known
        // rather than as a call that failed.
        return;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GamePlayUI: player script 0x%08X called (%s)\n", function,
                     ScriptRunText(status));
}

void ProgramGamePlayServices::RunScriptWith(std::uint32_t function, std::int64_t first, std::int64_t second)
{
    // Just this one script is run without a player entity; other numbers are dropped without a log
    // line. Its first argument is the shortcut slot, which the log repeats.
    if (function != 0x01790006) return;
    const RunStatus status = InvokeScript_0179_0006(static_cast<std::int32_t>(first), static_cast<std::int32_t>(second));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GamePlayUI: shortcut slot %d used (script 0x%08X, %s)\n",
                     static_cast<int>(first), function, ScriptRunText(status));
}

void ProgramGamePlayServices::UnloadAllPlugins()
{
    GetPluginHost().UnloadAllPlugins();
}

namespace {

// The processor type word of an x86-64 machine, and its level (family) and revision (model and
// stepping) as the processor itself reports them.
constexpr double kAmd64ProcessorType = 8664.0;

// Asks the processor for CPUID leaf 1 and decodes its signature word. For eax 0x000906EA the
// family is 6, the base model 0xE and the extended model 9, so the model is 0x9E; with stepping
// 0xA the revision is 0x9E0A, or 40458.
void ProcessorLevelAndRevision(double& level, double& revision)
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    level = revision = 0.0;
    // Both results were zeroed first, so a processor without this leaf yields level 0 and revision
    // 0 instead of leftover values.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return;
    std::uint32_t family = (eax >> 8) & 0xF, model = (eax >> 4) & 0xF;
    // The extended family counts only when the base field is full: eax 0x00800F11 has base 0xF and
    // extension 8, which gives family 23.
    if (family == 0xF) family += (eax >> 20) & 0xFF;
    // The family is already extended here, hence the test for 0xF or more and not for equality.
    // For families outside the two conditions the extended model bits are left out.
    if (family == 0x6 || family >= 0xF) model |= ((eax >> 16) & 0xF) << 4;
    level = family;
    revision = static_cast<double>((model << 8) | (eax & 0xF));
}

// One profile timer's elapsed figures as a record in seconds: the count as it is, the minimum
// and maximum only once something was timed, the mean scaled like them and the summed squared
// deviations by the square of the scale.
void RecordTimings(const ProfileTimer& timer, double seconds, StatisticsTracker& tracker, unsigned& records)
{
    // Reads the published figures of the timer; the caller holds the root's read lock while the
    // whole tree is walked.
    const ProfileStatistics& elapsed = timer.GetPublishedElapsed();
    const bool counted = elapsed.count > 0.0;
    // The order of the five values is the record's layout: count, minimum, maximum, mean, squared
    // deviations. With a billion ticks per second a deviation sum of 4e12 square ticks becomes
    // 4e-6 square seconds, which is why the last value is multiplied twice.
    const double record[5] = {elapsed.count, counted ? elapsed.minimum * seconds : 0.0,
                              counted ? elapsed.maximum * seconds : 0.0, elapsed.mean * seconds,
                              elapsed.m2 * seconds * seconds};
    tracker.Record(record, 5);
    ++records;
    // Walks depth first, so a timer's record comes before those of its children. The counter is
    // passed by reference and ends up covering the whole tree.
    for (const ProfileTimer* child : timer.GetChildren())
        if (child != nullptr) RecordTimings(*child, seconds, tracker, records);
}

} // namespace

// Writes one machine record, one render device record and one timing record for each profile timer
// reached. A tracker that cannot be had skips its own group only, and the closing log line is
// written in any case.
void ProgramGamePlayServices::RecordSessionStatistics()
{
    const double core = static_cast<double>(GetGraphicsCoreType());
    double level = 0.0, revision = 0.0;
    ProcessorLevelAndRevision(level, revision);
    // The call returns -1 on failure. The record then stores 1 processor, while the log line shows
    // the raw number.
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    if (StatisticsTracker* machine = GetStatisticsTracker(0, "Machine"))
        machine->Record({static_cast<double>(processors > 0 ? processors : 1), kAmd64ProcessorType, level, revision, core});
    if (StatisticsTracker* device = GetStatisticsTracker(1, "RenderDevice")) {
        RenderDevice* render = GetCurrentRenderDevice();
        std::uint32_t free = 0;
        const double available = render != nullptr ? render->GetAvailableTextureMemory() : 0.0;
        // Resets the figure to zero when the query fails, so the record does not depend on what a
        // failed call left in the variable.
        if (render == nullptr || !render->GetFreeTextureMemory(free)) free = 0;
        device->Record({available, static_cast<double>(free), core});
    }
    const std::int64_t ticks = ProfileTicksPerSecond();
    StatisticsTracker* timings = GetStatisticsTracker(0, "Timings");
    unsigned records = 0;
    // The tick rate is the divisor for the scale below; a rate of zero or less leaves the timings
    // out altogether.
    if (timings != nullptr && ticks > 0)
        for (ProfileRoot* root = GetProfileRoots(); root != nullptr; root = root->GetNext()) {
            // The lock spans the recursive walk, and the matching unlock comes before the loop
            // moves on, so just one root is locked at a time by this loop.
            root->LockForReading();
            RecordTimings(*root, 1.0 / static_cast<double>(ticks), *timings, records);
            root->Unlock();
        }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "gmGamePlayUI: session statistics recorded: %ld processors, graphics core %d, %u timing records\n",
                     processors, static_cast<int>(core), records);
}

// An entity whose name text is empty counts as having no name. The output has already been
// overwritten in that case, so callers should go by the result.
bool ProgramGamePlayServices::PlayerName(RefWString& name)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    GetEntityNameText(name, player);
    return !name.IsEmpty();
}

Entity* ProgramGamePlayServices::LocalPlayer()
{
    return AsNoticeEntity(GetLocalPlayerEntity());
}

bool ProgramGamePlayServices::PlayerHasPhysicsShape()
{
    // Tells whether the local player's entity has a physics component, which is the form in which
    // the roots' question about a shape is answered.
    return GetPhysicsComponent(GetLocalPlayerEntity()) != nullptr;
}

std::uint8_t ProgramGamePlayServices::PlayerTeleportStamp()
{
    // Starts at zero because the lookup reports through its argument; zero is what the caller gets
    // if nothing is written there.
    std::uint8_t stamp = 0;
    GetEntityTeleportStamp(stamp, GetLocalPlayerEntity());
    return stamp;
}

double ProgramGamePlayServices::Now()
{
    return m_worldView.Now();
}

void ProgramGamePlayServices::SetPlayerBool(std::uint32_t property, bool value)
{
    // Goes through the options services and not straight to the entity, unlike the byte setter
    // that follows.
    OptionsServices::Get().SetPlayerBool(property, value);
}

void ProgramGamePlayServices::SetPlayerByte(std::uint32_t property, std::uint8_t value)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // The value is built for the given property first. If it does not accept the word inline, the
    // entity keeps its old value and the caller is not told.
    PropertyValue stored(property);
    if (stored.SetInlineWord(value)) EntityProperties::Set(player, stored);
}

// The notice object must really be a property collection: the cast is static and checks nothing at
// run time. A null argument or a missing session collection leaves the session as it was.
void ProgramGamePlayServices::CopySessionProperties(NoticeObject* properties)
{
    PropertyCollection* session = GetFrontEndData().GetProperties();
    if (session != nullptr && properties != nullptr)
        session->CopyValuesFrom(*static_cast<const PropertyCollection*>(properties), true);
}

void ProgramGamePlayServices::SetSessionFlag(std::uint32_t property, bool value)
{
    // Without a session collection the flag is dropped; it is not kept for later.
    if (PropertyCollection* session = GetFrontEndData().GetProperties()) session->SetBool(property, value);
}

void ProgramGamePlayServices::StopFrontEndSound(float fade)
{
    FrontEndData& data = GetFrontEndData();
    // Handle 0 stands for no music. Clearing the handle after the stop makes a second call return
    // here instead of stopping the same handle again.
    if (data.GetMusicHandle() == 0) return;
    sound::StopSound(data.GetMusicHandle(), fade);
    data.SetMusicHandle(0);
}

bool ProgramGamePlayServices::LoadScene(DID scene)
{
    // Receives the loaded description and is discarded on return; the caller learns only whether
    // the scene could be loaded.
    TheaterSceneDesc description;
    return GetTheaterSceneServices().LoadSceneDescription(scene, description);
}

// Translates the invalid entity id to 0, so that the roots can test for a player without knowing
// that constant. PlayerTarget follows the same convention.
std::uint64_t ProgramGamePlayServices::PlayerInstance()
{
    const InstanceID player = m_worldView.LocalPlayer();
    return player != kInvalidEntityInstanceID ? player : 0;
}

std::uint64_t ProgramGamePlayServices::PlayerTarget()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return 0;
    // Set to the invalid id before the lookup, so a player without a target comes out as 0 below.
    InstanceID target = kInvalidEntityInstanceID;
    GetEntityTargetId(target, player);
    return target != kInvalidEntityInstanceID ? target : 0;
}

double ProgramGamePlayServices::LastInputTime()
{
    return CInputManager::Get().GetLastInputTime();
}

// The chain stops at the first failure: no player, a property that cannot be read, or a value that
// does not give an enum. The three cases look the same to the caller.
bool ProgramGamePlayServices::GetPlayerEnum(std::uint32_t property, std::uint32_t& value)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue read(property);
    return player != nullptr && EntityProperties::Inq(player, property, read) && read.GetEnum(value);
}

bool ProgramGamePlayServices::GetPlayerDID(std::uint32_t property, DID& value)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue read(property);
    std::uint32_t word = 0;
    // The output is assigned only after all three steps succeed, so on false the caller's value is
    // untouched. The id is read as a plain unsigned word and then converted.
    if (player == nullptr || !EntityProperties::Inq(player, property, read) || !read.GetUInt(word)) return false;
    value = static_cast<DID>(word);
    return true;
}

// Answers from the flag bits of the player's instance id alone; no property is read. Without a
// player the answer is false, as it is in the next method, which accepts either of two particular
// flags.
bool ProgramGamePlayServices::PlayerPassesKindTwo()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InstanceIDHasAnyFlag(player->instanceID);
}

bool ProgramGamePlayServices::PlayerHasFlagTwoOrThree()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && (InstanceIDHasFlag2(player->instanceID) || InstanceIDHasFlag3(player->instanceID));
}

// Needs both a valid id in the property and an entity found under that id now. An id whose entity
// is not known to the client therefore gives false.
bool ProgramGamePlayServices::PlayerNamesValidObject(std::uint32_t property)
{
    const InstanceID named = m_worldView.PlayerInstance(property);
    return named != kInvalidEntityInstanceID && GetEntityByInstanceID(named) != nullptr;
}

bool ProgramGamePlayServices::GetWorldFloat(std::uint32_t id, float& value)
{
    PropertyValue property;
    // The lookup has to succeed before the value is converted, and a property that does not give a
    // float also ends in false.
    return WorldProperties::Inq(id, property) && property.GetFloat(value);
}

UIElement* ProgramGamePlayServices::FocusedElement()
{
    UIInputRouter* router = GetUIInputRouter();
    return router != nullptr ? router->GetFocusElement() : nullptr;
}

// Asks whether this very element is registered under the id, so another element registered under
// the same id does not satisfy it.
bool ProgramGamePlayServices::HoldsElement(std::uint32_t id, const UIElement* element)
{
    const UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->IsElementRegistered(id, element);
}

void ProgramGamePlayServices::SetFocus(UIElement* element)
{
    // A null element is passed on as it is; only a missing router makes the call do nothing.
    if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(element);
}

void ProgramGamePlayServices::TellManagerState(bool shown)
{
    SetUIVisible(shown);
}

void ProgramGamePlayServices::RequestFlowPanel(std::uint32_t panel)
{
    RequestUIScreen(panel);
}

void ProgramGamePlayServices::RequestNextFrameDrawn()
{
    // Only sets a mark on the world object; nothing is drawn during this call. Without a world the
    // request is lost.
    if (RezirUza* world = RezirUza::Get()) world->nextFrameDrawnRequested = true;
}

void ProgramGamePlayServices::PortalSpaceEntered(std::uint8_t stamp, std::uint32_t flags)
{
    if (RezirUza* world = RezirUza::Get()) world->PlayerTeleportation_EnterPortalSpaceReceived(stamp, flags);
}

bool ProgramGameScreenWorldControls::HasControllerSet()
{
    return CameraSet::Get() != nullptr;
}

// The controller asked about is the live one of the camera set, and active here means that its
// mouse look is on. No set or no live controller gives false.
bool ProgramGameScreenWorldControls::IsFirstControllerActive()
{
    const CameraSet* set = CameraSet::Get();
    const CameraController* first = set != nullptr ? set->GetLiveController() : nullptr;
    return first != nullptr && first->IsMouseLookActive();
}

void ProgramGameScreenWorldControls::DeactivateControllers()
{
    CameraSet* set = CameraSet::Get();
    if (set == nullptr) return;
    // Ends mouse look without first asking whether it is on, so the log line below appears
    // whenever a camera set exists.
    set->EndMouseLook();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Camera set: a full-screen state ended the steering mode\n");
}

// Treats the mode as a switch, with any nonzero value meaning on. Mouse look and the in-game mode
// are two separate states of the input manager and are brought in line one after the other.
void ProgramGameScreenWorldControls::SetInputMode(std::uint32_t mode)
{
    CInputManager& input = CInputManager::Get();
    // The controllers' state, as the camera mode handler tells it while the world is in play.
    if (input.IsMouseLookMode() != (mode != 0)) input.SetMouseLookMode(mode != 0);
    // The mouse look change above has to come before this return; otherwise it would be skipped
    // whenever the in-game mode already matched.
    if (input.IsInGameMode() == (mode != 0)) return;
    input.SetInGameMode(mode != 0);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Input manager: a full-screen state switched the in-game "
                     "input mode off\n");
}

void ProgramGamePlayServices::SetTheaterSoundFlag(bool on)
{
    // The flag makes the sound manager hold new sounds; when there is no manager nothing is
    // remembered for one created later.
    if (sound::SoundManager* sounds = sound::SoundManager::Get()) sounds->SetHoldNewSounds(on);
}

void ProgramGamePlayServices::SetInGameInput(bool on)
{
    CInputManager& input = CInputManager::Get();
    // Switching off twice is quiet. Switching on is passed through and logged even if the mode is
    // already on.
    if (!on && !input.IsInGameMode()) return;
    input.SetInGameMode(on);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Input manager: the in-game input mode is %s\n",
                     on ? "on" : "off");
}

void ProgramGamePlayServices::SendPortalSpaceExited()
{
    // A failed send is only logged: there is no retry here, and the caller gets no result to act
    // on.
    const HRESULT sent = SendMsg_00F4();
    if (FAILED(sent))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ProgramGamePlayServices: the portal-space exit could not be sent (0x%08X)\n",
                         static_cast<unsigned>(sent));
}

DID ProgramGamePlayServices::LookupMappedDataID(std::uint32_t selector, std::uint32_t key)
{
    DID found = InvalidDID;
    // A failed lookup returns the invalid id whatever it left in the variable, so callers have one
    // value to test.
    return TryLookupMappedDID(selector, key, found) ? found : InvalidDID;
}

// The pending state ends when SendPendingInstance puts the invalid id back, which it does whether
// or not the message then goes out.
bool ProgramGamePlayServices::HasPendingOperation()
{
    // The one operation the game layer holds pending is the enter-world request for the chosen
    // character, until the root has made its panels and sent it: Escape waits for it.
    return GetFrontEndData().GetPendingWorldInstance() != kInvalidEntityInstanceID;
}

void ProgramGamePlayServices::SendPendingInstance()
{
    // The root asks this once it has made its panels: what only the world's own owners install
    // is in place by now, so what of it still answers from a stand-in is said here, once.
    LogInWorldPortsAtStandInOnce();
    FrontEndData& frontEnd = GetFrontEndData();
    const InstanceID character = frontEnd.GetPendingWorldInstance();
    if (character == kInvalidEntityInstanceID) return;
    // Cleared before sending, so a second call finds nothing pending and cannot send the request
    // twice. It also means that a failed send is not tried again from here, and Escape is no
    // longer held back.
    frontEnd.SetPendingWorldInstance(kInvalidEntityInstanceID);
    // The message takes the 64-bit id as two words, low half first: 0x0123456789ABCDEF goes out as
    // 0x89ABCDEF and 0x01234567. Swapping them would name a different character.
    const HRESULT sent =
        SendMsg_006F(static_cast<std::uint32_t>(character), static_cast<std::uint32_t>(character >> 32));
    if (FAILED(sent)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "In-game root: the enter-world request could not be sent (0x%08X)\n",
                         static_cast<unsigned>(sent));
        return;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "In-game root: enter-world request sent (0x%016llX)\n",
                     static_cast<unsigned long long>(character));
}

// Picks the scene in two steps: the mapped default, then a pending scene from the session, which
// wins. If neither exists the result is the invalid id.
DID ProgramGamePlayServices::TakeInitialScene()
{
    DID scene = InvalidDID;
    if (!TryLookupMappedDID(kSceneMapSelector, kInitialSceneKey, scene)) scene = InvalidDID;
    // The front end's pending scene plays instead, once.
    if (PropertyCollection* session = GetFrontEndData().GetProperties()) {
        std::uint32_t pending = InvalidDID;
        // An invalid id stored in the property means that nothing is pending, so it must not
        // replace the mapped default.
        if (session->GetUInt(kPendingSceneProperty, pending) && pending != InvalidDID) {
            scene = pending;
            // Writing the invalid id back uses the pending scene up; the next call falls back to
            // the mapped one.
            session->SetUInt(kPendingSceneProperty, InvalidDID);
        }
    }
    return scene;
}

void ProgramGamePlayServices::RunScript(std::uint32_t function, std::int32_t)
{
    // Handles two numbers from the root. The end of the scenes goes to the theater scripts and
    // returns; the scene start leads to a notice further down; other numbers do nothing. The
    // second argument is not used.
    if (function == gmGamePlayUI::kScriptScenesDone) {
        // The theater scripts decide what follows the scenes they asked for: another one, or the
        // scene's end, which lets the theater go.
        const RunStatus status = InvokeScript_017D_0002();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ProgramGamePlayServices: the theater scripts hear the scenes are done (%s)\n",
                         ScriptRunText(status));
        return;
    }
    if (function != gmGamePlayUI::kScriptSceneStart) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ProgramGamePlayServices: the world is ready after the initial scene; the scene is cancelled\n");
    // This notice is what carries the cancellation; no script is invoked on this path.
    ECM_Game94::SendNotice_100001E7();
}

// Turns a panel table row into its handler by a list of tests in which the first match wins. Some
// rows are known by class name, others by owner together with key, order, role or command. Broader
// tests therefore have to stay below the narrower ones they overlap, and a new row needs a place
// above any test that would take it first.
std::unique_ptr<UIMessageHandler> ProgramGamePlayServices::CreatePanel(const GamePlayPanelRow& row,
                                                                       UIMessageHandlerBase* host)
{
    // A row may have no class name. It becomes an empty view here, so the name comparisons simply
    // fail and the row can still match by its other fields.
    const std::string_view name = row.className != nullptr ? row.className : "";
    if (name == "gmEntryListPanel") return std::make_unique<GameplayAlertTray>(host);
    if (name == "gmQuantityDialogHandler") return std::make_unique<gmQuantityDialogHandler>(host);
    if (name == "gmMailHandler") return std::make_unique<gmMailHandler>(host);
    // The options window: the ordinary root's row and the alternate root's.
    if (name == "gmOptionsWindowHandler" || name == "OptionsWindow") {
        // Called before the handler is constructed, so the program's own options window has given
        // way by the time the root's window is made.
        ProgramOptionsWindow::YieldToRoot();
        return std::make_unique<gmOptionsWindowHandler>(host);
    }
    if (name == "gmTradeHandler") return std::make_unique<gmTradeHandler>(host);
    if (name == "gmQuestDialogHandler") return std::make_unique<gmQuestDialogHandler>(host);
    // These factories are asked in turn, and an empty pointer means that the name is not theirs,
    // which lets the search go on.
    if (auto scripted = CreateScriptPanel(name, host)) return scripted;
    if (auto vendor = CreateVendorPanel(name, host)) return vendor;
    if (auto controlled = CreateControlledPanel(name, host)) return controlled;
    // The alternate root's keyed rows of the player's own panel and of its target's.
    if (row.owner == GamePlayPanelOwner::AlternateRoot && row.key == kPlayerVitalsPanelKey)
        return std::make_unique<PlayerVitalsPanel>(host);
    if (row.owner == GamePlayPanelOwner::AlternateRoot && row.key == kTargetVitalsPanelKey)
        return std::make_unique<TargetVitalsPanel>(host);
    if (name == "gmCurrencyPurchasePanel") return std::make_unique<ProgramCurrencyPurchasePanel>(host);
    if (name == "gmStoreBar") return std::make_unique<gmStoreBar>(host);
    if (name == "gmItemSearchPanel") return std::make_unique<gmItemSearchPanel>(host);
    if (name == "ItemRollManager") return std::make_unique<ItemRollManager>(host);
    if (name == "gmBarterPanel") return std::make_unique<gmBarterPanel>(host);
    if (name == "NpcOfferPanel") return std::make_unique<NpcOfferPanel>(host);
    if (name == "OfferWindow") return std::make_unique<OfferWindow>(host);
    if (name == "ItemConfirmationPrompt") return std::make_unique<ItemConfirmationPrompt>(host);
    if (name == "ItemDropAction") return std::make_unique<ItemDropAction>(host);
    // The six bag windows of the bag layout; bag 1's panel becomes the inventory's bag 1.
    if (std::uint32_t bag = 0; row.role == GamePlayPanelRole::BagWindow && IsBagWindowCommand(row.command, bag) &&
                               bag < std::size(BagPanel::kWindowIds)) {
        auto panel = std::make_unique<BagPanel>(host, BagPanel::kWindowIds[bag]);
        // Only a panel that really got its window is tied to the inventory; the panel is returned
        // to the root in either case.
        if (ProgramBagPanels* bags = ProgramBagPanels::Get(); bags != nullptr && panel->HasWindow()) {
            // The index counts from zero, so 0 is the first bag, whose panel is adopted, while 1
            // to 5 join as further bags.
            if (bag == 0)
                bags->Adopt(*panel);
            else
                bags->Join(*panel);
        }
        return panel;
    }
    if (name == "TargetWindow") return std::make_unique<TargetWindow>(host);
    // The alternate root's Escape window is the character menu (window 0x1000042A): Escape with
    // nothing open opens it, and the root asks it whether it is open.
    if (name == "RootPanelHandlerG") return std::make_unique<gmCharacterMenuHandler>(host);
    // The gameplay panels' barter window and appearance window.
    if (row.owner == GamePlayPanelOwner::GameplayPanels && row.order == kBarterRow)
        return std::make_unique<BarterPanel>(host, true);
    if (row.owner == GamePlayPanelOwner::GameplayPanels && row.order == kAppearancePreviewRow)
        return std::make_unique<AppearancePreviewPanel>(host, true);
    // The gameplay panels' two auction house markets.
    if (row.owner == GamePlayPanelOwner::GameplayPanels && row.order == kAuctionMarket1Row)
        return std::make_unique<AuctionHousePanel>(host, 1);
    // Differs from the row before it only in the market number given to the panel; the row order
    // decides between the two.
    if (row.owner == GamePlayPanelOwner::GameplayPanels && row.order == kAuctionMarket2Row)
        return std::make_unique<AuctionHousePanel>(host, 2);
    // The record summary window of the gameplay root, and the alternate root's two gameplay
    // panels: its own overhead display, which no command toggles and Escape never counts (it is
    // always shown), and the scoreboard window, which its command toggles and Escape closes.
    if (row.owner == GamePlayPanelOwner::GameplayPanels && row.order == kRecordSummaryRow && name.empty())
        return std::make_unique<RecordSummaryPanel>(host);
    // Owner, order and class name must all agree, so a change to the table's row order stops this
    // match and the one after it instead of pairing a handler with the wrong row.
    if (row.owner == GamePlayPanelOwner::GameplayPanels && row.order == kOverheadRow && name == "GameplayPanelHandlerA")
        return std::make_unique<OverheadDisplayHandler>(host);
    if (row.owner == GamePlayPanelOwner::GameplayPanels && row.order == kScoreboardRow && name == "GameplayPanelHandlerB")
        return std::make_unique<ScoreboardPanel>(host);
    // The alternate root's item view row is the item offer window, hosted by that root.
    if (row.owner == GamePlayPanelOwner::ItemViews && name == "ItemViewPanelHandler")
        return std::make_unique<ItemOfferWindowController>(host);
    // The player panel's row (its command asks for the player's entry list) is the entry list
    // panel; the row after it the notice message panel.
    if (row.owner == GamePlayPanelOwner::AlternateRoot && row.role == GamePlayPanelRole::PlayerPanel)
        return std::make_unique<NpcEntryPanel>(host);
    // The notice message panel.
    if (row.owner == GamePlayPanelOwner::AlternateRoot && row.order == kNoticeMessageRow)
        return std::make_unique<NoticeMessagePanel>(host);
    // The alternate root's row of the countdown item list, toggled by its command.
    if (row.owner == GamePlayPanelOwner::AlternateRoot && row.command == kCountdownListCommand)
        return std::make_unique<CountdownItemListWindow>(host);
    if (name == "StoreWindowController") return std::make_unique<StoreWindowController>(host);
    if (name == "QuantityPromptController") return std::make_unique<QuantityPromptController>(host);
    if (name == "ItemTallyWindowController") return std::make_unique<ItemTallyWindowController>(host);
    if (name == "NpcPromptWindowController") return std::make_unique<NpcPromptWindowController>(host);
    if (name == "EntityChoiceWindowController") return std::make_unique<EntityChoiceWindowController>(host);
    if (name == "ItemOfferWindowController") return std::make_unique<ItemOfferWindowController>(host);
    if (name == "OfferListWindowController") return std::make_unique<OfferListWindowController>(host);
    if (name == "gmPluginManagerPanel") {
        // The root closes it with its other windows; closing first would have the root open its
        // menu over a world it found with nothing open.
        auto panel = std::make_unique<gmPluginManagerPanel>(host, GetPluginHost());
        // Set before the panel is handed over, so the host decides about Escape from the start.
        panel->LeaveEscapeToHost(true);
        return panel;
    }
    // Asked late on purpose of order: names matched by the tests above do not get this far, and an
    // empty result passes the row on.
    if (auto panel = CreateSocialDialogPanel(name, host)) return panel;
    // The alternate play mode's social row carries the chat command: the chat windows, which the
    // ordinary interface's game windows hold under the same command.
    if (name == "SocialPanelHandler") return std::make_unique<GameChatWindowManager>(host);
    // The game windows' owner; the character entering the world is not known here yet, so the
    // rows of a plain world instance are taken.
    if (row.owner == GamePlayPanelOwner::SocialWindows && row.command == PanelManager::kRootCommand)
        return std::make_unique<PanelManager>(host, kInvalidEntityInstanceID);
    // The other social-window row is the roster's question panel.
    if (row.owner == GamePlayPanelOwner::SocialWindows) return std::make_unique<RosterPromptPanel>(host);
    // Rows that no test claimed go to the base class. Just above, the root command is tested
    // before the bare owner test, because that one takes whatever social-window rows remain.
    return GamePlayUIServices::CreatePanel(row, host);
}

namespace {

// The game's timed dialog: its window and the chosen button of its answer; the time left until
// the activity's end, when known.
constexpr std::uint32_t kTimedDialogWindow = 0x10001E0E, kTimedDialogTitleToken = 0x0F3FB417,
                        kTimedDialogTitleTable = 0x10000065;
constexpr PropertyID kTimedDialogChoice = 0x10002A98, kTimeLeft = 0x10002A99;
// The question kind decides which text and timeout properties a description gets; the message kind
// serves the log wording, and kinds other than these two are logged as game dialogs.
constexpr std::uint32_t kQuestionDialog = 2, kMessageDialog = 3;

} // namespace

// Builds the property collection that the dialog queue understands, writing only what the request
// sets. A question with a timeout of 30, no seconds, no flags and a remaining time of -1 yields
// three properties: its kind, its text and the question timeout of 30.
PropertyCollection ProgramGamePlayServices::DescribeDialog(const GamePlayDialogRequest& request)
{
    PropertyCollection description;
    description.SetEnum(dialogprop::kKind, request.kind);
    // The object of the request has to be a string description, since the cast is unchecked.
    // Without one the dialog gets an empty description as its text.
    const StringInfo text =
        request.object != nullptr ? *static_cast<const StringInfo*>(request.object) : StringInfo();
    if (request.kind == kQuestionDialog) {
        description.SetStringInfo(dialogprop::kQuestionText, text);
        // A question has a timeout of its own; the notice timeout further down is written for
        // questions and notices alike. Zero or less leaves either one out.
        if (request.timeOut > 0.0f) description.SetFloat(dialogprop::kQuestionTimeout, request.timeOut);
    } else {
        description.SetStringInfo(dialogprop::kNoticeText, text);
    }
    if (request.seconds > 0.0f) description.SetFloat(dialogprop::kNoticeTimeout, request.seconds);
    if (request.flag) description.SetBool(dialogprop::kInterrupts, true);
    // A countdown dialog gets a fixed title and a window of its own, and is marked not to
    // activate.
    if (request.countdown) {
        StringInfo title(kTimedDialogTitleToken);
        title.SetTable(kTimedDialogTitleTable);
        description.SetStringInfo(dialogprop::kNoticeLabel, title);
        description.SetBool(dialogprop::kNoActivate, true);
        description.SetEnum(dialogprop::kWindowId, kTimedDialogWindow);
    }
    // Zero is a valid remaining time and is written, unlike the timeouts above; a negative value
    // stands for unknown and leaves the property out.
    if (request.remaining >= 0.0f) description.SetDouble(kTimeLeft, request.remaining);
    // The interrupt property may already have been set by the flag above; setting it again to true
    // changes nothing.
    if (request.messageBox)
        for (PropertyID id : {dialogprop::kInterrupts, dialogprop::kModal, dialogprop::kNoKeys,
                              dialogprop::kNotInterruptible})
            description.SetBool(id, true);
    return description;
}

std::uint32_t ProgramGamePlayServices::ShowDialog(const GamePlayDialogRequest& request)
{
    // The number returned identifies the request from now on: IsShownDialog, CloseDialog and
    // ReadDialogAnswer take it. A number does not mean that the dialog is on screen, since it may
    // still be waiting in the queue.
    const std::uint32_t number = ShowUIDialog(nullptr, DescribeDialog(request));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Game play dialogs: a %s dialog is request %u (%s)\n",
                     request.kind == kQuestionDialog ? "question"
                     : request.kind == kMessageDialog ? "message"
                                                      : "game",
                     static_cast<unsigned>(number), IsCurrentUIDialog(number) ? "shown" : "waiting");
    return number;
}

bool ProgramGamePlayServices::IsUIDialogShown()
{
    return IsUIDialogOpen();
}

bool ProgramGamePlayServices::IsShownDialog(std::uint32_t request)
{
    return IsCurrentUIDialog(request);
}

void ProgramGamePlayServices::CloseDialog(std::uint32_t request)
{
    CloseUIDialog(request);
}

// The leading scope operator in the body selects the global function; without it the name would
// find this method and call itself without end.
void ProgramGamePlayServices::CloseAllUIDialogs()
{
    ::CloseAllUIDialogs();
}

// Takes the answer from the properties at hand, or otherwise from the closed dialog stored under
// the request number. When neither is there it returns false and leaves the output as it was.
bool ProgramGamePlayServices::ReadDialogAnswer(std::uint32_t request, const PropertyCollection* properties,
                                               GamePlayDialogAnswer& out)
{
    PropertyCollection closed;
    if (properties != nullptr)
        closed = *properties;
    else if (!GetClosedUIDialogAnswer(request, closed))
        return false;
    // Resets the whole answer first, because the button reads below ignore their results: a
    // property that is absent leaves the default in place and not a value from an earlier dialog.
    out = GamePlayDialogAnswer();
    // A missing kind is reported as 0, which is neither the question nor the message kind.
    if (!closed.GetEnum(dialogprop::kKind, out.kind)) out.kind = 0;
    closed.GetBool(dialogprop::kQuestionAnswer, out.confirmed);
    closed.GetEnum(kTimedDialogChoice, out.timedAnswer);
    return true;
}

// Runs one of two script queries and returns its answer. For any other number no script runs and
// the caller's own default comes back, so the caller decides what silence means.
bool ProgramGamePlayServices::AskScript(std::uint32_t function, bool unanswered)
{
    if (function == gmPVPGameplayUI::kScriptEscapeQuery) return InvokeScript_017A_00D2();
    if (function == gmPVPGameplayUI::kScriptEscapeKept) return InvokeScript_017A_000C();
    return unanswered;
}

std::uint32_t ProgramGamePlayServices::ShowDescribedDialog(std::uint32_t description)
{
    // The argument is a script handle, resolved against the property collection type. If it does
    // not resolve, no dialog is asked for and the result is 0.
    const auto* properties =
        ResolveRecord<PropertyCollection>(static_cast<ScriptHandle>(description), interp_natives::kPropertyCollectionType);
    return properties != nullptr ? ShowUIDialog(nullptr, *properties) : 0;
}

void ProgramGamePlayServices::CloseDialogsMatching(std::uint32_t value)
{
    // Here the handle must name a single property value, which is the criterion for the dialogs to
    // close. An unresolved handle closes none.
    if (const auto* held = ResolveRecord<PropertyValue>(static_cast<ScriptHandle>(value), interp_natives::kPropertyValueType))
        CloseUIDialogsWithProperty(*held);
}

void ProgramGamePlayServices::StopAcceptingServerMessages()
{
    // Affects the current network service only; with none there is nothing to stop.
    if (ClientNetService* network = ClientNetService::GetCurrent()) network->StopAccepting();
}

// ---------------------------------------------------------------- the player's layout and activity

namespace {

// The player's activity state in which its activity records count.
constexpr std::uint32_t kActivityStateRunning = 4;

// Adds up the windows over all stored layouts, for the log and for noticing a change in size:
// layouts of 3 and 5 windows give 8.
unsigned LayoutWindowCount(const UISaveLocations& layout)
{
    unsigned windows = 0;
    for (auto it = layout.GetLayouts().Begin(); it != layout.GetLayouts().End(); ++it)
        windows += it.GetNode()->value.Count();
    return windows;
}

} // namespace

// Reads the layout saved with the player through an entity script and offers it to the existing
// windows. The player and the element manager must both be there, so a call made too early does
// nothing and has to be repeated.
void ProgramGamePlayServices::OfferPlayerData()
{
    WorldEntity* player = GetLocalPlayerEntity();
    UIElementManager* manager = GetUIElementManager();
    if (player == nullptr || manager == nullptr) return;
    GameplayOptionsProfile profile;
    // The script fills the profile; without success it is not used, so no empty layout reaches the
    // windows.
    if (!InvokeEntityScript_0176_0001(player, profile)) return;
    const bool placed = manager->OfferList(profile.layout);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Game play: the player's interface layout (%u windows) offered to the windows: %s\n",
                     LayoutWindowCount(profile.layout), placed ? "placed" : "none placed");
}

bool ProgramGamePlayServices::OfferEmptyRecord()
{
    // Starts from an empty record, so windows from an earlier round do not linger in it. The
    // element manager is then offered the member itself, and ApplyOfferedRecord later passes on
    // what it holds.
    m_offeredLayout = UISaveLocations();
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->OfferRecord(m_offeredLayout);
}

void ProgramGamePlayServices::ApplyOfferedRecord()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Hands over the layout gathered since OfferEmptyRecord, so that call has to come first. The
    // second script call follows once the new layout is with the player.
    InvokeEntityScript_01D6_001D(player, m_offeredLayout);
    InvokeEntityScript_01D6_002C(player);
    // Placements change in bursts (every window shown saves them): the log tells each new size.
    const unsigned windows = LayoutWindowCount(m_offeredLayout);
    // Compares the number of windows, not their places: sizes 12, 12 and 13 in a row log the
    // middle one not at all. The scripts have received the layout by then in each case.
    if (windows == m_loggedLayoutWindows) return;
    m_loggedLayoutWindows = windows;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Game play: the interface layout (%u windows) went to the player's scripts\n", windows);
}

bool ProgramGamePlayServices::ActivityTimeLeftIn(const List<DualTextRecord>& records, DID activity, double now,
                                                 double& left)
{
    // The first record that has its flag set and names the activity decides; later ones are not
    // looked at.
    for (const DualTextRecord& record : records)
        if (record.f1 && record.w1 == activity) {
            // The end is the sum of the two times: with 100, 60 and a clock at 130 there are 30
            // left. Past the end the result is negative and the method still returns true, so
            // callers must allow for that.
            left = record.d1 + record.d2 - now;
            return true;
        }
    return false;
}

bool ProgramGamePlayServices::ActivityTimeLeft(DID activity, double& left)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The state is asked before the records are fetched, because in other states the records do
    // not count.
    if (player == nullptr || InvokeEntityScript_040A_0007(player) != kActivityStateRunning) return false;
    List<DualTextRecord> records;
    if (!InvokeEntityScript_010B_0001(player, records)) return false;
    // The records' times are on the frame clock.
    return ActivityTimeLeftIn(records, activity, Clock::ReadyFrameTime(), left);
}

bool ProgramGamePlayServices::GetPlayerBool(std::uint32_t property, bool& value)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue read(property);
    // Same order of checks as GetPlayerEnum: player, property, then conversion.
    return player != nullptr && EntityProperties::Inq(player, property, read) && read.GetBool(value);
}

// ---------------------------------------------------------------- the layout name and set entry

bool ProgramGamePlayServices::StoredLayoutName(std::u16string& name)
{
    // Looks the name up in the front end's character list, not on the world entity, by matching
    // the local player's id.
    constexpr PropertyID kStoredLayoutName = 0x100003E4;
    const InstanceID player = m_worldView.LocalPlayer();
    if (player == kInvalidEntityInstanceID) return false;
    for (const FrontEndCharacter& character : GetFrontEndData().GetCharacterList()) {
        // Ids identify the character, so the search ends at the first match, even when that
        // character has no stored name and the answer is false.
        if (character.id != player) continue;
        StringInfo stored;
        RefWString text;
        if (!character.properties.GetStringInfo(kStoredLayoutName, stored) || !stored.GetText(text, false))
            return false;
        // Copies the characters with their length into the caller's string, since the local text
        // ends with this call.
        name.assign(text.CStr(), text.Length());
        return true;
    }
    return false;
}

std::u16string ProgramGamePlayServices::DefaultLayoutName()
{
    constexpr std::uint32_t kDefaultLayoutToken = 0x0294D395, kDefaultLayoutTable = 0x1000004B;
    StringInfo name(kDefaultLayoutToken);
    name.SetTable(kDefaultLayoutTable);
    RefWString text;
    // An unresolved token and an empty text both fall back to the fixed name, so callers get a
    // nonempty name.
    if (!name.GetText(text, false) || text.Length() == 0) return u"Default";
    return std::u16string(text.CStr(), text.Length());
}

// Asks the script again at each call; no result is kept here.
std::uint32_t ProgramGamePlayServices::ScriptSetEntry()
{
    return InvokeScript_0787_0001();
}

// Registers on the entity that is the local player at the time of the call. False means that no
// listener was added, be it for want of a player or an observer or because the entity refused.
bool ProgramGamePlayServices::ListenToPlayerProperty(std::uint32_t property, PropertyObserver* observer)
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && observer != nullptr && EntityProperties::AddListener(player, property, observer, true);
}

void ProgramGamePlayServices::StopListeningToPlayerProperty(std::uint32_t property, PropertyObserver* observer)
{
    // Looks the player up anew and needs the same property and observer that were given when
    // listening began. Without a player nothing is removed.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && observer != nullptr)
        EntityProperties::RemoveListener(player, property, observer);
}

std::int32_t ProgramGamePlayServices::PlayerModeFromScript()
{
    // The script's result is converted to the signed type that the roots expect; no range is
    // checked.
    return static_cast<std::int32_t>(InvokeScript_0AF4_000A());
}
