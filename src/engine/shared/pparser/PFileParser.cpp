/*
 * Reads text data into a PFileNode tree through NewParser and prints such a tree back as text.
 * Both writers reset the layout fields, print the root's comment and then its children; the root's
 * own text is not written. WriteChildren and WriteNode then call each other down the tree, with
 * MeasureWidth deciding whether a list stays on one line, and Put sends each character to the
 * target's stream or string. The layout fields belong to the write in progress, so a parser can
 * run only one write at a time.
 */
#include "engine/shared/pparser/PFileParser.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "core/pfile/PFileNode.h"
#include "engine/shared/pparser/NewParser.h"

namespace pfileparser_detail {

// An interrupted nanosleep leaves the time still due in request, so the loop resumes instead of
// starting over. 1.5 gives 1 s and 500000000 ns; less than a millisecond returns at once.
void SleepRetryDelay(double seconds)
{
    const long long ms = static_cast<long long>(seconds * 1000.0);
    if (ms <= 0) return;
    timespec request{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
    while (nanosleep(&request, &request) != 0 && errno == EINTR) {
    }
}

bool NeedsQuotes(const RefString& text)
{
    // An empty text would otherwise leave no token at all.
    if (text.IsEmpty()) return true;
    for (const char* p = text.CStr(); *p != 0; ++p) {
        switch (*p) {
        case '\t': case ' ': case '#': case '(': case ')': case ',': case '[': case ']': case '{': case '}':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Opens for writing with an exclusive advisory lock, truncating only once the lock is held.
std::FILE* OpenLockedForWrite(const RefString& path)
{
    // O_TRUNC is left out because it would wipe a file that another lock holder is still writing.
    // O_CLOEXEC keeps a started program from inheriting the descriptor and with it the lock.
    const int fd = ::open(path.CStr(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    // LOCK_NB fails at once on a held lock and leaves the waiting to WriteFile's retry loop.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "w");
    if (stream == nullptr) ::close(fd);
    return stream;
}

} // namespace pfileparser_detail

using namespace pfileparser_detail;

// NewParser receives this before the later members are initialised, so its constructor must not
// read them. The list stays the caller's to delete.
PFileParser::PFileParser(List<RefString>* includedFiles)
    : m_reader(new NewParser(this)), m_includedFiles(includedFiles)
{
}

PFileParser::~PFileParser()
{
    if (m_keptStream != nullptr) std::fclose(m_keptStream);
    delete m_reader;
}

bool PFileParser::ReadFile(PFileNode* root, const RefString& path, bool keepOpen)
{
    if (root == nullptr) return false;
    if (!path.IsEmpty()) {
        if (std::FILE* file = std::fopen(path.CStr(), "rb")) {
            unsigned char word[4];
            const bool whole = std::fread(word, 1, 4, file) == 4;
            std::fclose(file);
            const std::uint32_t magic = static_cast<std::uint32_t>(word[0]) | (static_cast<std::uint32_t>(word[1]) << 8) |
                                        (static_cast<std::uint32_t>(word[2]) << 16) |
                                        (static_cast<std::uint32_t>(word[3]) << 24);
            if (whole && magic == kBinaryNodeFileMagic) {
                root->ReportError(RefString("Binary nodes not supported at run-time!"));
                return false;
            }
        }
    }
    std::FILE** slot = nullptr;
    if (keepOpen) {
        // A second kept read replaces the first stream; the old one is closed, not leaked.
        if (m_keptStream != nullptr) {
            std::fclose(m_keptStream);
            m_keptStream = nullptr;
        }
        // ParseFile gets a place for the stream only when keepOpen is set; the destructor closes
        // what is left there.
        slot = &m_keptStream;
    }
    return m_reader->ParseFile(root, path, slot, m_openAttempts, m_retryDelay);
}

bool PFileParser::ParseWideString(PFileNode* root, const RefWString& text)
{
    return m_reader->ParseString(root, RefString::FromWide(text, 0), RefString("-string-"), RefString());
}

bool PFileParser::WriteFile(PFileNode* root, const RefString& path)
{
    // Tested before opening, so a null root cannot empty an existing file.
    if (root == nullptr) return false;
    const RefString directory = GetPathDirectory(path);
    if (!directory.IsEmpty() && !MakeDirectories(directory)) return false;
    for (std::uint32_t attempt = 0; attempt < m_openAttempts; ++attempt) {
        if (std::FILE* stream = OpenLockedForWrite(path)) {
            PFileWriteTarget target;
            target.toStream = true;
            target.stream = stream;
            m_depth = 0;
            m_pretty = true;
            m_blankLinePending = false;
            m_firstItem = true;
            WriteComment(target, root->GetComment());
            const bool ok = WriteChildren(target, root);
            // fclose writes out what stdio still buffers, so a full disk may show only here.
            const bool closed = std::fclose(stream) == 0;
            return ok && closed;
        }
        if (!CheckFileAccess(path, 0)) return false;
        if (attempt + 1 < m_openAttempts) SleepRetryDelay(m_retryDelay);
    }
    return false;
}

bool PFileParser::WriteString(PFileNode* root, RefString& out)
{
    out = RefString();
    PFileWriteTarget target;
    target.text = &out;
    m_depth = 0;
    m_pretty = true;
    m_blankLinePending = false;
    m_firstItem = true;
    // Unlike in WriteFile, a null root counts as success and gives an empty string.
    if (root == nullptr) return true;
    WriteComment(target, root->GetComment());
    return WriteChildren(target, root);
}

bool PFileParser::WriteWideString(PFileNode* root, RefWString& out)
{
    RefString text;
    if (!WriteString(root, text)) return false;
    out = RefWString::FromNarrow(text, 0);
    return true;
}

bool PFileParser::WriteChildren(PFileWriteTarget& target, PFileNode* node)
{
    if (node == nullptr) return true;
    m_firstItem = true;
    const std::uint32_t count = node->GetChildCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each top-level node asks for a blank line before it, the first included: a root whose
        // only child a holds b and c gives "\na [ b c ]\n" as a string.
        if (m_depth == 0) m_blankLinePending = true;
        WriteNode(target, node->GetChild(i));
        m_firstItem = false;
    }
    return true;
}

void PFileParser::WriteNode(PFileWriteTarget& target, PFileNode* node)
{
    if (node == nullptr) return;
    // Once a list fits on one line m_pretty is false below it, so its descendants are not measured
    // again. A broken list puts its brackets and each child on lines of their own.
    const bool broken = m_pretty && MeasureWidth(node, m_lineWidth, 3) > m_lineWidth;
    if (m_blankLinePending || (broken && !m_firstItem)) {
        m_blankLinePending = false;
        // A node with a comment gets its blank line from WriteComment, so writing one here too
        // would double it.
        if (node->GetComment().IsEmpty()) WriteNewline(target);
    }
    WriteComment(target, node->GetComment());
    WriteIndent(target);
    RefString text;
    node->GetText(text);
    WriteToken(target, text);
    if (node->GetChildCount() > 0) {
        const bool pretty = m_pretty;
        m_pretty = broken;
        WriteSeparator(target);
        WriteIndent(target);
        Put(target, '[');
        WriteSeparator(target);
        ++m_depth;
        WriteChildren(target, node);
        --m_depth;
        WriteIndent(target);
        Put(target, ']');
        m_blankLinePending = broken;
        m_pretty = pretty;
    }
    WriteSeparator(target);
}

// A result above limit means too wide. Children get only what is left of limit, so a child that
// answers its own limit + 1 lifts the sum to exactly limit + 1. For a holding b and c the sum is 1
// + 6 + 1 + 1 = 9; quotes and escapes are not counted.
std::uint32_t PFileParser::MeasureWidth(PFileNode* node, std::uint32_t limit, std::uint32_t levels) const
{
    if (levels == 0 || node == nullptr) return limit + 1;
    RefString text;
    node->GetText(text);
    std::uint32_t width = text.Length();
    const std::uint32_t count = node->GetChildCount();
    if (count > 0) {
        width += 6;
        for (std::uint32_t i = 0; i < count && width <= limit; ++i) {
            PFileNode* child = node->GetChild(i);
            // A comment ends in a line break, so a commented child forces its list to break.
            if (!child->GetComment().IsEmpty()) {
                width = limit + 1;
                break;
            }
            width += MeasureWidth(child, limit - width, levels - 1);
        }
    }
    return width;
}

// Starts every line of the comment with '#': "a\nb" gives "#a" and "#b", and a trailing line break
// does not open another line.
void PFileParser::WriteComment(PFileWriteTarget& target, const RefString& comment)
{
    if (comment.IsEmpty()) return;
    if (!m_firstItem) WriteNewline(target);
    WriteIndent(target);
    Put(target, '#');
    const char* p = comment.CStr();
    char last = 0;
    for (; *p != 0; ++p) {
        if (*p == '\n') WriteNewline(target);
        else Put(target, *p);
        last = *p;
        if (*p == '\n' && p[1] != 0) {
            WriteIndent(target);
            Put(target, '#');
        }
    }
    if (last != '\n') WriteNewline(target);
}

void PFileParser::WriteToken(PFileWriteTarget& target, const RefString& text)
{
    const bool quoted = NeedsQuotes(text);
    if (quoted) Put(target, '"');
    for (const char* p = text.CStr(); *p != 0; ++p) {
        // These are escaped in unquoted tokens too, as NeedsQuotes does not look for them: a"b
        // becomes a\"b.
        if (*p == '\n' || *p == '\r' || *p == '"' || *p == '\\') Put(target, '\\');
        if (*p == '\n') WriteNewline(target);
        else Put(target, *p);
    }
    if (quoted) Put(target, '"');
}

void PFileParser::WriteIndent(PFileWriteTarget& target)
{
    if (!m_pretty) return;
    for (std::int32_t i = 0; i < m_depth; ++i)
        Put(target, "  ");
}

void PFileParser::WriteSeparator(PFileWriteTarget& target)
{
    if (m_pretty) WriteNewline(target);
    else Put(target, ' ');
}

void PFileParser::WriteNewline(PFileWriteTarget& target)
{
    // Files keep the CR LF line ends of the text-mode files they replace.
    if (target.toStream) Put(target, '\r');
    Put(target, '\n');
}

void PFileParser::Put(PFileWriteTarget& target, char c)
{
    if (target.toStream) {
        std::putc(c, target.stream);
    } else if (target.text != nullptr) {
        target.text->Append(&c, 1);
    }
}

void PFileParser::Put(PFileWriteTarget& target, const char* text)
{
    for (; *text != 0; ++text)
        Put(target, *text);
}
