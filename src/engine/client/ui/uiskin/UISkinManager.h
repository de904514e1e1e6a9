// UISkinManager: every skin the user interface knows, which of them are active, and what
// they change.
//
// The base mappings translate the art an element asks for (a DataID) into its art asset id;
// an active skin maps that id to a replacement: user skins (searched first) to image files,
// game skins to other art. Active user skins also move and resize the elements of the panels
// they override, on the working copy of a description just before the element is made.
//
// Loaded skins are owned through stable pointers, so the active lists stay valid while more
// skins load. It is the element manager's skin hooks. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uielement/system/UIServices.h"
#include "engine/client/ui/uiskin/UISkin.h"

class ElementDesc;

class UISkinManager final : public UISkinHooks {
public:
    // Where the base mappings are: key 35 of DID map 15, a property collection.
    static constexpr std::uint32_t kBaseMappingKey = 35, kBaseMappingMap = 15;
    static constexpr std::uint32_t kKeepSizeProperty = 1831, kKeepPositionProperty = 1832;

    UISkinManager();
    ~UISkinManager() override;

    // The folder that holds "ui/skins" (the preferences file's folder, with its separator).
    void SetUserFolder(const RefString& folder) { m_userFolder = folder; }
    const RefString& GetUserFolder() const { return m_userFolder; }
    // The game layer's scale-origin property ids (0 until set).
    void SetScaleOriginProperties(std::uint32_t x, std::uint32_t y)
    {
        m_scaleOriginX = x;
        m_scaleOriginY = y;
    }
    std::uint32_t GetScaleOriginPropertyX() const { return m_scaleOriginX; }
    std::uint32_t GetScaleOriginPropertyY() const { return m_scaleOriginY; }

    // Without the base mappings object the UI may not start (the default); a client whose data
    // may lack it starts with nothing skinnable instead.
    void SetBaseMappingsRequired(bool required) { m_baseRequired = required; }
    bool HasBaseMappingsObject() const { return m_baseFound; }
    bool LoadBaseSkinMappings() override;
    // The same from an object the caller has (tests, and the loader above).
    bool LoadBaseSkinMappingsFrom(const PropertyCollection& object);
    bool LoadUserSkins() override;
    bool LoadGameSkin(const PropertyCollection& object, DID did) override;
    bool ActivateUserSkin(const RefWString& name, bool exclusive) override;
    bool DeactivateUserSkin(const RefWString& name) override;
    bool DeactivateAllUserSkins() override;
    void GetUserSkinNames(std::vector<RefWString>& out) const override;
    bool ActivateGameSkin(std::int32_t id, bool exclusive) override;
    bool DeactivateGameSkin(std::int32_t id) override;
    bool ResolveArt(std::uint32_t art, std::uint32_t& outId, RefString& outPath) override;
    void ApplyOverrides(ElementDesc& desc, const std::vector<std::uint32_t>& ancestors) const;
    void ApplySkins(ElementDesc& desc, const std::uint32_t* ancestors, std::uint32_t count) override;

    // Adds a skin read elsewhere (tests, and the loader above).
    void AddUserSkin(std::unique_ptr<UIUserSkin> skin) { m_loadedUser.push_back(std::move(skin)); }

    std::size_t GetLoadedUserSkinCount() const { return m_loadedUser.size(); }
    std::size_t GetLoadedGameSkinCount() const { return m_loadedGame.size(); }
    std::size_t GetActiveUserSkinCount() const { return m_activeUser.size(); }
    std::size_t GetActiveGameSkinCount() const { return m_activeGame.size(); }
    const UISkinMappings& GetBaseMappings() const { return m_base; }

private:
    std::vector<UIUserSkin*> m_activeUser;
    std::vector<std::unique_ptr<UIUserSkin>> m_loadedUser;
    std::vector<UIGameSkin*> m_activeGame;
    std::vector<std::unique_ptr<UIGameSkin>> m_loadedGame;
    UISkinMappings m_base{11};
    RefString m_userFolder;
    std::uint32_t m_scaleOriginX = 0, m_scaleOriginY = 0;
    bool m_baseRequired = true;
    bool m_baseFound = false;
};

// The UI framework's pair of game ids: the properties a skin's scale origin is written to. The
// game layer gives them once at start-up; every skin manager made after that uses them.
void SetUIScaleOriginProperties(std::uint32_t x, std::uint32_t y);

// The game layer's skin operations, through the element manager (one skin of each kind at a
// time, the tree refreshed after each change). False without a manager or skins.
bool ActivateUIUserSkin(const RefWString& name);
bool DeactivateUIUserSkin(const RefWString& name);
bool ActivateUIGameSkin(std::int32_t id);
bool DeactivateUIGameSkin(std::int32_t id);
