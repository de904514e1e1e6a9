// SubstitutionText: the small language in which localised texts are written.
//
// The pieces of a string-table entry and the rendered values of its variables are joined
// (each value bracketed by U+0001) and read as a substitution text: values can be printed
// capitalised (^) or lower-cased (@), carry grammar flags in brackets, drive choice blocks
// ({a[m]|b}) by those flags, be referred to by "#id:" prefixes, and directives ({{item}},
// {{keepspaces}}) change how the result is finished. The reader is an LALR(1) automaton
// whose stack grows from 200 to at most 10,000 entries.
//
// All reading state lives in one object per Render call, so renders on different threads
// cannot disturb each other. Every error is reported with a position, a code and a message;
// Render returns false after any error.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"

enum SubstitutionNodeKind : std::int32_t {
    kNodeCleared = 0,
    kNodeRoot = 1,
    kNodeLiteral = 2,
    kNodeVariable = 3,
    kNodeChoiceBlock = 4,
    kNodeDirective = 5,
};

struct SubstitutionError {
    std::int32_t position = -1;
    std::int32_t code = 0; // 0 none, 1 syntax/bracket/unmatched block, 2 ambiguity, 3 two defaults, 4 unknown node
    RefString message;
};

class SubstitutionNode {
public:
    using NodeList = std::vector<std::unique_ptr<SubstitutionNode>>;

    explicit SubstitutionNode(std::int32_t nodeKind) : kind(nodeKind) {}
    ~SubstitutionNode() { ClearChildren(); }
    SubstitutionNode(const SubstitutionNode&) = delete;
    SubstitutionNode& operator=(const SubstitutionNode&) = delete;
    void ClearChildren();

    RefWString text;
    std::int32_t kind;
    NodeList children;
    std::int32_t id = 0;
    bool capitalise = false;
    bool lowerCase = false;
    RefWString flags;
    std::int32_t position = 0;
};

// Token numbers of the lexer (operator characters are returned as their code).
enum SubstitutionToken : int {
    kTokenEnd = -1,
    kTokenLiteral = 257,
    kTokenVariable = 258,
    kTokenVariableId = 259,
    kTokenChoiceLabel = 260,
    kTokenDirective = 261,
};

inline constexpr std::uint32_t kSubstitutionInitialStack = 200;
inline constexpr std::uint32_t kSubstitutionMaxStack = 10000;

class SubstitutionText {
public:
    // Renders pieces and values (values[i] follows pieces[i]); flags bit 0 tidies white
    // space. directives receives every directive's text. True when no error was raised.
    static bool Render(const Buffer<RefWString>& pieces, const Buffer<RefWString>& values,
                       const Buffer<RefWString>& variableNames, RefWString* output, Buffer<RefWString>* directives,
                       std::uint32_t flags, SubstitutionError* error);

    static RefWString Escape(const RefWString& text);
    static RefWString Unescape(const RefWString& text);
    static char16_t EscapeCode(char16_t c);
    static char16_t UnescapeCode(char16_t c);

    static RefWString CapitalizeFirstLetter(const RefWString& text);
    static RefWString LowercaseLetters(const RefWString& text);
    static RefWString FilterFlags(const RefWString& set, const RefWString& flags);
    static bool CollapseSpaceRuns(RefWString& text);
    static int ScoreLabel(const RefWString& flags, const RefWString& label);

    // --- One reading (exposed for tests of the lexer and parser) ------------------------
    SubstitutionText();
    ~SubstitutionText();
    SubstitutionText(const SubstitutionText&) = delete;
    SubstitutionText& operator=(const SubstitutionText&) = delete;

    void JoinPieces(const Buffer<RefWString>& pieces, const Buffer<RefWString>& values);
    void SetInput(const RefWString& input);
    // The next token (token number, operator character, or -1 at the end); sets TokenValue.
    int NextToken();
    const RefWString& TokenValue() const { return m_tokenValue; }
    // 0 accepted, 1 syntax error, 2 stack overflow; builds the tree under Root().
    int Parse();
    bool RenderTree(RefWString& output, Buffer<RefWString>* directives, int prefixIndex, int nameIndex,
                    int suffixIndex);
    bool CheckAmbiguity(const std::vector<SubstitutionNode*>& variables,
                        const std::vector<SubstitutionNode*>& blocks);
    const SubstitutionNode* SelectAlternative(const SubstitutionNode& variable, const SubstitutionNode& block) const;

    void SetError(std::int32_t position, std::int32_t code, const RefString& message);
    void ReportSyntaxError(const char* message);
    const SubstitutionError& Error() const { return m_error; }
    SubstitutionNode* Root() const { return m_root.get(); }
    std::uint32_t StackLimit() const { return m_stackLimit; }
    void SetStackLimit(std::uint32_t limit) { m_stackLimit = limit; }

private:
    // Reduction actions.
    void AddNode(SubstitutionNode* node);
    void MakeLiteralNode(const RefWString& value);
    void MakeVariableNode(const RefWString& value, std::int32_t id, bool capitalise, bool lowerCase);
    void OpenChoiceBlock(std::int32_t id);
    void MakeDirectiveNode(const RefWString& value);
    void SetChoiceLabel(const RefWString& value);
    bool CheckChoiceDefaults(const SubstitutionNode& block);

    bool InBlock() const { return m_openBlock != nullptr; }
    bool IsOperatorChar(char16_t c) const;
    bool ScanIdPrefix(std::uint32_t p, std::uint32_t& end, std::int32_t& id) const;
    bool ScanChoiceLabel(std::uint32_t p, std::uint32_t& end, RefWString& label) const;
    std::int32_t CurrentPosition() const { return static_cast<std::int32_t>(m_position); }

    RefWString m_input;
    std::uint32_t m_position = 0;
    RefWString m_tokenValue;
    std::unique_ptr<SubstitutionNode> m_root;
    std::unique_ptr<SubstitutionNode> m_openBlock; // owned until attached
    SubstitutionNode* m_lastNode = nullptr;
    SubstitutionError m_error;
    std::uint32_t m_stackLimit = kSubstitutionMaxStack;
};
