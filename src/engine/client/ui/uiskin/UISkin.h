// Skins: replacements of the art that elements draw, and (for user skins) new positions and
// sizes for the elements of whole panels.
//
// Both kinds name art by an art asset id (an enumerated value). A game skin comes from a
// property collection of the data archives and maps art asset ids to other art there; a user
// skin comes from a "SkinDefinition.xml" file a player put below "ui/skins" and maps art asset
// ids to image files of its folder. User skin files are third-party text: every problem drops
// the mapping, the panel or the whole file with a trace and nothing else changes.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "core/string/RefWString.h"
#include "engine/shared/database/DataID.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class PropertyCollection;
class XMLInputSource;

// One element entry of a panel override (a panel root has element id 0); owns its children.
class UISkinOverride {
public:
    virtual ~UISkinOverride() = default;

    std::uint32_t elementId = 0;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::int32_t scaleOriginX = 0, scaleOriginY = 0;
    bool hasScaleOrigin = false;
    bool detach = false;
    std::unordered_map<std::uint32_t, std::unique_ptr<UISkinOverride>> children{23};
};

class UISkin {
public:
    virtual ~UISkin() = default;
    virtual void Clear() {}
    virtual bool LoadFromDBObject(const PropertyCollection&, DID) { return false; }
    virtual bool LoadFromFile(const RefString&, std::int32_t) { return false; }
    virtual bool LookupDataID(std::uint32_t, DID&) const { return false; }
    virtual bool LookupFile(std::uint32_t, RefString&) const { return false; }

    std::int32_t GetSkinId() const { return m_skinId; }
    const RefWString& GetName() const { return m_name; }

protected:
    std::int32_t m_skinId = 0;
    RefWString m_name;
};

using UISkinMappings = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

// Reads the mapping records (property 640) of a skin object into the map: key from one
// property, value from the other, as the direction says. Duplicates keep the first pair and
// trace the message with the two values' texts.
enum class UISkinRecordKey { kArt, kAsset };
void ReadSkinRecords(const PropertyCollection& object, UISkinMappings& map, UISkinRecordKey key,
                     const char* duplicateMessage);

class UIGameSkin final : public UISkin {
public:
    static constexpr std::uint32_t kSkinIdProperty = 934, kRecordsProperty = 640, kArtProperty = 1271,
                                   kAssetProperty = 716;

    bool LoadFromDBObject(const PropertyCollection& object, DID did) override { return ParseDBPCSkin(object, did); }
    bool LookupDataID(std::uint32_t asset, DID& out) const override;
    bool ParseDBPCSkin(const PropertyCollection& object, DID did);
    const UISkinMappings& GetMappings() const { return m_mappings; }

private:
    UISkinMappings m_mappings{11};
};

class UIUserSkin final : public UISkin {
public:
    // The enumerations that name art asset ids and element ids.
    static constexpr std::uint32_t kArtAssetEnum = 37, kElementEnum = 56;

    void Clear() override;
    bool LoadFromFile(const RefString& path, std::int32_t id) override;
    bool LookupFile(std::uint32_t asset, RefString& out) const override;

    bool ParseXMLSkin(const RefString& path);
    // The same over any XML source (the path only names the file in traces).
    bool ParseXMLSkinSource(XMLInputSource& source, const RefString& path);
    bool ParseNodeIntoSkinOverride(const XERCES_CPP_NAMESPACE::DOMElement* node, UISkinOverride& parent);
    bool AddPanelOverride(std::unique_ptr<UISkinOverride> root);

    const RefString& GetFolder() const { return m_folder; }
    const std::unordered_map<std::uint32_t, RefString>& GetFileMappings() const { return m_files; }
    const std::vector<std::unique_ptr<UISkinOverride>>& GetPanels() const { return m_panels; }
    const UISkinOverride* FindElementOverride(std::uint32_t id) const;
    bool IsOverridden(std::uint32_t id) const { return m_overridden.count(id) != 0; }

private:
    RefString m_folder;
    std::unordered_map<std::uint32_t, RefString> m_files{11};
    std::vector<std::unique_ptr<UISkinOverride>> m_panels;
    std::unordered_map<std::uint32_t, const UISkinOverride*> m_elementOverrides{23};
    std::unordered_set<std::uint32_t> m_overridden{23};
};

// A signed 32-bit number whose base comes from the text ("0x" hexadecimal, a leading 0 octal),
// read up to the first character that does not fit and clamped to the range; 0 for no number.
std::int32_t ReadSkinInteger(const char* text);
