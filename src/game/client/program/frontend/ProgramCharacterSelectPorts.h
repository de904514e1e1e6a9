// The character selection panel's neighbours as the program has them. The account's slots are
// the race and variant pairs of the characters the server listed (the front-end data), each
// slot's characters its variants; the slot's stage (the scripts' stage for the pair) is its
// preview scene, whose near and far markers are the home and zoom cameras. Dialogs go through
// the dialog queue, names through the name filter and the random-name scripts, entering through
// the front-end data's pending world instance and the screen manager, deleting as message 0x7A.
// The panel's elements come from its layout (key 0x10000064, root 0x100010AB) when the data hold
// it; without it every element operation does nothing and the rules still run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyType.h"
#include "game/client/ui/character/selection/CharacterSelectPorts.h"
#include "game/client/ui/character/selection/PreviewView.h"

class UIElement;
class CharacterStageView;

// The preview over the character screens' stage: its scene, its markers as the scene entries,
// its camera and the entity shown on it.
class StagePreviewView final : public PreviewView {
public:
    explicit StagePreviewView(CharacterStageView& stage) : m_stage(stage) {}

    bool SetCameraFrame(const Frame& frame) override;
    bool GetCameraFrame(Frame& out) override;
    bool GetSceneEntryFrame(std::uint32_t entry, Frame& out) override;
    DID GetSceneDID() override { return m_scene; }
    void SetSceneDID(DID scene) override;
    void SetVisible(bool visible) override;
    void SetCameraEntry(std::uint32_t) override {}
    bool HasShownEntity() override;
    bool GetShownEntityPosition(Position& out) override;
    bool PlaceShownEntity(const Position& position) override;
    void ClearShownEntity() override;
    void SetButtonDisabled(std::uint32_t button, bool disabled) override;

    // The entity the view shows now, standing at the frame (false: the stage has no such entity).
    bool Show(InstanceID entity, const Frame& frame);
    void SetRoot(UIElement* root) { m_root = root; }
    void SetElement(UIElement* element) { m_element = element; }
    InstanceID GetShown() const { return m_shown; }

private:
    CharacterStageView& m_stage;
    UIElement* m_root = nullptr;
    UIElement* m_element = nullptr;
    DID m_scene = InvalidDID;
    InstanceID m_shown = kInvalidEntityInstanceID;
};

// Flies the preview's camera from its frame to another in kFlightSeconds, easing in and out.
class StageCameraMover final : public PreviewCameraMover {
public:
    static constexpr double kFlightSeconds = 0.5;

    StageCameraMover(PreviewView& view, std::function<double()> clock) : m_view(view), m_clock(std::move(clock)) {}

    void SetCamera(bool attached) override;
    void MoveTo(const Frame& from, const Frame& to) override;
    void Update() override;
    bool IsMoving() const override { return m_moving; }

private:
    PreviewView& m_view;
    std::function<double()> m_clock;
    bool m_attached = false, m_moving = false;
    Frame m_from, m_to;
    double m_start = 0.0;
};

class ProgramCharacterSelectPorts final : public CharacterSelectPorts {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000064;
    static constexpr UIElementID kRoot = 0x100010AB, kNameBox = 0x100010AD, kWarning = 0x10002CC7,
                                 kEnterLabel = 0x10002C94, kNamePrompt = 0x100010BC, kTitleLine = 0x100004A0,
                                 kNameLine = 0x10000ED0;
    static constexpr UIElementID kVariantItem = 0x100004A1, kVariantName = 0x100004A3, kVariantDetail = 0x100004A4,
                                 kSlotItem = 0x100004A6, kSlotName = 0x100004A7;
    // The account's last-played character and its wait stamp.
    static constexpr PropertyID kLastPlayed = 0x10004118, kWaitStamp = 0x10001B45;
    // The ids of slots without a stage: the panel's own, above every id the data use.
    static constexpr DID kLocalSlotBase = 0xFFFF0001;

    ProgramCharacterSelectPorts();
    ~ProgramCharacterSelectPorts() override;

    // The slot key of a race and variant pair.
    static std::uint32_t SlotKey(std::uint32_t race, std::uint32_t variant) { return (race << 16) | (variant & 0xFFFF); }

    void Bind(UIMessageHandlerBase& panel) override;
    void Unbind(UIMessageHandlerBase& panel) override;

    std::vector<CharacterRecord> LoadRecords() override;
    std::vector<SessionCharacter> GetSessionCharacters() override;
    InstanceID GetLastPlayedCharacter() override;
    bool AccountMayPlay() override;
    bool IsAccountRestricted() override;
    bool IsSessionReady() override;
    bool GetWaitStamp(double& stamp) override;
    std::int32_t GetWaitLength() override;
    double Now() override;
    bool IsRecordPlayable(DID record) override;
    bool GetPreviewScene(DID record, DID& scene, std::uint32_t& home, std::uint32_t& zoom) override;
    InstanceID ShowModel(InstanceID character, DID record) override;
    void SetSelectedCharacter(InstanceID id) override;
    void SetFlowStart(DID start) override;
    void SwitchTo(std::uint32_t panel) override;
    void SendNamingRequest(DID record, const std::u16string& name) override;
    void SendDeleteRequest(InstanceID id) override;
    std::uint32_t ShowDialog(const CharacterSelectNotice& notice) override;
    void CloseDialog(std::uint32_t request) override;
    bool GenerateName(DID record, std::u16string& out) override;
    bool PassesNameFilters(const std::u16string& name) override;
    void ShowList(const std::vector<CharacterListItem>& items, std::int32_t selected) override;
    void ShowSelectedLines(const std::u16string& title, const std::u16string& name) override;
    void SetEnterButton(bool disabled, bool visible, std::uint32_t table, std::uint32_t token) override;
    void SetDeleteButtonState(std::uint32_t state) override;
    void SetWarning(bool visible, DID record) override;
    void SetNameBox(bool shown, DID record) override;
    std::u16string GetNameEditText() override;
    void SetNameEditText(const std::u16string& text) override;
    void SetNameAcceptButton(std::uint32_t state, bool locked) override;
    void SetNameControlsState(std::uint32_t state) override;
    PreviewView& GetPreviewView() override { return m_view; }
    std::unique_ptr<PreviewCameraMover> CreateCameraMover() override;
    bool VariantDetailText(std::int32_t value, StringInfo& out) override;

    UIElement* GetRoot() const { return m_root; }
    InstanceID GetSelectedCharacter() const { return m_selectedCharacter; }
    std::uint32_t GetDeleteRequests() const { return m_deleteRequests; }

private:
    struct Slot {
        DID id = InvalidDID;
        std::uint32_t race = 0, variant = 0;
        DID stage = InvalidDID;
        std::uint32_t nearMarker = 0, farMarker = 0;
    };
    const Slot* FindSlot(DID record) const;
    UIElement* Child(UIElementID id) const;

    UIMessageHandlerBase* m_panel = nullptr;
    UIElement* m_root = nullptr;
    std::vector<Slot> m_slots;
    StagePreviewView m_view;
    InstanceID m_selectedCharacter = kInvalidEntityInstanceID;
    std::uint32_t m_deleteRequests = 0;
};
