/*
 * Turns the text of a file or a string into a tree of nodes by recursive descent. ParserLexer
 * supplies one character of lookahead and tracks the position. ParseRoot calls ParseChildren,
 * which calls ParseNode for each token and is called again by it for a bracketed list. Comments
 * wait in m_pendingComment until a node takes them, and a failure is kept in m_error, which ends
 * the loops on the way out. An include runs a second NewParser that shares the stack of open paths
 * and counts on from the current bracket depth.
 */
#include "engine/shared/pparser/NewParser.h"

#include <sys/file.h>

#include <cerrno>
#include <ctime>

#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "core/log/Diagnostic.h"
#include "core/log/LogSystem.h"
#include "core/pfile/PFileNode.h"
#include "engine/shared/pparser/PFileParser.h"

namespace pparser_detail {

// The end of input counts as the end of a list too, so the list loop stops either way and its
// caller checks what stopped it. The cast of 0xFF makes the test work whether char is signed or
// not.
bool IsListEnd(char c)
{
    return c == 0 || c == static_cast<char>(0xFF) || c == ')' || c == ']' || c == '}';
}

bool IsInputEnd(char c)
{
    return c == 0 || c == static_cast<char>(0xFF);
}

// Openers and quotes end a bare token without a space: key(a) is a token with a list, and ab"cd"
// gives two tokens. The backslash is not listed because ReadToken handles it.
bool IsBareTerminator(char c)
{
    switch (c) {
    case ' ': case '\t': case '\r': case '\n': case '"': case '#': case '(': case ')': case ',':
    case '[': case ']': case '{': case '}': case 0:
        return true;
    default:
        return c == static_cast<char>(0xFF);
    }
}

// Expects one of the three openers; whatever is not ( or [ yields }.
char MatchingCloser(char opener)
{
    return opener == '(' ? ')' : opener == '[' ? ']' : '}';
}

void SleepSeconds(double seconds)
{
    // Whole milliseconds, as the retry delay was always counted.
    const long long ms = static_cast<long long>(seconds * 1000.0);
    // Zero, a negative delay or less than a millisecond means no sleep. A delay of 1.5 becomes
    // 1500 ms, split into 1 s and 500,000,000 ns, as the nanosecond field must stay below a full
    // second.
    if (ms <= 0) return;
    timespec request{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
    // A signal cuts the sleep short and leaves the remaining time in request, so the loop sleeps
    // for the rest and not for the whole delay again.
    while (nanosleep(&request, &request) != 0 && errno == EINTR) {
    }
}

} // namespace pparser_detail

using namespace pparser_detail;

// ---- ParserLexer ----

ParserLexer::~ParserLexer()
{
    CloseFile();
}

void ParserLexer::CloseFile()
{
    // A stream handed to the caller is just forgotten here; closing it is the caller's part.
    if (m_file != nullptr && m_ownsFile) std::fclose(m_file);
    m_file = nullptr;
    m_ownsFile = false;
    m_fill = m_index = 0;
    // A byte left over from this file would otherwise be read as the first byte of the next.
    m_pushedBack = -2;
}

void ParserLexer::Reset()
{
    CloseFile();
    m_kind = Kind::None;
    m_text = RefString();
    m_position = 0;
    m_current = 0;
    // With the end flag set, Advance does nothing on an idle lexer.
    m_end = true;
    m_line = 1;
    m_column = 1;
}

bool ParserLexer::OpenFile(const RefString& path, std::FILE** keptStream, std::uint32_t attempts,
                           double retryDelaySeconds)
{
    Reset();
    if (path.IsEmpty()) return false;
    // With 3 attempts and a delay of 0.5 there are two sleeps, as none follows the last failure.
    // With 0 attempts nothing is opened and the call fails.
    for (std::uint32_t i = 0; i < attempts; ++i) {
        std::FILE* file = std::fopen(path.CStr(), keptStream != nullptr ? "r+" : "r");
        // Linux has no share modes: an advisory lock stands in for them, so a writer that
        // holds the file makes this attempt fail as a denied share did.
        if (file != nullptr && flock(fileno(file), (keptStream != nullptr ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            // LOCK_NB makes a held lock fail at once, so all waiting is left to the retry delay.
            std::fclose(file);
            file = nullptr;
        }
        if (file != nullptr) {
            m_kind = Kind::File;
            m_file = file;
            m_ownsFile = keptStream == nullptr;
            if (keptStream != nullptr) *keptStream = file;
            m_end = false;
            // The parser looks at Current before it calls Advance, so the first character is
            // loaded here. An empty file still opens successfully and parses to a root without
            // children.
            m_current = ReadNext();
            if (m_current == 0) m_end = true;
            return true;
        }
        if (i + 1 < attempts) {
            SleepSeconds(retryDelaySeconds);
            SourceLocation location;
            location.fileName = path;
            const RefString text = RefString::FromFormat("Attempt %d. Failed to open file.", static_cast<int>(i));
            ReportDiagnostic(kLogLevelError, kLogChannelDataMessages,
                             FormatDiagnostic(kLogLevelError, location, text.CStr()).CStr());
        }
    }
    SourceLocation location;
    location.fileName = path;
    const RefString text = RefString::FromFormat("Failed to open file after %d attempt%s.", static_cast<int>(attempts),
                                                 attempts == 1 ? "" : "s");
    ReportDiagnostic(kLogLevelInfo, kLogChannelDataMessages,
                     FormatDiagnostic(kLogLevelInfo, location, text.CStr()).CStr());
    m_end = true;
    return false;
}

void ParserLexer::OpenString(const RefString& text)
{
    Reset();
    m_kind = Kind::String;
    m_text = text;
    m_position = 0;
    m_current = m_text.CStr()[0];
    m_end = m_current == 0;
}

int ParserLexer::ReadByte()
{
    // The pushed-back value can itself be -1, the end of the file, which is why an empty slot is
    // marked with -2.
    if (m_pushedBack != -2) {
        const int b = m_pushedBack;
        m_pushedBack = -2;
        return b;
    }
    if (m_index >= m_fill) {
        if (m_file == nullptr) return -1;
        m_fill = std::fread(m_buffer, 1, sizeof(m_buffer), m_file);
        m_index = 0;
        if (m_fill == 0) return -1;
    }
    return m_buffer[m_index++];
}

char ParserLexer::ReadNext()
{
    if (m_kind == Kind::String) {
        if (m_text.CStr()[m_position] != 0) ++m_position;
        return m_text.CStr()[m_position];
    }
    if (m_kind != Kind::File) return 0;
    int b = ReadByte();
    if (b < 0) return 0;
    // Files were read in text mode: a CR LF pair arrives as LF.
    if (b == '\r') {
        // A lone CR is kept and the byte after it is read again. CR CR LF therefore comes out as
        // CR, LF: the second CR is pushed back and then paired.
        const int next = ReadByte();
        if (next == '\n') b = '\n';
        else m_pushedBack = next;
    }
    return static_cast<char>(b);
}

char ParserLexer::Advance()
{
    const char consumed = m_current;
    if (m_end) return consumed;
    if (consumed == '\n') {
        ++m_line;
        m_column = 1;
    } else {
        ++m_column;
    }
    if (m_kind == Kind::String) {
        // The cursor of a string never passes its terminator.
        m_current = m_text.CStr()[m_position] != 0 ? ReadNext() : 0;
    } else {
        m_current = ReadNext();
    }
    // Zero doubles as the end mark, so a zero byte inside a file ends the input there.
    if (m_current == 0) m_end = true;
    return consumed;
}

// Commas count as blanks, so (a,b), (a b) and (a,,b) give the same two children. Without
// overNewlines it stops at a line break, which lets ParseComments notice a blank line.
void ParserLexer::SkipSeparators(bool overNewlines)
{
    for (;;) {
        const char c = m_current;
        if (c == ' ' || c == '\t' || c == '\r' || c == ',' || (overNewlines && c == '\n')) {
            if (m_end) return;
            Advance();
        } else {
            return;
        }
    }
}

// ---- NewParser ----

NewParser::NewParser(PFileParser* owner) : m_owner(owner), m_includeStack(&m_ownStack) {}

// Used for an included file: paths go on the includer's stack, and m_ownStack stays empty.
NewParser::NewParser(PFileParser* owner, std::vector<RefString>* includeStack, std::uint32_t depthBase)
    : m_owner(owner), m_depthBase(depthBase), m_includeStack(includeStack)
{
}

NewParser::~NewParser()
{
    Reset();
}

void NewParser::Reset()
{
    m_lexer.Reset();
    m_fileName = RefString();
    m_pendingComment = RefString();
    m_context = RefString();
    // m_error and the include directories survive a reset; each parse clears the flag when it
    // starts.
    m_depth = 0;
}

bool NewParser::ParseFile(PFileNode* root, const RefString& path, std::FILE** keptStream, std::uint32_t attempts,
                          double retryDelaySeconds)
{
    if (root == nullptr) return false;
    m_fileName = path;
    m_pendingComment = RefString();
    m_context = RefString();
    m_error = false;
    if (!m_lexer.OpenFile(path, keptStream, attempts, retryDelaySeconds)) {
        Reset();
        return false;
    }
    RefString full;
    // RunInclude falls back to the plain path in the same way, so both sides of its cycle test are
    // built alike.
    if (!GetFullPath(path, full)) full = path;
    // The path stays on the stack just while its file is read. Push and pop must remain paired,
    // because nested parsers use the same stack.
    m_includeStack->push_back(full);
    const bool ok = ParseRoot(root);
    m_includeStack->pop_back();
    if (!ok) ReportAtPath(kLogLevelError, path, "Failed to parse file.");
    Reset();
    return ok;
}

bool NewParser::ParseString(PFileNode* root, const RefString& text, const RefString& fileName,
                            const RefString& context)
{
    if (root == nullptr) return false;
    m_fileName = fileName;
    m_context = context;
    m_pendingComment = RefString();
    m_error = false;
    m_lexer.OpenString(text);
    const bool ok = ParseRoot(root);
    if (!ok) {
        const RefString message =
            RefString::FromFormat("Failed to parse string with filename. String data:\n\n%s", text.CStr());
        ReportAtPath(kLogLevelError, fileName, message.CStr());
    }
    Reset();
    return ok;
}

bool NewParser::ParseRoot(PFileNode* root)
{
    root->SetFileName(m_fileName);
    root->SetText(m_fileName);
    // The root takes the comment block up to the first blank line. With "# a", a blank line, "# b"
    // and then key, the root gets a and the key gets b.
    ParseComments(false);
    root->AppendComment(m_pendingComment);
    m_pendingComment = RefString();
    ParseChildren(root);
    // Comments still pending here had no node after them, so the root takes them as well.
    root->AppendComment(m_pendingComment);
    m_pendingComment = RefString();
    // Tested first, since an error leaves the lexer in the middle of the text, where the brace
    // message below would mislead.
    if (m_error) return false;
    if (m_lexer.IsEnd() || IsInputEnd(m_lexer.Current())) return true;
    ReportPosition(true, "Unexpected close brace.");
    return false;
}

bool NewParser::ParseChildren(PFileNode* parent)
{
    ParseComments(true);
    for (;;) {
        PFileNode* node = PFileNode::Create();
        if (node == nullptr) {
            ReportPosition(true, "Out of memory.");
            break;
        }
        // False means the end of the list or an error, and m_error tells the two apart. Either way
        // the node has no place in the tree.
        if (!ParseNode(node)) {
            node->Release();
            break;
        }
        RefString text;
        node->GetText(text);
        // By now the directive has been read with its argument list. Quotes leave no mark on the
        // text, so a quoted "!include" acts as a directive too.
        if (!m_error && !text.IsEmpty() && text[0] == '!') {
            RunDirective(node, parent);
            if (m_error) break;
            continue;
        }
        parent->AddChild(node);
        if (m_error) break;
    }
    return !m_error;
}

bool NewParser::ParseNode(PFileNode* node)
{
    m_lexer.SkipSeparators(true);
    if (IsListEnd(m_lexer.Current())) return false;
    // Comments before a token belong to it.
    node->AppendComment(m_pendingComment);
    m_pendingComment = RefString();
    // A list without a name gives a token of no characters: (a b) becomes a node with empty text
    // and two children.
    ReadToken(node);
    if (m_lexer.IsEnd()) return true;
    ParseComments(true);
    m_lexer.SkipSeparators(true);
    const char c = m_lexer.Current();
    if (IsListEnd(c)) {
        node->AppendComment(m_pendingComment);
        m_pendingComment = RefString();
        return true;
    }
    if (c == '(' || c == '[' || c == '{') {
        node->AppendComment(m_pendingComment);
        m_pendingComment = RefString();
        // Counts the brackets open in the including files too. A file included three levels deep
        // starts at 3, so its own lists may go 997 levels deep.
        if (m_depthBase + m_depth >= kMaxNestingDepth) {
            ReportPosition(true, "Lists nested too deeply.");
            return false;
        }
        m_lexer.Advance();
        ++m_depth;
        const bool ok = ParseChildren(node);
        --m_depth;
        if (!ok) return false;
        m_lexer.SkipSeparators(true);
        // The list loop stops at any closer and at the end of input, so both (a] and an unclosed
        // (a are caught here.
        if (m_lexer.Current() != MatchingCloser(c)) {
            ReportPosition(true, "Mismatched parentheses.");
            return false;
        }
        m_lexer.Advance();
        ParseComments(true);
        if (IsListEnd(m_lexer.Current())) {
            node->AppendComment(m_pendingComment);
            m_pendingComment = RefString();
        }
        return true;
    }
    // Another token follows. Comments read on the way stay pending, and the next ParseNode call
    // attaches them to that token.
    return true;
}

bool NewParser::ReadToken(PFileNode* node)
{
    m_lexer.SkipSeparators(true);
    if (m_lexer.IsEnd()) return false;
    node->SetOwnFileName(m_fileName);
    // The position is taken before the first character is consumed, so a quoted token is marked at
    // its opening quote.
    node->SetLine(static_cast<std::uint16_t>(m_lexer.GetLine()));
    node->SetColumn(m_lexer.GetColumn());

    std::string token;
    if (m_lexer.Current() == '"') {
        m_lexer.Advance();
        for (;;) {
            const char c = m_lexer.Current();
            if (c == '"') {
                m_lexer.Advance();
                break;
            }
            if (c == '\\') {
                m_lexer.Advance();
                if (m_lexer.IsEnd()) {
                    ReportPosition(false, "unexpected EOF after '\\'.");
                    break;
                }
                // The character after a backslash is taken as it stands: \" gives a quote, and \n
                // gives the letter n, not a line break.
                token.push_back(m_lexer.Advance());
                continue;
            }
            // A quoted string cannot run past its line. The text read so far becomes the token,
            // the line break is left for the next read, and the parse goes on.
            if (c == '\n' || IsInputEnd(c)) {
                ReportPosition(false, "Unterminated string.");
                break;
            }
            token.push_back(m_lexer.Advance());
        }
    } else {
        while (!IsBareTerminator(m_lexer.Current())) {
            if (m_lexer.Current() == '\\') {
                m_lexer.Advance();
                if (IsInputEnd(m_lexer.Current())) {
                    ReportPosition(false, "Unexpected EOF after '\\'.");
                    break;
                }
            }
            token.push_back(m_lexer.Advance());
        }
    }
    node->SetText(RefString::FromChars(token.data(), static_cast<std::uint32_t>(token.size())));
    return true;
}

bool NewParser::ParseComments(bool blankLinesContinue)
{
    // Drops whatever is pending, so a caller must first have attached it to a node.
    m_pendingComment = RefString();
    m_lexer.SkipSeparators(true);
    if (m_lexer.Current() != '#') return false;
    std::string comment;
    while (m_lexer.Current() == '#') {
        m_lexer.Advance();
        if (m_lexer.IsEnd()) break;
        while (m_lexer.Current() != '\n' && !IsInputEnd(m_lexer.Current()))
            comment.push_back(m_lexer.Advance());
        if (m_lexer.Current() == '\n') m_lexer.Advance();
        // The last comment of the input gets no line break; the others are stored with theirs and
        // without the # sign.
        if (m_lexer.IsEnd()) break;
        comment.push_back('\n');
        m_lexer.SkipSeparators(blankLinesContinue);
    }
    m_pendingComment = RefString::FromChars(comment.data(), static_cast<std::uint32_t>(comment.size()));
    return true;
}

void NewParser::RunDirective(PFileNode* directive, PFileNode* parent)
{
    if (directive->IsNamed("!include")) {
        RunInclude(directive, parent);
        directive->Release();
        return;
    }
    const bool isError = directive->IsNamed("!error");
    if (isError || directive->IsNamed("!warning")) {
        RefString message;
        if (directive->GetChildCount() > 0) directive->GetChildText(0, message);
        ReportPosition(isError, message.CStr());
        directive->Release();
        return;
    }
    // A name starting with ! that is not handled above stays in the tree as an ordinary node. In
    // the other branches the directive is released.
    parent->AddChild(directive);
}

void NewParser::RunInclude(PFileNode* directive, PFileNode* parent)
{
    const std::uint32_t count = directive->GetChildCount();
    // The files are the directive's children, so !include (a.txt b.txt) adds the nodes of a.txt to
    // parent before b.txt is read.
    for (std::uint32_t i = 0; i < count && !m_error; ++i) {
        RefString name;
        directive->GetChildText(i, name);
        SetPathSeparators(name, false);
        const List<RefString> matches = FindIncludeFile(name);
        if (matches.IsEmpty()) {
            ReportPosition(false, RefString::FromFormat("Couldn't find !include file '%s'.", name.CStr()).CStr());
            // A file that is not found is skipped and leaves m_error clear.
            continue;
        }
        if (matches.Count() > 1)
            ReportPosition(false, RefString::FromFormat("Multiple files named '%s' found.", name.CStr()).CStr());
        const RefString path = matches.Head()->value;

        // The stack includes the outermost file, so the limit is on files open at once.
        if (m_includeStack->size() >= kMaxIncludeDepth) {
            ReportPosition(true, RefString::FromFormat("Too many nested includes: %s", path.CStr()).CStr());
            return;
        }
        // A file already being read would include itself again, without end.
        RefString full;
        if (!GetFullPath(path, full)) full = path;
        bool cycle = false;
        // Files that have been read to the end are off the stack, so including the same file twice
        // in a row is allowed.
        for (const RefString& open : *m_includeStack)
            cycle = cycle || open == full;
        if (cycle) {
            ReportPosition(false, RefString::FromFormat("Failed to parse include: %s", path.CStr()).CStr());
            continue;
        }

        // Recorded before parsing, so a file that then fails is listed too.
        if (m_owner != nullptr && m_owner->GetIncludedFiles() != nullptr)
            m_owner->GetIncludedFiles()->PushBack(path);

        PFileNode* includeRoot = PFileNode::Create();
        bool ok = false;
        if (includeRoot != nullptr) {
            // The nested parser has an m_error of its own: a failure in the included file discards
            // that file's nodes, and this parse carries on.
            NewParser nested(m_owner, m_includeStack, m_depthBase + m_depth);
            ok = nested.ParseFile(includeRoot, path, nullptr, 1, 0.0);
        }
        if (ok) {
            bool first = true;
            while (includeRoot->GetChildCount() > 0) {
                // Detaching from the front keeps the file's order and takes each child out before
                // includeRoot is released.
                PFileNode* child = includeRoot->DetachChildAt(0);
                if (first) {
                    // Saved before the clearing so that it can go back last: the comments then
                    // read directive, head of the included file, child.
                    const RefString own = child->GetComment();
                    child->ClearComments(false);
                    child->AppendComment(directive->GetComment());
                    child->AppendComment(includeRoot->GetComment());
                    child->AppendComment(own);
                    first = false;
                }
                parent->AddChild(child);
            }
        } else {
            ReportPosition(false, RefString::FromFormat("Failed to parse include: %s", path.CStr()).CStr());
        }
        if (includeRoot != nullptr) includeRoot->Release();
    }
}

List<RefString> NewParser::FindIncludeFile(const RefString& name) const
{
    List<RefString> files;
    for (const RefString& directory : m_includeDirectories) {
        RefString pattern = directory;
        EnsureTrailingSeparator(pattern, false);
        pattern.AppendString(name);
        // Matches from all directories add up in one list, so a name present in two of them
        // reaches RunInclude as two matches.
        FindFiles(pattern, files, nullptr, false);
    }
    if (files.IsEmpty()) {
        RefString pattern = GetPathDirectory(m_fileName);
        SetPathSeparators(pattern, false);
        pattern.AppendString(name);
        FindFiles(pattern, files, nullptr, false);
    }
    return files;
}

void NewParser::ReportPosition(bool isError, const char* message)
{
    SourceLocation location;
    location.fileName = m_fileName;
    if (m_lexer.IsFile()) {
        RefString full;
        if (GetFullPath(m_fileName, full)) location.fileName = full;
    }
    SetPathSeparators(location.fileName, false);
    // This is where the lexer stands now. For a directive that is past its argument list and any
    // comments behind it.
    location.line = m_lexer.GetLine();
    location.column = m_lexer.GetColumn();
    RefString text(message);
    if (!m_context.IsEmpty()) text = RefString::FromFormat("%s (%s)", message, m_context.CStr());
    ReportDiagnostic(kLogLevelError, kLogChannelDataMessages,
                     FormatDiagnostic(kLogLevelError, location, text.CStr()).CStr());
    // Without isError the message is logged and the parse goes on.
    if (isError) m_error = true;
}

void NewParser::ReportAtPath(std::int32_t severity, const RefString& path, const char* message)
{
    // Meant for the input as a whole: no line or column is set, and m_error is left alone.
    SourceLocation location;
    location.fileName = path;
    ReportDiagnostic(severity, kLogChannelDataMessages, FormatDiagnostic(severity, location, message).CStr());
}
