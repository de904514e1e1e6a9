// In-text links: tagged spans of a text that name a world object, a data object or a value
// and run a game script when the player activates them.
//
// A link is written as a start tag "<type:format:payload>" and closed by "<\type>", the type and
// format being names of enumeration 36. TextLink is the reference-counted link object (one
// class per payload format 1 to 5); TextTagHandler turns a start tag into a link and is the
// one process-wide parser the text element asks (the game's client object may install its own
// that adds classes and falls back to the built-in ones). Payload text comes from chat and
// other players, so every reader refuses what does not parse whole: a tag that fails makes no
// link. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/string/RefString.h"
#include "engine/shared/stringtable/StringInfo.h"

struct FloatColour;

// The names of enumeration 36 the tags use. The default reads the enumeration mapper; tests and
// tools install their own.
class TextLinkNames {
public:
    virtual ~TextLinkNames() = default;
    virtual bool ValueOfName(std::u16string_view name, std::uint32_t& value) const;
    virtual bool NameOfValue(std::uint32_t value, RefWString& name) const;
};
void SetTextLinkNames(const TextLinkNames* names); // null: the default
const TextLinkNames& GetTextLinkNames();

// Unsigned numbers with the automatic base ("0x" hexadecimal, a leading "0" octal, else
// decimal); the whole text must be consumed and the value must not exceed max.
bool ParseUnsignedNumber(std::u16string_view text, std::uint64_t max, std::uint64_t& out);

class TextLink {
public:
    static constexpr std::uint64_t kInvalidInstance = 0;

    TextLink() = default;
    TextLink(const TextLink&) = delete;
    TextLink& operator=(const TextLink&) = delete;

    void AddRef() { ++m_references; }
    void Release()
    {
        if (--m_references == 0) delete this;
    }
    std::uint32_t GetRefCount() const { return m_references; }

    // --- Virtual operations, in order ---------------------------------------------------------
    virtual bool IsEndTag(std::u16string_view text) const;
    virtual bool ParsePayload(std::u16string_view text) = 0;
    virtual bool FormatEndTag(RefWString& out) const;
    virtual bool FormatStartTag(RefWString& out) const;
    virtual bool OnClick(std::int32_t argument, const StringInfo& text) { return Activate(0, argument, text); }
    virtual bool OnPress(std::int32_t argument, const StringInfo& text) { return Activate(1, argument, text); }
    virtual bool OnHover(std::int32_t argument, const StringInfo& text) { return Activate(2, argument, text); }
    virtual bool LinkColour(FloatColour&) const { return false; }
    virtual bool WantsHoverNotices() const { return false; }
    virtual bool FormatPayload(RefWString& out) const = 0;

    std::uint32_t GetType() const { return m_type; }
    std::uint32_t GetFormat() const { return m_format; }
    void SetType(std::uint32_t type) { m_type = type; }
    void SetFormat(std::uint32_t format) { m_format = format; }

protected:
    virtual ~TextLink() = default;
    // 0 click, 1 press, 2 hover; a class without the action answers false.
    virtual bool Activate(int, std::int32_t, const StringInfo&) { return false; }

private:
    std::uint32_t m_references = 1;
    std::uint32_t m_type = 0;
    std::uint32_t m_format = 0;
};

// Holds one reference.
class TextLinkRef {
public:
    TextLinkRef() = default;
    // Takes over the caller's reference.
    static TextLinkRef Adopt(TextLink* link)
    {
        TextLinkRef ref;
        ref.m_link = link;
        return ref;
    }
    explicit TextLinkRef(TextLink* link) : m_link(link)
    {
        if (m_link != nullptr) m_link->AddRef();
    }
    TextLinkRef(const TextLinkRef& other) : TextLinkRef(other.m_link) {}
    TextLinkRef(TextLinkRef&& other) noexcept : m_link(other.m_link) { other.m_link = nullptr; }
    TextLinkRef& operator=(TextLinkRef other) noexcept
    {
        std::swap(m_link, other.m_link);
        return *this;
    }
    ~TextLinkRef()
    {
        if (m_link != nullptr) m_link->Release();
    }
    TextLink* Get() const { return m_link; }
    TextLink* operator->() const { return m_link; }
    explicit operator bool() const { return m_link != nullptr; }
    bool operator==(const TextLinkRef& other) const { return m_link == other.m_link; }

private:
    TextLink* m_link = nullptr;
};

// The built-in link classes by payload format.
class TextLink_Instance final : public TextLink { // 1
public:
    bool ParsePayload(std::u16string_view text) override;
    bool FormatPayload(RefWString& out) const override;
    std::uint64_t instance = kInvalidInstance;

protected:
    bool Activate(int which, std::int32_t argument, const StringInfo& text) override;
};

class TextLink_InstanceString final : public TextLink { // 2
public:
    bool ParsePayload(std::u16string_view text) override;
    bool FormatPayload(RefWString& out) const override;
    std::uint64_t instance = kInvalidInstance;
    RefWString string;

protected:
    bool Activate(int which, std::int32_t argument, const StringInfo& text) override;
};

class TextLink_DataID final : public TextLink { // 3
public:
    bool ParsePayload(std::u16string_view text) override;
    bool FormatPayload(RefWString& out) const override;
    std::uint32_t id = 0;

protected:
    bool Activate(int which, std::int32_t argument, const StringInfo& text) override;
};

// The game derives its data-object links from this one.
class TextLink_InstanceDataID : public TextLink { // 4
public:
    bool ParsePayload(std::u16string_view text) override;
    bool FormatPayload(RefWString& out) const override;
    std::uint64_t instance = kInvalidInstance;
    std::uint32_t id = 0;

protected:
    bool Activate(int which, std::int32_t argument, const StringInfo& text) override;
};

class TextLink_InstanceEnum final : public TextLink { // 5
public:
    bool ParsePayload(std::u16string_view text) override;
    bool FormatPayload(RefWString& out) const override;
    std::uint64_t instance = kInvalidInstance;
    std::uint32_t value = 0;

protected:
    bool Activate(int which, std::int32_t argument, const StringInfo& text) override;
};

// The link parser. The built-in CreateLink makes formats 1 to 5 and ignores the type.
class TextTagHandler {
public:
    virtual ~TextTagHandler() = default;
    // A new link (one reference, the caller's) for a whole start tag, or null.
    virtual TextLink* ParseLink(std::u16string_view tag);
    virtual TextLink* CreateLink(std::uint32_t type, std::uint32_t format);
};

// The one process-wide handler; registration replaces, and only the registered handler
// unregisters itself.
void RegisterTextTagHandler(TextTagHandler* handler);
void UnregisterTextTagHandler(TextTagHandler* handler);
TextTagHandler* GetTextTagHandler();
// The built-in handler, for programs whose game object brings none of its own.
TextTagHandler& BuiltInTextTagHandler();
