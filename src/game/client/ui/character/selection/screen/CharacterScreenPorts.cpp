/*
 * Answers the character screen's questions and carries out its commands by handing them to the
 * game's scripts, the client's messages, the property stores and the UI scene. Most methods are
 * thin adapters: they convert the arguments, make one call and turn its outcome into a bool, a
 * list or a DataID. Creation runs through one builder, which turns the record into a request
 * message that is either sent to the server or shown to the scripts as a question. The stage view
 * keeps only a scene's DataID and finds the scene anew for each operation, so the scene has to be
 * set before entities, markers or picks mean anything. The ports in use are a replaceable global
 * with a built-in default, and the stage view and the rename ports are shared statics.
 */
#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"

#include <algorithm>
#include <new>

#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/client/render/ui/scene/UISceneObject.h"
#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/entity/GamePropertyServices.h"
#include "game/client/ui/blocks/services/CharacterInstancePanel.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "game/client/eventmsg/EventMessage.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/character/selection/screen/CharacterCreationRecord.h"
#include "game/client/ui/character/selection/screen/CharacterModelHolder.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/character/selection/screen/CharacterRenameWindow.h"
#include "game/client/ui/blocks/services/element/GameTooltipManager.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/blocks/services/entity/CharacterList.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "net/message/MessageDispatcher.h"

namespace {

// The camera of a stage is its object in the camera role the 3D view names (property 762).
constexpr std::int32_t kCameraRole = 0x10000008;
// A model on the stage: shown, drawn as a UI scene's model, and in no world, so nothing bumps
// into it.
constexpr PropertyID kHiddenProperty = 103, kPreviewedProperty = 1370, kNoCollideProperty = 277;

// The registered UI scene of the view's DataID; markers are its objects by role, the entities
// its objects by InstanceID.
class SceneStageView final : public CharacterStageView {
public:
    // Only the DataID is kept, and no check is made that such a scene is registered; HasScene
    // tells that afterwards. Entities put into the previous scene stay there, since nothing is
    // moved or removed here.
    void SetScene(DID scene) override { m_scene = scene; }
    bool HasScene() override { return Scene() != nullptr; }
    bool GetMarkerFrame(std::uint32_t marker, Frame& out) override
    {
        // Markers come as unsigned words while the scene's roles are signed, so the cast only
        // changes the type. With no scene or no object in that role the answer is false and the
        // caller's frame keeps its old value.
        UISceneObject* object = Role(static_cast<std::int32_t>(marker));
        if (object == nullptr) return false;
        out = object->GetFrame();
        return true;
    }
    bool HasCamera() override { return Role(kCameraRole) != nullptr; }
    bool SetCameraFrame(const Frame& frame) override
    {
        UISceneObject* camera = Role(kCameraRole);
        if (camera == nullptr) return false;
        camera->SetFrame(frame);
        return true;
    }
    // The camera is an object with a role like any marker, so reading its frame is the marker
    // lookup with the camera's role.
    bool GetCameraFrame(Frame& out) override { return GetMarkerFrame(static_cast<std::uint32_t>(kCameraRole), out); }
    // An entity the scene holds moves to the frame; a model the model service made and no scene
    // holds yet becomes the scene's. A bare id of any other entity cannot be placed.
    bool AddEntity(InstanceID id, const Frame& frame) override
    {
        // An id already in the scene is moved, not added a second time, so the call can be
        // repeated for the same entity with a new frame.
        if (UISceneObject* object = Entity(id)) {
            object->SetFrame(frame);
            // The scene object and the entity behind it each have a place of their own, so both
            // are moved. An object that is no entity, or has none behind it, gets just its frame.
            if (UISceneEntity* entity = object->AsEntity(); entity != nullptr && entity->GetEntity() != nullptr)
                entity->GetEntity()->PlaceAt(frame);
            return true;
        }
        UIScene* scene = Scene();
        // The scene and the id are checked before the model is asked for, so a call that cannot
        // succeed takes nothing from the model service.
        if (scene == nullptr || id == kInvalidEntityInstanceID) return false;
        UIEntityPort* model = TakeUnplacedCharacterModel(id);
        if (model == nullptr) return false;
        // Shown, drawn as a model of a UI scene and in no one's way, as a preview is.
        PropertyValue hidden(kHiddenProperty), previewed(kPreviewedProperty), noCollide(kNoCollideProperty);
        // The three properties are set before the scene gets the model, so it never stands in the
        // scene without them. The first one hides when true, which is why showing the model means
        // setting false.
        hidden.SetBool(false);
        previewed.SetBool(true);
        noCollide.SetBool(true);
        model->SetProperty(hidden);
        model->SetProperty(previewed);
        model->SetProperty(noCollide);
        if (!scene->CreateEntityObject(model, frame)) {
            // The model has been taken from the service and the scene did not accept it, so nobody
            // else would release it: it is destroyed here before the failure is reported.
            GetUISceneWorld().DestroyEntity(model);
            return false;
        }
        // Its model follows a move made once it is in the scene's render scene.
        model->PlaceAt(frame);
        return true;
    }
    bool HasEntity(InstanceID id) override { return Entity(id) != nullptr; }
    bool RemoveEntity(InstanceID id) override
    {
        UIScene* scene = Scene();
        UISceneObject* object = Entity(id);
        if (scene == nullptr || object == nullptr) return false;
        // RemoveObject takes the object out of the scene and hands it back, and deleting it is
        // this method's duty. Pointers to the object are dead after this line, so callers should
        // keep the InstanceID and look it up again.
        delete scene->RemoveObject(object);
        return true;
    }
    bool GetEntityPosition(InstanceID id, Position& out) override
    {
        UISceneObject* object = Entity(id);
        if (object == nullptr) return false;
        // Only the frame is filled in; the other parts of the position keep what the caller had in
        // them.
        out.frame = object->GetFrame();
        return true;
    }
    bool SetEntityPosition(InstanceID id, const Position& position) override
    {
        UISceneObject* object = Entity(id);
        if (object == nullptr) return false;
        object->SetFrame(position.frame);
        return true;
    }
    bool SetEntityEnum(InstanceID id, std::uint32_t property, std::uint32_t value) override
    {
        UISceneObject* object = Entity(id);
        if (object == nullptr) return false;
        PropertyValue enumValue(property);
        // The object is touched only if the value accepts the enum, so false can mean a refused
        // value as well as a refused property or an entity that is not on the stage.
        return enumValue.SetEnum(value) && object->SetProperty(enumValue);
    }
    void StartPick(std::int32_t x, std::int32_t y, std::uint8_t mode) override
    {
        // A pointer at (200, 120) asks for the rectangle {200, 120, 201, 121}, which is one pixel.
        // Without a scene no query is set and no pick is marked as pending.
        if (UIScene* scene = Scene()) {
            // The pick's rectangle {left, top, right, bottom}, right and bottom exclusive: the
            // pointer's pixel.
            scene->SetPickQuery({static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                 static_cast<std::uint32_t>(x + 1), static_cast<std::uint32_t>(y + 1)},
                                mode);
            m_picking = true;
        }
    }
    // The scene fills its picks after the next render; one frame later the result is read.
    bool IsPicking() override
    {
        // Asking also clears the mark: after one StartPick the first call answers true and the
        // second false. The caller gets one frame of waiting this way and should ask once per
        // frame; a second question in the same frame would use up the wait and read the picks too
        // early.
        const bool was = m_picking;
        m_picking = false;
        return was;
    }
    std::vector<InstanceID> GetPicked() override
    {
        UIScene* scene = Scene();
        // An empty list means that nothing was hit or that there is no scene; the two are not told
        // apart.
        return scene != nullptr ? scene->GetPicked() : std::vector<InstanceID>{};
    }
    void ClearPicked() override
    {
        if (UIScene* scene = Scene()) scene->ClearPicked();
    }

private:
    // The scene is looked up at each use and no pointer to it is stored, so a scene that goes away
    // between two calls is seen as missing and not reached through a stale pointer.
    UIScene* Scene() const { return m_scene != InvalidDID ? FindUIScene(m_scene) : nullptr; }
    UISceneObject* Role(std::int32_t role) const
    {
        UIScene* scene = Scene();
        return scene != nullptr ? scene->FindObjectByRole(role) : nullptr;
    }
    UISceneObject* Entity(InstanceID id) const
    {
        UIScene* scene = Scene();
        // The invalid id is turned away before the search, so it gives null whatever the scene
        // holds.
        return scene != nullptr && id != kInvalidEntityInstanceID ? scene->FindObjectByInstanceID(id) : nullptr;
    }

