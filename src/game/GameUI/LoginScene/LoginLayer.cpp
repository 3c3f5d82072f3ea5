/*
 * Runs the login panel from the press on the start button to the hand-over to the loading scene.
 * Entering registers it for net replies, builds the buttons, restores the last account and starts
 * the clouds and birds. The start press sends 20004 or 20007, that reply picks a role and sends
 * 20005, and a successful 20005 saves the account history and removes the panel. The steps pass
 * their data through the LoginData, RoleData, AccountData and ServiceData singletons, so cmdHandle
 * reads only the command number from a message.
 */
#include "game/GameUI/LoginScene/LoginLayer.h"

#include <cmath>
#include <vector>

#include "CCKit/CCButton.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/extension/EditBox.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "framework/CCLocalizedString.h"
#include "framework/HostCalls.h"
#include "game/GameUI/LoginScene/AccountHistory.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/AccountData.h"
#include "game/data/LoginData.h"
#include "game/data/RoleData.h"
#include "game/data/ServiceData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"
#include "net/DeploymentSettings.h"
#include "net/NetService.h"

using namespace engine;

// Index into AccountData's accounts. setUpAccount checks it against the list size before use, so a
// value past the end falls back to LoginData.
int LoginLayer::selectedAccount = 0;
// Set once readUserData finds at least one stored record, and passed on when a login updates the
// history.
bool LoginLayer::hasSavedAccounts = false;

namespace {

constexpr float kStartY = 95;
constexpr short kToastSeconds = 3;
constexpr int kToastZ = 999999;

// Look of one server state. The position in the table below is the state number, so rows must keep
// their order, and a new row also needs the upper bound 4 raised in stateText and stateColour.
struct StateLook {
    const char* key;
    ccColor3B colour;
};

// By NET_STATE 0..4.
constexpr StateLook kStates[] = {
    {"SERVER_INVALID", {135, 142, 131}}, {"SERVER_MAINTENANCE", {34, 80, 230}}, {"SERVER_FLUENT", {123, 232, 57}},
    {"SERVER_GOOD", {123, 232, 57}},     {"SERVER_BUSY", {67, 22, 33}},
};

// Reuses the label under this tag or adds an empty one, so repeated refreshes do not pile up
// labels. Text and position are left to the caller, because the position depends on the width of
// the new text.
LabelTTF* labelByTag(Node* parent, int tag, const ccColor3B& colour) {
    auto* label = dynamic_cast<LabelTTF*>(parent->getChildByTag(tag));
    if (!label) {
        label = LabelTTF::create("", "Arial", 12);
        parent->addChild(label, 0, tag);
    }
    label->setColor(colour);
    return label;
}

}  // namespace

// The brackets are added in every case, so a state outside 0..4 gives "()" and not an empty
// string.
std::string LoginLayer::stateText(int state) {
    const char* text = state >= 0 && state <= 4 ? CCLocalizedString(kStates[state].key) : "";
    return std::string("(") + text + ")";
}

ccColor3B LoginLayer::stateColour(int state) {
    return state >= 0 && state <= 4 ? kStates[state].colour : ccColor3B{255, 255, 255};
}

bool LoginLayer::init() {
    if (!Layer::init()) return false;
    changedText.clear();
    listShown = false;
    deviceAccountsPending = false;
    savePasswordSwitch = nullptr;
    return true;
}

// The order matters. Replies are registered for before readUserData may send a request, and the
// buttons exist before it places the server labels, which take their position from the server
// button. Passing null makes loadCloudAnimation create a cloud for each of the tags 1007 to 1009.
void LoginLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    initLoginLayer();
    readUserData();
    setUpAccount(false);
    for (int tag = kTagFirstCloud; tag < kTagFirstCloud + 3; ++tag) loadCloudAnimation(nullptr, tag);
    schedule(sel(&LoginLayer::loadEagle), kEagleInterval, kRepeatForever, kEagleDelay);
}

