// What the character screen and its sections reach beyond their own element trees: the layouts
// they are made from, the dialogs, the two clocks and the last input, the game scripts they ask,
// the messages they send and the stage's 3D view. The defaults are the program's services (the
// element manager, the dialog system, the global clock, the network); tests hand in doubles.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/position/Position.h"
#include "core/string/RefWString.h"
#include "engine/shared/stringtable/StringInfo.h"

class CharacterRenamePorts;
class GameTooltipManager;
class ClientRequestMessage;
class DescriptionChoiceList;
class VisualDesc;
class Entity;
class PregameOverlayPorts;
struct CharacterCreationRecord;
class PropertyCollection;
class PropertyObserver;
class PropertyValue;
class UIElement;
class UIMessageHandlerBase;
struct FrontEndCharacter;

// The stage as the screen sees it: the scene shown in the 3D view (its DataID property 977), its
// markers and camera, the entities standing on it and the pointer pick. The program's form is
// the registered UI scene of that DataID; every operation answers false without one.
class CharacterStageView {
public:
    virtual ~CharacterStageView() = default;
    // The scene the 3D view names now (InvalidDID: none).
    virtual void SetScene(DID scene) = 0;
    virtual bool HasScene() = 0;
    virtual bool GetMarkerFrame(std::uint32_t marker, Frame& out) = 0;
    virtual bool HasCamera() = 0;
    virtual bool SetCameraFrame(const Frame& frame) = 0;
    virtual bool GetCameraFrame(Frame& out) = 0;
    virtual bool AddEntity(InstanceID id, const Frame& frame) = 0;
    virtual bool HasEntity(InstanceID id) = 0;
    virtual bool RemoveEntity(InstanceID id) = 0;
    virtual bool GetEntityPosition(InstanceID id, Position& out) = 0;
    virtual bool SetEntityPosition(InstanceID id, const Position& position) = 0;
    virtual bool SetEntityEnum(InstanceID id, std::uint32_t property, std::uint32_t value) = 0;
    // Picking: a pick in `mode` at the pointer, whether one is still running, its result.
    virtual void StartPick(std::int32_t x, std::int32_t y, std::uint8_t mode) = 0;
    virtual bool IsPicking() = 0;
    virtual std::vector<InstanceID> GetPicked() = 0;
    virtual void ClearPicked() = 0;
};

class CharacterScreenPorts {
public:
    virtual ~CharacterScreenPorts() = default;

    // An element tree from a mapped layout, under parent (a top-level element of host when null).
    virtual UIElement* CreateLayout(UIMessageHandlerBase& host, UIElement* parent, std::uint32_t layoutKey,
                                    UIElementID id);
    virtual void ReleaseLayout(UIMessageHandlerBase& host, UIElement*& element);

    // Dialogs: the request number (0 when none opened), closing, and the answer of a closed one.
    virtual std::uint32_t ShowDialog(UIMessageHandlerBase* host, const PropertyCollection& properties);
    virtual void CloseDialog(std::uint32_t request);
    virtual bool GetDialogAnswer(std::uint32_t request, PropertyCollection& out);

    // The timer time and the clock time (seconds), the UI input's last input time and pointer.
    virtual double TimerTime();
    virtual double ClockTime();
    virtual double LastInputTime();
    virtual void GetPointer(std::int32_t& x, std::int32_t& y);

    // Game scripts: the stage for two selector values (its DataID, the near and far markers).
    virtual bool GetStageFor(std::uint32_t first, std::uint32_t second, DID& stage, std::uint32_t& nearMarker,
                             std::uint32_t& farMarker);
    // The race text of two selector values, the class name, the class image.
    virtual bool GetRaceText(std::uint32_t first, std::uint32_t second, StringInfo& out);
    virtual bool GetClassText(std::uint32_t classValue, StringInfo& out);
    virtual DID GetClassImage(std::uint32_t classValue);
    // The character's lock for the account's world (0: none).
    virtual std::uint32_t GetLock(InstanceID character);
    // Whether the account's scripts want the account notice (message 0x30000043) sent once the
    // selection page lists the characters, and sending it.
    virtual bool AccountNoticeDue();
    virtual bool SendAccountNotice();
    // The scripts' text for the account (07B9_001A), the selection page's account line.
    virtual StringInfo GetAccountText();
    // The location name of the entry's position; false when the position's cell or region data
    // are not in the local archives.
    virtual bool GetLocationName(const FrontEndCharacter& entry, StringInfo& out);

