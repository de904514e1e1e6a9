// ManagerPluginHost: the plug-in manager as the in-game root and its plug-in window see it
// (PluginHost): the load options they edit are the manager's (saved to "PluginOptions.xml" on
// every change), the elements plug-ins switched off are QorinUI's, and loads go through the
// manager, as do the list of known plug-ins, the rescan of the folder and unloading them all. A
// loaded plug-in's options panel is the control its script object's GetOptionsPanel returns.
// Without a manager it answers as the stand-in does.
#pragma once

#include "game/client/ui/blocks/services/GamePlayRootPorts.h"

class ManagerPluginHost final : public PluginHost {
public:
    bool Exists() const override;
    bool IsDefaultElementSuppressed(UIElementID element) const override;
    bool IsLoaded(const std::u16string& name) const override;
    void Load(const std::u16string& name) override;
    void UnloadAllPlugins() override;
    std::vector<PluginDescription> KnownPlugins() const override;
    bool FindDescription(const std::u16string& name, PluginDescription& out) const override;
    void Rescan() override;
    std::string FolderPath() const override;
    void ManagerWindowChanged(bool exists) override;
    PluginCharacterSettings GetCharacters(const std::u16string& name) const override;
    void SetCharacters(const std::u16string& name, const PluginCharacterSettings& settings) override;
    std::shared_ptr<PluginOptionsPanel> GetOptionsPanel(const std::u16string& name) override;
};
