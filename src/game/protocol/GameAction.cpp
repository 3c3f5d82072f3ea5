/*
 * Builds the request texts of the client, mostly an ActionID followed by key=value pairs, and
 * passes them to NetService. An action method formats its arguments, escapes or enciphers the
 * texts among them, and hands the result on to the game, login, payment or an explicitly named
 * address. startTransfer then adds the client version and mobile type and sends with or without
 * the session. The retail values and addresses are static and come from one property list:
 * Instance() loads it, and selectLine must follow before a request that uses _mainUrl. Account
 * values are taken from LoginData at the moment a request is built.
 */
#include "game/protocol/GameAction.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/support/PropertyList.h"
#include "framework/HostCalls.h"
#include "game/data/LoginData.h"
#include "game/data/RoleData.h"
#include "net/DesCipher.h"
#include "net/NetService.h"
#include "net/UrlCoding.h"

// readRetailID fills this and _bundleVersion, from the property list or with fixed fallbacks. Both
// are empty until Instance() has run for the first time.
std::string GameAction::_retailID;
std::string GameAction::_bundleVersion;
// selectLine fills the four addresses from here to _newStrategUrl. They are empty until it has
// found the property list and a NetState entry in it; Action21001 and Action21005 send to _mainUrl
// as it stands.
std::string GameAction::_mainUrl;
std::string GameAction::_payUrl;
std::string GameAction::_gameHelpUrl;
std::string GameAction::_newStrategUrl;
// Shared by readRetailID, which loads it, and selectLine, which only reads it. While it is null,
// selectLine does nothing and a further readRetailID call tries the file again.
engine::Dictionary* GameAction::m_dic = nullptr;