    // The world's and the account's properties the pages read: a bool, a word (an unsigned,
    // enumeration or bit field value) and an InstanceID; false when the property is not there.
    virtual bool GetWorldBool(PropertyID id, bool& out);
    // A text of the world (a string or a string info); false when the property is not one.
    virtual bool GetWorldText(PropertyID id, std::u16string& out);
    // True once, for the first asker: what the process shows once goes through here.
    bool TakeFirstOverlayTurn() { return !std::exchange(m_overlayTurnTaken, true); }
    virtual bool GetAccountBool(PropertyID id, bool& out);
    virtual bool GetAccountWord(PropertyID id, std::uint32_t& out);
    virtual bool GetAccountInstance(PropertyID id, InstanceID& out);
    // Any account property as it is (a list, say).
    virtual bool GetAccountValue(PropertyID id, PropertyValue& out);
    // Whether the account's list offers its first slot type (a world allowance of that kind).
    virtual bool IsFirstSlotTypeAvailable();
    // The values of the slot-type enumeration (the enumeration mapper under key 100); none when
    // the data hold no such mapper.
    virtual std::vector<std::uint32_t> GetSlotTypes();
    // Whether the scripts offer the alternative creation to an account without a free slot.
    virtual bool AlternateCreationOffered();

    // The game's option switch n (0BD6_0006).
    virtual bool GameOption(std::uint32_t option);
    // The account's scripts: whether the account is marked for the other servers (07B9_0012),
    // whether a transfer is ready (01B8_0038) and its level (01B8_0031), the limit of restricted
    // characters (0CFA_000F with kind 8; false when the call fails) and the menu entries a
    // character has (0C2D_0023).
    virtual bool AccountMarked();
    virtual bool TransferReady();
    virtual std::int32_t TransferLevel();
    virtual bool GetRestrictedLimit(std::int32_t& limit, bool& allowed);
    virtual std::uint32_t MenuEntries(InstanceID character);
    // Listening to the world's properties (false when the world source is not there), and the
    // end of every such listening of an observer.
    virtual bool ListenToWorldProperty(PropertyID id, PropertyObserver* observer);
    virtual void StopListeningToWorld(PropertyObserver* observer);

    // Whether the account must choose the characters it keeps (account property 0x10003876), and
    // the choice's result list going to the server (0x3000001B).
    virtual bool AccountChoosesCharacters();
    virtual bool SendCharacterChoice(const PropertyValue& list);
    // The delete request (message 209) for the character.
    virtual bool SendDeleteCharacter(InstanceID character);
    // The link dialog's acceptance (0x30000042, with the language code), and the client's
    // locale, which chooses the code.
    virtual bool SendLinkAnswer(const RefWString& language);
    virtual std::uint32_t ClientLanguage();

