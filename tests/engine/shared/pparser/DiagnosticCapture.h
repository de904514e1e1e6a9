// Catches the data-parser diagnostics of one test: a fresh LogSystem with a capturing sink
// on the data channel, torn down at scope end.
#pragma once

#include <string>
#include <vector>

#include "core/log/CapturingLogSink.h"
#include "core/log/Diagnostic.h"
#include "core/log/LogSystem.h"
#include "core/pfile/PFileNode.h"
#include "core/string/RefString.h"

namespace testsupport {

class DiagnosticCapture {
public:
    DiagnosticCapture() : m_sink(new CapturingLogSink())
    {
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        LogAddSink(kLogChannelDataMessages, m_sink.get());
    }
    ~DiagnosticCapture() { LogSystem::Destroy(); }
    DiagnosticCapture(const DiagnosticCapture&) = delete;
    DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

    std::vector<std::string> Texts() const { return m_sink->Texts(); }
    std::size_t Count() const { return m_sink->Count(); }
    void Clear() { m_sink->ClearLines(); }
    // True when some line contains the text.
    bool Has(const std::string& text) const
    {
        for (const std::string& line : Texts())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    SinkRef<CapturingLogSink> m_sink;
};

// A root node released at scope end.
class NodeRef {
public:
    NodeRef() : m_node(PFileNode::Create()) {}
    explicit NodeRef(PFileNode* node) : m_node(node) {}
    ~NodeRef()
    {
        if (m_node != nullptr) m_node->Release();
    }
    NodeRef(const NodeRef&) = delete;
    NodeRef& operator=(const NodeRef&) = delete;
    PFileNode* get() const { return m_node; }
    PFileNode* operator->() const { return m_node; }

private:
    PFileNode* m_node;
};

// The tree below node as "a(b c) d" (texts only).
inline std::string DumpChildren(PFileNode* node)
{
    std::string out;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* child = node->GetChild(i);
        RefString text;
        child->GetText(text);
        if (!out.empty()) out += ' ';
        out += text.CStr();
        if (child->GetChildCount() > 0) out += "(" + DumpChildren(child) + ")";
    }
    return out;
}

} // namespace testsupport