// Runs when the panel leaves the scene. Hiding it for another panel only changes its visibility,
// so a hidden panel stays registered for replies.
void LoginLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// Puts the server button in the top right corner and the start button in the middle. Each button
// is checked before use, and the bar is placed relative to the server button, so it exists only
// along with it.
void LoginLayer::initLoginLayer() {
    const Size win = Director::instance()->getWinSize();
    CCButton* server = getButton(this, sel(&LoginLayer::chServiceCallBack), FIT_STR("8066", "png").c_str(), nullptr,
                                 nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
    if (server) {
        const Size s = server->getContentSize();
        server->setPosition(win.width - s.width / 2, win.height - s.height / 2);
        addChild(server, 1, kTagServerButton);
        if (Sprite* caption = picture("w_1012")) {
            caption->setPosition(0, -s.height / 2);
            server->addChild(caption, 100);
        }
        CCButton* bar = getButton(this, sel(&LoginLayer::chServiceCallBack), FIT_STR("8052", "png").c_str(), nullptr,
                                  nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
        if (bar) {
            // The bar's right edge ends at the server button's centre, cut to a whole point: 449.5
            // becomes 449. The server button has z-order 1 and the bar the default, so the button
            // covers the overlap. Both open the server list.
            bar->setPosition(std::trunc(server->getPositionX()) - bar->getContentSize().width / 2,
                             server->getPositionY());
            addChild(bar);
        }
    }

    // Without a store login the request goes out as soon as the panel is built. A later start
    // press repeats it while the flag is still unset.
    if (!StaticData::instance()->storeLogin) sdklogin();

    CCButton* start = getButton(this, sel(&LoginLayer::startGameCallBack), FIT_STR("20301", "png").c_str(),
                                FIT_STR("20302", "png").c_str(), CCLocalizedString("GAME_BEGIN"), nullptr, nullptr,
                                -128, "STLiti", 16, true);
    if (start) {
        start->setPosition(win.width / 2, kStartY);
        addChild(start);
    }
}

// With no store login yet, the press only asks for one and sends nothing to the game server.
// Otherwise the account from the host replaces the name and password that the history had put into
// LoginData, while the chosen server and the quick-login flag stay as they are.
void LoginLayer::startGameCallBack(Object*) {
    if (!StaticData::instance()->storeLogin) {
        sdklogin();
        return;
    }
    LoginData* login = LoginData::instance();
    login->passportId = getMNumber();
    login->password = DeploymentSettings::shared().storePassword();
    // The address is set before the request goes out, since the player may have chosen another
    // server since the last one.
    NetService::Instance()->setServerURL(login->serverUrl);
    if (login->quickLogin)
        GameAction::Instance()->Action20007();
    else
        GameAction::Instance()->Action20004();
}

// The scene hides this panel and does not remove it, so the labels and the account state are still
// there on the way back.
void LoginLayer::chServiceCallBack(Object*) {
    if (LoginScene* scene = LoginScene::running()) scene->changeLayer(2);
}

// The answer comes back to cmdHandle as 1001, which opens the registration panel.
void LoginLayer::registeCallBack(Object*) {
    NetService::Instance()->setServerURL(LoginData::instance()->serverUrl);
    GameAction::Instance()->Action1001();
}

// Brings the server labels in line with LoginData. If no server is chosen yet, the first of the
// list becomes the choice and its address is stored too. A name already set is kept with its
// stored state, even when a newer list has arrived.
void LoginLayer::loadCurServerName() {
    LoginData* login = LoginData::instance();
    const ServiceData* list = ServiceData::instance();
    if (login->serverName.empty() && !list->servers.empty()) {
        const ServiceInfo& first = list->servers.front();
        login->serverState = first.state;
        login->serverName = first.name;
        login->serverUrl = first.url;
    }
    // Without a server name the stored state belongs to no server, so state 0 is shown.
    const int state = login->serverName.empty() ? 0 : login->serverState;

    Node* server = getChildByTag(kTagServerButton);
    const float bx = server ? server->getPositionX() : 0;
    const float by = server ? server->getPositionY() : 0;
    const float bw = server ? server->getContentSize().width : 0;

    LabelTTF* stateLabel = labelByTag(this, kTagStateLabel, stateColour(state));
    stateLabel->setString(stateText(state));
    // Measured after setString, since the layout needs the width of the new text.
    const float sw = stateLabel->getContentSize().width;
    // The row is built from right to left: server button, state, name. With the button at 440 and
    // 60 wide and a state text 40 wide, the state is centred at 440 - 30 - 20 = 390 and its left
    // edge is 370. A name 80 wide is then centred at 330.
    stateLabel->setPosition(std::trunc(bx - bw / 2 - sw / 2), by);

    LabelTTF* nameLabel = labelByTag(this, kTagServerNameLabel, {255, 255, 255});
    nameLabel->setString(login->serverName);
    const float left = std::trunc(stateLabel->getPositionX() - sw / 2);
    nameLabel->setPosition(left - nameLabel->getContentSize().width / 2, by);
}

void LoginLayer::showRefusal(const std::string& text) {
    CCTipsLayer::instance(text.empty() ? std::string(CCLocalizedString("LOGIN_REFUSED")) : text, kToastSeconds,
                          kToastZ);
}

// Works on the singletons alone and needs no panel instance.
void LoginLayer::takeRole() {
    const RoleData* roles = RoleData::instance();
    if (roles->result != 1) {
        showRefusal(roles->text2);
        return;
    }
    LoginData* login = LoginData::instance();
    // A single role is taken without looking at its zone. With several, the zone in LoginData
    // decides, and getRoleInfoById may find none.
    const RoleInfo* role = roles->roles.size() == 1 ? &roles->roles.front() : roles->getRoleInfoById(login->zoneId);
    // A first launch knows no zone yet: the history's, else the first role.
    if (!role) {
        if (const AccountInfo* saved = AccountData::instance()->getAccountInfoById(login->passportId))
            role = roles->getRoleInfoById(saved->zoneId);
    }
    if (!role && !roles->roles.empty()) role = &roles->roles.front();
    // An empty role list leaves roleId and roleSession as they were, and 20005 is sent all the
    // same.
    if (role) {
        login->roleId = role->roleId;
        login->roleSession = roles->roleSession;
    }
    GameAction::Instance()->Action20005();
}

void LoginLayer::cmdHandle(ByteArray* msg) {
    if (!msg) return;
    // The 20005 case takes this panel out of its parent, which may drop the last reference to it.
    // The guard keeps the object alive until the method returns.
    RetainGuard<LoginLayer> keep(this);
    switch (msg->cmd) {
        case 1001:
            if (LoginScene* scene = LoginScene::running()) scene->changeLayer(4);
            break;
        case 20004:
        case 20007:
            takeRole();
            break;
        case 20005: {
            if (LoginData::instance()->loginResult != 1) {
                showRefusal(LoginData::instance()->loginMessage);
                break;
            }
            // Without the switch this is false.
            const bool savePassword = savePasswordSwitch && savePasswordSwitch->getState() == CCButton::kStatePressed;
            // The accounts in memory are updated first, because writeUserData stores exactly that
            // list.
            AccountHistory::updateForLoginPanel(AccountData::instance()->accounts, hasSavedAccounts, selectedAccount,
                                                savePassword);
            writeUserData();
            LoginScene* scene = LoginScene::running();
            removeFromParentAndCleanup(true);
            // The index is static and outlives the panel, so it is reset for the next login to
            // start at the first account.
            selectedAccount = 0;
            if (scene) scene->changeLayer(10);
            break;
        }
        case 20006:
            if (!deviceAccountsPending) {
                GameAction::Instance()->Action20007();
            } else {
                deviceAccountsPending = false;
                setUpAccount(false);
            }
            break;
        case 21005:
            // Matters mostly when no server was chosen yet: the first server of the new list is
            // then taken.
            loadCurServerName();
            break;
        default:
            break;
    }
}

// A server name in LoginData means this process has chosen one before. It is kept, and the history
// is read only to learn whether it has records. Otherwise the records are loaded into AccountData
// and the first one fills LoginData.
void LoginLayer::readUserData() {
    if (!LoginData::instance()->serverName.empty()) {
        loadCurServerName();
        const auto records = AccountHistory::read();
        if (records && !records->empty()) hasSavedAccounts = true;
        return;
    }
    bool anyRead = false;
    if (const auto records = AccountHistory::read()) {
        AccountData* data = AccountData::forceInstance();
        for (const AccountInfo& record : *records) {
            data->accounts.push_back(record);
            hasSavedAccounts = true;
            if (!anyRead) {
                // Only the first record becomes the current login. It must be copied before the
                // labels are refreshed, since they are drawn from LoginData.
                changeLoginData(record);
                loadCurServerName();
            }
            anyRead = true;
        }
    }
    GameAction::Instance()->selectLine(0);
    // A stored record brings its own server name and address, so the list is requested only when
    // there was none. The reply then sets the labels through cmdHandle.
    if (!anyRead) GameAction::Instance()->Action21005(0);
}

void LoginLayer::writeUserData() { AccountHistory::write(AccountData::instance()->accounts); }

// The zone is not copied, which is why takeRole may have to look it up in the history.
void LoginLayer::changeLoginData(const AccountInfo& account) {
    LoginData* login = LoginData::instance();
    login->passportId = account.accountName;
    login->password = account.password;
    login->netType = account.netType;
    login->serverState = account.serverState;
    login->serverName = account.serverName;
    login->serverUrl = account.serverUrl;
    login->savePassword = account.savePassword;
    login->quickLogin = account.quickLogin;
}

void LoginLayer::setUpAccount(bool refreshLabels) {
    const LoginData* login = LoginData::instance();
    const AccountData* data = AccountData::instance();
    std::string name = login->passportId, password = login->password;
    bool quick = login->quickLogin, remember = login->savePassword;
    // The saved account takes precedence over LoginData, but only once a server is chosen and the
    // index is in range. The sign is tested before the cast to size_t, which would turn -1 into a
    // huge index.
    if (!login->serverName.empty() && selectedAccount >= 0 &&
        selectedAccount < static_cast<int>(data->accounts.size())) {
        const AccountInfo& account = data->accounts[static_cast<size_t>(selectedAccount)];
        name = account.accountName;
        password = account.password;
        quick = account.quickLogin;
        remember = account.savePassword;
    }
    // The typed login's boxes and switch: nothing creates them.
    if (auto* box = dynamic_cast<EditBox*>(getChildByTag(kTagAccountBox))) box->setText(name);
    if (savePasswordSwitch) {
        auto* box = dynamic_cast<EditBox*>(getChildByTag(kTagPasswordBox));
        savePasswordSwitch->setState(remember ? CCButton::kStatePressed : CCButton::kStateNormal);
        if (box) {
            box->setText(remember && !quick ? password : std::string());
            box->setPlaceHolder(CCLocalizedString(quick ? "QUICK_PASSWORD" : "INPUT_PASSWORD"));
        }
    }
    if (refreshLabels) loadCurServerName();
}

// Sends a cloud across from right to left. A null cloud is created first, tag 1007 using picture
// "button_yun_1". On arrival cloudArrived passes the same node back in, so the drift goes on
// without new nodes.
void LoginLayer::loadCloudAnimation(Node* cloud, int tag) {
    if (!cloud) {
        cloud = picture("button_yun_" + std::to_string(tag - 1006));
        if (!cloud) return;
        addChild(cloud, -1, tag);
    }
    const long r = Random::shared().next();
    // One random number gives both height and duration. For 95 the height is 70 + 15 = 85 and the
    // flight takes 15 + 15 = 30 seconds. Since 80 is a multiple of 20, clouds at the same height
    // take the same time.
    const float y = 70 + static_cast<float>(r % 80);
    cloud->setPosition(getContentSize().width + 100, y);
    cloud->runAction(Sequence::create(MoveTo::create(static_cast<float>(15 + r % 20), Point(-100, y)),
                                      CallFuncN::create(this, sel(&LoginLayer::cloudArrived))));
}

void LoginLayer::cloudArrived(Node* cloud) {
    if (cloud) loadCloudAnimation(cloud, cloud->getTag());
}

// The bird is a child of the panel's parent, so it crosses the whole scene and keeps flying if the
// panel is hidden or removed. The flights last 4, 10 or 11.8 seconds, less than the 16 between two
// calls.
void LoginLayer::loadEagle(float) {
    Node* parent = getParent();
    if (!parent) return;
    // Seeds the generator that the clouds also draw from, so their next numbers follow from this
    // second as well.
    Random::shared().seed(static_cast<long>(Clock::current().epochSeconds()));
    const long k = Random::shared().next() % 3;
    Sprite* bird = picture("button_bird_1");
    if (!bird) return;
    // Integer division gives start heights of 400, 200 and 133 for k = 0, 1 and 2.
    bird->setPosition(-50, static_cast<float>(400 / (k + 1)));
    parent->addChild(bird, 1);

    // Wings: frames 1 to 5 four times, then frame 1 held for a second.
    Animation* flap = Animation::create();
    std::vector<SpriteFrame*> frames;
    for (int i = 1; i <= 5; ++i)
        if (Sprite* frame = picture("button_bird_" + std::to_string(i))) frames.push_back(frame->displayFrame());
    for (SpriteFrame* frame : frames) flap->addFrame(frame);
    // Five frames of 0.15 seconds take 0.75, four rounds take 3, and with the rest of one second
    // the wing cycle lasts 4 seconds.
    flap->setDelayPerUnit(0.15f);
    Animation* rest = Animation::create();
    if (!frames.empty()) rest->addFrame(frames.front());
    rest->setDelayPerUnit(1.0f);
    // If no frame could be loaded there is nothing to animate, and the bird glides with its first
    // picture.
    if (!frames.empty())
        bird->runAction(RepeatForever::create(
            Sequence::create(Repeat::create(Animate::create(flap), 4), Animate::create(rest))));

    // The flight ends 50 points past the right edge, mirroring the start at -50. The end height h
    // is 100, 200 or 300.
    const float e = Director::instance()->getWinSize().width + 50;
    const float h = 100.0f * static_cast<float>(k) + 100;
    FiniteTimeAction* path = nullptr;
    if (k == 0) {
        // With h = 100 the two other points come out as (350, 200) and (150, 233.3), a falling
        // curve from the start at 400.
        path = BezierTo::create(4, BezierConfig{Point(e, h), Point(350, (h - 300) * 0.5f + 300),
                                                Point(150, (h - 300) / 3 + 300)});
    } else if (k == 1) {
        path = Sequence::create(EaseIn::create(MoveBy::create(2, Point(160, 0)), 0.5f),
                                EaseOut::create(MoveTo::create(8, Point(e, h - 20)), 0.3f));
    } else {
        // Level from -50 to 120, a two-second hover, then up to 300. The wings beat on during the
        // hover because they run as a separate action.
        path = Sequence::create(MoveBy::create(4.8f, Point(170, 0)), DelayTime::create(2),
                                BezierTo::create(5, BezierConfig{Point(e, h), Point(150, 133), Point(350, h)}));
    }
    // The wing action repeats forever, so the bird has to be removed here with cleanup, which also
    // stops its actions.
    bird->runAction(Sequence::create(path, CallFuncN::create([](Node* n) { n->removeFromParentAndCleanup(true); })));
}
