/*
 * Checks and assembles the links handed to xdg-open. CheckedWebLink returns an accepted link
 * unchanged, while MailtoLink builds a new one from a checked address and percent-encoded parts;
 * on refusal both return nullopt and put the reason in why. OpenArguments checks nothing itself,
 * so it must be given the result of one of these two.
 */
#include "platform/OutwardLinks.h"

#include <fmt/format.h>

namespace nibbora::OutwardLinks {

namespace {
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}
} // namespace

std::string PercentEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // The cast keeps bytes above 0x7F positive where char is signed; the UTF-8 bytes of an
        // accented e become %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
        } else {
            out += fmt::format("%{:02X}", c);
        }
    }
    return out;
}

std::optional<std::string> CheckedWebLink(std::string_view url, std::string& why) {
    constexpr std::string_view scheme = "https://";
    if (url.substr(0, scheme.size()) != scheme) {
        why = "only https: links are opened";
        return std::nullopt;
    }
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c >= 0x7f) {
            why = "the link holds a space, a control character or a non-ASCII byte";
            return std::nullopt;
        }
    }
    const std::string_view rest = url.substr(scheme.size());
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        why = "the link names no host";
        return std::nullopt;
    }
    return std::string(url);
}

bool IsSafeMailAddress(std::string_view address) {
    const size_t at = address.find('@');
    // Refuses a missing '@', an empty name, an empty domain and a second '@', so MailtoLink can
    // split at the first one.
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    constexpr std::string_view refused = "?&%#/:<>\"\\,;";
    for (const char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c >= 0x7f || refused.find(ch) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> MailtoLink(std::string_view address, std::string_view subject, std::string_view body,
                                      std::string& why) {
    if (!IsSafeMailAddress(address)) {
        why = "the support mail address is not a plain address";
        return std::nullopt;
    }
    const size_t at = address.find('@');
    // The '@' is added between the encoded halves because PercentEncode would turn it into %40. An
    // '&' in the subject or body becomes %26 and cannot start another field.
    return "mailto:" + PercentEncode(address.substr(0, at)) + "@" + PercentEncode(address.substr(at + 1)) +
           "?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(body);
}

std::vector<std::string> OpenArguments(const std::string& checkedLink) {
    return {"xdg-open", checkedLink};
}

} // namespace nibbora::OutwardLinks