    // Until SetScene is called the DataID is invalid and no scene is found: the queries answer
    // false or empty and the commands do nothing.
    DID m_scene = InvalidDID;
    // True from StartPick until the next IsPicking call.
    bool m_picking = false;
};

// Null means that the built-in default ports are in use. The pointer is not owned and is not
// deleted here.
CharacterScreenPorts* g_characterScreenPorts = nullptr;

} // namespace

UIElement* CharacterScreenPorts::CreateLayout(UIMessageHandlerBase& host, UIElement* parent, std::uint32_t layoutKey,
                                              UIElementID id)
{
    // With a parent the mapped layout is made below it. Without one the element is made by the
    // host, and the key has to be turned into a layout DataID first.
    if (parent != nullptr) return CreateUIElementFromMappedLayout(parent, layoutKey, id);
    // The layout itself, not the host's mapped call: a screen whose panels ask it for their trees
    // answers that call through these ports.
    DID layout = InvalidDID;
    // The lookup's outcome is judged by the DataID alone: it starts out invalid, and if it is
    // still invalid afterwards the method returns null and makes no element.
    LookupMappedDID(layout, layoutKey, UIMainFramework::kLayoutMapSelector);
    return layout != InvalidDID ? host.CreateElementFromLayout(layout, id) : nullptr;
}

void CharacterScreenPorts::ReleaseLayout(UIMessageHandlerBase& host, UIElement*& element)
{
    // The pointer is taken by reference and nulled, so the caller is not left with a dangling
    // element and a second release does nothing.
    if (element != nullptr) host.DestroyElement(element);
    element = nullptr;
}

std::uint32_t CharacterScreenPorts::ShowDialog(UIMessageHandlerBase* host, const PropertyCollection& properties)
{
    return ShowUIDialog(host, properties);
}

void CharacterScreenPorts::CloseDialog(std::uint32_t request)
{
    // Zero stands for no open dialog, as in the screen's dialog fields, so closing is allowed
    // without a check by the caller.
    if (request != 0) CloseUIDialog(request);
}

bool CharacterScreenPorts::GetDialogAnswer(std::uint32_t request, PropertyCollection& out)
{
    return GetClosedUIDialogAnswer(request, out);
}