    // Creation: the races, a race's variants, a race's name and description.
    virtual bool GetRaces(std::vector<std::uint32_t>& out);
    virtual bool GetVariants(std::uint32_t race, std::vector<std::uint32_t>& out);
    virtual bool GetRaceInfo(std::uint32_t race, StringInfo& name, StringInfo& description);
    // The data ids the race's traits show (018A_004D); false when the scripts give none.
    virtual bool GetRaceTraits(std::uint32_t race, std::vector<DID>& out);
    // The classes of the class table that creation offers, in the table's order.
    virtual std::vector<std::uint32_t> GetClasses();
    // A class's name and description; false when the class is not offered now.
    virtual bool GetClassInfo(std::uint32_t classValue, StringInfo& name, StringInfo& description);
    virtual bool GetAllowedClasses(std::uint32_t race, std::vector<std::uint32_t>& out);
    // A race row's two images for a variant, a class row's second image and its sort value (no
    // value: absent), and the long descriptions the info buttons show (false: none).
    virtual DID GetRaceImage(std::uint32_t race, std::uint32_t variant);
    virtual DID GetRaceExtraImage(std::uint32_t race, std::uint32_t variant);
    virtual DID GetClassExtraImage(std::uint32_t classValue);
    virtual std::uint32_t GetClassSortValue(std::uint32_t classValue);
    virtual bool GetRaceDescription(std::uint32_t race, std::uint32_t variant, StringInfo& out);
    virtual bool GetClassDescription(std::uint32_t classValue, StringInfo& out);
    // A preset's icon and its detail for a variant.
    virtual DID GetPresetIcon(std::uint32_t preset);
    virtual bool GetPresetDetail(std::uint32_t preset, std::uint32_t variant, StringInfo& out);
    // The race and variant's stage (near and far markers) and model description.
    virtual bool GetCreationStage(std::uint32_t race, std::uint32_t variant, DID& stage, std::uint32_t& nearMarker,
                                  std::uint32_t& farMarker);
    virtual DID GetModelDescription(std::uint32_t race, std::uint32_t variant);
    // The creation type a description gives the entities made from it (0: none).
    virtual std::uint32_t GetDescriptionCreationType(DID description);
    // The stage model's script that shows a newly chosen class (script key 0x100007AD).
    virtual void RunClassChangeScript(InstanceID model);
    // Whether the account's world lets the record's class be made.
    virtual bool MayCreate(const CharacterCreationRecord& record);
    // Whether the game's store is offered, so that a refused choice may point to it.
    virtual bool StoreOffered();
    // The presets a source offers, a preset's name and description.
    virtual bool GetPresets(std::uint32_t source, std::vector<std::uint32_t>& out);
    virtual bool GetPresetInfo(std::uint32_t preset, StringInfo& name, StringInfo& description);
    // Whether the account's world restricts its creation options (07B9_000D), whether the
    // creation option is offered for a number of characters (018A_0058), and a suggested name
    // for two keys that the name filter accepts (false when none was found).
    virtual bool AccountRestricted();
    virtual bool OptionOffered(std::int32_t characters);
    virtual bool SuggestName(std::int32_t first, std::int32_t second, RefWString& out);
    // The name box's length limit, the scripts' longest name (0882_0001; 0 or less: none).
    virtual std::int32_t GetNameLengthLimit();
    // The creation request for the logged-in account (MakeCreationRequest with the race and
    // variant's model description); false when it could not be sent.
    virtual bool SendCreationRequest(const CharacterCreationRecord& record);

    // The template screen: a request message (the call takes the reference), the templates the
    // scripts list for a kind, the creation properties of a chosen template, playing a character.
    virtual bool SendRequestMessage(ClientRequestMessage* message);
    struct TemplateEntry {
        DID id = InvalidDID;
        StringInfo name;
    };
    virtual std::vector<TemplateEntry> GetTemplates(std::uint32_t kind);
    // The collection of the player's character made from the template (0786_0013 over the local
    // player, its creation bag completed with the player's name, the template mark and the
    // 0DD0_000D value); false without the player, its name or the scripts' filled collection.
    virtual bool PrepareTemplateCharacter(DID templateId, PropertyCollection& out);
    // The scripts hear which template the character is made from (0DD0_0002).
    virtual void StartTemplateCharacter(DID templateId);
    // The items the template screen's items page lists (0E0A_0001).
    virtual std::vector<DID> GetTemplateItems();
    virtual bool SendPlayCharacter(InstanceID character);
    // The template screen's countdown (0DD0_0005, seconds), its first notice's dismissal
    // (0DD0_0001), and the local player as the source of its notices (null: none yet).
    virtual double TemplateCountdown();
    virtual void DismissTemplateNotice();
    // Tells the scripts which template the player picked (0DD0_0008).
    virtual void ShowTemplateChoice(DID templateId);
    virtual Entity* LocalPlayerNoticeSource();
    // The local player's id (invalid: none yet) and one of its flags (false without it).
    virtual InstanceID LocalPlayerId();
    virtual bool LocalPlayerFlag(PropertyID id);
    // The character instance panel, opened for the local player; the owner is the screen's root
    // (taken only when the panel is made).
    virtual void OpenInstancePanelForLocalPlayer(UIElement* owner);
    // The template screen leaves: the scripts' session ends (018D_0001) and the world manager
    // resets its world.
    virtual void EndTemplateSession();