namespace {

// The waiting overlay, once the dispatcher plugs it in (nothing shows before).
std::function<void()>& overlayHook() {
    // A static inside the function is built on the first call, so a hook can be stored even while
    // other files are still initialising their own statics.
    static std::function<void()> hook;
    return hook;
}
// Holds the function that sends the last request again. It is empty until setRevisitHook stores
// one, and revisitAction tests for that.
std::function<void()>& revisitHook() {
    static std::function<void()> hook;
    return hook;
}

// printf formatting into a string as long as it needs to be.
std::string F(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats twice: the first vsnprintf has no buffer and only returns the length, the second writes.
// For "ActionID=1015" n is 13, the string grows to 14 for the closing zero and is then cut back to
// 13. The format attribute lets the compiler check arguments against the format, so strings must
// be passed as c_str().
std::string F(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so the second pass needs a list of its own, copied before
    // that call. Each of the two lists needs its own va_end.
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    // A length of zero or a negative result, which reports a formatting error, leaves the returned
    // string empty.
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        // Removes the closing zero that vsnprintf wrote, which would otherwise count as a
        // character and end up in the middle of any text appended later.
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

// A free-text value, escaped.
std::string T(const char* text) { return GameAction::queryValue(text); }
// Goes through a C string, so a text with a zero byte inside is escaped only up to that byte.
std::string T(const std::string& text) { return GameAction::queryValue(text.c_str()); }
// A value the servers expect percent-encoded.
std::string U(const char* text) { return urlEncode(text ? text : ""); }
// A password, enciphered (its output is already query-safe).
std::string D(const std::string& text) { return DES_String(text.c_str()); }

// Fetches LoginData anew for each use, so a request carries the values of the moment it is built.
// The pointer is dereferenced without a test; LoginData::instance() must not return null.
LoginData& L() { return *LoginData::instance(); }
// The result is already escaped. Callers put it into the text as it is; passing it through T again
// would escape it twice.
std::string passport() { return T(L().passportId); }

// Short names for the constants that recur in the argument lists below. startTransfer adds V and M
// to its requests as well, under keys of its own.
constexpr int V = GameAction::kClientVersion;
constexpr int M = GameAction::kMobileType;
constexpr int G = GameAction::kGameType;

}  // namespace

// The lambda runs once, on the first call, and reads the retail values before anyone gets the
// pointer. readRetailID must therefore never call Instance() itself, as the static would still be
// under construction.
GameAction* GameAction::Instance() {
    static GameAction* instance = [] {
        auto* a = new GameAction();  // never destroyed
        a->readRetailID();
        return a;
    }();
    return instance;
}

GameAction::GameAction() = default;

// Replaces the stored hook. An empty function turns the overlay off again, because startTransfer
// tests the hook before it calls it.
void GameAction::setOverlayHook(std::function<void()> show) { overlayHook() = std::move(show); }
void GameAction::setRevisitHook(std::function<void()> resend) { revisitHook() = std::move(resend); }

// Does nothing while no hook is set. The call runs on a copy, so the function being executed stays
// alive if setRevisitHook overwrites the stored one in the meantime.
void GameAction::revisitAction() {
    // The hook may replace itself.
    if (std::function<void()> resend = revisitHook()) resend();
}

// Comes back escaped, so callers insert it without T.
std::string GameAction::deviceId() const { return T(GetDeviceUID()); }

// The leading :: picks the free function of the same name. Without it the method would call itself
// without end.
std::string GameAction::queryValue(const char* text) { return ::queryValue(text); }

void GameAction::readRetailID() {
    // The file is read once; a later call only copies the two values out of the dictionary again.
    if (!m_dic) {
        m_dic = engine::PropertyList::dictionaryFromFile(kRetailConfig);
        if (m_dic) {
            // Takes a reference for the static pointer, so the dictionary outlives this call.
            // Nothing here gives that reference back.
            m_dic->retain();
        } else {
            engine::logWarn("request builder: cannot read %s", kRetailConfig);
        }
    }
    // Without a dictionary the requests still carry a RetailID, namely "0000", and the version
    // reads "1.0".
    _retailID = m_dic ? m_dic->stringForKey("VelorID") : "0000";
    _bundleVersion = m_dic ? m_dic->stringForKey("BundleVersion") : "1.0";
}

// Chooses the addresses for a line, 0 or any other value. Without a dictionary or a NetState entry
// it returns early, and both the stored addresses and the one in NetService stay as they were.
void GameAction::selectLine(char line) {
    if (!m_dic || !m_dic->valueForKey("NetState")) return;
    // The comparison ignores case, so "yes" and "YES" both mean Lan; any other text means Wan.
    bool lan = strcasecmp(m_dic->stringForKey("NetState").c_str(), "yes") == 0;
    const char* net = lan ? "Lan" : "Wan";
    _mainUrl = m_dic->stringForKey(std::string(net) + (line == 0 ? "Url" : "WtUrl"));
    // The payment address depends on NetState alone, as in "WanPayUrl", and is the same for every
    // line.
    _payUrl = m_dic->stringForKey(std::string(net) + "PayUrl");
    // NetService takes the main address at once, so requests that set no address of their own go
    // there until something changes it, as sendTo does.
    NetService::Instance()->setServerURL(_mainUrl);
    _gameHelpUrl = m_dic->stringForKey("GameHelpUrl");
    _newStrategUrl = m_dic->stringForKey("NewStrategyUrl");
}

// Finishes a request text and sends it. If isAction_ is already set, the overlay is shown; if not,
// this request goes out without it and sets the flag for the ones after it. A null text counts as
// empty, which leaves just the two pairs added here.
void GameAction::startTransfer(const char* text, bool withSession) {
    if (isAction_) {
        // The hook is tested first because calling an empty std::function throws.
        if (overlayHook()) overlayHook()();
    } else {
        isAction_ = true;
    }
    // The added part starts with &, so an action text needs no separator at its end.
    // "ActionID=1015" becomes "ActionID=1015&ClientInnerVersion=" and so on.
    std::string full = F("%s&ClientInnerVersion=%d&ClientMobileType=%d", text ? text : "", V, M);
    if (withSession) {
        NetService::Instance()->sendSidAction(full);
    } else {
        NetService::Instance()->sendAction(full);
    }
}

// Sends one request to another address and then points NetService at the game server. The order
// counts on NetService taking the address while startTransfer runs; if the send were put off until
// later, the request would go to gameUrl.
void GameAction::sendTo(const std::string& url, const std::string& text, bool withSession) {
    NetService::Instance()->setServerURL(url);
    startTransfer(text.c_str(), withSession);
    // This sets gameUrl from LoginData and does not restore the address that was in use before.
    // Code that needs another one, such as the main address chosen by selectLine, has to set it
    // again.
    NetService::Instance()->setServerURL(L().gameUrl);
}

// Returns the common pairs as text and sends nothing. The %f prints the fixed scale as 1.000000,
// and the passport id is already escaped.
std::string GameAction::getUrlStr() const {
    return F("gametype=%d&mobiletype=%d&passportid=%s&scale=%f&quhaoid=%d", G, M, passport().c_str(), 1.0,
             L().zoneId);
}

// Serves actions without arguments: ActionRequest(1015) builds the same text as Action1015().
void GameAction::ActionRequest(int id) { game(F("ActionID=%d", id)); }

// Clearing the flag first matters because startTransfer shows the overlay only when isAction_ is
// set. It has to happen before the request is handed over, not after.
void GameAction::RmsAction(int id) {
    setIsAction(false);
    game(F("ActionID=%d&ClientAppVersion=%d&RetailID=%s", id, V, T(_retailID).c_str()));
}

// Unlike RmsAction, this leaves the isAction_ flag alone and adds the mobile type.
void GameAction::RmsAction7003() {
    game(F("ActionID=7003&ClientAppVersion=%d&MobileType=%d&RetailID=%s", V, M, T(_retailID).c_str()));
}

// ---- Login and main server ----

void GameAction::Action1001() {
    engine::Size win = engine::Director::instance()->getWinSize();
    // The window size is sent with decimals here, so a width of 960 goes out as 960.000000, while
    // accountLogin cuts it to a whole number. Model and Network are fixed values.
    login(F("ActionID=1001&MobileType=%d&GameType=%d&RetailID=%s&ClientAppVersion=%d&ScreenX=%f&ScreenY=%f&Model=%s&"
            "Network=%d",
            M, G, T(_retailID).c_str(), V, static_cast<double>(win.width), static_cast<double>(win.height), "2.0", 0));
}

void GameAction::Action1002() {
    // Pid is the new account name here, not the passport id that the login requests send. Email,
    // PromotionStr and MobilePhone go out with empty values, so their keys are still present in
    // the text.
    login(F("ActionID=1002&MobileType=%d&GameType=%d&Pid=%s&Pwd=%s&RetailID=%s&Email=%s&PromotionStr=%s&UdId=%s&"
            "MobilePhone=%s",
            M, G, T(L().newAccountName).c_str(), D(L().password).c_str(), T(_retailID).c_str(), "", "",
            deviceId().c_str(), ""));
}

namespace {

// The items 20004 and 20005 share, up to AppVersion.
std::string accountLogin(int id) {
    engine::Size win = engine::Director::instance()->getWinSize();
    // The text ends without a separator, so callers append their own pairs with a leading &. The
    // casts drop any fraction of the window size, 960.5 giving 960, and make the values fit %d.
    return F("ActionID=%d&LoginType=%d&MobileType=%d&NetType=%d&NickName=%s&Pid=%s&Pwd=%s&RetailID=%s&ScreenX=%d&"
             "ScreenY=%d&AppVersion=%d",
             id, V, M, L().netType, "", passport().c_str(), D(L().password).c_str(),
             T(GameAction::Instance()->getRetailID()).c_str(), static_cast<int>(win.width),
             static_cast<int>(win.height), V);
}

}  // namespace

// Adds the device id to the shared login text; Action20005 adds the role instead.
void GameAction::Action20004() { login(accountLogin(20004) + F("&Udid=%s", deviceId().c_str())); }

void GameAction::Action20005() {
    // Role id and role session both come from LoginData, so they must be stored there before this
    // is called.
    login(accountLogin(20005) + F("&RoleId=%d&RoleSession=%s", L().roleId, T(L().roleSession).c_str()));
}

void GameAction::Action20006() { login(F("ActionID=20006&Udid=%s", deviceId().c_str())); }

void GameAction::Action20007() {
    // Sends the device id together with the passport id but no password, unlike Action20004.
    login(F("ActionID=20007&Udid=%s&Pid=%s&AppVersion=%d", deviceId().c_str(), passport().c_str(), V));
}

void GameAction::Action20008() {
    // The token is read from RoleData, where the login reply leaves it. The request goes to the
    // login address with the session, and sendTo sets the game address afterwards.
    sendTo(L().serverUrl, F("ActionId=20008&RefreshToken=%s", T(RoleData::instance()->refreshToken).c_str()), true);
}

// The password change goes to the login address alone, without the session.
void GameAction::Action20009(const char* passportId, const char* newPassword) {
    // D takes a std::string, which must not be built from a null pointer, so a null password is
    // turned into an empty one first. The address from LoginData is used for this request alone.
    sendTo(L().serverUrl, F("ActionID=20009&PassportId=%s&BindUdid=%s&NewPwd=%s", T(passportId).c_str(),
                            deviceId().c_str(), D(newPassword ? newPassword : "").c_str()),
           false);
}

void GameAction::Action21001(int32_t curVersion) {
    // Uses the main address from selectLine, not the login address in LoginData, so a line must
    // have been chosen before.
    sendTo(_mainUrl,
           F("ActionID=21001&RetailID=%s&ClientVersion=%d&CurVersion=%d", T(_retailID).c_str(), V, curVersion), true);
}

void GameAction::Action21005(uint8_t line) {
    // The partition is always sent as 0 and the line goes out under the key Type. This request
    // carries no session.
    sendTo(_mainUrl, F("ActionID=21005&PartitionId=%d&Type=%d", 0, line), false);
}

void GameAction::Action21006(int32_t subType, const char*) {
    // Calls sendAction directly and so bypasses startTransfer: the text gets neither of the two
    // added pairs, isAction_ does not change and no overlay appears. It goes to whatever address
    // NetService holds at that moment. The second argument has no name and is not sent.
    NetService::Instance()->sendAction(
        F("MobileType=%d&MobileSubType=%d&ClientRV=%s", M, subType, T(_retailID).c_str()));
}

// ---- Payment server ----

void GameAction::Action30005(const char* subject, const char* body, const char* totalFee, int16_t tcType) {
    // The fee is passed as text and sent as given, apart from escaping, so the caller decides its
    // format and unit. Account, game type and zone are filled in here.
    pay(F("ActionID=30005&subject=%s&body=%s&total_fee=%s&passportid=%s&gametype=%d&quhaoid=%d&TcType=%d",
          T(subject).c_str(), T(body).c_str(), T(totalFee).c_str(), passport().c_str(), G, L().zoneId, tcType));
}

void GameAction::Action30006(const char* productId, const char* productName, const char* productDesc, int32_t amount,
                             int16_t tctype, const char* other, const char* userip, int16_t paytype) {
    // Values and placeholders are matched by position alone. A pair added in the middle of the
    // format needs its argument at the same place in the list.
    pay(F("ActionID=30006&productid=%s&productname=%s&productdesc=%s&amount=%d&passportid=%s&gametype=%d&quhaoid=%d&"
          "tctype=%d&other=%s&userip=%s&paytype=%d",
          T(productId).c_str(), T(productName).c_str(), T(productDesc).c_str(), amount, passport().c_str(), G,
          L().zoneId, tctype, T(other).c_str(), T(userip).c_str(), paytype));
}

void GameAction::Action30007(int16_t otype, int16_t paytype) {
    pay(F("ActionID=30007&passportid=%s&gametype=%d&quhaoid=%d&otype=%d&paytype=%d", passport().c_str(), G,
          L().zoneId, otype, paytype));
}

void GameAction::Action30008(const char* cardAmt, const char* cardNo, const char* cardPwd, const char* cardAmt2,
                             const char*, const char*, const char* frpId, int16_t tcType, const char* shopId,
                             const char* shopTitle) {
    // The two unnamed arguments are accepted but not sent. shopTitle goes through U, while the
    // other texts go through T; U also turns a null title into an empty one.
    pay(F("ActionID=30008&pa7_cardAmt=%s&pa8_cardNo=%s&pa9_cardPwd=%s&pa10_cardAmt=%s&pd_FrpID=%s&passportID=%s&"
          "gameType=%d&quhao=%d&tcType=%d&shopID=%s&shopTitle=%s",
          T(cardAmt).c_str(), T(cardNo).c_str(), T(cardPwd).c_str(), T(cardAmt2).c_str(), T(frpId).c_str(),
          passport().c_str(), G, L().zoneId, tcType, T(shopId).c_str(), U(shopTitle).c_str()));
}

void GameAction::Action30010() {
    // The tctype is fixed at 3, and the caller has no say in it.
    pay(F("ActionID=30010&passportid=%s&gametype=%d&quhao=%d&retailid=%s&tctype=%d", passport().c_str(), G,
          L().zoneId, T(_retailID).c_str(), 3));
}

void GameAction::Action30011(const char* shopid, const char* shopname, int32_t amount, const char* passportid,
                             int16_t gametype, int16_t quhaoid, const char* uid, int16_t tcType) {
    // Passport id, game type and zone come from the caller here, not from LoginData and G as in
    // the other payment requests. The passport id is escaped in this call, so it must be passed in
    // plain form.
    pay(F("ActionId=30011&shopid=%s&shopname=%s&amount=%d&passportid=%s&gametype=%d&quhaoid=%d&uid=%s&TcType=%d",
          T(shopid).c_str(), T(shopname).c_str(), amount, T(passportid).c_str(), gametype, quhaoid, T(uid).c_str(),
          tcType));
}

void GameAction::Action30012(const char* shopname, int32_t shopId, int32_t totalFee, int16_t tcType) {
    // Shop id and fee are whole numbers turned into digits, which need no escaping, so they skip
    // T.
    pay(F("ActionId=30012&shopname=%s&shopId=%s&total_fee=%s&passportid=%s&gametype=%d&quhaoid=%d&TcType=%d",
          T(shopname).c_str(), std::to_string(shopId).c_str(), std::to_string(totalFee).c_str(), passport().c_str(),
          G, L().zoneId, tcType));
}

// Common text of the six payment requests below, up to Action30019. shopId and totalFee are
// strings because some callers have numbers and others have texts; the wrappers convert them. T
// escapes both here, so a wrapper must pass them unescaped.
void GameAction::payShop(int id, int16_t tctype, const std::string& shopId, const char* shopname,
                         const std::string& totalFee, bool sdkType) {
    std::string text = F("ActionId=%d&passportid=%s&gametype=%d&quhao=%d&tctype=%d&shopId=%s&shopname=%s&total_fee=%s",
                         id, passport().c_str(), G, L().zoneId, tctype, T(shopId).c_str(), T(shopname).c_str(),
                         T(totalFee).c_str());
    // The extra pair always has the value 0; sdkType decides only whether it is present.
    // Action30019 is the one caller that asks for it.
    if (sdkType) text += F("&sdktype=%d", 0);
    pay(text);
}

// Takes shop name, shop id, fee and tctype in an order of its own; the wrappers after it start
// with tctype.
void GameAction::Action30013(const char* shopname, int32_t shopId, int32_t totalFee, int16_t tctype) {
    payShop(30013, tctype, std::to_string(shopId), shopname, std::to_string(totalFee), false);
}
void GameAction::Action30014(int16_t tctype, const char* shopId, const char* shopname, const char* totalFee) {
    // A null shopId or totalFee becomes an empty string first, because payShop takes std::string
    // and building one from null is undefined. shopname stays a plain pointer and is passed on as
    // it is.
    payShop(30014, tctype, shopId ? shopId : "", shopname, totalFee ? totalFee : "", false);
}
void GameAction::Action30015(int16_t tctype, int32_t shopId, const char* shopname, int32_t totalFee) {
    payShop(30015, tctype, std::to_string(shopId), shopname, std::to_string(totalFee), false);
}
void GameAction::Action30016(int16_t tctype, int32_t shopId, const char* shopname, int32_t totalFee) {
    payShop(30016, tctype, std::to_string(shopId), shopname, std::to_string(totalFee), false);
}
void GameAction::Action30018(int16_t tctype, const char* shopId, const char* shopname, const char* totalFee) {
    payShop(30018, tctype, shopId ? shopId : "", shopname, totalFee ? totalFee : "", false);
}
void GameAction::Action30019(int16_t tctype, int32_t shopId, const char* shopname, int32_t totalFee) {
    payShop(30019, tctype, std::to_string(shopId), shopname, std::to_string(totalFee), true);
}

void GameAction::Action30100(int32_t price, int16_t tctype, int32_t shopId) {
    // PPamout is the price itself and amount is ten times that, so a price of 30 sends 30 and 300.
    // The product is computed as long long: a price of 300000000 gives 3000000000, which no longer
    // fits in 32 bits. UserId is always "0".
    pay(F("ActionId=30100&passportid=%s&GameId=%d&quhaoid=%s&UserId=%s&PPamout=%s&amount=%s&tctype=%d&shopId=%s",
          passport().c_str(), G, std::to_string(L().zoneId).c_str(), "0", std::to_string(price).c_str(),
          std::to_string(static_cast<long long>(price) * 10).c_str(), tctype, std::to_string(shopId).c_str()));
}

void GameAction::Action10086(uint16_t consumecode) {
    // The code is padded to at least three digits, so 7 is sent as 007 and 1234 stays as it is.
    // The game type is a fixed 12 here instead of G, and phone is always "0".
    pay(F("ActionId=10086&passportid=%s&gametype=%d&quhao=%d&consumecode=%03d&phone=%s", passport().c_str(), 12,
          L().zoneId, consumecode, "0"));
}

// ---- Game server ----

void GameAction::Action1003(uint8_t a, int16_t b) { game(F("ActionID=1003&Optype=%d&OpenSum=%d", a, b)); }
// In these short builders, arguments fill the placeholders in order. Small integer types widen to
// int when passed to F, which is why %d suits uint8_t and int16_t as well. Key spelling differs
// between requests, as in ForceId and Forceid or GeneralId and GernalId; it is part of the text
// that is sent, so evening it out would change the request.
void GameAction::Action1007(int16_t a) { game(F("ActionID=1007&OpenSum=%d", a)); }
void GameAction::Action1010(int16_t a, uint8_t b) { game(F("ActionID=1010&EquipType=%d&FromType=%d", a, b)); }
// Text arguments pass through T, since a bare & or = inside one would look like the start of
// another pair.
void GameAction::Action1013(const char* a) { game(F("ActionID=1013&StorageId=%s", T(a).c_str())); }
void GameAction::Action1015() { game(F("ActionID=1015")); }
void GameAction::Action1016(int16_t a) { game(F("ActionID=1016&KJID=%d", a)); }
// All five arguments have the same type, so the compiler cannot notice two of them being swapped.
// Check calls against the order of the keys.
void GameAction::Action1017(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e) { game(F("ActionID=1017&Optype=%d&ColdTimeType=%d&ColdListId=%d&CleanWorldBossType=%d&NoviceClean=%d", a, b, c, d, e)); }
void GameAction::Action1018() { game(F("ActionID=1018")); }
void GameAction::Action1019(const char* a) { game(F("ActionID=1019&TaskID=%s", T(a).c_str())); }
void GameAction::Action1020() { game(F("ActionID=1020")); }
void GameAction::Action1027(uint8_t a, int16_t b, int32_t c, int32_t d) { game(F("ActionID=1027&ActionType=%d&CardBitId=%d&OldGeneralId=%d&GeneralId=%d", a, b, c, d)); }
void GameAction::Action1029(int32_t a, uint8_t b, int16_t c) { game(F("ActionID=1029&GeneralId=%d&ActionType=%d&TrainingId=%d", a, b, c)); }
void GameAction::Action1030(int32_t a) { game(F("ActionID=1030&GeneralId=%d", a)); }
void GameAction::Action1044(int32_t a, uint8_t b, uint8_t c, uint8_t d) { game(F("ActionID=1044&GernalId=%d&OpType=%d&Gettype=%d&Ct=%d", a, b, c, d)); }
void GameAction::Action1045(int32_t a) { game(F("ActionID=1045&DefUserId=%d", a)); }
// The old storage id comes before the new one, and both are plain texts, so an exchanged pair
// compiles without notice.
void GameAction::Action1046(uint8_t a, int16_t b, const char* c, const char* d, int16_t e) { game(F("ActionID=1046&OpType=%d&CardBitId=%d&OldStorageId=%s&NewStorageId=%s&ItemType=%d", a, b, T(c).c_str(), T(d).c_str(), e)); }
void GameAction::Action1048(int16_t a, uint8_t b, int32_t c, uint8_t d, uint8_t e, int32_t f) { game(F("ActionID=1048&FightId=%d&PotIdx=%d&GernalID=%d&PotIdX2=%d&Optype=%d&InviteUserId=%d", a, b, c, d, e, f)); }
void GameAction::Action1060(const char* a) { game(F("ActionID=1060&ActivityCodeId=%s", T(a).c_str())); }
void GameAction::Action1071(int16_t a, int16_t b) { game(F("ActionID=1071&NoviceType=%d&NoviceGuideId=%d", a, b)); }
void GameAction::Action1086(int32_t a) { game(F("ActionID=1086&GeneralId=%d", a)); }
void GameAction::Action1087() { game(F("ActionID=1087")); }
void GameAction::Action1088(int32_t a) { game(F("ActionID=1088&GiftID=%d", a)); }
void GameAction::Action1099(uint8_t a, int32_t b) { game(F("ActionID=1099&Optype=%d&Shopid=%d", a, b)); }
void GameAction::Action1101(uint8_t a, int32_t b) { game(F("ActionID=1101&Optype=%d&SkillId=%d", a, b)); }
void GameAction::Action1107(int16_t a, uint8_t b) { game(F("ActionID=1107&GiftID=%d&OpType=%d", a, b)); }
void GameAction::Action1111(int32_t a, int32_t b) { game(F("ActionID=1111&GeneralId=%d&UserID=%d", a, b)); }
void GameAction::Action1120(uint8_t a, const char* b, int32_t c) { game(F("ActionID=1120&OpType=%d&StorageId=%s&Num=%d", a, T(b).c_str(), c)); }
void GameAction::Action1201(int32_t a, int32_t b, int16_t c) { game(F("ActionID=1201&GidA=%d&GidB=%d&ModelId=%d", a, b, c)); }
void GameAction::Action1203(int32_t a, int32_t b) { game(F("ActionID=1203&OldGeneralID=%d&NewGeneralID=%d", a, b)); }
void GameAction::Action1204(int32_t a, int32_t b) { game(F("ActionID=1204&OldGeneralID=%d&NewGeneralID=%d", a, b)); }
void GameAction::Action1230() { game(F("ActionID=1230")); }
void GameAction::Action1231(uint8_t a, int32_t b, int32_t c) { game(F("ActionID=1231&OpType=%d&ShopId=%d&CompositeNum=%d", a, b, c)); }
void GameAction::Action1232(const char* a) { game(F("ActionID=1232&StorageId=%s", T(a).c_str())); }
void GameAction::Action1233(int16_t a, const char* b, int32_t c) { game(F("ActionID=1233&OpType=%d&StorageId=%s&ShopId=%d", a, T(b).c_str(), c)); }
void GameAction::Action1300(int16_t a) { game(F("ActionID=1300&DesId=%d", a)); }
void GameAction::Action1403(int16_t a, int16_t b, int16_t c) { game(F("ActionID=1403&HouseTypeID=%d&ActionType=%d&PriceType=%d", a, b, c)); }
void GameAction::Action1405(const char* a, uint8_t b) { game(F("ActionID=1405&ManageGuid=%s&OperType=%d", T(a).c_str(), b)); }
void GameAction::Action1410(uint8_t a) { game(F("ActionID=1410&SpectrumType=%d", a)); }
void GameAction::Action1411(int32_t a) { game(F("ActionID=1411&TurnNum=%d", a)); }
void GameAction::Action1412(int32_t a, int16_t b) { game(F("ActionID=1412&QuestionId=%d&AnswerId=%d", a, b)); }
void GameAction::Action1413(uint8_t a, uint8_t b) { game(F("ActionID=1413&SieveNum=%d&IsDiceItem=%d", a, b)); }
void GameAction::Action1500(int16_t a) { game(F("ActionID=1500&ActivityId=%d", a)); }
void GameAction::Action1501(int16_t a) { game(F("ActionID=1501&GiveId=%d", a)); }
void GameAction::Action1506(int16_t a) { game(F("ActionID=1506&ModelId=%d", a)); }
void GameAction::Action1508(int16_t a) { game(F("ActionID=1508&CardBitId=%d", a)); }
void GameAction::Action1510(int16_t a) { game(F("ActionID=1510&ModelId=%d", a)); }
void GameAction::Action1700(uint8_t a) { game(F("ActionID=1700&CardBitID=%d", a)); }
void GameAction::Action1701(uint8_t a, int16_t b, const char* c) { game(F("ActionID=1701&CardBitID=%d&Index=%d&StorageId=%s", a, b, T(c).c_str())); }
void GameAction::Action1702(const char* a) { game(F("ActionID=1702&StorageId=%s", T(a).c_str())); }
void GameAction::Action1703(const char* a, const char* b) { game(F("ActionID=1703&StorageId=%s&UsedStorageId=%s", T(a).c_str(), T(b).c_str())); }
void GameAction::Action1705(int32_t a) { game(F("ActionID=1705&SkillID=%d", a)); }
void GameAction::Action1706(int32_t a) { game(F("ActionID=1706&ShopId=%d", a)); }
void GameAction::Action1707(int32_t a) { game(F("ActionID=1707&ShopId=%d", a)); }
void GameAction::Action1708(int32_t a, int32_t b) { game(F("ActionID=1708&ShopId=%d&UserID=%d", a, b)); }
void GameAction::Action1709(const char* a) { game(F("ActionID=1709&StorageId=%s", T(a).c_str())); }
void GameAction::Action1750(int32_t a) { game(F("ActionID=1750&SurpriseID=%d", a)); }
void GameAction::Action1751(int32_t a) { game(F("ActionID=1751&SurpriseID=%d", a)); }
void GameAction::Action1761(int16_t a) { game(F("ActionID=1761&ReceiveDay=%d", a)); }
void GameAction::Action1769(int16_t a, int16_t b) { game(F("ActionID=1769&FloorId=%d&BloodyId=%d", a, b)); }
void GameAction::Action1770(int16_t a) { game(F("ActionID=1770&FloorId=%d", a)); }
void GameAction::Action1771(int16_t a) { game(F("ActionID=1771&BonusId=%d", a)); }
void GameAction::Action1774(int16_t a) { game(F("ActionID=1774&OpType=%d", a)); }
void GameAction::Action1775() { game(F("ActionID=1775")); }
void GameAction::Action1776(int32_t a, int32_t b) { game(F("ActionID=1776&AchieveId=%d&AchieveType=%d", a, b)); }
void GameAction::Action1815(int32_t a, const char* b, const char* c) { game(F("ActionID=1815&UpGeneralID=%d&GeneralStr=%s&ShopStr=%s", a, T(b).c_str(), T(c).c_str())); }
void GameAction::Action2001(uint8_t a) { game(F("ActionID=2001&OpType=%d", a)); }
void GameAction::Action2002(uint8_t a, int32_t b) { game(F("ActionID=2002&OpType=%d&DefUserId=%d", a, b)); }
void GameAction::Action2003(uint8_t a, int32_t b) { game(F("ActionID=2003&OpType=%d&DefUserId=%d", a, b)); }
void GameAction::Action2007(int32_t a, int16_t b, int16_t c, int16_t d) { game(F("ActionID=2007&ToUserId=%d&ToUserQuHaoID=%d&PageIndex=%d&PageSize=%d", a, b, c, d)); }
void GameAction::Action2012(int16_t a, int16_t b) { game(F("ActionID=2012&&PageIndex=%d&PageSize=%d", a, b)); }
void GameAction::Action2013(const char* a) { game(F("ActionID=2013&StorageId=%s", T(a).c_str())); }
void GameAction::Action3000(uint8_t a) { game(F("ActionID=3000&GetType=%d", a)); }
void GameAction::Action3001(int16_t a) { game(F("ActionID=3001&ForceId=%d", a)); }
void GameAction::Action3002(int16_t a, int16_t b, int16_t c) { game(F("ActionID=3002&ForceId=%d&BuduiID=%d&ForceFight=%d", a, b, c)); }
// The zone of the target player comes last, after AttackGetID, and not beside the user id as it
// does in Action2007.
void GameAction::Action3004(int32_t a, int32_t b, int16_t c) { game(F("ActionID=3004&ToUserId=%d&AttackGetID=%d&ToUserQuHao=%d", a, b, c)); }
void GameAction::Action3007(int16_t a, int16_t b) { game(F("ActionID=3007&ForceId=%d&BuduiID=%d", a, b)); }
void GameAction::Action3009(int16_t a, int16_t b, const char* c) { game(F("ActionID=3009&ForceId=%d&BuduiID=%d&GUID=%s", a, b, T(c).c_str())); }
void GameAction::Action3020(int16_t a, int16_t b, int16_t c) { game(F("ActionID=3020&ForceId=%d&BuduiId=%d&OpType=%d", a, b, c)); }
// The own ranking comes first and the opponent's zone, user id and ranking follow. Three of these
// are int32_t and easy to mix up.
void GameAction::Action3052(int32_t a, int16_t b, int32_t c, int32_t d, uint8_t e) { game(F("ActionID=3052&Ranking=%d&DefQuHaoId=%d&DefUserId=%d&DefRanking=%d&ForceAttack=%d", a, b, c, d, e)); }
void GameAction::Action3053(int32_t a) { game(F("ActionID=3053&Index=%d", a)); }
void GameAction::Action3055(uint8_t a) { game(F("ActionID=3055&OpType=%d", a)); }
void GameAction::Action3056() { game(F("ActionID=3056")); }
void GameAction::Action3100(int16_t a, int32_t b, int32_t c, uint8_t d) { game(F("ActionID=3100&Forceid=%d&BuduiID=%d&MopUpNum=%d&IsForceAttack=%d", a, b, c, d)); }
void GameAction::Action3400(int16_t a) { game(F("ActionID=3400&Forceid=%d", a)); }
void GameAction::Action3401(int16_t a, int16_t b) { game(F("ActionID=3401&Forceid=%d&BuduiID=%d", a, b)); }
void GameAction::Action3402() { game(F("ActionID=3402")); }
void GameAction::Action3403(uint8_t a) { game(F("ActionID=3403&OpType=%d&", a)); }
void GameAction::Action3501(int16_t a) { game(F("ActionID=3501&CurUseType=%d", a)); }
void GameAction::Action3510() { game(F("ActionID=3510")); }
void GameAction::Action3511(const char* a) { game(F("ActionID=3511&ManageGuid=%s", T(a).c_str())); }
void GameAction::Action3512(const char* a) { game(F("ActionID=3512&ManageGuid=%s", T(a).c_str())); }
void GameAction::Action3513(const char* a) { game(F("ActionID=3513&ManageGuid=%s", T(a).c_str())); }
void GameAction::Action3514() { game(F("ActionID=3514")); }
void GameAction::Action3515(int16_t a) { game(F("ActionID=3515&ActivityItemId=%d", a)); }
void GameAction::Action3516(int16_t a) { game(F("ActionID=3516&FightType=%d", a)); }
void GameAction::Action3517(int16_t a, int16_t b) { game(F("ActionID=3517&ForceId=%d&BuduiID=%d", a, b)); }
void GameAction::Action3520(int16_t a) { game(F("ActionID=3520&ForceId=%d", a)); }
void GameAction::Action3521(int16_t a, int16_t b) { game(F("ActionID=3521&ForceId=%d&BuduiID=%d", a, b)); }
void GameAction::Action3522(int16_t a, int16_t b, int16_t c) { game(F("ActionID=3522&OpType=%d&ForceId=%d&BuduiID=%d", a, b, c)); }
void GameAction::Action3524(const char* a) { game(F("ActionID=3524&BattleLogId=%s", T(a).c_str())); }
void GameAction::Action3530() { game(F("ActionID=3530")); }
void GameAction::Action3600(uint8_t a) { game(F("ActionID=3600&WFType=%d", a)); }
void GameAction::Action3601(int32_t a, uint8_t b, uint8_t c) { game(F("ActionID=3601&GeneralId=%d&PotIdx=%d&WFType=%d", a, b, c)); }
void GameAction::Action3602(uint8_t a) { game(F("ActionID=3602&WFType=%d", a)); }
void GameAction::Action3603(uint8_t a, uint8_t b) { game(F("ActionID=3603&WFType=%d&DoType=%d", a, b)); }
void GameAction::Action3604(uint8_t a) { game(F("ActionID=3604&WFType=%d", a)); }
void GameAction::Action3606(uint8_t a) { game(F("ActionID=3606&WFType=%d", a)); }
void GameAction::Action3607(uint8_t a) { game(F("ActionID=3607&WFType=%d", a)); }
void GameAction::Action3650(const char* a) { game(F("ActionID=3650&BattleID=%s", T(a).c_str())); }
// The three id texts are always sent; an unused one still keeps its key in the request.
void GameAction::Action3700(uint8_t a, const char* b, const char* c, const char* d) { game(F("ActionID=3700&RefiningType=%d&Ids1=%s&Ids2=%s&Ids3=%s", a, T(b).c_str(), T(c).c_str(), T(d).c_str())); }
void GameAction::Action3702(const char* a, int16_t b) { game(F("ActionID=3702&Guid=%s&BuyNum=%d", T(a).c_str(), b)); }
void GameAction::Action4005() { game(F("ActionID=4005")); }
void GameAction::Action4006(uint8_t a, int32_t b) { game(F("ActionID=4006&Optype=%d&ShopId=%d", a, b)); }
void GameAction::Action4007() { game(F("ActionID=4007")); }
void GameAction::Action4008() { game(F("ActionID=4008")); }
void GameAction::Action4010(uint8_t a, int32_t b) { game(F("ActionID=4010&Optype=%d&GeneralId=%d", a, b)); }
void GameAction::Action5001(int32_t a, int32_t b) { game(F("ActionID=5001&ShopId=%d&Num=%d", a, b)); }
void GameAction::Action5005() { game(F("ActionID=5005")); }
void GameAction::Action5006(int32_t a, int32_t b) { game(F("ActionID=5006&ShopId=%d&Num=%d", a, b)); }
void GameAction::Action5008(int16_t a) { game(F("ActionID=5008&MqItemSort=%d", a)); }
void GameAction::Action6003(int16_t a, int16_t b) { game(F("ActionID=6003&PageIndex=%d&PageSize=%d", a, b)); }
void GameAction::Action6005(uint8_t a, int16_t b, int16_t c) { game(F("ActionID=6005&RankingType=%d&PageIndex=%d&PageSize=%d", a, b, c)); }

void GameAction::Action1050(uint8_t taskId, const char* taskStr, const char* nickName, const char* initGeneral) {
    // A null taskStr selects the short form, which drops nickName and initGeneral even if they are
    // given. An empty taskStr is not null and takes the long form with an empty TaskStr.
    if (!taskStr) return game(F("ActionID=1050&TaskID=%d", taskId));
    game(F("ActionID=1050&TaskID=%d&TaskStr=%s&NickName=%s&InitGeneral=%s", taskId, U(taskStr).c_str(),
           U(nickName).c_str(), U(initGeneral).c_str()));
}

void GameAction::Action1057(int32_t userId, int16_t userQuhao, const char* chatSysUid) {
    // The ChatSysUid key is left out altogether when the pointer is null; an empty text would send
    // the key without a value.
    if (!chatSysUid) return game(F("ActionID=1057&UserID=%d&UserQuhao=%d", userId, userQuhao));
    game(F("ActionID=1057&UserID=%d&UserQuhao=%d&ChatSysUid=%s", userId, userQuhao, U(chatSysUid).c_str()));
}

// RewardPerId is always sent as 0; the caller chooses only the model.
void GameAction::Action1511(int16_t modelId) { game(F("ActionID=1511&RewardPerId=%d&ModelId=%d", 0, modelId)); }

void GameAction::Action1767(int16_t floorId, int16_t bloodyId) {
    // BonusId is fixed at 0 here; a chosen bonus goes through Action1771.
    game(F("ActionID=1767&FloorId=%d&BloodyId=%d&BonusId=%d", floorId, bloodyId, 0));
}

// U accepts a null id and sends an empty value for it.
void GameAction::Action2004(const char* passportId) { game(F("ActionID=2004&PassportID=%s", U(passportId).c_str())); }

void GameAction::Action2008(int16_t channelId, int32_t friendId, int16_t friendQuhao, const char* cont,
                            const char* battleGuid) {
    // Without a battle id the message goes out with no BattleGuid key. The content is encoded in
    // both forms, and a null content is sent as empty.
    if (!battleGuid) {
        return game(F("ActionID=2008&ChannelID=%d&FriendID=%d&FriendGameQuHaoID=%d&Cont=%s", channelId, friendId,
                      friendQuhao, U(cont).c_str()));
    }
    game(F("ActionID=2008&ChannelID=%d&FriendID=%d&FriendGameQuHaoID=%d&Cont=%s&BattleGuid=%s", channelId, friendId,
           friendQuhao, U(cont).c_str(), U(battleGuid).c_str()));
}

void GameAction::Action2010(int16_t channelId, int16_t pageIndex, int16_t pageSize, uint8_t mainScreen) {
    // MainScreen is the last argument but stands second after the action in the text, so here the
    // argument list must not simply follow the signature.
    game(F("ActionID=2010&ChannelID=%d&MainScreen=%d&PageIndex=%d&PageSize=%d", channelId, mainScreen, pageIndex,
           pageSize));
}

void GameAction::Action2020(uint8_t opType, const char* emailId) {
    // The key is sent even when emailId is null, with an empty value from U.
    game(F("ActionID=2020&OpType=%d&EmailId=%s", opType, U(emailId).c_str()));
}

void GameAction::Action3010(const char* guid) { game(F("ActionID=3010&Guid=%s", U(guid).c_str())); }
void GameAction::Action3041(const char* guid) { game(F("ActionID=3041&Guid=%s", U(guid).c_str())); }

void GameAction::Action3523(int16_t forceId, int16_t buduiId, const char* lineUp) {
    // The line-up is encoded as one value, so separators inside it cannot split the request into
    // further pairs.
    game(F("ActionID=3523&ForceId=%d&BuduiID=%d&LineUp=%s", forceId, buduiId, U(lineUp).c_str()));
}

void GameAction::Action4002(int32_t shopId, int32_t num, const char* propsStr) {
    // Only a null propsStr leaves the key out. With shopId 5 and num 2 the short form is
    // "ActionID=4002&ShopId=5&Num=2", and the long form adds PropsStr after it.
    if (!propsStr) return game(F("ActionID=4002&ShopId=%d&Num=%d", shopId, num));
    game(F("ActionID=4002&ShopId=%d&Num=%d&PropsStr=%s", shopId, num, U(propsStr).c_str()));
}