double CharacterScreenPorts::TimerTime()
{
    // Before the clock is ready the time is 0.0, so a difference taken across that moment is not a
    // real duration.
    return Clock::IsReady() ? Clock::Get()->GetFrameTimerValue() : 0.0;
}

double CharacterScreenPorts::ClockTime()
{
    return Clock::ReadyFrameTime();
}

double CharacterScreenPorts::LastInputTime()
{
    return CInputManager::Get().GetLastInputTime();
}

void CharacterScreenPorts::GetPointer(std::int32_t& x, std::int32_t& y)
{
    x = CInputManager::Get().GetCursorX();
    y = CInputManager::Get().GetCursorY();
}

// The creation data live in the game's scripts: a data set without them answers nothing, so
// there is no stage, race or class, and every position counts as available.
bool CharacterScreenPorts::GetStageFor(std::uint32_t first, std::uint32_t second, DID& stage, std::uint32_t& nearMarker,
                                       std::uint32_t& farMarker)
{
    // The scripts deal in signed words, so keys and DataIDs cross as std::int32_t and are cast
    // back with the same bits: marker 0x80000001 goes through as -2147483647 and comes out
    // unchanged. Locals take the answers, so a script that gives none leaves the caller's values
    // alone.
    std::int32_t did = 0, nearKey = 0, farKey = 0;
    if (!InvokeScript_018A_0019(static_cast<std::int32_t>(first), static_cast<std::int32_t>(second), did, nearKey,
                                farKey))
        return false;
    stage = static_cast<DID>(did);
    nearMarker = static_cast<std::uint32_t>(nearKey);
    farMarker = static_cast<std::uint32_t>(farKey);
    // The script may answer with an invalid stage. The result is then false although the three
    // outputs have been written, so callers must go by the result and not by changed values.
    return stage != InvalidDID;
}

bool CharacterScreenPorts::GetRaceText(std::uint32_t first, std::uint32_t second, StringInfo& out)
{
    return InvokeScript_018A_0007(static_cast<std::int32_t>(first), static_cast<std::int32_t>(second), out);
}

bool CharacterScreenPorts::GetClassText(std::uint32_t classValue, StringInfo& out)
{
    // The text is overwritten in either case; an empty one is reported as false.
    out = InvokeScript_0185_0002(static_cast<std::int32_t>(classValue));
    return !out.IsEmpty();
}

DID CharacterScreenPorts::GetClassImage(std::uint32_t classValue)
{
    std::int32_t image = 0;
    if (!InvokeScript_018A_0051(static_cast<std::int32_t>(classValue), image)) return InvalidDID;
    return static_cast<DID>(image);
}

// The account's text, stored as the client connects, names the account's world to the scripts.
std::uint32_t CharacterScreenPorts::GetLock(InstanceID character)
{
    return InvokeScript_09F2_000F(GetConnectText(), character);
}

// The notice is due for an account the scripts mark (07B9_0012) that has not yet the state 508
// (07B9_0039) while the game's option 292 is on.
StringInfo CharacterScreenPorts::GetAccountText()
{
    return InvokeScript_07B9_001A(GetConnectText());
}

bool CharacterScreenPorts::AccountNoticeDue()
{
    const RefWString account = GetConnectText();
    // The three conditions are asked in this order and stop at the first that fails, so an account
    // that is not marked costs one script call.
    return InvokeScript_07B9_0012(account) && !InvokeScript_07B9_0039(account, 508) && InvokeScript_0BD6_0006(292);
}

bool CharacterScreenPorts::SendAccountNotice()
{
    return SUCCEEDED(SendMsg_30000043());
}

bool CharacterScreenPorts::GetLocationName(const FrontEndCharacter&, StringInfo& out)
{
    out = StringInfo();
    return true;
}

bool CharacterScreenPorts::GetWorldBool(PropertyID id, bool& out)
{
    PropertyValue value;
    // The result tells whether there is an answer, the output what it is. A property that is not
    // there and one that is not a bool both give false, so a caller must test both the result and
    // the output.
    return WorldProperties::Inq(id, value) && value.GetBool(out);
}

bool CharacterScreenPorts::GetWorldText(PropertyID id, std::u16string& out)
{
    PropertyValue value;
    if (!WorldProperties::Inq(id, value)) return false;
    RefWString text;
    StringInfo info;
    // A plain text is tried first, then a StringInfo that is resolved to its text. If neither
    // works, the caller's string stays as it was.
    if (value.GetText(text) || (value.GetStringInfo(info) && info.GetText(text, false))) {
        out.assign(text.CStr(), text.Length());
        return true;
    }
    return false;
}

namespace {

constexpr std::uint32_t kAnyPropertyType = 255;

// The common read of an account property for the getters below. Without a provider it answers
// false, and since it asks for no particular type, each getter decides by its own conversion
// whether the value fits.
bool InqAccount(PropertyID id, PropertyValue& out)
{
    InterfaceHolder<CAccountPropertyProvider> accounts = GetAccountPropertyProvider();
    return accounts && accounts->Inq(RefString(), id, out, kAnyPropertyType);
}

} // namespace

bool CharacterScreenPorts::GetAccountBool(PropertyID id, bool& out)
{
    PropertyValue value;
    return InqAccount(id, value) && value.GetBool(out);
}

bool CharacterScreenPorts::GetAccountWord(PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    // The word may be stored as an unsigned integer, an enum or a 32-bit bitfield. The conversions
    // are tried in that order and the first that succeeds supplies the value.
    return InqAccount(id, value) && (value.GetUInt(out) || value.GetEnum(out) || value.GetBitfield32(out));
}

