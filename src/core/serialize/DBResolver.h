// DBResolver: the interpreter-side holder of a compiled script image, loaded as the database
// object of data type 62 with a given id.
//
// The database layer is reached through two narrow interfaces so that this library does not
// depend on it: ScriptImageObject is what DBResolver needs of the type-62 object (a counted
// reference and the image it carries), ScriptImageLookup is GetDBObject(id, 62). The
// resolver holds one reference on the object for as long as it keeps the image; the image
// belongs to the object and is freed with it.
#pragma once

#include <cstdint>

class ScriptImage;

// The database object of data type 62 as the resolver sees it.
class ScriptImageObject {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // The image the object carries, or null (an object whose image failed to read).
    virtual ScriptImage* GetScriptImage() = 0;

protected:
    ~ScriptImageObject() = default;
};

// GetDBObject for data type 62.
class ScriptImageLookup {
public:
    static constexpr std::uint32_t kDataType = 62;

    // The object with that id and one reference added for the caller, or null.
    virtual ScriptImageObject* GetDBObject(std::uint32_t id, std::uint32_t dataType) = 0;

protected:
    ~ScriptImageLookup() = default;
};

class DBResolver {
public:
    explicit DBResolver(ScriptImageLookup& lookup) noexcept : m_lookup(lookup) {}
    DBResolver(const DBResolver&) = delete;
    DBResolver& operator=(const DBResolver&) = delete;
    virtual ~DBResolver() { Unload(); }

    // Loads the type-62 object with that id and keeps it with its image; false (nothing
    // kept) when the object is missing or carries no image.
    bool Load(std::uint32_t id);
    // Drops the object and the image.
    void Unload() noexcept;

    ScriptImage* GetImage() const noexcept { return m_image; }
    ScriptImageObject* GetObject() const noexcept { return m_object; }

private:
    ScriptImageLookup& m_lookup;
    ScriptImage* m_image = nullptr;
    ScriptImageObject* m_object = nullptr;
};
