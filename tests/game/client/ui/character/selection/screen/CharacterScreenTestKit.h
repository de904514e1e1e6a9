// The character screen's test world: an element world with the game UI's properties and the
// dialog and stage properties the screen sets, ports that serve layouts built in that world and
// record dialogs and requests, a stage with markers, entities and picks, and front-end data with
// a character list. Everything installs itself while the kit lives.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/character/selection/screen/CharacterScreen.h"
#include "game/client/ui/character/selection/screen/CharacterScreenSection.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "support/gameui/GameUITestKit.h"

namespace charscreentest {

// A stage kept in plain maps and flags. A test sets up markers, loaded and picked before it drives
// the screen, then reads camera, entities, enums and the counters. Loading and picking take no
// time of their own: their state is whatever the test last wrote into the fields.
class FakeStage final : public CharacterStageView {
public:
    // The parameter hides the member of the same name, so this-> is needed; without it the
    // parameter would be assigned to itself and HasScene would stay false.
    void SetScene(DID scene) override { this->scene = scene; }
    // A scene needs both a valid id and loaded. Clearing loaded while an id is set plays a scene
    // that is still on its way, and an InvalidDID counts as no scene although loaded starts out
    // true.
    bool HasScene() override { return scene != InvalidDID && loaded; }
    bool GetMarkerFrame(std::uint32_t marker, Frame& out) override;
    bool HasCamera() override { return true; }
    // Any frame is accepted and only the last one is kept, so cameraSets is the way to tell a
    // frame set again with the same values from one that was not set at all.
    bool SetCameraFrame(const Frame& frame) override
    {
        camera = frame;
        ++cameraSets;
        return true;
    }
    // Succeeds even before the first SetCameraFrame and then gives the default-built frame, so a
    // true result does not prove that the screen has placed the camera.
    bool GetCameraFrame(Frame& out) override
    {
        out = camera;
        return true;
    }
    bool AddEntity(InstanceID id, const Frame& frame) override;
    bool HasEntity(InstanceID id) override { return entities.count(id) != 0; }
    // The erase count becomes the result: 1 for an entity that was there, 0 and so false for an
    // unknown id or a second removal.
    bool RemoveEntity(InstanceID id) override { return entities.erase(id) != 0; }
    bool GetEntityPosition(InstanceID id, Position& out) override;
    bool SetEntityPosition(InstanceID id, const Position& position) override;
    bool SetEntityEnum(InstanceID id, std::uint32_t property, std::uint32_t value) override;
    // Only counts the request and drops its arguments. The test plays the course of a pick itself:
    // picking = true while it runs, then picked = {id} and picking = false once it is done.
    void StartPick(std::int32_t, std::int32_t, std::uint8_t) override { ++picks; }
    bool IsPicking() override { return picking; }
    std::vector<InstanceID> GetPicked() override { return picked; }
    // Empties the test's own list. Until this call GetPicked hands out the same result each time,
    // and a test has to fill picked again for a second pick.
    void ClearPicked() override { picked.clear(); }

    DID scene = InvalidDID;
    bool loaded = true;
    std::map<std::uint32_t, Frame> markers;
    std::map<InstanceID, Position> entities;
    std::vector<std::pair<InstanceID, std::uint32_t>> highlights;
    // Every enumeration set: (entity, property) -> value.
    std::map<std::pair<InstanceID, std::uint32_t>, std::uint32_t> enums;
    Frame camera;
    int cameraSets = 0;
    int picks = 0;
    bool picking = false;
    std::vector<InstanceID> picked;
};

// Ports without a game behind them. Answers come from public fields the test fills, and requests
// are appended to vectors or counted for the test to read. A field is looked at when its method is
// called, so it has to be set before the step that asks for it; a later change reaches later calls
// only.
class ScreenPorts final : public CharacterScreenPorts {
public:
    using Builder = std::function<UIElement*(UIElement* parent)>;

