/*
 * Builds the mail link by escaping each text on its own, joining the pieces and turning "+" into
 * "%20" last. That order matters: a real plus is already "%2B" by then, so any "+" left stands for
 * a space.
 */
#include "app/FeedbackMail.h"

#include <cctype>

namespace vr {

namespace {

std::string SpacesAsPercent(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '+') {
            out += "%20";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string EscapeQueryValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // A negative char is not valid for isalnum and would spoil the table index. Example: byte
        // 0xC3 gives 12 and 3, so "%C3".
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0x0F];
        }
    }
    return out;
}

std::string FeedbackMailLink(const std::string& supportMail, const std::string& appVersion,
                             const std::string& dataVersion, const std::string& dataKey) {
    const std::string subject = SpacesAsPercent(EscapeQueryValue("Feedback - Vaultreach"));
    const std::string thanks = EscapeQueryValue("Thanks for your feedback!");
    const std::string version = EscapeQueryValue("App Version: " + appVersion);
    const std::string data = EscapeQueryValue("DataVersion: " + dataVersion);
    const std::string key = EscapeQueryValue("DataKey: " + dataKey);
    // The line breaks are written already escaped; sent through EscapeQueryValue their "%" would
    // become "%25".
    const std::string body = SpacesAsPercent("%0D%0A%0D%0A" + thanks + "%0D%0A%0D%0A" + version + "%0D%0A" +
                                             data + "%0D%0A" + key + "%0D%0A%0D%0A");
    return "mailto:" + supportMail + "?subject=" + subject + "&body=" + body;
}

}  // namespace vr
