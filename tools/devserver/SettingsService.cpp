/*
 * Answers token refreshes, gift codes and password changes from one settings document and a set of
 * account callbacks. load replaces the document and forgets redeemed codes and new passwords;
 * install stores the callbacks before it registers the handlers that call them. The document and
 * the two maps are shared under mutex_, which giftCode and passwordChange hold while they call
 * back into the accounts, so those callbacks must not re-enter a method that locks it.
 */
#include "tools/devserver/SettingsService.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/JsonFields.h"

namespace devserver {

namespace {

using fields::data;
using fields::listOf;
using fields::objectOf;
using fields::textOf;
using nlohmann::json;

constexpr int kTokenReply = 20008;
constexpr int kPasswordReply = 20009;
constexpr int kGiftCodeReply = 1060;

enum PasswordCode : uint8_t { kFailed = 0, kChanged = 1, kNoAccount = 2, kUnbound = 3 };

Reply logInAgain() {
    return fields::refused("Please log in again", 10);
}

// Makes a login-only request look like an unknown id when it arrives at another endpoint.
Reply notHere(int id) {
    return fields::refused("Unknown request " + std::to_string(id), 0);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool SettingsService::load(const std::string& folder, std::string* error) {
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + "settings.json";
    std::ifstream in(path);
    json doc = in ? json::parse(in, nullptr, false) : json();
    // A missing file gives null and bad JSON a discarded value, since parsing does not throw here;
    // neither is an object, so both end in this refusal.
    if (!doc.is_object() || !doc.contains("giftCodes") || !doc["giftCodes"].is_array()) {
        if (error) *error = "cannot read the gift codes of " + path;
        return false;
    }
    // The lock is taken after the checks, so a failed load leaves the settings and the redeemed
    // codes in use untouched.
    std::lock_guard<std::mutex> lock(mutex_);
    settings_ = std::move(doc);
    usedCodes_.clear();
    passwords_.clear();
    return true;
}

void SettingsService::install(DevServer& server, Accounts accounts) {
    accounts_ = std::move(accounts);
    server.setHandler(kTokenReply, [this](const Request& r) { return tokenRefresh(r); });
    server.setHandler(kGiftCodeReply, [this](const Request& r) { return giftCode(r); });
    server.setHandler(kPasswordReply, [this](const Request& r) { return passwordChange(r); });
}

std::string SettingsService::unescape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // An escape needs two hex digits after the "%": "%2B" gives 2 * 16 + 11 = 43, which is
        // "+". An incomplete or bad one, such as "%4" or "%zz", is copied as it stands. Output is
        // not scanned again, so "%2541" becomes "%41", and a plain "+" stays a plus.
        const int hi = value[i] == '%' && i + 2 < value.size() ? hexDigit(value[i + 1]) : -1;
        const int lo = hi >= 0 ? hexDigit(value[i + 2]) : -1;
        if (lo >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

bool SettingsService::wellFormedPassword(const std::string& value) {
    const std::string text = unescape(value);
    if (text.empty() || text.size() % 4 != 0) return false;
    size_t pads = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                            c == '/';
        if (c == '~') {
            ++pads;
        } else if (!letter || pads > 0) {
            return false;  // the pad comes last
        }
    }
    if (pads > 2) return false;
    // Four characters carry three bytes and each pad takes one away: 12 characters with one pad
    // give 9 - 1 = 8, and 24 with two give 18 - 2 = 16.
    const size_t bytes = text.size() / 4 * 3 - pads;
    return bytes == 8 || bytes == 16;
}

Reply SettingsService::tokenRefresh(const Request& request) {
    if (request.endpoint != Endpoint::Login) return notHere(kTokenReply);
    const std::string account = accounts_.ofSession ? accounts_.ofSession(request.value("Sid")) : std::string();
    const std::string old = unescape(request.value("RefreshToken"));
    // A missing ofSession callback leaves the account empty and ends here too, so renew is called
    // just with a known account and a non-empty token.
    if (account.empty() || old.empty()) return logInAgain();
    const std::string renewed = accounts_.renew ? accounts_.renew(account, old) : fields::randomToken();
    if (renewed.empty()) return fields::refused("The passport token has expired. Please log in again.", 0);
    wire::WireWriter w;
    w.wstr(account).wstr(renewed).wstr("ticket-" + fields::randomToken());
    return data(kTokenReply, w.bytes());
}

Reply SettingsService::giftCode(const Request& request) {
    const std::string account = accounts_.ofSession ? accounts_.ofSession(request.value("Sid")) : std::string();
    if (account.empty()) return logInAgain();
    const std::string code = unescape(request.value("ActivityCodeId"));
    // Held from the lookup to the insert below, so two requests at once cannot both redeem a code.
    // It also keeps found and items valid, as they point into settings_.
    std::lock_guard<std::mutex> lock(mutex_);
    const json* found = nullptr;
    for (const json& entry : listOf(settings_, "giftCodes"))
        if (!code.empty() && textOf(entry, "code") == code) found = &entry;
    wire::WireWriter w;
    if (!found) {
        w.u8(1).wstr(textOf(settings_, "giftCodeUnknown")).i16(0);
        return data(kGiftCodeReply, w.bytes());
    }
    if (usedCodes_[account].count(code)) {
        w.u8(1).wstr(textOf(settings_, "giftCodeUsed")).i16(0);
        return data(kGiftCodeReply, w.bytes());
    }
    const json& items = listOf(*found, "items");
    // The code is marked as used after this succeeds, so a player whose storage is full can try it
    // again later.
    if (accounts_.give && !accounts_.give(account, items)) {
        w.u8(1).wstr(textOf(settings_, "giftCodeFull")).i16(0);
        return data(kGiftCodeReply, w.bytes());
    }
    usedCodes_[account].insert(code);
    w.u8(0).wstr("").i16(static_cast<int16_t>(items.size()));
    for (const json& item : items) w.i32(fields::intOf(item, "id")).i32(fields::intOf(item, "count")).recordEnd();
    return data(kGiftCodeReply, w.bytes());
}

Reply SettingsService::passwordChange(const Request& request) {
    if (request.endpoint != Endpoint::Login) return notHere(kPasswordReply);
    const std::string account = unescape(request.value("PassportId"));
    const std::string password = request.value("NewPwd");
    uint8_t code = kChanged;
    std::lock_guard<std::mutex> lock(mutex_);
    const json& rules = objectOf(settings_, "passwordChange");
    const json& unbound = listOf(rules, "unbound");
    const json& odd = objectOf(rules, "odd");
    // The order decides which code is answered: an unknown account comes before an unbound one,
    // and both before a malformed password. An account listed under "odd" gets its listed code,
    // and its password is not stored.
    if (!accounts_.known || !accounts_.known(account)) {
        code = kNoAccount;
    } else if (std::find(unbound.begin(), unbound.end(), json(account)) != unbound.end()) {
        code = kUnbound;
    } else if (!wellFormedPassword(password)) {
        code = kFailed;
    } else if (odd.contains(account) && odd.at(account).is_number_integer()) {
        code = static_cast<uint8_t>(odd.at(account).get<int>());
    } else {
        passwords_[account] = password;
    }
    wire::WireWriter w;
    w.u8(code);
    return data(kPasswordReply, w.bytes());
}

}  // namespace devserver
