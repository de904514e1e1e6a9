// A player report the game scripts raise (notice 0x100003D2 on the local player): a support
// ticket whose description starts with the category's name and carries every line of the current
// chat window that names the reported player, the line of the highest index first, with the
// reporting character's race, class, level and location. The name must stand as a whole word in
// a line (name characters bounded by non-name characters or the line's ends), so reporting "Al"
// does not take the lines of "Alaric". Nothing is shown to the player; without the ticket service
// or a local player the report is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SupportTicketService;
struct NewTicketRequest;

// Letters, digits, the apostrophe and the hyphen, and letters beyond ASCII.
bool IsPlayerNameChar(char16_t c);
// Whether name occurs in text as a whole word, case-sensitively. An empty name never does.
bool ContainsNameAsWord(std::u16string_view text, std::u16string_view name);

// "<category> Report: " (or "Undefined Report: " without a category name) followed by the lines
// that name the player, given in list order and taken from the last to the first.
std::u16string BuildReportDescription(const std::u16string* categoryName, const std::vector<std::u16string>& lines,
                                      std::u16string_view name);

struct ReportingCharacter {
    std::string race;
    std::string characterClass;
    std::int32_t level = 0;
    std::string location;
};

class PlayerReportPorts {
public:
    virtual ~PlayerReportPorts() = default;
    // Null without the support-ticket service.
    virtual SupportTicketService* GetTicketService() = 0;
    virtual bool LookupCategoryName(std::int32_t kind, std::u16string& out) = 0;
    // False without a local player.
    virtual bool GetReportingCharacter(ReportingCharacter& out) = 0;
    // Files the ticket (the service's NewTicket); separate so tests record it.
    virtual void FileTicket(SupportTicketService& service, const NewTicketRequest& request) = 0;
};

// The program's ports: the registered ticket service, enumeration 0x100000E2 and the local player.
class GamePlayerReportPorts final : public PlayerReportPorts {
public:
    SupportTicketService* GetTicketService() override;
    bool LookupCategoryName(std::int32_t kind, std::u16string& out) override;
    bool GetReportingCharacter(ReportingCharacter& out) override;
    void FileTicket(SupportTicketService& service, const NewTicketRequest& request) override;
};

// False when the report was dropped. `lines` are the current window's text lines in list order
// (null without a current window).
bool SubmitPlayerReport(PlayerReportPorts& ports, std::int32_t kind, std::u16string_view name,
                        const std::vector<std::u16string>* lines);
