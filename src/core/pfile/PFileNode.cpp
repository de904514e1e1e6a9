#include "core/pfile/PFileNode.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "core/log/LogSystem.h"
#include "core/memory/FixedSizePool.h"
#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "core/thread/SpinLock.h"
#include "platform/crt/Format.h"

namespace pfile_node_detail {

// Children reserved up front when reading; more are added as they arrive, so a damaged
// count costs no more memory than the children actually present.
constexpr std::uint32_t kInitialChildReserve = 64;
// Parent chains are climbed at most this far (a tree is never nearly this deep).
constexpr std::uint32_t kMaxParentSteps = 1u << 20;
// Items per block of the node pool.
constexpr std::uint32_t kNodesPerBlock = 8192;

// The node pool. One lock for every thread: trees are built on the main thread and by the
// data-cache worker, and a node may be released on a thread other than its creator's. The
// lock is held for a few pointer moves (and, once per 8,192 nodes, for growing the pool), so
// a spin lock serves better than a mutex.
struct NodePool {
    SpinLock lock;
    FixedSizePool pool{static_cast<std::uint32_t>(sizeof(PFileNode)), kNodesPerBlock};
    std::uint32_t live = 0;
};

struct PoolGuard {
    explicit PoolGuard(SpinLock& lock) : held(lock) { held.Acquire(); }
    ~PoolGuard() { held.Release(); }
    PoolGuard(const PoolGuard&) = delete;
    PoolGuard& operator=(const PoolGuard&) = delete;
    SpinLock& held;
};

// Never destroyed: nodes held by static objects may be released after exit handlers ran.
NodePool& GetNodePool()
{
    static NodePool* pool = new NodePool();
    return *pool;
}

std::atomic<PFileReportSink> g_reportSink{nullptr};

int CompareNoCaseAscii(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

const char* SeverityWord(std::int32_t severity)
{
    switch (severity) {
    case 2: return "warning";
    case 3: return "info";
    case 4: return "runtime";
    case 5: return "important";
    default: return "error";
    }
}

void DefaultReportSink(const PFileReport& report)
{
    ReportDiagnostic(report.severity, report.channel, FormatPFileReport(report).CStr());
}

} // namespace pfile_node_detail

using namespace pfile_node_detail;

RefString FormatPFileReport(const PFileReport& report)
{
    RefString location;
    if (!report.fileName.IsEmpty()) {
        location = report.fileName;
        location.Replace("/", "\\");
        if (report.line != 0 && report.column != 0)
            location.AppendFormat("(%u,%u)", unsigned{report.line}, unsigned{report.column});
        else if (report.line != 0)
            location.AppendFormat("(%u)", unsigned{report.line});
    }
    return RefString::FromFormat("%s%s%s: %s", location.CStr(), location.IsEmpty() ? "" : ": ",
                                 SeverityWord(report.severity), report.text.CStr());
}

void SetPFileReportSink(PFileReportSink sink)
{
    g_reportSink.store(sink, std::memory_order_release);
}

// ---- Pool ----------------------------------------------------------------------------------

void* PFileNode::operator new(std::size_t size) noexcept
{
    if (size > sizeof(PFileNode)) return nullptr;
    NodePool& pool = GetNodePool();
    PoolGuard guard(pool.lock);
    try {
        void* item = pool.pool.Allocate();
        ++pool.live;
        return item;
    } catch (...) {
        return nullptr;
    }
}

void PFileNode::operator delete(void* memory) noexcept
{
    if (memory == nullptr) return;
    NodePool& pool = GetNodePool();
    PoolGuard guard(pool.lock);
    pool.pool.Release(memory);
    --pool.live;
}

std::size_t PFileNode::PoolItemSize()
{
    return sizeof(PFileNode);
}

std::uint32_t PFileNode::LiveNodeCount()
{
    NodePool& pool = GetNodePool();
    PoolGuard guard(pool.lock);
    return pool.live;
}

PFileNode* PFileNode::Create()
{
    return new PFileNode();
}

PFileNode::PFileNode()
{
    new (m_valueStorage) NoValue();
}

PFileNode::~PFileNode()
{
    GetValue()->~PFileValue();
    ReleaseChildren();
    if (m_document != nullptr) m_document->Release();
}

// ---- Children ------------------------------------------------------------------------------

void PFileNode::ReleaseChildren()
{
    for (std::uint32_t i = m_children.Count(); i-- > 0;) {
        if (PFileNode* child = m_children[i]) {
            child->m_parent = nullptr;
            child->Release();
        }
    }
    m_children.Clear();
}

PFileNode* PFileNode::CreateChild()
{
    PFileNode* child = Create();
    if (child != nullptr) AddChild(child);
    return child;
}

PFileNode* PFileNode::GetChild(std::uint32_t index) const
{
    return index < m_children.Count() ? m_children[index] : nullptr;
}

PFileNode* PFileNode::GetOnlyChild() const
{
    return m_children.Count() == 1 ? m_children[0] : nullptr;
}

PFileNode* PFileNode::GetLeafValue() const
{
    PFileNode* only = GetOnlyChild();
    return only != nullptr && only->GetChildCount() == 0 ? only : nullptr;
}

void PFileNode::AddChild(PFileNode* node)
{
    if (node == nullptr) return;
    m_children.Add(node);
    node->m_parent = this;
}

void PFileNode::AddChildRef(PFileNode* node)
{
    if (node == nullptr) return;
    node->AddRef();
    AddChild(node);
}

PFileNode* PFileNode::DetachChildAt(std::uint32_t index)
{
    if (index >= m_children.Count()) return nullptr;
    PFileNode* child = m_children[index];
    m_children.RemoveAt(index);
    if (child != nullptr) child->m_parent = nullptr;
    return child;
}

bool PFileNode::RemoveChild(PFileNode* node)
{
    const std::int32_t index = m_children.IndexOf(node);
    if (index < 0 || node == nullptr) return false;
    m_children.RemoveAt(static_cast<std::uint32_t>(index));
    node->m_parent = nullptr;
    node->Release();
    return true;
}

void PFileNode::SortChildren()
{
    const std::uint32_t count = m_children.Count();
    if (count < 2) return;
    std::vector<std::pair<RefString, PFileNode*>> keyed;
    keyed.reserve(count);
    for (PFileNode* child : m_children) {
        RefString text;
        if (child != nullptr) child->GetText(text);
        keyed.emplace_back(std::move(text), child);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second == nullptr || b.second == nullptr) return a.second != nullptr && b.second == nullptr;
        return CompareNoCaseAscii(a.first.CStr(), b.first.CStr()) < 0;
    });
    for (std::uint32_t i = 0; i < count; ++i)
        m_children[i] = keyed[i].second;
}