bool CharacterScreenPorts::GetAccountInstance(PropertyID id, InstanceID& out)
{
    PropertyValue value;
    std::uint64_t id64 = 0;
    if (!InqAccount(id, value) || !value.GetInstanceID(id64)) return false;
    out = id64;
    return true;
}

bool CharacterScreenPorts::GetAccountValue(PropertyID id, PropertyValue& out)
{
    return InqAccount(id, out);
}

bool CharacterScreenPorts::IsFirstSlotTypeAvailable()
{
    return GetFrontEndData().AllowanceOfKind(1) > 0;
}

std::vector<std::uint32_t> CharacterScreenPorts::GetSlotTypes()
{
    constexpr std::uint32_t kSlotTypeKey = 100;
    std::vector<std::uint32_t> types;
    // GetMappedDBObject returns a reference that has to be given back, so past the null check the
    // code runs down to the Release even if the object is of the wrong type. An early return in
    // between would leak it.
    DBObject* object = GetMappedDBObject(kSlotTypeKey, EnumMapper::kMapSelector, EnumMapper::kDataType);
    if (object == nullptr) return types;
    // The cast below is static and checks nothing at run time, so the object's own type is
    // compared first. Another type gives an empty list.
    if (object->GetDataType() == EnumMapper::kDataType) {
        const auto* mapper = static_cast<const EnumMapper*>(object);
        // The mapper's iterator offers an equality test and a separate step function, hence the
        // negated comparison. The values are collected in the mapper's order and the names are
        // left out.
        for (EnumMapper::NameIterator it = mapper->NameBegin(); !(it == mapper->NameEnd()); EnumMapper::IteratorNext(it))
            types.push_back(it.Value());
    }
    object->Release();
    return types;
}

bool CharacterScreenPorts::AlternateCreationOffered()
{
    return InvokeScript_09E7_000C() && InvokeScript_09FB_0004() != 0;
}

bool CharacterScreenPorts::GameOption(std::uint32_t option)
{
    return InvokeScript_0BD6_0006(static_cast<std::int32_t>(option));
}

bool CharacterScreenPorts::AccountMarked()
{
    return InvokeScript_07B9_0012(GetConnectText());
}

bool CharacterScreenPorts::TransferReady()
{
    return InvokeScript_01B8_0038();
}

std::int32_t CharacterScreenPorts::TransferLevel()
{
    return static_cast<std::int32_t>(InvokeScript_01B8_0031());
}

bool CharacterScreenPorts::GetRestrictedLimit(std::int32_t& limit, bool& allowed)
{
    constexpr std::int32_t kRestrictedKind = 8;
    std::int32_t allowedWord = 0;
    // The limit goes straight to the script, while the flag passes through a word and is written
    // only after an answer. Any value but zero counts as allowed.
    if (!InvokeScript_0CFA_000F(GetConnectText(), kRestrictedKind, limit, allowedWord)) return false;
    allowed = allowedWord != 0;
    return true;
}

std::uint32_t CharacterScreenPorts::MenuEntries(InstanceID character)
{
    return InvokeScript_0C2D_0023(GetConnectText(), character);
}

bool CharacterScreenPorts::ListenToWorldProperty(PropertyID id, PropertyObserver* observer)
{
    return WorldProperties::AddListener(id, observer);
}

void CharacterScreenPorts::StopListeningToWorld(PropertyObserver* observer)
{
    // One call drops the observer from all the world properties it listens to. The account's
    // counterpart further down removes one property at a time.
    WorldProperties::RemoveAllListeners(observer);
}

bool CharacterScreenPorts::AccountChoosesCharacters()
{
    constexpr PropertyID kAccountChooses = 0x10003876;
    bool chooses = false;
    // A property that is missing and one that is set to false both end as false here.
    return GetAccountBool(kAccountChooses, chooses) && chooses;
}

bool CharacterScreenPorts::SendCharacterChoice(const PropertyValue& list)
{
    return SUCCEEDED(SendMsg_3000001B(list));
}

bool CharacterScreenPorts::SendLinkAnswer(const RefWString& language)
{
    return SUCCEEDED(SendMsg_30000042(language));
}

std::uint32_t CharacterScreenPorts::ClientLanguage()
{
    return GetClientLanguage();
}

bool CharacterScreenPorts::SendDeleteCharacter(InstanceID character)
{
    // The message carries the 64-bit id as two words, the low one first: 0x0210000000000123 goes
    // out as 0x00000123 and 0x02100000. Swapping the two would name another character.
    return SUCCEEDED(SendMsg_00D1(static_cast<std::uint32_t>(character), static_cast<std::uint32_t>(character >> 32)));
}

namespace {

// Replaces the target's content and does not add to it, keeping the order and any duplicates of
// the list. The callers run it only after the script has answered, so a failed question leaves
// their output untouched.
void CopyValues(const List<std::uint32_t>& from, std::vector<std::uint32_t>& to)
{
    to.clear();
    for (std::uint32_t value : from)
        to.push_back(value);
}

} // namespace

bool CharacterScreenPorts::GetRaces(std::vector<std::uint32_t>& out)
{
    List<std::uint32_t> races;
    if (!InvokeScript_018A_0001(races)) return false;
    CopyValues(races, out);
    return true;
}

bool CharacterScreenPorts::GetVariants(std::uint32_t race, std::vector<std::uint32_t>& out)
{
    List<std::uint32_t> variants;
    if (!InvokeScript_018A_0002(static_cast<std::int32_t>(race), variants)) return false;
    CopyValues(variants, out);
    return true;
}