    UIElement* CreateLayout(UIMessageHandlerBase& host, UIElement* parent, std::uint32_t layoutKey,
                            UIElementID id) override;
    // Only the caller's pointer is cleared. The element is not destroyed by this call, so a test
    // may not take a cleared pointer as proof that the tree is gone.
    void ReleaseLayout(UIMessageHandlerBase&, UIElement*& element) override { element = nullptr; }
    std::uint32_t ShowDialog(UIMessageHandlerBase*, const PropertyCollection& properties) override;
    // Records the request number and leaves answers alone, so an answer stored for a closed dialog
    // can still be read.
    void CloseDialog(std::uint32_t request) override { closed.push_back(request); }
    // A request has no answer until the test stores one under its number. The answer is not used
    // up by reading, and out keeps its old content when there is none.
    bool GetDialogAnswer(std::uint32_t request, PropertyCollection& out) override
    {
        const auto found = answers.find(request);
        if (found == answers.end()) return false;
        out = found->second;
        return true;
    }
    // The three times stand still until the test writes them. With the defaults the last input
    // lies 100 before both the timer and the clock; a test of idle time moves timer, clock or
    // lastInput itself.
    double TimerTime() override { return timer; }
    double ClockTime() override { return clock; }
    double LastInputTime() override { return lastInput; }
    // The pointer rests at (5, 5), so an element that covers this point counts as under it
    // wherever the screen compares positions.
    void GetPointer(std::int32_t& x, std::int32_t& y) override { x = y = 5; }
    bool GetStageFor(std::uint32_t, std::uint32_t, DID& stage, std::uint32_t& nearMarker,
                     std::uint32_t& farMarker) override;
    bool GetRaceText(std::uint32_t first, std::uint32_t second, StringInfo& out) override;
    bool GetClassText(std::uint32_t classValue, StringInfo& out) override;
    std::uint32_t GetLock(InstanceID character) override;
    bool GetWorldBool(PropertyID id, bool& out) override { return Lookup(worldBools, id, out); }
    bool GetWorldText(PropertyID id, std::u16string& out) override { return Lookup(worldTexts, id, out); }
    bool GetAccountBool(PropertyID id, bool& out) override { return Lookup(accountBools, id, out); }
    bool GetAccountWord(PropertyID id, std::uint32_t& out) override { return Lookup(accountWords, id, out); }
    bool GetAccountInstance(PropertyID id, InstanceID& out) override { return Lookup(accountInstances, id, out); }
    bool GetAccountValue(PropertyID id, PropertyValue& out) override { return Lookup(accountValues, id, out); }
    bool IsFirstSlotTypeAvailable() override { return firstSlotType; }
    std::vector<std::uint32_t> GetSlotTypes() override { return slotTypes; }
    bool AlternateCreationOffered() override { return alternateOffered; }
    bool GameOption(std::uint32_t option) override { return options.count(option) != 0; }
    bool AccountMarked() override { return accountMarked; }
    bool TransferReady() override { return transferReady; }
    std::int32_t TransferLevel() override { return transferLevel; }
    // A negative restrictedLimit stands for no limit at all, which leaves both outputs untouched.
    // Zero is a real limit: restrictedLimit = 0 returns true with limit 0 and allowed true.
    bool GetRestrictedLimit(std::int32_t& limit, bool& allowed) override
    {
        if (restrictedLimit < 0) return false;
        limit = restrictedLimit;
        allowed = true;
        return true;
    }
    // The index operator adds a zero for a character the test did not name, so the answer is then
    // 0 and the map grows by that key.
    std::uint32_t MenuEntries(InstanceID character) override { return menuEntries[character]; }
    // Keeps the pointer without owning or calling the observer. A test that wants a change to be
    // heard finds the observer in worldListeners and calls it. Registering twice leaves two
    // entries.
    bool ListenToWorldProperty(PropertyID id, PropertyObserver* observer) override
    {
        worldListeners.emplace_back(id, observer);
        return true;
    }
    // Drops all entries of the observer, whatever property they were made for, unlike
    // StopListeningToAccountProperty, which removes a single pairing of property and observer.
    void StopListeningToWorld(PropertyObserver* observer) override
    {
        std::erase_if(worldListeners, [observer](const auto& entry) { return entry.second == observer; });
    }
    // A class without an entry sorts as 0, since the index operator adds it with that value. A
    // test of the sorting therefore needs distinct values for the classes it compares.
    std::uint32_t GetClassSortValue(std::uint32_t classValue) override { return sortValues[classValue]; }
    // The text is written even for a race that is not described, so only the return value says
    // whether there is a description.
    bool GetRaceDescription(std::uint32_t race, std::uint32_t, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"race"), false);
        return described.count(race) != 0;
    }
    bool GetClassDescription(std::uint32_t classValue, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"class"), false);
        // Races and classes share one set, and the offset keeps them apart: class 3 is looked up
        // as 0x1003 while race 3 is looked up as 3, so describing one does not describe the other.
        return described.count(0x1000 + classValue) != 0;
    }
    // The icon id is the base plus the preset, so preset 5 gives 0x06000105. The one preset equal
    // to unpictured has no icon; as unpictured starts at 0, that is preset 0 unless the test names
    // another.
    DID GetPresetIcon(std::uint32_t preset) override { return preset != unpictured ? DID{0x06000100} + preset : InvalidDID; }
    double TemplateCountdown() override { return 30.0; }
    void DismissTemplateNotice() override { ++noticesDismissed; }
    // Keeps the entity and the property's id but not the value, so a test can check what was set
    // and in which order, not what it was set to.
    bool SetPreviewProperty(InstanceID entity, const PropertyValue& value) override
    {
        previewSets.emplace_back(entity, value.GetPropertyID());
        return true;
    }
    bool GetOptionRecords(const CharacterCreationRecord& record, PropertyValue& out) override
    {
        // Noted before the check for bound records, so a test also sees the reads that were
        // answered with false.
        optionReads.push_back(record.preset);
        if (!optionRecords.IsBound()) return false;
        out = optionRecords;
        return true;
    }
    // The scripts' look for the record: each choice's table, key and value.
    bool GetRecordAppearance(const CharacterCreationRecord&, DescriptionChoiceList& out) override
    {
        // The output is replaced even when there are no choices, so entries left in it from an
        // earlier record do not survive a false result.
        out = recordChoices;
        return recordChoices.entries.Count() != 0;
    }
    // The look for a listed character that cannot be played, and what it was asked with.
    bool GetListedAppearance(std::uint32_t classValue, std::uint32_t first, std::uint32_t second,
                             DescriptionChoiceList& out) override
    {
        // The question is noted before it is answered, which lets a test check the class and the
        // two values even while listedChoices is empty and the method returns false.
        listedAsked.push_back({classValue, first, second});
        out = listedChoices;
        return listedChoices.entries.Count() != 0;
    }
    DescriptionChoiceList listedChoices;
    std::vector<std::array<std::uint32_t, 3>> listedAsked;
    bool ApplyModelVisual(InstanceID entity, const VisualDesc& visual) override
    {
        // The record holds a VisualDesc of its own, copied from the argument, because the caller's
        // reference need not outlive the call. Pairs copied out of the list share that object.
        modelVisuals.emplace_back(entity, std::make_shared<VisualDesc>(visual));
        return true;
    }
    bool NameSuggestionOffered() override { return suggestionOffered; }
    // An option that the test gave no property yields a value-initialised id and gains an entry
    // with it.
    PropertyID GameOptionProperty(std::uint32_t option) override { return optionProperties[option]; }
    bool ListenToAccountProperty(PropertyID id, PropertyObserver* observer, bool notifyNow) override
    {
        accountListeners.emplace_back(id, observer);
        // The wish for an immediate notification is only written down; the observer is not called
        // from here. A test that depends on the first value arriving has to deliver it.
        if (notifyNow) notifiedAccountProperties.push_back(id);
        return true;
    }
    void StopListeningToAccountProperty(PropertyID id, PropertyObserver* observer) override
    {
        // Both the property and the observer must match, so an observer that listens to two
        // properties keeps the other registration.
        std::erase(accountListeners, std::make_pair(id, observer));
    }
    // Each request is kept in order, a null element included, so focused.back() is the latest one.
    // No focus moves in the element world through this call.
    void SetKeyboardFocus(UIElement* element) override { focused.push_back(element); }
    void ShowTemplateChoice(DID templateId) override { shownChoices.push_back(templateId); }
    Entity* LocalPlayerNoticeSource() override { return noticeSource; }
    InstanceID LocalPlayerId() override { return localPlayer; }
    bool LocalPlayerFlag(PropertyID id) override { return playerFlags.count(id) != 0; }
    void OpenInstancePanelForLocalPlayer(UIElement*) override { ++instancePanelsOpened; }
    void EndTemplateSession() override { ++sessionsEnded; }
    bool AccountRestricted() override { return accountRestricted; }
    bool OptionOffered(std::int32_t) override { return optionOffered; }
    bool SuggestName(std::int32_t first, std::int32_t second, RefWString& out) override
    {
        // The key pair is noted even when the empty suggestion makes the answer false, so a test
        // can count the attempts as well as the successes.
        suggestionKeys.emplace_back(first, second);
        if (suggestion.empty()) return false;
        out = RefWString(suggestion.c_str());
        return true;
    }
    bool AccountNoticeDue() override { return noticeDue; }
    bool SendAccountNotice() override
    {
        ++noticesSent;
        return true;
    }
    bool GetLocationName(const FrontEndCharacter& entry, StringInfo& out) override;
    bool AccountChoosesCharacters() override { return choosing; }
    // Only the number of sendings is kept; the value itself is dropped.
    bool SendCharacterChoice(const PropertyValue&) override
    {
        ++choicesSent;
        return true;
    }
    // Records the request and leaves the front end's character list as it was. A test that goes on
    // after a deletion has to take the character out of the list itself.
    bool SendDeleteCharacter(InstanceID character) override
    {
        deleted.push_back(character);
        return true;
    }
    bool SendLinkAnswer(const RefWString& language) override
    {
        // Built from pointer and length, so the stored text is a copy that does not depend on the
        // caller's string.
        linkAnswers.emplace_back(language.CStr(), language.Length());
        return true;
    }
    std::uint32_t ClientLanguage() override { return language; }
    bool GetRaces(std::vector<std::uint32_t>& out) override
    {
        out = races;
        return !races.empty();
    }
    bool GetVariants(std::uint32_t race, std::vector<std::uint32_t>& out) override;
    // Listing a race in races is not enough: it also needs a name here, or the method returns
    // false and leaves both texts alone. The description is the same for any named race.
    bool GetRaceInfo(std::uint32_t race, StringInfo& name, StringInfo& description) override
    {
        const auto found = raceNames.find(race);
        if (found == raceNames.end()) return false;
        name.SetLiteral(RefWString(found->second.c_str()), false);
        description.SetLiteral(RefWString(u"About them"), false);
        return true;
    }
    // A race with an empty list of traits still succeeds and empties out, whereas a race without
    // an entry fails and leaves out as it was.
    bool GetRaceTraits(std::uint32_t race, std::vector<DID>& out) override
    {
        const auto found = raceTraits.find(race);
        if (found == raceTraits.end()) return false;
        out = found->second;
        return true;
    }
    std::map<std::uint32_t, std::u16string> raceNames;
    std::map<std::uint32_t, std::vector<DID>> raceTraits;
    std::vector<std::uint32_t> GetClasses() override { return classes; }
    bool GetClassInfo(std::uint32_t classValue, StringInfo& name, StringInfo& description) override;
    bool GetAllowedClasses(std::uint32_t race, std::vector<std::uint32_t>& out) override;
    // Two switches decide: mayCreate = false refuses every record, while refusedClasses refuses
    // single classes. With refusedClasses = {3}, a record of class 3 is refused and one of class 1
    // is still allowed.
    bool MayCreate(const CharacterCreationRecord& record) override
    {
        return mayCreate && refusedClasses.count(record.classValue) == 0;
    }
    std::set<std::uint32_t> refusedClasses;
    bool StoreOffered() override { return storeOffered; }
    bool storeOffered = false;
    // One model serves all races and variants, so a test that needs a race without a model clears
    // it for all of them.
    DID GetModelDescription(std::uint32_t, std::uint32_t) override { return modelDescription; }
    // The creation pages stand on the selection's stage once the race has a model.
    bool GetCreationStage(std::uint32_t race, std::uint32_t variant, DID& stageId, std::uint32_t& nearMarker,
                          std::uint32_t& farMarker) override
    {
        // The test for a model comes first, so without one GetStageFor is not called and the stage
        // and both markers keep the caller's values.
        return modelDescription != InvalidDID && GetStageFor(race, variant, stageId, nearMarker, farMarker);
    }
    std::uint32_t GetDescriptionCreationType(DID) override { return descriptionCreationType; }
    void RunClassChangeScript(InstanceID model) override { classScripts.push_back(model); }
    // The race's model (none by default), the creation type its description gives and the models
    // the class-change script ran on.
    DID modelDescription = InvalidDID;
    std::uint32_t descriptionCreationType = 7;
    std::vector<InstanceID> classScripts;
    bool GetPresets(std::uint32_t, std::vector<std::uint32_t>& out) override
    {
        out = presets;
        return !presets.empty();
    }
    bool GetPresetInfo(std::uint32_t preset, StringInfo& name, StringInfo& description) override;
    bool SendCreationRequest(const CharacterCreationRecord& record) override
    {
        // The name is stored before the result is known, so creations also holds requests that
        // were refused with creationSent = false.
        creations.push_back(record.name);
        return creationSent;
    }
    bool SendRequestMessage(ClientRequestMessage* message) override;
    // The lists go out in the order the test stored them, which lets a test give them unsorted and
    // check that the pages sort them. A kind without an entry gives an empty list.
    std::vector<TemplateEntry> GetTemplates(std::uint32_t kind) override { return templates[kind]; }
    bool PrepareTemplateCharacter(DID templateId, PropertyCollection& out) override;
    void StartTemplateCharacter(DID templateId) override { started.push_back(templateId); }
    std::vector<DID> GetTemplateItems() override { return templateItems; }
    bool SendPlayCharacter(InstanceID character) override
    {
        played.push_back(character);
        return true;
    }
    // Hands out the member itself, so what the screen does to the stage can be read from
    // ports.stage at once.
    CharacterStageView& Stage() override { return stage; }
    ~ScreenPorts() override;

    // Builders are found by layout key and element id, the same two values that CreateLayout
    // receives. A builder gets the parent and returns the element it made.
    std::map<std::pair<std::uint32_t, UIElementID>, Builder> layouts;
    std::vector<PropertyCollection> dialogs;
    std::vector<std::uint32_t> closed;
    std::map<std::uint32_t, PropertyCollection> answers;
    std::uint32_t nextRequest = 1;
    double timer = 100.0, clock = 100.0, lastInput = 0.0;
    bool hasStage = true;
    std::map<InstanceID, std::uint32_t> locks;
    std::vector<InstanceID> unavailable;
    std::vector<InstanceID> deleted;
    std::vector<std::u16string> linkAnswers;
    std::uint32_t language = 0x10000001;
    std::vector<std::uint32_t> races, classes, presets;
    std::map<std::uint32_t, std::vector<std::uint32_t>> variants, allowed;
    bool mayCreate = true;
    bool choosing = false;
    // Tells an unset property from one set to false or zero. With worldBools[id] = false the call
    // returns true and writes false; without an entry it returns false and out keeps what the
    // caller put there.
    template <class Map, class Value> static bool Lookup(const Map& map, PropertyID id, Value& out)
    {
        const auto found = map.find(id);
        if (found == map.end()) return false;
        out = found->second;
        return true;
    }
    std::map<PropertyID, bool> worldBools, accountBools;
    std::map<PropertyID, std::u16string> worldTexts;
    std::map<PropertyID, std::uint32_t> accountWords;
    std::map<PropertyID, InstanceID> accountInstances;
    std::map<PropertyID, PropertyValue> accountValues;
    bool firstSlotType = false;
    std::vector<std::uint32_t> slotTypes = {1, 2};
    std::set<std::uint32_t> options;
    bool accountMarked = false, transferReady = false;
    std::int32_t transferLevel = 0;
    std::int32_t restrictedLimit = -1;
    std::map<InstanceID, std::uint32_t> menuEntries;
    std::vector<std::pair<PropertyID, PropertyObserver*>> worldListeners;
    bool alternateOffered = false;
    int noticesDismissed = 0;
    std::vector<std::pair<InstanceID, PropertyID>> previewSets;
    // The option records the scripts give (unbound: none) and the presets they were read for.
    PropertyValue optionRecords;
    DescriptionChoiceList recordChoices;
    std::vector<std::pair<InstanceID, std::shared_ptr<VisualDesc>>> modelVisuals;
    std::vector<std::uint32_t> optionReads;
    bool suggestionOffered = false;
    std::map<std::uint32_t, PropertyID> optionProperties;
    std::vector<std::pair<PropertyID, PropertyObserver*>> accountListeners;
    std::vector<PropertyID> notifiedAccountProperties;
    std::vector<UIElement*> focused;
    // The local player as the template screen sees it (no notice source: none), its flags, the
    // instance panel's openings and the sessions ended.
    Entity* noticeSource = nullptr;
    InstanceID localPlayer = kInvalidEntityInstanceID;
    std::set<PropertyID> playerFlags;
    int instancePanelsOpened = 0;
    int sessionsEnded = 0;
    std::vector<DID> shownChoices;
    bool accountRestricted = false, optionOffered = false;
    std::uint32_t unpictured = 0;
    std::map<std::uint32_t, std::uint32_t> sortValues;
    // Races described, and classes as 0x1000 + the class.
    std::set<std::uint32_t> described;
    std::u16string suggestion;
    std::vector<std::pair<std::int32_t, std::int32_t>> suggestionKeys;
    bool noticeDue = false;
    int noticesSent = 0;
    int choicesSent = 0;
    bool creationSent = true;
    std::vector<std::u16string> creations;
    // Raw pointers that tests follow after the sending call has returned, so the messages must
    // stay alive for as long as these entries are read.
    std::vector<ClientRequestMessage*> requests;
    std::map<std::uint32_t, std::vector<TemplateEntry>> templates;
    std::vector<DID> prepared, started;
    std::vector<DID> templateItems;
    std::vector<InstanceID> played;
    FakeStage stage;
};