void PFileNode::Clear()
{
    GetValue()->~PFileValue();
    new (m_valueStorage) NoValue();
    ReleaseChildren();
    m_line = 0;
    m_column = 0;
    // Fresh nodes (every node a reader makes) have nothing to reset: skip the string swaps.
    if (!m_comment.IsEmpty()) m_comment = RefString();
    if (m_document != nullptr) {
        m_document->Release();
        m_document = nullptr;
    }
    if (!m_fileName.IsEmpty()) m_fileName = RefString();
}

bool PFileNode::ClearComments(bool recursive)
{
    m_comment = RefString();
    if (!recursive) return true;
    // An explicit stack: the walk must not depend on how deep a tree was built.
    std::vector<PFileNode*> pending(m_children.begin(), m_children.end());
    while (!pending.empty()) {
        PFileNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr) continue;
        node->m_comment = RefString();
        pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
    }
    return true;
}

// ---- Value and text ------------------------------------------------------------------------

bool PFileNode::ResetValue(std::uint32_t kind)
{
    GetValue()->~PFileValue();
    if (CreatePFileValue(m_valueStorage, kind) != nullptr) return true;
    new (m_valueStorage) NoValue();
    return false;
}

void PFileNode::SetValue(const PFileValue& value)
{
    if (&value == GetValue()) return;
    GetValue()->~PFileValue();
    value.Clone(m_valueStorage);
}

bool PFileNode::GetText(RefString& out)
{
    PFileValue* value = GetValue();
    if (value->GetType() == kPFileText) {
        out = static_cast<TextValue*>(value)->Get();
        return true;
    }
    TextValue text;
    if (!text.AssignFrom(*value)) return false;
    out = text.Get();
    EmplaceValue<TextValue>(text.Get());
    return true;
}

void PFileNode::SetText(const RefString& text)
{
    EmplaceValue<TextValue>(text);
}

bool PFileNode::GetLeafText(RefString& out) const
{
    PFileNode* leaf = GetLeafValue();
    return leaf != nullptr && leaf->GetText(out);
}

bool PFileNode::GetChildText(std::uint32_t index, RefString& out) const
{
    PFileNode* child = GetChild(index);
    return child != nullptr && child->GetText(out);
}

bool PFileNode::IsNamed(const char* name)
{
    if (name == nullptr) return false;
    if (GetKind() == kPFileShortText)
        return CompareNoCaseAscii(static_cast<const ShortTextValue*>(GetValue())->CStr(), name) == 0;
    RefString text;
    return GetText(text) && CompareNoCaseAscii(text.CStr(), name) == 0;
}

bool PFileNode::IsNamed(const char16_t* name)
{
    if (name == nullptr) return false;
    const RefString narrow = RefString::FromWideAnsi(name);
    return IsNamed(narrow.CStr());
}

void PFileNode::AppendComment(const RefString& text)
{
    if (text.IsEmpty()) return;
    m_comment.AppendString(text);
    if (text[text.Length() - 1] != '\n') m_comment.Append("\n", 1);
}

