#pragma once
// The reply dispatcher's readers: one per reply id, each replacing its data
// holder with a fresh one and reading the reply body into it, and the routing
// table from reply id to reader.
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Node.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/protocol/GuideHandOff.h"
#include "net/CmdHandleDelegate.h"

class ByteArray;
class BattleData;

// The dispatcher object: the first delegate of the network service and the
// driver of its pump. Every data reply ends the waiting overlay and is read
// into its holder here before any screen sees it; every error reply and
// transport failure is shown here.
class AppDatarecive : public engine::Node, public CmdHandleDelegate, public CCAlertDelegate {
public:
    static constexpr int kTagTimeOutAlert = 50;
    static constexpr float kPumpInterval = 0.016666668f;

    static AppDatarecive* instance();
    static void freeInstance();
    bool init() override;
    void NetHandLoop(float dt);

    void IntoDealNetCommand() override;
    void LeaveNetCommand() override;
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;
    void pressSure(CCAlertLayer* alert) override;
    void pressCancel(CCAlertLayer* alert) override;
    void pressMid(CCAlertLayer* alert) override;

    // Back to the login scene; replies of transfers started before are dropped.
    static void loginOutGame();

    // An error reply's text split into the shown message and its code (the
    // number after the last "#"; 0 without one).
    struct ErrorText {
        std::string message;
        int code = 0;
    };
    static ErrorText splitErrorText(const std::string& text);

    using Reader = void (*)(ByteArray* body);
    struct Route {
        int id;
        Reader read;
    };

    // Every reply id the dispatcher reads, with its reader.
    static std::span<const Route> routes();
    // The reader of a reply id, or null for an id left to the screens.
    static Reader readerFor(int id);
    // Reads a data reply's body into its holder; false, with the body
    // unread, for an id not in the table.
    static bool readReply(int id, ByteArray* body);

    // Where 1005 and 1071 hand their guide id: the overlay that the provider
    // answers (made on demand), or nobody without a provider. The dispatcher
    // object plugs in the tutorial overlay.
    using GuideProvider = GuideHandOff* (*)();
    static void setGuide(GuideProvider provider);
    static GuideHandOff* guide();

    // Login and session.
    static void doAction1001(ByteArray* body);
    static void doAction20004(ByteArray* body);
    static void doAction20005(ByteArray* body);
    static void doAction20006(ByteArray* body);
    static void doAction20007(ByteArray* body);
    static void doAction21001(ByteArray* body);
    static void doAction21005(ByteArray* body);

    // Player summary, city, hero list and storage.
    static void doAction1005(ByteArray* body);
    static void doAction1006(ByteArray* body);
    static void doAction1008(ByteArray* body);
    static void doAction1071(ByteArray* body);
    static void doAction1057(ByteArray* body);
    static void doAction1026(ByteArray* body);
    static void doAction1814(ByteArray* body);
    static void doAction1010(ByteArray* body);

    // Cards, equipment and formations.
    static void doAction1012(ByteArray* body);
    static void doAction1710(ByteArray* body);
    static void doAction1045(ByteArray* body);
    static void doAction1047(ByteArray* body);
    static void doAction3516(ByteArray* body);
    static void doAction1202(ByteArray* body);
    // withInvites: the invite list is on the wire (3007; 3404 has none).
    static void doAction3007(ByteArray* body, bool withInvites, bool unused);
    static void doAction3007(ByteArray* body);
    static void doAction3404(ByteArray* body);
    static void doAction3517(ByteArray* body);
    static void doAction1769(ByteArray* body);

    // Hero growth.
    static void doAction1028(ByteArray* body);
    static void doAction1043(ByteArray* body);
    static void doAction1200(ByteArray* body);
    static void doAction1410(ByteArray* body);
    static void doAction1402(ByteArray* body);
    static void doAction1015(ByteArray* body);
    static void doAction1505(ByteArray* body);
    static void doAction3500(ByteArray* body);

    // Campaign, elite tower and co-op dungeon.
    static void doAction3000(ByteArray* body);
    static void doAction3001(ByteArray* body);
    static void doAction3400(ByteArray* body);
    static void doAction3520(ByteArray* body);
    static void doAction3521(ByteArray* body);

    // Social.
    static void doAction2001(ByteArray* body);
    static void doAction2004(ByteArray* body);
    static void doAction2007(ByteArray* body);
    static void doAction2010(ByteArray* body);
    static void doAction2012(ByteArray* body);
    static void doAction2019(ByteArray* body);
    static void doAction6005(ByteArray* body);
    static void doAction3530(ByteArray* body);

    // Rewards, tasks, shops and VIP.
    static void doAction1018(ByteArray* body);
    static void doAction1020(ByteArray* body);
    static void doAction1087(ByteArray* body);
    static void doAction1102(ByteArray* body);
    static void doAction1106(ByteArray* body);
    static void doAction1500(ByteArray* body);
    static void doAction1509(ByteArray* body);
    static void doAction1629(ByteArray* body);
    static void doAction1760(ByteArray* body);
    static void doAction1775(ByteArray* body);
    static void doAction3701(ByteArray* body);
    static void doAction5008(ByteArray* body);

    // Arena, world boss, championships and bloody battle.
    static void doAction3051(ByteArray* body);
    static void doAction3053(ByteArray* body);
    static void doAction6003(ByteArray* body);
    static void doAction3510(ByteArray* body);
    static void doAction3511(ByteArray* body);
    static void doAction3513(ByteArray* body);
    static void doAction3514(ByteArray* body);
    static void doAction3600(ByteArray* body);
    static void doAction3605(ByteArray* body);
    static void doAction3606(ByteArray* body);
    static void doAction1766(ByteArray* body);
    static void doAction1768(ByteArray* body);

    // Gems and martial-art manuals.
    static void doAction1230(ByteArray* body);
    static void doAction1232(ByteArray* body);
    static void doAction5005(ByteArray* body);
    static void doAction1700(ByteArray* body);
    static void doAction1702(ByteArray* body);
    static void doAction1704(ByteArray* body);
    static void doAction1706(ByteArray* body);

    // Battle records. doBattleStruct reads one record body into target,
    // appending to its lists; shortForm is the form inside a team-battle
    // reply. While StaticData's plot index is above 0 the body is read in
    // its plot form.
    static void doBattleStruct(ByteArray* body, BattleData* target, bool shortForm);
    static void doAction3401(ByteArray* body);
    static void doAction3052(ByteArray* body);
    static void doAction3041(ByteArray* body);
    static void doAction3010(ByteArray* body);
    static void doAction3009(ByteArray* body);
    static void doAction3004(ByteArray* body);
    static void doAction3002(ByteArray* body);
    static void doAction1405(ByteArray* body);
    static void doAction3523(ByteArray* body);
    static void doAction3524(ByteArray* body);
};