// Front-end data with a list; screen requests and the pending instance are recorded.
class ListFrontEnd final : public FrontEndData {
public:
    // Makes this object the current front-end data for its lifetime. The destructor sets null and
    // not an earlier object, so two of these must not overlap: the end of one would leave the
    // other uninstalled.
    ListFrontEnd() { SetFrontEndData(this); }
    ~ListFrontEnd() override { SetFrontEndData(nullptr); }
    std::vector<FrontEndCharacter> GetCharacterList() override { return characters; }
    // Appends without looking for the id, so adding the same character twice lists it twice.
    void AddCharacter(const FrontEndCharacter& character) override { characters.push_back(character); }
    // Only the screen's number is kept. Nothing is switched and the text is dropped, so a test
    // reads the order of requests from screens.
    void RequestScreen(std::uint32_t screen, const StringInfo*) override { screens.push_back(screen); }
    std::int32_t AllowanceOfKind(std::uint32_t kind) override
    {
        // With allowance = 3 and firstAllowance = 1, kind 2 gives 3, kind 1 gives 1 and any other
        // kind gives 0.
        return kind == 2 ? allowance : kind == 1 ? firstAllowance : 0;
    }
    std::int32_t allowance = 0, firstAllowance = 0;
    std::vector<FrontEndCharacter> characters;
    std::vector<std::uint32_t> screens;
};

