// What the gameplay options profile natives need of the game layer: the profile XML reader and
// writer (installed by the game layer; without one import and export fail), and where a profile
// file named by a script may live.
#pragma once

#include <string>
#include <string_view>

#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/GameplayOptionsProfile.h"

class GameplayOptionsXml {
public:
    virtual ~GameplayOptionsXml() = default;
    virtual bool ExportOptionsToXML(const PropertyCollection& options, const GameplayOptionsProfile& profile,
                                    const std::string& path) = 0;
    // `first` and `second` are passed through from the script unchanged.
    virtual bool ImportOptionsFromXML(const std::string& path, PropertyCollection& options,
                                      GameplayOptionsProfile& profile, GameplayOptionsProfile::AliasTable& aliases,
                                      void* first, void* second) = 0;
};

// The installed reader and writer (null clears).
void SetGameplayOptionsXml(GameplayOptionsXml* xml) noexcept;
GameplayOptionsXml* GetGameplayOptionsXml() noexcept;
// The profile XML files of the game layer (GameplayOptionsXml.h): the options collection stands
// for the player, the profile's layout receives the layouts; the two further objects are unused.
GameplayOptionsXml& GameplayOptionsXmlFiles() noexcept;

// The file a script names, inside the client's folder under the user's data folder; false for an
// empty name, an absolute one, or one holding ".." or a path separator.
bool ResolveOptionsProfilePath(std::u16string_view name, std::string& out);
