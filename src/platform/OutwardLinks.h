#pragma once
// The links the game hands to the desktop: store pages and the support mail. Their addresses
// come from a settings file a player may edit, so each is checked and rebuilt here before it
// reaches xdg-open, and it always travels as one argument of its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nibbora::OutwardLinks {

/// Every byte outside RFC 3986's unreserved set (A-Z a-z 0-9 - . _ ~) as %XX (upper-case hex).
std::string PercentEncode(std::string_view text);

/// A web link fit to open: "https://" and a host, no byte below 0x21 (spaces, CR, LF, tabs),
/// no DEL and nothing outside ASCII. None, with the reason in `why`, for anything else
/// (file:, javascript:, http:, a bare word).
std::optional<std::string> CheckedWebLink(std::string_view url, std::string& why);

/// A mail address fit for a link: one '@' between a non-empty name and domain, printable ASCII,
/// none of ? & % # / : < > " \ or whitespace (they would add headers or recipients).
bool IsSafeMailAddress(std::string_view address);

/// "mailto:" + the address (name and domain each percent-encoded around the '@') +
/// "?subject=" and "&body=" each percent-encoded. None, with the reason, for an unsafe address.
std::optional<std::string> MailtoLink(std::string_view address, std::string_view subject, std::string_view body,
                                      std::string& why);

/// The argument vector that opens a checked link: {"xdg-open", link}. The link never starts
/// with '-' (it starts with https: or mailto:), so xdg-open cannot read it as an option.
std::vector<std::string> OpenArguments(const std::string& checkedLink);

} // namespace nibbora::OutwardLinks
