// The first creation page: the player picks a race, one of its variants and a class, and sees
// the character standing on the stage. The races, variants and classes come from the creation
// scripts; the choice is kept in the screen's creation record, which the naming page sends. A
// class the race does not allow cannot stay selected; changing race or variant drops the
// appearance choices.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/character/selection/screen/CharacterModelHolder.h"
#include "game/client/ui/character/selection/screen/CharacterScreenSection.h"

class UIElement_ListBox;

struct RaceEntry {
    std::uint32_t race = 0;
    std::vector<std::uint32_t> variants;
    bool HasVariants() const { return variants.size() > 1; }
};

struct ClassEntry {
    std::uint32_t classValue = 0;
    bool allowed = false;
    std::uint32_t sortValue = 0;
};

class RaceClassSection final : public CharacterScreenSection, public CharacterModelOwner, public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000CD;
    static constexpr UIElementID kRoot = 0x100023A2, kRaceList = 0x100023B4, kClassList = 0x100023C4,
                                 kVariantGroup = 0x100023D0, kFirstVariantOption = 0x100023D1,
                                 kSecondVariantOption = 0x100023D2, kClassNameText = 0x100023BB,
                                 kClassDescriptionText = 0x100023BC, kFocusMarker = 0x10000D3C,
                                 kRaceTraits = 0x100023AD, kRaceNameText = 0x100023A9, kFirstLoadingMark = 0x100025A8,
                                 kSecondLoadingMark = 0x100025A9;
    // The element class of a trait's slot, which shows the trait's data id (its record property).
    static constexpr std::uint32_t kTraitSlotClass = 0x1000004F;
    static constexpr PropertyID kTraitRecordProperty = 0x10000421;
    static constexpr PropertyID kVariantProperty = 0x100013C0, kDisabled = 1311;
    // A race row's race value, whether the race has several variants, and its name's element.
    static constexpr PropertyID kRaceValueProperty = 0x100005F4, kSeveralVariantsProperty = 0x1000399D;
    static constexpr UIElementID kRaceItemText = 0x100023C8;
    // A class row's class value, its name's and its image's elements (images drawn as kind 4).
    static constexpr PropertyID kClassValueProperty = 0x100007CA;
    static constexpr UIElementID kClassItemText = 0x100023CD, kClassItemImage = 0x100023CE;
    static constexpr std::uint32_t kImageSourceKind = 4;
    // A row's second images, a class row's sort value and its refusal mark; the info buttons
    // and their texts.
    static constexpr UIElementID kRaceItemImage = 0x100023C9, kRaceItemExtraImage = 0x10002494,
                                 kClassItemExtraImage = 0x1000249E, kClassRefusedMark = 0x100023DA,
                                 kRaceInfoButton = 0x100023AE, kClassInfoButton = 0x100023BD;
    static constexpr PropertyID kClassSortProperty = 0x10003A38;
    static constexpr std::uint32_t kRaceInfoToken = 0x054FBFF4, kClassInfoToken = 0x099C8F94;
    static constexpr std::uint32_t kSelectionChanged = 60, kSingleVariant = 4096, kStageMarker = 0x10000042;
    static constexpr std::uint32_t kAllowedToken = 0x058DC6A4, kRefusedToken = 0x0A8BB804;
    // The hint a refused choice shows, and a class row's mark of a class the account's world
    // refuses: each a link to the game's store (its link value 90) while the store is offered.
    static constexpr UIElementID kRefusalHint = 0x1000251A, kClassStoreMark = 0x100023CF;
    static constexpr PropertyID kStoreLinkProperty = 0x10003892;
    static constexpr std::uint32_t kStoreLinkValue = 90;
    // The model's creation values: the screen's model flag, its creation kind, its highlight, its
    // class; and the creation type a stage model needs (a dynamic mobile one).
    static constexpr PropertyID kStageModelFlag = 826, kCreationKindProperty = 0x10000C2F, kClassProperty = 0x10001089;
    static constexpr std::uint32_t kStageModelCreationType = 7;
    // The account's properties whose change the page checks its choice against again.
    static constexpr PropertyID kWatchedAccountProperties[] = {0x1D6, 0x10004A69};

    explicit RaceClassSection(CharacterScreen& screen);
    ~RaceClassSection() override;

    int HandleMessage(UIMessage& message) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;
    void OnActivateStage() override;
    void OnActivateNavigation() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnMenuClosed() override;
    void OnNext() override;
    void OnModelCreated(WorldEntity* entity) override;

    void FillRaceList();
    void FillClassList();
    void RefreshClassAvailability();
    // The info buttons show only where the scripts have a description.
    void RefreshInfoButtons();
    // Picks a race by its row; the variant stays when the race has it, else its first.
    void SelectRace(std::int32_t row);
    // While the page shows: the choice checked again and the classes' availability refreshed.
    void OnAccountPropertyChanged();
    // The race's name and its traits: the description row, then one slot row per trait's data id.
    void FillRaceTraits();
    void SelectVariant(std::uint32_t variant);
    // A class the race does not allow puts the selection back on the record's class.
    bool SelectClass(std::int32_t row);
    bool Validate();
    void RebuildModel();
    // The chosen class shown on the model standing on the stage (its class-change script, then
    // its class value); without that model the class waits for it.
    void ApplyClassToModel();
    // The visual of the record's choices as the scripts give them (empty when they give none).
    VisualDesc RecordVisual();

    const std::vector<RaceEntry>& GetRaces() const { return m_races; }
    const std::vector<ClassEntry>& GetClasses() const { return m_classes; }
    std::int32_t GetSelectedRace() const { return m_selectedRace; }
    std::int32_t GetSelectedClass() const { return m_selectedClass; }
    bool IsClassPending() const { return m_classPending; }

private:
    UIElement_ListBox* m_raceList = nullptr;
    UIElement_ListBox* m_classList = nullptr;
    CharacterModelHolder* m_modelHolder = nullptr;
    std::vector<RaceEntry> m_races;
    std::vector<ClassEntry> m_classes;
    std::int32_t m_selectedRace = -1;
    std::int32_t m_selectedClass = -1;
    bool m_firstSelection = false;
    bool m_classPending = false;
};