// ---- Document --------------------------------------------------------------------------------

PFileDocument* PFileNode::GetDocument() const
{
    const PFileNode* node = this;
    for (std::uint32_t steps = 0; node->m_parent != nullptr && steps < kMaxParentSteps; ++steps)
        node = node->m_parent;
    return node->m_document;
}

RefString PFileNode::GetFileName() const
{
    if (!m_fileName.IsEmpty()) return m_fileName;
    const PFileDocument* document = GetDocument();
    if (document != nullptr && !document->GetFileName().IsEmpty()) return document->GetFileName();
    return m_fileName;
}

RefString PFileNode::GetDocumentFileName() const
{
    const PFileDocument* document = GetDocument();
    return document != nullptr ? document->GetFileName() : RefString("<unknown>");
}

void PFileNode::SetFileName(const RefString& name)
{
    if (m_document == nullptr) {
        m_document = new (std::nothrow) PFileDocument();
        if (m_document == nullptr) return;
    }
    m_document->SetFileName(name);
}

// ---- Reports -------------------------------------------------------------------------------

void PFileNode::Report(std::int32_t severity, const RefString& message, std::int32_t sourceLine)
{
    PFileReport report;
    report.severity = severity;
    report.fileName = GetFileName();
    report.line = m_line;
    report.column = m_column;
    RefString text;
    GetText(text);
    report.text = RefString::FromFormat("Near '%s': %s", text.CStr(), message.CStr());
    report.sourceFile = "src/core/pfile/PFileNode.cpp";
    report.sourceLine = sourceLine;

    const PFileReportSink sink = g_reportSink.load(std::memory_order_acquire);
    (sink != nullptr ? sink : DefaultReportSink)(report);

    if (PFileDocument* document = GetDocument()) {
        if (severity == 1)
            document->CountError();
        else
            document->CountWarning();
    }
}

void PFileNode::ReportV(std::int32_t severity, std::int32_t sourceLine, const char16_t* format, va_list args)
{
    bool ok = false;
    const std::u16string wide = platform::MsFormatToWStringV(format != nullptr ? format : u"", args, &ok);
    RefString message;
    RefString::ConvertFromWide(wide.c_str(), message, 65001);
    Report(severity, message, sourceLine);
}

void PFileNode::ReportError(const RefString& message)
{
    Report(1, message, __LINE__);
}

void PFileNode::ReportWarning(const RefString& message)
{
    Report(2, message, __LINE__);
}

void PFileNode::ReportErrorW(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    ReportV(1, __LINE__, format, args);
    va_end(args);
}

void PFileNode::ReportWarningW(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    ReportV(2, __LINE__, format, args);
    va_end(args);
}

// ---- Binary form -----------------------------------------------------------------------------

void PFileNode::Serialize(Archive& archive)
{
    SerializeAt(archive, 1);
}

void PFileNode::SerializeAt(Archive& archive, std::uint32_t depth)
{
    const bool reading = archive.IsReading();
    if (reading) {
        Clear();
        m_parent = nullptr;
    }
    if (depth > kMaxPFileDepth) {
        archive.SetError(E_FAIL);
        return;
    }

    // A short text has the stream form of a text of the same length.
    std::uint32_t kind = GetKind();
    if (kind == kPFileShortText) kind = kPFileText;
    if (std::uint8_t* p = archive.GetBytes(1)) {
        if (reading)
            kind = *p;
        else
            *p = static_cast<std::uint8_t>(kind);
    }
    if (reading) {
        // A text whose one-byte length says 15 or less is held inline.
        if (kind == kPFileText) {
            const std::uint8_t* next = archive.GetBytesAt(archive.GetCursor(), 1);
            if (next != nullptr && *next <= ShortTextValue::kMaxLength) kind = kPFileShortText;
        }
        if (!ResetValue(kind)) {
            archive.SetError(E_FAIL); // a kind with no class
            return;
        }
    }
    GetValue()->Serialize(archive);

    std::uint32_t count = m_children.Count();
    WriteVarUInt(count, archive);
    if (!reading) {
        for (PFileNode* child : m_children) {
            if (archive.IsInError()) return;
            if (child == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            child->SerializeAt(archive, depth + 1);
        }
        return;
    }

    if (archive.IsInError() || count == 0) return;
    if (count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    m_children.SetCapacity(std::min(count, kInitialChildReserve));
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        PFileNode* child = Create();
        if (child == nullptr) {
            archive.SetError(E_FAIL);
            break;
        }
        if (!m_children.Add(child)) {
            child->Release();
            archive.SetError(E_FAIL);
            break;
        }
        child->SerializeAt(archive, depth + 1);
        child->m_parent = this;
    }
    if (archive.IsInError()) ReleaseChildren();
}
