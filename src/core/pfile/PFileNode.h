// PFileNode: the in-memory tree of property files (configuration, layout and data
// descriptions), with one typed value per node, its children, where it was read and the
// comments in front of it. PFileDocument knows the file name and counts the errors and
// warnings reported on the tree.
//
// Guarantees:
//   - nodes are reference counted (atomic counts) and come from one program-wide pool of
//     fixed-size items; Create returns null when the pool gives nothing;
//   - a node always holds a value (kind 255, no value, when nothing else);
//   - the binary form (Serialize) is: kind byte, value, child count as a variable-length
//     unsigned integer, the children. A reader refuses a child count beyond the bytes left,
//     an unknown kind and nesting deeper than kMaxPFileDepth with E_FAIL; a node whose
//     children fail keeps its value and has no children;
//   - texts of at most 15 characters read back as short texts (kind 15), which are written
//     as kind 0.
// Threads: a tree is built and read by one thread at a time. The node pool is shared by
// every thread behind a spin lock, because worker threads (the data cache) build trees too.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <new>

#include "core/container/Buffer.h"
#include "core/object/RefCounted.h"
#include "core/pfile/PFileValue.h"
#include "core/string/RefString.h"

class Archive;
class PFileNode;

// The file and the diagnostics counts of one tree; held by the root.
class PFileDocument : public RefCounted {
public:
    PFileDocument() = default;

    const RefString& GetFileName() const { return m_fileName; }
    void SetFileName(const RefString& name) { m_fileName = name; }
    std::uint16_t GetErrorCount() const { return m_errorCount; }
    std::uint16_t GetWarningCount() const { return m_warningCount; }
    // The counts stop at 0xFFFF instead of wrapping to zero, so "no errors" stays true only
    // when there were none.
    void CountError()
    {
        if (m_errorCount != 0xFFFF) ++m_errorCount;
    }
    void CountWarning()
    {
        if (m_warningCount != 0xFFFF) ++m_warningCount;
    }

private:
    ~PFileDocument() override = default;

    RefString m_fileName;
    std::uint16_t m_errorCount = 0;
    std::uint16_t m_warningCount = 0;
    [[maybe_unused]] std::uint32_t m_reserved = 0;
};

// Binary trees nested deeper than this are refused (E_FAIL): the reader recurses per level.
inline constexpr std::uint32_t kMaxPFileDepth = 256;

// The data channel on which node reports are sent.
inline constexpr std::uint32_t kPFileReportChannel = 0x0C4CBC72;

// One report of a node, before it is formatted into a diagnostic line.
struct PFileReport {
    std::int32_t severity = 1; // 1 error, 2 warning
    std::uint32_t channel = kPFileReportChannel;
    RefString fileName;          // PFileNode::GetFileName
    std::uint16_t line = 0;      // 0 = unknown
    std::uint16_t column = 0;    // 0 = unknown
    RefString text;              // "Near '<node text>': <message>"
    const char* sourceFile = ""; // where in this module the report was made
    std::int32_t sourceLine = 0;
};

// Where node reports go. The default sink formats the compiler-style diagnostic line
// ("a.txt(12,3): error: Near 'Name': message") and hands it to ReportDiagnostic. Tests set
// a capturing sink; null restores the default. Set before trees are used on other threads.
using PFileReportSink = void (*)(const PFileReport& report);
void SetPFileReportSink(PFileReportSink sink);
// The diagnostic line of a report: "<file>(<line>,<column>): <severity word>: <text>"; '/'
// in the file name becomes '\', unknown (0) line and column are left out, and without a
// file name the line starts with the severity word.
RefString FormatPFileReport(const PFileReport& report);

class PFileNode : public RefCounted {
public:
    // A new node (count 1, no value, no children) from the pool, or null.
    static PFileNode* Create();

    // The pool hands out items of this size; a larger request gets null.
    static std::size_t PoolItemSize();
    // Nodes currently alive (for leak checks in tests and diagnostics).
    static std::uint32_t LiveNodeCount();

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;

    PFileNode(const PFileNode&) = delete;
    PFileNode& operator=(const PFileNode&) = delete;

    // ---- Children ----

    // A new node from the pool appended as a child (the tree holds its reference); null
    // when the pool gives nothing.
    virtual PFileNode* CreateChild();
    // The child, or null when the index is not below the child count.
    virtual PFileNode* GetChild(std::uint32_t index) const;
    // Children sorted by their text (GetText, so their values become texts), ignoring ASCII
    // case, ascending; the order of equal texts is not kept.
    virtual void SortChildren();
    virtual void Serialize(Archive& archive);

