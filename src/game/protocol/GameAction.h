/*
 * Turns each client operation into one request text and passes it to the network layer. The
 * private helpers choose the route: game() and login() both end in startTransfer() and differ only
 * in the session flag, while pay() goes through sendTo() with the payment address and then returns
 * to the game server. The addresses and version texts are static and so shared, whereas the
 * overlay flag belongs to the object. Replies come back elsewhere, for example in LoginReplies for
 * the login numbers.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
// A forward declaration is enough here because the class holds only a pointer. Code that uses or
// deletes a Dictionary needs its full definition.
class Dictionary;
}

// The request builder: one operation per request id. Each formats the
// request text ("ActionID=<id>&Key=value..."), shows the waiting overlay
// unless setIsAction(false) came just before, appends the client version
// items and hands the text to the network service, with the session item
// unless the request is a login or server-list request.
//
// Text parameters may be null (read as empty; a few builders send a short
// form instead). Every text value goes out escaped so that it cannot add,
// cut or remove query items; values the servers expect percent-encoded or
// enciphered are sent in that form.
class GameAction {
public:
    static constexpr int kClientVersion = 10;
    static constexpr int kMobileType = 3;
    static constexpr int kGameType = 13;
    static constexpr const char* kRetailConfig = "RetailConfig.plist";

    // The constructor is private, so outside code gets its object here. Work through the pointer:
    // a copy would have its own isAction_ while still sharing the static addresses.
    static GameAction* Instance();

    virtual bool getIsAction() { return isAction_; }
    // Set this directly before the request it is meant for, because the flag sits on the shared
    // object and not in the request's arguments.
    virtual void setIsAction(bool isAction) { isAction_ = isAction; }

    // Shows the waiting overlay; does nothing until the overlay is plugged in.
    static void setOverlayHook(std::function<void()> show);
    // What the time-out alert's reconnect button does (revisitAction): nothing
    // until a screen that can send its request again plugs itself in.
    static void setRevisitHook(std::function<void()> resend);

    void readRetailID();
    void selectLine(char line);
    // game() and login() pass the c_str() of a string that may be a temporary, so the pointer is
    // good only during the call. Text that must outlast the call has to be copied.
    void startTransfer(const char* text, bool withSession);

    void ActionRequest(int id);
    void RmsAction(int id);
    void RmsAction7003();
    void revisitAction();
    void sendGameAction() {}

    // This and the next four getters return copies of static strings, so a caller that stores one
    // does not see a later change.
    std::string getRetailID() const { return _retailID; }
    std::string getBundleVersion() const { return _bundleVersion; }
    std::string getPayUrlStr() const { return _payUrl; }
    std::string getGameHelpUrl() const { return _gameHelpUrl; }
    std::string getNewStrategyUrl() const { return _newStrategUrl; }
    std::string getUrlStr() const;
    int getGameType() const { return kGameType; }

    // Query-safe form of a free-text value (::queryValue, UrlCoding.h).
    static std::string queryValue(const char* text);

    // Login and main server.
    void Action1001();
    void Action1002();
    void Action20004();
    // The reply hands back the session id and the game-server address (RoleLoginSession), so a
    // game-server request that depends on either has to wait for it.
    void Action20005();
    // The reply's accounts are added only while AccountData is empty, so repeating this request
    // does not duplicate or refresh the list.
    void Action20006();
    // The reply to this one is shorter than that of 20004: it brings the role session and the
    // roles, but neither text2 nor a refresh token.
    void Action20007();
    void Action20008();
    void Action20009(const char* passportId, const char* newPassword);
    void Action21001(int32_t curVersion);
    void Action21005(uint8_t line);
    void Action21006(int32_t subType, const char* extra);
    void Action1008() {}

    // Payment server.
    void Action30005(const char* subject, const char* body, const char* totalFee, int16_t tcType);
    void Action30006(const char* productId, const char* productName, const char* productDesc, int32_t amount,
                     int16_t tctype, const char* other, const char* userip, int16_t paytype);
    void Action30007(int16_t otype, int16_t paytype);
    // unused5 and unused6 hold the fifth and sixth places, so frpId is the seventh of ten
    // arguments. The first seven are all const char*, so the compiler does not notice two of them
    // swapped.
    void Action30008(const char* cardAmt, const char* cardNo, const char* cardPwd, const char* cardAmt2,
                     const char* unused5, const char* unused6, const char* frpId, int16_t tcType, const char* shopId,
                     const char* shopTitle);
    void Action30010();
    void Action30011(const char* shopid, const char* shopname, int32_t amount, const char* passportid, int16_t gametype,
                     int16_t quhaoid, const char* uid, int16_t tcType);
    // The argument order differs between the shop requests: here and in 30013 the name comes
    // first, while 30014 to 30019 start with tctype and put the id before the name.
    void Action30012(const char* shopname, int32_t shopId, int32_t totalFee, int16_t tcType);
    void Action30013(const char* shopname, int32_t shopId, int32_t totalFee, int16_t tctype);
    // The shop id and fee are text here and in 30018, but int32_t in 30015, 30016 and 30019.
    void Action30014(int16_t tctype, const char* shopId, const char* shopname, const char* totalFee);
    void Action30015(int16_t tctype, int32_t shopId, const char* shopname, int32_t totalFee);
    void Action30016(int16_t tctype, int32_t shopId, const char* shopname, int32_t totalFee);
    void Action30018(int16_t tctype, const char* shopId, const char* shopname, const char* totalFee);
    void Action30019(int16_t tctype, int32_t shopId, const char* shopname, int32_t totalFee);
    void Action30100(int32_t price, int16_t tctype, int32_t shopId);
    // The code is unsigned: 40000 stays 40000, where an int16_t would turn it into -25536. Keep it
    // unsigned up to the formatting.
    void Action10086(uint16_t consumecode);

    // Game server.
    void Action1003(uint8_t, int16_t);
    // Arguments narrow silently at the call: 70000 passed as int16_t arrives as 4464. Check the
    // range before calling.
    void Action1007(int16_t);
    void Action1010(int16_t, uint8_t);
    void Action1013(const char*);
    void Action1015();
    void Action1016(int16_t);
    // uint8_t is a character type, so it must be widened to int before it is streamed as text. A
    // larger value wraps: 300 arrives as 44.
    void Action1017(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t);
    void Action1018();
    void Action1019(const char*);
    void Action1020();
    void Action1027(uint8_t, int16_t, int32_t, int32_t);
    void Action1029(int32_t, uint8_t, int16_t);
    void Action1030(int32_t);
    void Action1044(int32_t, uint8_t, uint8_t, uint8_t);
    void Action1045(int32_t);
    void Action1046(uint8_t, int16_t, const char*, const char*, int16_t);
    // Integer types convert into each other, so arguments given in the wrong order still compile.
    // Check the order against the request text when changing a call.
    void Action1048(int16_t, uint8_t, int32_t, uint8_t, uint8_t, int32_t);
    void Action1050(uint8_t taskId, const char* taskStr, const char* nickName, const char* initGeneral);
    void Action1057(int32_t userId, int16_t userQuhao, const char* chatSysUid);
    void Action1060(const char*);
    // The guide id in the reply to 1071 goes to the tutorial overlay through GuideHandOff, which
    // takes it only between guides.
    void Action1071(int16_t, int16_t);
    void Action1086(int32_t);
    void Action1087();
    void Action1088(int32_t);
    void Action1099(uint8_t, int32_t);
    void Action1101(uint8_t, int32_t);
    void Action1107(int16_t, uint8_t);
    void Action1111(int32_t, int32_t);
    void Action1120(uint8_t, const char*, int32_t);
    void Action1201(int32_t, int32_t, int16_t);
    void Action1203(int32_t, int32_t);
    void Action1204(int32_t, int32_t);
    void Action1230();
    void Action1231(uint8_t, int32_t, int32_t);
    void Action1232(const char*);
    void Action1233(int16_t, const char*, int32_t);
    void Action1300(int16_t);
    void Action1403(int16_t, int16_t, int16_t);
    void Action1405(const char*, uint8_t);
    void Action1410(uint8_t);
    void Action1411(int32_t);
    void Action1412(int32_t, int16_t);
    void Action1413(uint8_t, uint8_t);
    void Action1500(int16_t);
    void Action1501(int16_t);
    void Action1506(int16_t);
    void Action1508(int16_t);
    void Action1510(int16_t);
    void Action1511(int16_t modelId);
    void Action1700(uint8_t);
    void Action1701(uint8_t, int16_t, const char*);
    void Action1702(const char*);
    void Action1703(const char*, const char*);
    void Action1705(int32_t);
    void Action1706(int32_t);
    void Action1707(int32_t);
    void Action1708(int32_t, int32_t);
    void Action1709(const char*);
    void Action1750(int32_t);
    void Action1751(int32_t);
    void Action1761(int16_t);
    void Action1767(int16_t floorId, int16_t bloodyId);
    void Action1769(int16_t, int16_t);
    void Action1770(int16_t);
    void Action1771(int16_t);
    void Action1774(int16_t);
    void Action1775();
    void Action1776(int32_t, int32_t);
    void Action1815(int32_t, const char*, const char*);
    void Action2001(uint8_t);
    void Action2002(uint8_t, int32_t);
    void Action2003(uint8_t, int32_t);
    void Action2004(const char* passportId);
    void Action2007(int32_t, int16_t, int16_t, int16_t);
    // The friend is given as an int32_t id plus an int16_t number, the same pair of widths that
    // 1057 takes for its user.
    void Action2008(int16_t channelId, int32_t friendId, int16_t friendQuhao, const char* cont, const char* battleGuid);
    // pageIndex and pageSize have the same type and stand side by side, so swapping them compiles
    // without a warning.
    void Action2010(int16_t channelId, int16_t pageIndex, int16_t pageSize, uint8_t mainScreen);
    void Action2012(int16_t, int16_t);
    void Action2013(const char*);
    void Action2020(uint8_t, const char* emailId);
    void Action3000(uint8_t);
    void Action3001(int16_t);
    void Action3002(int16_t, int16_t, int16_t);
    void Action3004(int32_t, int32_t, int16_t);
    void Action3007(int16_t, int16_t);
    void Action3009(int16_t, int16_t, const char*);
    void Action3010(const char* guid);
    void Action3020(int16_t, int16_t, int16_t);
    void Action3041(const char* guid);
    void Action3052(int32_t, int16_t, int32_t, int32_t, uint8_t);
    void Action3053(int32_t);
    void Action3055(uint8_t);
    void Action3056();
    void Action3100(int16_t, int32_t, int32_t, uint8_t);
    void Action3400(int16_t);
    void Action3401(int16_t, int16_t);
    void Action3402();
    void Action3403(uint8_t);
    void Action3501(int16_t);
    void Action3510();
    void Action3511(const char*);
    void Action3512(const char*);
    void Action3513(const char*);
    void Action3514();
    void Action3515(int16_t);
    void Action3516(int16_t);
    void Action3517(int16_t, int16_t);
    void Action3520(int16_t);
    void Action3521(int16_t, int16_t);
    void Action3522(int16_t, int16_t, int16_t);
    void Action3523(int16_t, int16_t, const char* lineUp);
    void Action3524(const char*);
    void Action3530();
    void Action3600(uint8_t);
    void Action3601(int32_t, uint8_t, uint8_t);
    void Action3602(uint8_t);
    void Action3603(uint8_t, uint8_t);
    void Action3604(uint8_t);
    void Action3606(uint8_t);
    void Action3607(uint8_t);
    void Action3650(const char*);
    void Action3700(uint8_t, const char*, const char*, const char*);
    void Action3702(const char*, int16_t);
    void Action4002(int32_t shopId, int32_t num, const char* propsStr);
    void Action4005();
    void Action4006(uint8_t, int32_t);
    void Action4007();
    void Action4008();
    void Action4010(uint8_t, int32_t);
    void Action5001(int32_t, int32_t);
    void Action5005();
    void Action5006(int32_t, int32_t);
    void Action5008(int16_t);
    void Action6003(int16_t, int16_t);
    void Action6005(uint8_t, int16_t, int16_t);

private:
    // Private, so that only the class's own members can construct the object that Instance() hands
    // out.
    GameAction();

    void game(const std::string& text) { startTransfer(text.c_str(), true); }
    // Sent without the session item, since the session id arrives only with the reply to 20005.
    void login(const std::string& text) { startTransfer(text.c_str(), false); }
    // Sends to another server, then points the service at the game server again.
    void sendTo(const std::string& url, const std::string& text, bool withSession);
    // _payUrl is read at the moment of the call, so it has to be filled before the first payment
    // request.
    void pay(const std::string& text) { sendTo(_payUrl, text, true); }
    // The id and fee are strings so that one helper can serve number and text callers alike;
    // numbers are converted first. A std::string cannot be built from a null pointer, so a null id
    // or fee must become empty before the call, while shopname may stay a pointer.
    void payShop(int id, int16_t tctype, const std::string& shopId, const char* shopname,
                 const std::string& totalFee, bool sdkType);
    std::string deviceId() const;

    // Starts true, so a request shows the waiting overlay unless the caller has turned it off.
    bool isAction_ = true;

    // These strings are built during static initialisation, so another source file's static
    // initialiser must not rely on them being ready.
    static std::string _retailID;
    static std::string _bundleVersion;
    static std::string _mainUrl;
    static std::string _payUrl;
    static std::string _gameHelpUrl;
    static std::string _newStrategUrl;
    // A plain pointer shared by the whole class; no destructor is declared here that would release
    // it.
    static engine::Dictionary* m_dic;
};
