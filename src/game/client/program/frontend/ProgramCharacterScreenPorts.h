// The character screens' neighbours as the program has them: the pre-game overlay's music
// through the process's sound manager, its side panels (the options window, the plug-in
// manager's window and the account's file entry list) and the external link window over the
// program's link ports; the file entry list over the account's entry property and the entry
// scripts; the rename window's name check over the name filter; a listed character's location
// name over the places scripts. The rest of the character
// screen's ports are the defaults, which already reach the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/client/ui/character/selection/screen/CharacterRenameWindow.h"
#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"
#include "game/client/ui/character/selection/screen/FileEntryListPanel.h"
#include "game/client/ui/frontend/PregameOverlay.h"
#include "game/client/ui/plugins/PluginManagerView.h"

// The account's file entries: account property 0x1000198A handed to the entry scripts, each
// entry's data object, the category names of enumeration 0x10000090 and their sort keys.
class ProgramFileEntryPorts final : public FileEntryPorts {
public:
    static constexpr PropertyID kEntryProperty = 0x1000198A;
    static constexpr PropertyID kCategory = 0x10001984, kName = 0x1000197A, kFileName = 0x1000197F,
                                kIcon = 0x1000197B, kTooltip = 0x10001979, kSortOrder = 0x10001B4A;
    static constexpr std::uint32_t kCategoryNames = 0x10000090;

    bool HasClient() override;
    std::vector<DID> GetEntries(bool available) override;
    bool LoadEntry(DID entry, FileEntryData& out) override;
    bool GetCategoryName(std::uint32_t category, StringInfo& out) override;
    std::int32_t GetCategorySortKey(std::uint32_t category) override;

    // How often the entry scripts were asked (the account's entries and the others).
    std::uint32_t GetEntryQueries() const { return m_entryQueries; }

private:
    std::uint32_t m_entryQueries = 0;
};

// The overlay's side panels are made for the screen that owns the overlay: 1 the options window,
// 2 the plug-in manager's window, 3 the file entry list.
class ProgramPregameOverlayPorts final : public PregameOverlayPorts {
public:
    static constexpr std::uint32_t kMusicCategory = 4;

    explicit ProgramPregameOverlayPorts(ExternalLinkPorts& links) : m_links(links) {}

    std::uint32_t PlayMusic(std::int32_t key) override;
    void StopMusic(std::uint32_t handle) override;
    void SetMusicVolume(std::uint32_t handle, float volume) override;
    std::unique_ptr<UIMessageHandler> CreatePanel(int which, UIMessageHandlerBase* screen) override;
    // The file entry list shows no descriptions of its own, so the overlay's view takes every one.
    bool PanelAcceptsDescription(UIMessageHandler& panel, const StringInfo& text) override;
    void ShowDescriptionText(UIElement& view, const std::string& utf8) override;
    ExternalLinkPorts& LinkPorts() override { return m_links; }

    // The music's data id for the key (invalid: none), as PlayMusic looks it up.
    static DID MusicFor(std::int32_t key);
    ProgramFileEntryPorts& GetFileEntryPorts() { return m_fileEntries; }
    std::uint32_t GetPanelsMade() const { return m_panelsMade; }

private:
    ExternalLinkPorts& m_links;
    PluginManagerView m_pluginView;
    ProgramFileEntryPorts m_fileEntries;
    std::uint32_t m_panelsMade = 0;
};

// The rename window's name filter: the filter's taboo check of the lower-cased name in the game
// UI's mode. The request itself and the answers are the window's defaults.
class ProgramCharacterRenamePorts final : public CharacterRenamePorts {
public:
    std::uint32_t CheckName(const std::u16string& name) override;
};

class ProgramCharacterScreenPorts final : public CharacterScreenPorts {
public:
    explicit ProgramCharacterScreenPorts(ExternalLinkPorts& links) : m_overlay(links) {}

    PregameOverlayPorts* OverlayPorts() override { return &m_overlay; }
    CharacterRenamePorts& RenamePorts() override { return m_rename; }
    // The game tooltips of the character screen.
    std::unique_ptr<GameTooltipManager> CreateTooltipManager() override;
    // The area name the places scripts give for the entry's saved position, once the block's
    // cell data and instance data are in the local archives.
    bool GetLocationName(const FrontEndCharacter& entry, StringInfo& out) override;
    ProgramPregameOverlayPorts& GetOverlayPorts() { return m_overlay; }
    ProgramCharacterRenamePorts& GetRenamePorts() { return m_rename; }

private:
    ProgramPregameOverlayPorts m_overlay;
    ProgramCharacterRenamePorts m_rename;
};