// A character of the list (race 1, variant 1, class 1).
FrontEndCharacter Character(InstanceID id, const char16_t* name);

// Adds the definitions of the properties the screen and its sections set.
void DefineScreenProperties();

// Option records for the naming page: the row kind's key present (as a flag), the property the
// row edits, its label and its gate (-1: none, else the gate's flag); and their list.
inline constexpr PropertyID kOptionRecord = 0x7D10, kOptionRecords = 0x7D11, kEditedColour = 0x7D12,
                            kEditedStep = 0x7D13;
// The gate is an int because it has three states: no gate, a gate whose flag is false (0) and one
// whose flag is true (1).
PropertyValue OptionRecord(PropertyID kindKey, PropertyID edited, const char16_t* label, int gate = -1);
PropertyValue OptionRecords(std::initializer_list<PropertyValue> records);

// The screen's root with its buttons, 3D view and section container.
UIElement* BuildScreenRoot(gameuitest::GameUIElementWorld& world, UIElement* parent);

// Bundles the world, the ports and the front end that a screen needs. The front end installs
// itself while the kit is built, so create the kit before any screen and let the screen end first;
// a fixture gets this by declaring the kit above its screen pointer.
class ScreenKit {
public:
    ScreenKit();
    ~ScreenKit();
    // The caller owns the returned screen and must release it before the kit, whose members the
    // screen works with.
    std::unique_ptr<CharacterScreen> Open();
    UIElement* Find(UIElementID id) const;
    bool Disabled(UIElementID id) const;