bool CharacterScreenPorts::GetRaceInfo(std::uint32_t race, StringInfo& name, StringInfo& description)
{
    return InvokeScript_018A_000E(static_cast<std::int32_t>(race), name, description);
}

bool CharacterScreenPorts::GetRaceTraits(std::uint32_t race, std::vector<DID>& out)
{
    List<std::uint32_t> traits;
    // The traits are DataIDs, so they are converted one by one and do not go through CopyValues.
    // The output is cleared only after the script has answered.
    if (!InvokeScript_018A_004D(static_cast<std::int32_t>(race), traits)) return false;
    out.clear();
    for (std::uint32_t trait : traits)
        out.push_back(static_cast<DID>(trait));
    return true;
}

// The game's class table is not among the client's data yet: the classes offered are those the
// creation scripts allow for any race they offer, in the order they first appear.
std::vector<std::uint32_t> CharacterScreenPorts::GetClasses()
{
    // If the first race allows classes 1 and 2 and the second 2 and 3, the result is 1, 2, 3. A
    // race whose classes cannot be had is passed over, and without races the list is empty. The
    // search for duplicates is linear, which suits lists as short as these.
    std::vector<std::uint32_t> races, classes;
    if (!GetRaces(races)) return classes;
    for (std::uint32_t race : races) {
        std::vector<std::uint32_t> allowed;
        if (!GetAllowedClasses(race, allowed)) continue;
        for (std::uint32_t value : allowed)
            if (std::find(classes.begin(), classes.end(), value) == classes.end()) classes.push_back(value);
    }
    return classes;
}

bool CharacterScreenPorts::GetClassInfo(std::uint32_t classValue, StringInfo& name, StringInfo& description)
{
    bool available = false;
    // A class counts only if the script ran to its end and also called it available. The name and
    // description go directly to the script, so they may be filled in even when the result is
    // false.
    return InvokeScript_018A_0004(static_cast<std::int32_t>(classValue), name, description, available) ==
               RunStatus::Finished &&
           available;
}

bool CharacterScreenPorts::GetAllowedClasses(std::uint32_t race, std::vector<std::uint32_t>& out)
{
    List<std::uint32_t> classes;
    bool found = false;
    // The run's status and the found flag are separate: a script can finish and still not know the
    // race. A race that is found with no classes is a success with an empty list.
    if (InvokeScript_018A_0003(static_cast<std::int32_t>(race), classes, found) != RunStatus::Finished || !found)
        return false;
    CopyValues(classes, out);
    return true;
}

namespace {

DID ImageOf(bool answered, std::int32_t image)
{
    // Keeps a question without an answer apart from the image number 0: the callers' variable
    // starts at 0, and only the flag turns a missing answer into InvalidDID.
    return answered ? static_cast<DID>(image) : InvalidDID;
}

} // namespace

DID CharacterScreenPorts::GetRaceImage(std::uint32_t race, std::uint32_t variant)
{
    std::int32_t image = 0;
    const bool answered =
        InvokeScript_018A_0006(static_cast<std::int32_t>(race), static_cast<std::int32_t>(variant), image);
    return ImageOf(answered, image);
}

DID CharacterScreenPorts::GetRaceExtraImage(std::uint32_t race, std::uint32_t variant)
{
    std::int32_t image = 0;
    const bool answered =
        InvokeScript_018A_0052(static_cast<std::int32_t>(race), static_cast<std::int32_t>(variant), image);
    return ImageOf(answered, image);
}

DID CharacterScreenPorts::GetClassExtraImage(std::uint32_t classValue)
{
    std::int32_t image = 0;
    const bool answered = InvokeScript_018A_0053(static_cast<std::int32_t>(classValue), image);
    return ImageOf(answered, image);
}

std::uint32_t CharacterScreenPorts::GetClassSortValue(std::uint32_t classValue)
{
    return InvokeScript_018A_0055(static_cast<std::int32_t>(classValue));
}

bool CharacterScreenPorts::GetRaceDescription(std::uint32_t race, std::uint32_t variant, StringInfo& out)
{
    return InvokeScript_018A_0010(static_cast<std::int32_t>(race), static_cast<std::int32_t>(variant), out);
}

bool CharacterScreenPorts::GetClassDescription(std::uint32_t classValue, StringInfo& out)
{
    return InvokeScript_018A_0013(static_cast<std::int32_t>(classValue), out);
}

DID CharacterScreenPorts::GetPresetIcon(std::uint32_t preset)
{
    std::int32_t image = 0;
    const bool answered = InvokeScript_018A_000C(static_cast<std::int32_t>(preset), image);
    return ImageOf(answered, image);
}

bool CharacterScreenPorts::GetPresetDetail(std::uint32_t preset, std::uint32_t variant, StringInfo& out)
{
    return InvokeScript_018A_000B(static_cast<std::int32_t>(preset), static_cast<std::int32_t>(variant), out);
}

bool CharacterScreenPorts::GetCreationStage(std::uint32_t race, std::uint32_t variant, DID& stage,
                                            std::uint32_t& nearMarker, std::uint32_t& farMarker)
{
    // Works as GetStageFor does but asks another script. Here too the outputs may be written while
    // an invalid stage makes the result false.
    std::int32_t did = 0, nearKey = 0, farKey = 0;
    if (!InvokeScript_018A_001A(static_cast<std::int32_t>(race), static_cast<std::int32_t>(variant), did, nearKey,
                                farKey))
        return false;
    stage = static_cast<DID>(did);
    nearMarker = static_cast<std::uint32_t>(nearKey);
    farMarker = static_cast<std::uint32_t>(farKey);
    return stage != InvalidDID;
}

