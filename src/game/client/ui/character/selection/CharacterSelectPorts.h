// What the character selection panel reaches of the session, the account, the game scripts,
// the dialogs, the flow and its own elements. The program implements it over the front end's
// owners; without it the flow makes no panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class CharacterFlowFrame;
class PreviewCameraMover;
class PreviewView;
class UIMessageHandlerBase;

// One of the account's character records (a slot kind of the account).
struct CharacterRecord {
    DID id = InvalidDID;
    std::u16string name, description, label;
    std::uint32_t dataWord = 0;
    std::uint32_t key = 0;
    DID start = InvalidDID;
};

// A character of the session's character table.
struct SessionCharacter {
    InstanceID id = kInvalidEntityInstanceID;
    std::u16string name;
    std::uint32_t key = 0;
    // The int property 0x10000578 of the character's property bag, shown on its variant's detail line.
    std::int32_t level = 0;
};

// A notice or question dialog: a string-table token with its variables.
struct CharacterSelectNotice {
    std::uint32_t kind = 3;
    std::uint32_t table = 0, token = 0;
    // The wait shown as a duration (token of the long wait) or as seconds (property 830).
    bool durationShown = false;
    std::int32_t durationSeconds = 0;
    StringInfo duration;
    float seconds = 0.0f;
    // Naming results: the code and the typed name; deletion: the character's name.
    std::uint32_t code = 0;
    std::u16string name;
    bool askTypedName = false;
};

// One list entry as the list element shows it.
struct CharacterListItem {
    DID record = InvalidDID;
    InstanceID character = kInvalidEntityInstanceID;
    std::uint32_t dataWord = 0;
    bool variantItem = false;
    std::size_t variantIndex = 0;
    std::u16string shownName;
    bool nextArrow = false, previousArrow = false;
    bool playable = false;
    // A variant item's detail line: its value and the scripts' text for it.
    StringInfo detailLine;
};

class CharacterSelectPorts {
public:
    virtual ~CharacterSelectPorts() = default;

    // The panel is made (its elements are built for it) and goes away.
    virtual void Bind(UIMessageHandlerBase&) {}
    virtual void Unbind(UIMessageHandlerBase&) {}

    // Session and account.
    virtual std::vector<CharacterRecord> LoadRecords() = 0;
    virtual std::vector<SessionCharacter> GetSessionCharacters() = 0;
    virtual InstanceID GetLastPlayedCharacter() = 0;
    virtual bool AccountMayPlay() = 0;
    virtual bool IsAccountRestricted() = 0;
    virtual bool IsSessionReady() = 0;
    // The wait stamp (account property 0x10001B45); false when missing.
    virtual bool GetWaitStamp(double& stamp) = 0;
    virtual std::int32_t GetWaitLength() = 0;
    virtual double Now() = 0;

    // Scripts.
    virtual bool IsRecordPlayable(DID record) = 0;
    // The record's preview scene with its home and zoom camera entries; false when none.
    virtual bool GetPreviewScene(DID record, DID& scene, std::uint32_t& home, std::uint32_t& zoom) = 0;
    // Shows the character (or the record's model for an empty slot) in the view: the entity now
    // shown, the invalid id when the record's model cannot be loaded.
    virtual InstanceID ShowModel(InstanceID character, DID record) = 0;

    // The way on.
    virtual void SetSelectedCharacter(InstanceID id) = 0;
    virtual void SetFlowStart(DID start) = 0;
    virtual void SwitchTo(std::uint32_t panel) = 0;
    virtual void SendNamingRequest(DID record, const std::u16string& name) = 0;
    virtual void SendDeleteRequest(InstanceID id) = 0;

    // Dialogs: a request number (0 when refused) and closing one.
    virtual std::uint32_t ShowDialog(const CharacterSelectNotice& notice) = 0;
    virtual void CloseDialog(std::uint32_t request) = 0;

    // Names: the random-name generator for a slot, the free-text and the name filter.
    virtual bool GenerateName(DID record, std::u16string& out) = 0;
    virtual bool PassesNameFilters(const std::u16string& name) = 0;

    // The panel's elements.
    virtual void ShowList(const std::vector<CharacterListItem>& items, std::int32_t selected) = 0;
    // The selected slot's title line (its record's description) and name line (its character's
    // name, or the record's name for an empty slot).
    virtual void ShowSelectedLines(const std::u16string&, const std::u16string&) {}
    virtual void SetEnterButton(bool disabled, bool visible, std::uint32_t table, std::uint32_t token) = 0;
    virtual void SetDeleteButtonState(std::uint32_t state) = 0;
    virtual void SetWarning(bool visible, DID record) = 0;
    virtual void SetNameBox(bool shown, DID record) = 0;
    virtual std::u16string GetNameEditText() = 0;
    virtual void SetNameEditText(const std::u16string& text) = 0;
    virtual void SetNameAcceptButton(std::uint32_t state, bool locked) = 0;
    virtual void SetNameControlsState(std::uint32_t state) = 0;
    virtual PreviewView& GetPreviewView() = 0;
    // What flies the view's camera for the zoom buttons (null: the zoom buttons do nothing).
    virtual std::unique_ptr<PreviewCameraMover> CreateCameraMover();
    // The front end's frame of the panel; the default keeps the mode switch itself.
    virtual std::unique_ptr<CharacterFlowFrame> CreateFlowFrame();
    // Script 0x010E0003: the text of a variant's detail value; false when it gives none.
    virtual bool VariantDetailText(std::int32_t value, StringInfo& out);
};