    std::uint32_t GetChildCount() const { return m_children.Count(); }
    // Child 0 when there is exactly one child.
    PFileNode* GetOnlyChild() const;
    // The only child when it has no children of its own: a name with a single value below it.
    PFileNode* GetLeafValue() const;
    // Appends, taking over the caller's reference, and sets the child's parent. Null is
    // ignored; when the array cannot grow the child is not appended (its parent is set).
    void AddChild(PFileNode* node);
    // As AddChild, adding a reference first.
    void AddChildRef(PFileNode* node);
    // Removes the child and clears its parent; the caller receives the tree's reference.
    PFileNode* DetachChildAt(std::uint32_t index);
    // Removes, clears the parent and releases; false when node is not a child.
    bool RemoveChild(PFileNode* node);
    PFileNode* GetParent() const { return m_parent; }

    // Value none, children released (last first), line, column, comment, document and file
    // name reset. The parent stays.
    void Clear();
    // Comments of this node (and with recursive, of every descendant) emptied. True.
    bool ClearComments(bool recursive);

    // ---- Value ----

    PFileValue* GetValue() { return std::launder(reinterpret_cast<PFileValue*>(m_valueStorage)); }
    const PFileValue* GetValue() const { return std::launder(reinterpret_cast<const PFileValue*>(m_valueStorage)); }
    std::uint32_t GetKind() const { return GetValue()->GetType(); }
    // Replaces the value by a new one of the kind (see CreatePFileValue); false, with no
    // value in place, for a kind that has no class.
    bool ResetValue(std::uint32_t kind);
    // Replaces the value by a copy of value.
    void SetValue(const PFileValue& value);
    // Replaces the value by a V constructed from args.
    template <class V, class... Args> V* EmplaceValue(Args&&... args)
    {
        static_assert(sizeof(V) <= kPFileValueStorage && alignof(V) <= kPFileValueAlign);
        GetValue()->~PFileValue();
        return new (m_valueStorage) V(static_cast<Args&&>(args)...);
    }

    // The node's text. A value of another kind is converted through its text form and
    // replaced by that text (later reads see kind 0); false, unchanged, when it does not
    // convert.
    bool GetText(RefString& out);
    // Replaces the value by a text value holding text.
    void SetText(const RefString& text);
    // The text of GetLeafValue; false without such a leaf.
    bool GetLeafText(RefString& out) const;
    bool GetChildText(std::uint32_t index, RefString& out) const;
    // The node's text equals name ignoring ASCII case. The wide form converts the name to
    // the ANSI code page first.
    bool IsNamed(const char* name);
    bool IsNamed(const char16_t* name);

    // ---- Position and comments ----

    std::uint16_t GetLine() const { return m_line; }
    std::uint16_t GetColumn() const { return m_column; }
    void SetLine(std::uint16_t line) { m_line = line; }
    void SetColumn(std::uint16_t column) { m_column = column; }
    const RefString& GetComment() const { return m_comment; }
    // Appends text and a newline unless it ends with one; an empty text does nothing.
    void AppendComment(const RefString& text);

    // ---- Document and file names ----

    // The document of the root (may be null).
    PFileDocument* GetDocument() const;
    // The node's own file name when set, else the document's, else empty.
    RefString GetFileName() const;
    // The document's file name, or "<unknown>" without a document.
    RefString GetDocumentFileName() const;
    // Creates this node's document when missing and sets its file name.
    void SetFileName(const RefString& name);
    // The name reported for this node instead of the document's (an included file).
    void SetOwnFileName(const RefString& name) { m_fileName = name; }

    // ---- Reports ----

    // "Near '<text>': <message>" as an error or warning with this node's file, line and
    // column; the document's error or warning count goes up by one.
    void ReportError(const RefString& message);
    void ReportWarning(const RefString& message);
    // Wide printf-style forms; the text is converted to UTF-8.
    void ReportErrorW(const char16_t* format, ...);
    void ReportWarningW(const char16_t* format, ...);

protected:
    PFileNode();
    ~PFileNode() override;

private:
    void Report(std::int32_t severity, const RefString& message, std::int32_t sourceLine);
    void ReportV(std::int32_t severity, std::int32_t sourceLine, const char16_t* format, va_list args);
    void SerializeAt(Archive& archive, std::uint32_t depth);
    void ReleaseChildren();

    alignas(kPFileValueAlign) unsigned char m_valueStorage[kPFileValueStorage];
    std::uint16_t m_line = 0;
    std::uint16_t m_column = 0;
    RefString m_comment;
    RefString m_fileName;
    Buffer<PFileNode*> m_children;
    PFileDocument* m_document = nullptr;
    PFileNode* m_parent = nullptr;
};

// Walks a node's children: Current is the child at the index, Next steps and returns the
// new current child (null at the end).
class PFileNodeIterator {
public:
    explicit PFileNodeIterator(const PFileNode* node) : m_node(node) {}
    PFileNode* Current() const { return m_node != nullptr ? m_node->GetChild(m_index) : nullptr; }
    PFileNode* Next()
    {
        if (Current() == nullptr) return nullptr;
        ++m_index;
        return Current();
    }
    std::uint32_t GetIndex() const { return m_index; }

private:
    const PFileNode* m_node;
    std::uint32_t m_index = 0;
};