DID CharacterScreenPorts::GetModelDescription(std::uint32_t race, std::uint32_t variant)
{
    return static_cast<DID>(InvokeScript_018A_0016(static_cast<std::int32_t>(race), static_cast<std::int32_t>(variant)));
}

std::uint32_t CharacterScreenPorts::GetDescriptionCreationType(DID description)
{
    return GetCachedCreationType(description);
}

void CharacterScreenPorts::RunClassChangeScript(InstanceID model)
{
    constexpr std::uint32_t kClassChangeScript = 0x100007AD;
    // Only a live entity runs the script; if the model is gone, the call does nothing and reports
    // nothing.
    if (WorldEntity* entity = GetLiveEntityByInstanceID(model)) RunEntityScript(entity, kClassChangeScript, ScriptRunParams());
}

bool CharacterScreenPorts::MayCreate(const CharacterCreationRecord& record)
{
    // Of the whole record only the class counts for this question, together with the account's
    // text.
    return InvokeScript_08EC_0006(static_cast<std::int32_t>(record.classValue), GetConnectText());
}

bool CharacterScreenPorts::StoreOffered()
{
    return StoreAvailable();
}

bool CharacterScreenPorts::GetPresets(std::uint32_t source, std::vector<std::uint32_t>& out)
{
    List<std::uint32_t> presets;
    bool found = false;
    // As with the allowed classes, the script must finish and must also report that it found the
    // source; otherwise the output keeps its content.
    if (InvokeScript_018A_0009(static_cast<std::int32_t>(source), presets, found) != RunStatus::Finished || !found)
        return false;
    CopyValues(presets, out);
    return true;
}

bool CharacterScreenPorts::GetPresetInfo(std::uint32_t preset, StringInfo& name, StringInfo& description)
{
    bool found = false;
    return InvokeScript_018A_000A(static_cast<std::int32_t>(preset), name, description, found) ==
               RunStatus::Finished &&
           found;
}

bool CharacterScreenPorts::AccountRestricted()
{
    return InvokeScript_07B9_000D(GetConnectText());
}

bool CharacterScreenPorts::OptionOffered(std::int32_t characters)
{
    return InvokeScript_018A_0058(characters);
}

bool CharacterScreenPorts::SuggestName(std::int32_t first, std::int32_t second, RefWString& out)
{
    return GenerateNameFromTwoKeys(first, second, out);
}

std::int32_t CharacterScreenPorts::GetNameLengthLimit()
{
    return static_cast<std::int32_t>(InvokeScript_0882_0001());
}

// Builds the message for a creation record. Sending it and the two script questions that take a
// record share this function, so the scripts judge the same data the server gets. The result is
// null when memory runs out; otherwise the caller holds the reference and must release the message
// or pass it on.
ClientRequestMessage* MakeCreationRequest(const CharacterCreationRecord& record, DID description)
{
    auto* message = new (std::nothrow) ClientRequestMessage(record.race, record.variant);
    if (message == nullptr) return nullptr;
    message->words[2] = record.classValue;
    message->words[3] = record.preset;
    message->text = RefWString(record.name.c_str());
    // A model without a description sends no such property at all, so the receiver sees it as
    // missing and not as an invalid DataID.
    if (description != InvalidDID) {
        PropertyValue value(ClientRequestMessage::kDescriptionProperty);
        if (value.SetUInt(description)) message->Set(value);
    }
    // An empty appearance is left out of the message altogether.
    if (record.appearance.Count() != 0) {
        PropertyValue appearance(ClientRequestMessage::kAppearanceProperty);
        // The value takes its type from the property it is made for. Only a struct has a
        // collection to fill, so another type adds nothing to the message.
        if (appearance.GetType() == PropertyType::Struct) {
            if (PropertyCollection* set = appearance.GetWritableSubCollection()) {
                // The collection is filled inside the value first and the value is set on the
                // message after that, so the message receives the complete appearance.
                set->CopyValuesFrom(record.appearance, true);
                message->Set(appearance);
            }
        }
    }
    message->SetOption(record.option);
    // The flag decides between the two kinds, and a request is marked as exactly one of them:
    // preset if the bit is set, customised otherwise.
    if ((record.flags & ClientRequestMessage::kFlagPreset) != 0)
        message->SetPreset(true);
    else
        message->SetCustomised(true);
    return message;
}

bool CharacterScreenPorts::SendCreationRequest(const CharacterCreationRecord& record)
{
    // An invalid description does not stop the request; it goes out without that property.
    const DID description = GetModelDescription(record.race, record.variant);
    const bool sent = SUCCEEDED(SendClientEventMessage(kDeliverySingle, kServerRecipient401, [&] {
        return MakeCreationRequest(record, description);
    }));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Character screen: creation request %s (race %u, class %u, preset %u)\n", sent ? "sent" : "not sent",
                     static_cast<unsigned>(record.race), static_cast<unsigned>(record.classValue),
                     static_cast<unsigned>(record.preset));
    return sent;
}