    // The preview entity's property (false without the entity), and the appearance updater's
    // application of an appearance value (0x157): the entity's resulting appearance (0x54F) in
    // `result`, false when nothing was applied.
    virtual bool SetPreviewProperty(InstanceID entity, const PropertyValue& value);
    virtual bool ApplyPreviewAppearance(InstanceID entity, const PropertyValue& value, PropertyValue& result);
    // The option records the scripts give for the record's character (018A_000D over the record
    // as its creation request): a list value; false when they give none.
    virtual bool GetOptionRecords(const CharacterCreationRecord& record, PropertyValue& out);
    // The appearance the scripts give for the record (018A_0022 over the record as its creation
    // request), as description choices; false when they give none.
    virtual bool GetRecordAppearance(const CharacterCreationRecord& record, DescriptionChoiceList& out);
    // The appearance the scripts give a listed character that cannot be played (018A_004F over
    // its class and two selector values), as description choices; false when they give none.
    virtual bool GetListedAppearance(std::uint32_t classValue, std::uint32_t first, std::uint32_t second,
                                     DescriptionChoiceList& out);
    // A stage model standing there takes the visual merged over its own; false without the model.
    virtual bool ApplyModelVisual(InstanceID entity, const VisualDesc& visual);
    // Whether the naming page offers its name suggestion (option 6 on and the scripts' set of
    // levels holding the client's name-filter level).
    virtual bool NameSuggestionOffered();
    // The property the game's option n names (0BD6_0011; 0: none).
    virtual PropertyID GameOptionProperty(std::uint32_t option);
    // Listening to one of the account's properties (told its present value at once with
    // `notifyNow`), and its end.
    virtual bool ListenToAccountProperty(PropertyID id, PropertyObserver* observer, bool notifyNow);
    virtual void StopListeningToAccountProperty(PropertyID id, PropertyObserver* observer);
    // The keyboard's focus goes to the element.
    virtual void SetKeyboardFocus(UIElement* element);

    virtual CharacterStageView& Stage();
    // The pre-game overlay's sound, panels and description view (null: a quiet overlay).
    virtual PregameOverlayPorts* OverlayPorts() { return nullptr; }
    // What the selection page's rename window reaches (the default: the window's own defaults).
    virtual CharacterRenamePorts& RenamePorts();
    // The screen's game tooltip manager (null: the screen shows no game tooltips).
    virtual std::unique_ptr<GameTooltipManager> CreateTooltipManager();

private:
    bool m_overlayTurnTaken = false;
};

// The character description request (message 0xDC) that creates the record's character: the
// race, variant, class and preset as its four words, the typed name as its text, the model
// description (when valid) and the appearance choices among its properties, the option as its
// option flag and a flagged creation as a preset request, any other as a customised one. The
// caller owns the one reference.
ClientRequestMessage* MakeCreationRequest(const CharacterCreationRecord& record, DID description);

// The ports the program's character screens use (null: the defaults above).
void SetCharacterScreenPorts(CharacterScreenPorts* ports);
CharacterScreenPorts& GetCharacterScreenPorts();