    // Declared first, so it is built before the ports and the front end and destroyed after them;
    // elements from this world stay valid while those two are taken down.
    gameuitest::GameUIElementWorld world;
    ScreenPorts ports;
    ListFrontEnd frontEnd;
    // Does not own the screen, so it must not be used once the pointer returned by Open has let
    // the screen go.
    CharacterScreen* screen = nullptr;
};

// A section that records its hooks by name.
class HookSection final : public CharacterScreenSection {
public:
    // Sections may share one log, and the order of their hooks can then be read across sections. A
    // section named first writes entries such as "first before" and "first activate". With skip
    // set, the section reports that going back should pass over it.
    HookSection(CharacterScreen& screen, UIElementID root, std::vector<std::string>& log, bool skip = false);
    bool SkipWhenGoingBack() override { return m_skip; }
    void OnBeforeActivate() override { m_log.push_back(m_name + " before"); }
    void OnActivateStage() override { m_log.push_back(m_name + " stage"); }
    void OnActivateNavigation() override { m_log.push_back(m_name + " navigation"); }
    void OnActivate() override { m_log.push_back(m_name + " activate"); }
    void OnDeactivate() override { m_log.push_back(m_name + " deactivate"); }
    void OnCameraTransitionDone() override { m_log.push_back(m_name + " transition done"); }
    void OnEntitySelected(InstanceID) override { m_log.push_back(m_name + " selected"); }
    void OnEntityUnselected(InstanceID) override { m_log.push_back(m_name + " unselected"); }
    void OnBack() override
    {
        m_log.push_back(m_name + " back");
        // Runs after the log entry, so hooks that the base class sets off appear behind "back" in
        // the log. The other logged hooks do not call the base class.
        CharacterScreenSection::OnBack();
    }

private:
    // A reference to the test's log, which therefore has to outlive the section.
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_skip;
};

} // namespace charscreentest