// Requests go to the server as every client-sent message does; without a connection the
// message is dropped.
bool CharacterScreenPorts::SendRequestMessage(ClientRequestMessage* message)
{
    // The caller gives up the message with this call. Without a connection it is released here,
    // otherwise it is handed on to SendEventMessage, so the caller must not use or release it
    // afterwards, whatever the result.
    if (message == nullptr) return false;
    if (!HasClientConnection()) {
        message->Release();
        return false;
    }
    return SUCCEEDED(SendEventMessage(message, MakeEventSendOptions(kDeliverySingle, kServerRecipient401)));
}

std::vector<CharacterScreenPorts::TemplateEntry> CharacterScreenPorts::GetTemplates(std::uint32_t kind)
{
    // The scripts name the templates of a kind as a map of template DataID to its name; the
    // lists show them in DataID order, the same every time.
    std::vector<TemplateEntry> templates;
    const auto named = InvokeScript_0DD0_0007(static_cast<std::int32_t>(kind));
    for (auto it = named.Begin(); it != named.End(); ++it)
        if (it->key != InvalidDID) templates.push_back(TemplateEntry{static_cast<DID>(it->key), it->value});
    // The ids are the keys of a map and so do not repeat, which leaves one possible order although
    // std::sort is not stable.
    std::sort(templates.begin(), templates.end(),
              [](const TemplateEntry& a, const TemplateEntry& b) { return a.id < b.id; });
    return templates;
}

std::vector<DID> CharacterScreenPorts::GetTemplateItems()
{
    std::vector<DID> items;
    for (std::uint32_t item : InvokeScript_0E0A_0001()) items.push_back(static_cast<DID>(item));
    return items;
}

// The scripts fill the character's collection for the template; its creation bag then names the
// player, marks the character as made from a template and takes the scripts' creation value.
bool CharacterScreenPorts::PrepareTemplateCharacter(DID templateId, PropertyCollection& out)
{
    constexpr PropertyID kPlayerName = 852, kCreationBag = 0x100005F7, kBagName = 0x1000173F, kBagFromTemplate = 0x100012BD;
    // The player and the name are checked before the scripts are asked, so a failure here leaves
    // the output untouched. The name must be a StringInfo; a value of another type counts as no
    // name.
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue nameValue;
    StringInfo name;
    if (player == nullptr || !EntityProperties::Inq(player, kPlayerName, nameValue) || !nameValue.GetStringInfo(name))
        return false;
    // An empty collection counts as a failure even if the script reports success, because there
    // would be nothing to make a character from.
    if (!InvokeScript_0786_0013(player->instanceID, static_cast<std::int32_t>(templateId), out) || out.Count() == 0)
        return false;
    PropertyValue bag;
    // The bag is optional: a collection without one is used as the scripts filled it, and the
    // result is still true.
    if (!out.Get(kCreationBag, bag)) return true;
    // The payload is made unique before it is written to, so the changes touch only this copy of
    // the bag. The collection in the output does not see them until the bag is set back below.
    if (PropertyPayload* fields = bag.MakePayloadUnique()) {
        PropertyValue text(kBagName);
        text.SetStringInfo(name);
        fields->SetMember(kBagName, text);
        PropertyValue fromTemplate(kBagFromTemplate);
        fromTemplate.SetBool(true);
        fields->SetMember(kBagFromTemplate, fromTemplate);
        PropertyValue creation;
        // The creation value brings its own property id, which becomes the field's key; an unbound
        // value has none to offer and is skipped. Without it the bag still gets its name and its
        // mark, and the method still succeeds.
        if (InvokeScript_0DD0_000D(creation) == RunStatus::Finished && creation.IsBound())
            fields->SetMember(creation.GetPropertyID(), creation);
    }
    // Puts the changed bag back in place of the one the scripts supplied. Without this step the
    // added fields would be lost with the local copy.
    out.Set(bag);
    return true;
}

void CharacterScreenPorts::StartTemplateCharacter(DID templateId)
{
    InvokeScript_0DD0_0002(static_cast<std::int32_t>(templateId));
}

bool CharacterScreenPorts::SendPlayCharacter(InstanceID character)
{
    // The id is split as for the delete message, with the low word first.
    return SUCCEEDED(SendMsg_006F(static_cast<std::uint32_t>(character), static_cast<std::uint32_t>(character >> 32)));
}

double CharacterScreenPorts::TemplateCountdown()
{
    return InvokeScript_0DD0_0005();
}

void CharacterScreenPorts::DismissTemplateNotice()
{
    InvokeScript_0DD0_0001();
}

void CharacterScreenPorts::ShowTemplateChoice(DID templateId)
{
    InvokeScript_0DD0_0008(static_cast<std::int32_t>(templateId));
}

Entity* CharacterScreenPorts::LocalPlayerNoticeSource()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? AsNoticeEntity(player) : nullptr;
}

InstanceID CharacterScreenPorts::LocalPlayerId()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
}

bool CharacterScreenPorts::LocalPlayerFlag(PropertyID id)
{
    PropertyValue value;
    bool flag = false;
    WorldEntity* player = GetLocalPlayerEntity();
    // This returns the flag's value and not whether it exists: no player, no property, a value
    // that is not a bool and a bool that is false all give false.
    return player != nullptr && EntityProperties::Inq(player, id, value) && value.GetBool(flag) && flag;
}

void CharacterScreenPorts::OpenInstancePanelForLocalPlayer(UIElement* owner)
{
    OpenCharacterInstancePanelForLocalPlayer(owner);
}

void CharacterScreenPorts::EndTemplateSession()
{
    // The script call comes before the reset, so it still runs with the world in place.
    InvokeScript_018D_0001();
    GetUIFrameworkServices().ResetWorld(1);
}

