// UISaveLocations: where the player has put and how the player has sized the windows of
// the user interface — for each UI layout (a 32-bit layout id) a rectangle for each UI
// element (a 32-bit element id).
//
// The store travels with the options profiles: it has an archive form (the prime-indexed
// hash-map form at both levels, so the order of entries is the maps' bucket order) and an
// XML form (Xerces DOM) in which elements are named by the enumeration under lookup key 56.
// Guarantees:
//   - copies are deep and keep every map's bucket count, so a copy writes the same bytes;
//   - reading an archive checks every count against the bytes left and leaves a clean
//     error (E_FAIL) on damaged data;
//   - importing XML never fails as a whole: a layout or element that cannot be understood
//     is skipped, and missing or non-numeric coordinates read as 0.
// Coordinates are normalised screen coordinates: x from -1 (left) to 1 (right), y from 1
// (top) to -1 (bottom).
#pragma once

#include <cstdint>

#include <xercesc/util/XercesDefs.hpp>

#include "core/container/HashMap.h"

class Archive;

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
class DOMDocument;
class DOMNodeList;
XERCES_CPP_NAMESPACE_END

struct SavedRect {
    // Outside the screen range: "not set".
    static constexpr float kUnset = -3.0f;

    float left = kUnset;
    float top = kUnset;
    float right = kUnset;
    float bottom = kUnset;
    bool flag = true;

    bool operator==(const SavedRect&) const = default;
};

class UISaveLocations {
public:
    // The enumeration that names element ids in the XML form.
    static constexpr std::uint32_t kElementEnumKey = 56;
    static constexpr std::uint32_t kMapBuckets = 23;

    using ElementMap = HashTable<HashMapNode<std::uint32_t, SavedRect>>;
    using LayoutMap = HashTable<HashMapNode<std::uint32_t, ElementMap>>;

    UISaveLocations() = default;
    UISaveLocations(const UISaveLocations& other) = default;
    UISaveLocations& operator=(const UISaveLocations& other) = default;
    virtual ~UISaveLocations() = default;

    // Removes every layout with its element map.
    void Clear();

    // False (out untouched) when the layout or the element is absent.
    bool GetRect(std::uint32_t layoutId, std::uint32_t elementId, SavedRect& out) const;
    // Stores the rectangle, replacing an existing one.
    bool SetRect(std::uint32_t layoutId, std::uint32_t elementId, const SavedRect& rect);
    // Stores the rectangle only when the element has none in that layout yet.
    bool AddRect(std::uint32_t layoutId, std::uint32_t elementId, const SavedRect& rect);

    // One routine for both directions; reading clears the store first.
    void Serialize(Archive& archive);

    // A "Layout" element per layout under parent, an "Element" per element inside it.
    bool ExportToXml(XERCES_CPP_NAMESPACE::DOMNode* parent, XERCES_CPP_NAMESPACE::DOMDocument* document) const;
    // Reads every "Layout" node of the list; always true.
    bool ImportFromXml(const XERCES_CPP_NAMESPACE::DOMNodeList* nodes);

    const LayoutMap& GetLayouts() const { return m_layouts; }

private:
    bool StoreRect(std::uint32_t layoutId, std::uint32_t elementId, const SavedRect& rect, bool replace);

    LayoutMap m_layouts{kMapBuckets};
};