bool CharacterScreenPorts::SetPreviewProperty(InstanceID entity, const PropertyValue& value)
{
    WorldEntity* preview = GetEntityByInstanceID(entity);
    return preview != nullptr && EntityProperties::Set(preview, value);
}

// An appearance value is one entry (kind, table, value) of the entity's keyed appearance list: it
// replaces the entry of its kind and table, or joins the list, and the model follows the list.
bool CharacterScreenPorts::ApplyPreviewAppearance(InstanceID entity, const PropertyValue& value, PropertyValue& result)
{
    WorldEntity* preview = GetEntityByInstanceID(entity);
    if (preview == nullptr || !game_properties::SetKeyedListEntry(preview, value)) return false;
    // The result is the entity's whole list, read again after the change, and not the one entry
    // that was passed in. If that read fails the method answers false although the entry has
    // already been set.
    return EntityProperties::Inq(preview, game_properties::kKeyedListProperty, result);
}

// The scripts read the record as the creation request it becomes.
bool CharacterScreenPorts::GetOptionRecords(const CharacterCreationRecord& record, PropertyValue& out)
{
    // This message is made only for the scripts to read and is never sent, so it has to be
    // released here. The answer is kept in a local for that reason: the release comes before the
    // return whether or not the scripts answered.
    ClientRequestMessage* request = MakeCreationRequest(record, GetModelDescription(record.race, record.variant));
    if (request == nullptr) return false;
    const bool given = InvokeScript_018A_000D(*request, out);
    request->Release();
    // An answer that leaves the value unbound holds no records and counts as none.
    return given && out.IsBound();
}

bool CharacterScreenPorts::GetRecordAppearance(const CharacterCreationRecord& record, DescriptionChoiceList& out)
{
    ClientRequestMessage* request = MakeCreationRequest(record, GetModelDescription(record.race, record.variant));
    if (request == nullptr) return false;
    // The release follows the question on both outcomes here as well; the script's word alone
    // decides the result, even for an empty list.
    const bool given = InvokeScript_018A_0022(*request, out);
    request->Release();
    return given;
}

// The scripts' call takes a fourth value no caller has: it goes as 0.
bool CharacterScreenPorts::GetListedAppearance(std::uint32_t classValue, std::uint32_t first, std::uint32_t second,
                                               DescriptionChoiceList& out)
{
    return InvokeScript_018A_004F(static_cast<std::int32_t>(classValue), static_cast<std::int32_t>(first),
                                  static_cast<std::int32_t>(second), 0, out);
}

bool CharacterScreenPorts::ApplyModelVisual(InstanceID entity, const VisualDesc& visual)
{
    WorldEntity* model = GetEntityByInstanceID(entity);
    if (model == nullptr) return false;
    VisualDesc merged;
    CharacterModelService& service = GetCharacterModelService();
    // The model's present visual is the base and the given one is merged into it, so what is
    // applied is a complete visual and not just the change. If the present one cannot be read, the
    // model is left as it is.
    if (!service.GetVisual(*model, merged)) return false;
    merged.Merge(visual);
    return service.ApplyVisual(*model, merged);
}

// The client keeps no name-filter level of its own, so the level is the default one.
bool CharacterScreenPorts::NameSuggestionOffered()
{
    constexpr std::uint32_t kNameFilterLevel = 1;
    // The option is asked first, so the set of filter levels is fetched only when the option is
    // on.
    return InvokeScript_0BD6_0006(6) && InvokeScript_0BE4_0005().Contains(kNameFilterLevel);
}

PropertyID CharacterScreenPorts::GameOptionProperty(std::uint32_t option)
{
    return InvokeScript_0BD6_0011(static_cast<std::int32_t>(option));
}

// The account's properties are the entity properties of no entity.
bool CharacterScreenPorts::ListenToAccountProperty(PropertyID id, PropertyObserver* observer, bool notifyNow)
{
    return EntityProperties::AddListener(nullptr, id, observer, notifyNow);
}

void CharacterScreenPorts::StopListeningToAccountProperty(PropertyID id, PropertyObserver* observer)
{
    // Removes the observer from this one property only. An observer that listens to several
    // account properties needs one call for each of them.
    EntityProperties::RemoveListener(nullptr, id, observer);
}

void CharacterScreenPorts::SetKeyboardFocus(UIElement* element)
{
    if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(element);
}

CharacterStageView& CharacterScreenPorts::Stage()
{
    // Made at the first call and shared by everything that reaches the stage through this method,
    // so a scene set by one user is the scene the others see too.
    static SceneStageView s_stage;
    return s_stage;
}

std::unique_ptr<GameTooltipManager> CharacterScreenPorts::CreateTooltipManager()
{
    // The screen takes null to mean that it has no game tooltips.
    return nullptr;
}

CharacterRenamePorts& CharacterScreenPorts::RenamePorts()
{
    static CharacterRenamePorts s_defaults;
    return s_defaults;
}

void SetCharacterScreenPorts(CharacterScreenPorts* ports)
{
    // Only the pointer is stored, so the ports must outlive their use here. Passing null brings
    // back the defaults.
    g_characterScreenPorts = ports;
}

CharacterScreenPorts& GetCharacterScreenPorts()
{
    static CharacterScreenPorts s_defaults;
    // The choice is made at each call, but a reference already handed out does not follow a later
    // change. The character screen keeps the ports it was constructed with, so replacements have
    // to be set before the screen is made.
    return g_characterScreenPorts != nullptr ? *g_characterScreenPorts : s_defaults;
}
