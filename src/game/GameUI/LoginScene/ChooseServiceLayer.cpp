/*
 * Lets the player pick a server from a two-column list and stores the choice in LoginData for the
 * login layer. Init reads the account history for the server used last and requests the server
 * list; the 21005 reply then moves that server to the front and creates or reloads the list view.
 * Rows work on indices into the shared ServiceData list, so selectedServer has a meaning only
 * against that list's current order. Touches reach the list through this layer, not directly.
 * Replies 20004 and 20005 carry a login onward from here, the latter saving the history first.
 */
#include "game/GameUI/LoginScene/ChooseServiceLayer.h"

#include <cmath>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/LoginScene/AccountHistory.h"
#include "game/GameUI/LoginScene/LoginLayer.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/AccountData.h"
#include "game/data/LoginData.h"
#include "game/data/ServiceData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

// Indexed directly by server state 0 to 4, so the order matters; getStateString checks the range.
constexpr const char* kStateKeys[] = {"SERVER_INVALID", "SERVER_MAINTENANCE", "SERVER_FLUENT", "SERVER_GOOD",
                                      "SERVER_BUSY"};

// A reference to the shared list, not a copy: the reordering in showServerList is seen by everyone
// who uses ServiceData.
std::deque<ServiceInfo>& servers() { return ServiceData::instance()->servers; }

// A row of the list: its buttons take presses only from the list, so a
// row scrolled partly out of sight cannot be pressed where it is clipped.
class ServerRowCell : public CCListViewCell {
public:
    static ServerRowCell* create() {
        auto* cell = new ServerRowCell();
        if (!cell->init()) {
            delete cell;
            return nullptr;
        }
        cell->autorelease();
        return cell;
    }
    // The removal has to follow the base call, which lets the child buttons enter; done before it,
    // a registration made on entering would remain. It is repeated at each entry of the cell.
    void onEnter() override {
        CCListViewCell::onEnter();
        for (int tag : {ChooseServiceLayer::kTagLeftButton, ChooseServiceLayer::kTagRightButton})
            if (auto* button = dynamic_cast<CCButton*>(getChildByTag(tag)))
                Director::instance()->getTouchDispatcher()->removeDelegate(button);
    }
};

}  // namespace

bool ChooseServiceLayer::init() {
    if (!Layer::init()) return false;
    selectedServer = 0;
    serverList = nullptr;
    lastServerLabel = nullptr;
    lastServerStateIcon = nullptr;
    lastServerStateLabel = nullptr;
    selectedButton = nullptr;
    lastLine = 0;
    lastServerName.clear();
    // Read before the servers are requested, so that lastServerName is known when showServerList
    // searches for it.
    readUserData();
    initChooseServiceLayer();
    setTouchEnabled(true);
    return true;
}

// Reply handling begins before the base class enters and, in onExit, ends after it has left, so it
// spans the whole time on stage.
void ChooseServiceLayer::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
}

void ChooseServiceLayer::onExit() {
    Layer::onExit();
    LeaveNetCommand();
}

void ChooseServiceLayer::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
}

// The list view's own touch handling is switched off in showServerList, so these four forwards are
// its only supply of touches. Before the first 21005 reply there is no list and no touch is
// claimed.
bool ChooseServiceLayer::ccTouchBegan(Touch* touch, Event* event) {
    return serverList && serverList->ccTouchBegan(touch, event);
}
void ChooseServiceLayer::ccTouchMoved(Touch* touch, Event* event) {
    if (serverList) serverList->ccTouchMoved(touch, event);
}
void ChooseServiceLayer::ccTouchEnded(Touch* touch, Event* event) {
    // Releasing a touch can run callbacks; the guard keeps this layer alive until the call has
    // returned, even if one of them drops it.
    RetainGuard<ChooseServiceLayer> keep(this);
    if (serverList) serverList->ccTouchEnded(touch, event);
}
void ChooseServiceLayer::ccTouchCancelled(Touch* touch, Event* event) {
    if (serverList) serverList->ccTouchCancelled(touch, event);
}

void ChooseServiceLayer::initChooseServiceLayer() {
    const Size win = Director::instance()->getWinSize();
    if (CCButton* back = getButton(this, sel(&ChooseServiceLayer::backCallBack), FIT_STR("button_back_1", "png").c_str(),
                                   nullptr, nullptr, nullptr, nullptr, -128, "STLiti", 16, false)) {
        const Size s = back->getContentSize();
        back->setPosition(win.width - s.width / 2, win.height - s.height / 2);
        addChild(back);
    }
    // The reference height for everything below; this value stands in when the frame picture
    // cannot be loaded. With a window 320 high and a frame 201 high, 180 + 100.5 is cut to 280, so
    // later offsets start from a whole number.
    float top = win.height / 2 + 20;
    if (Sprite* frame = picture("w_1013")) {
        frame->setPosition(win.width / 2, win.height / 2 + 20);
        addChild(frame);
        top = std::trunc(frame->getPositionY() + frame->getContentSize().height / 2);
    }
    listSize = Size(350, 120);
    if (Sprite* title = picture("w_1010")) {
        title->setPosition(win.width / 2, top - 16);
        addChild(title);
    }
    // 175 is half the list width of 350, which centres the list and aligns the caption with its
    // left edge.
    const float left = win.width / 2 - 175;
    float captionWidth = 0;
    if (Sprite* caption = picture("w_1007")) {
        caption->setAnchorPoint(Point(0, 0.5f));
        caption->setPosition(left, top - 58);
        captionWidth = caption->getContentSize().width;
        addChild(caption);
    }
    // Stays hidden until showServerList finds the last used server among those received.
    lastServerLabel = LabelTTF::create(" ", "Arial", 14);
    lastServerLabel->setAnchorPoint(Point(0, 0.5f));
    lastServerLabel->setPosition(left + captionWidth + 6, top - 58);
    lastServerLabel->setVisible(false);
    addChild(lastServerLabel);
    lastServerLabelPosition = lastServerLabel->getPosition();

    line = 0;
    sendAction21005(true);

    if (Sprite* divider = picture("w_1009")) {
        divider->setPosition(win.width / 2, top - 103);
        addChild(divider);
    }
    // The upper left corner of the list, which must be set before showServerList first runs, since
    // the view is placed from it.
    listOrigin = Point(left, top - 119);
    if (CCButton* sure = getButton(this, sel(&ChooseServiceLayer::sureCallBack), FIT_STR("20311", "png").c_str(),
                                   FIT_STR("20312", "png").c_str(), CCLocalizedString("BUTTON_SURE"), nullptr, nullptr,
                                   -128, "STLiti", 16, true)) {
        sure->setPosition(win.width / 2, 30);
        addChild(sure);
    }
}

void ChooseServiceLayer::sendAction21005(bool selectLine) {
    if (selectLine) GameAction::Instance()->selectLine(static_cast<char>(line));
    GameAction::Instance()->Action21005(static_cast<uint8_t>(line));
}

// An empty result for an unknown state is what callers test to show neither text nor icon.
std::string ChooseServiceLayer::getStateString(int state) {
    return state >= 0 && state <= 4 ? CCLocalizedString(kStateKeys[state]) : "";
}

// May return null, for an unknown state or a picture that fails to load, so callers check it.
Sprite* ChooseServiceLayer::getStateSprite(int state) {
    const std::string grey = FIT_STR("8069", "png");
    switch (state) {
        case NET_STATE_INVALID:
        case NET_STATE_MAINTENANCE:
            return BYGraySprite::create(grey.c_str());
        case NET_STATE_FLUENT:
        case NET_STATE_GOOD:
            return picture("8069");
        case NET_STATE_BUSY:
            return picture("8070");
        default:
            return nullptr;
    }
}

// Replaces the accounts in AccountData with those of the file. The most recent record is at the
// front, so its line and server count as last used; without a file both keep their values from
// init.
void ChooseServiceLayer::readUserData() {
    const auto records = AccountHistory::read();
    if (!records) return;
    AccountData* data = AccountData::forceInstance();
    data->accounts.assign(records->begin(), records->end());
    if (!records->empty()) {
        lastLine = records->front().netType;
        lastServerName = records->front().serverName;
    }
}

void ChooseServiceLayer::writeUserData() { AccountHistory::write(AccountData::instance()->accounts); }

// Runs for each 21005 reply. It brings the last used server to the front, so that it falls on
// index 0, where selectedServer starts.
void ChooseServiceLayer::showServerList() {
    std::deque<ServiceInfo>& list = servers();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name != lastServerName) continue;
        lastServerLabel->setString(list[i].name);
        lastServerLabel->setVisible(true);
        // An earlier reply may have left an icon and a text here; without removal the new ones
        // would be drawn over them.
        if (lastServerStateIcon) lastServerStateIcon->removeFromParentAndCleanup(true);
        if (lastServerStateLabel) lastServerStateLabel->removeFromParentAndCleanup(true);
        lastServerStateIcon = nullptr;
        lastServerStateLabel = nullptr;
        Sprite* icon = getStateSprite(list[i].state);
        const std::string text = getStateString(list[i].state);
        if (icon && !text.empty()) {
            // The label is anchored at its left edge, so x plus its width is its right end; half
            // the icon's width more puts the icon directly beside it.
            const Point at(lastServerLabel->getPositionX() + lastServerLabel->getContentSize().width +
                               icon->getContentSize().width / 2,
                           lastServerLabel->getPositionY());
            icon->setPosition(at);
            addChild(icon);
            lastServerStateIcon = icon;
            lastServerStateLabel = LabelTTF::create(text, "STLiti", 14);
            lastServerStateLabel->setPosition(at);
            addChild(lastServerStateLabel);
        }
        // Copied before the erase destroys the element. With A, B, C and C used last, the list
        // becomes C, A, B. Only positions up to i shift, so the loop can go on without skipping or
        // repeating an entry.
        ServiceInfo last = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        list.push_front(last);
    }
    // The view is created once; later replies only make it read the reordered list again.
    if (serverList) {
        serverList->reloadData();
        return;
    }
    serverList = CCListView::create(this, listSize, 0);
    if (!serverList) return;
    serverList->setDirection(1);
    // Off because this layer passes the touches on itself.
    serverList->setTouchEnabled(false);
    // listOrigin is the upper corner while the view is placed by its lower one, so the height is
    // taken off.
    serverList->setPosition(listOrigin.x, listOrigin.y - listSize.height);
    serverList->setDelegate(this);
    serverList->setVerticalFillOrder(CCListView::kFillTopDown);
    addChild(serverList);
    serverList->reloadData();
}

unsigned ChooseServiceLayer::numberOfCellsInTableView(CCListView*) {
    // Rounds up, two servers to a row: 5 servers give (5 + 1) / 2 = 3 rows, the last with its left
    // half only.
    return static_cast<unsigned>((servers().size() + 1) / 2);
}

Size ChooseServiceLayer::cellSizeForTable(CCListView*) { return Size(listSize.width, kRowHeight); }

// Fills a button that may have shown another server before, so each part is replaced or cleared.
// The index must lie within the current list.
void ChooseServiceLayer::fillHalf(CCButton* button, int server, int nameTag, int stateTag, int iconTag) {
    const ServiceInfo& info = servers()[static_cast<size_t>(server)];
    if (auto* name = dynamic_cast<LabelTTF*>(button->getChildByTag(nameTag))) name->setString(info.name);
    // Stands before the early returns, so that a reused button cannot keep the icon of its former
    // server.
    button->removeChildByTag(iconTag, true);
    auto* state = dynamic_cast<LabelTTF*>(button->getChildByTag(stateTag));
    const std::string text = getStateString(info.state);
    if (!state) return;
    state->setString(text);
    if (text.empty()) return;
    const float w = button->getContentSize().width;
    // Children are placed from the button's centre. For a button 170 wide and a text 30 wide, x is
    // 85 - 6 - 15 = 64, so the text ends at 79, 6 short of the right edge.
    state->setPosition(w / 2 - 6 - state->getContentSize().width / 2, 0);
    if (Sprite* icon = getStateSprite(info.state)) {
        icon->setPosition(state->getPosition());
        button->addChild(icon, 99, iconTag);
    }
}

// Row r shows servers 2r and 2r + 1, so row 2 shows 4 and 5. Buttons and labels are built only for
// a new cell; the part after that runs for reused cells as well and has to set everything that
// depends on the row.
CCListViewCell* ChooseServiceLayer::tableCellAtIndex(CCListView* list, unsigned row) {
    const int i = static_cast<int>(2 * row), j = i + 1;
    const int count = static_cast<int>(servers().size());
    if (i >= count) return nullptr;
    CCListViewCell* cell = list ? list->dequeueCell() : nullptr;
    if (!cell) {
        cell = ServerRowCell::create();
        if (!cell) return nullptr;
        cell->setContentSize(Size(listSize.width, kRowHeight));
        struct Half {
            int buttonTag, nameTag, stateTag;
            ObjectSelector handler;
        };
        for (const Half& half : {Half{kTagLeftButton, kTagLeftName, kTagLeftState, sel(&ChooseServiceLayer::leftCallBack)},
                                 Half{kTagRightButton, kTagRightName, kTagRightState,
                                      sel(&ChooseServiceLayer::rightCallBack)}}) {
            CCButton* button = getButton(this, half.handler, FIT_STR("24011", "png").c_str(),
                                         FIT_STR("24012", "png").c_str(), nullptr, nullptr, nullptr, 0, "STLiti", 16,
                                         false);
            if (!button) continue;
            button->setIsToggle(true);
            const Size s = button->getContentSize();
            const bool left = half.buttonTag == kTagLeftButton;
            // The right button's centre lies one and a half widths plus 10 along: at a width of
            // 170 the centres are 85 and 265, with a gap of 10 between the buttons.
            button->setPosition(left ? s.width / 2 : 1.5f * s.width + 10, s.height / 2);
            LabelTTF* name = LabelTTF::create("", "Arial", 12);
            name->setColor({0, 0, 0});
            name->setAnchorPoint(Point(0, 0.5f));
            name->setPosition(6 - s.width / 2, 0);
            button->addChild(name, 100, half.nameTag);
            button->addChild(LabelTTF::create("", "STLiti", 14), 100, half.stateTag);
            cell->addChild(button, 0, half.buttonTag);
        }
    }
    if (auto* left = dynamic_cast<CCButton*>(cell->getChildByTag(kTagLeftButton))) {
        // The button value carries the server index on top of the base, and pressRowButton
        // subtracts the same base. The node tag stays as it is, because the lookups by child tag
        // depend on it.
        left->setButtonTagVal(kTagLeftButton + i);
        // As long as no button has been selected, the first row's left one is taken.
        const bool selected = (row == 0 && !selectedButton) || selectedServer == i;
        // Set in both cases, since a reused button may still look pressed. selectedButton is
        // pointed anew because the selected server can turn up in a different cell after
        // scrolling.
        left->setState(selected ? CCButton::kStatePressed : CCButton::kStateNormal);
        if (selected) selectedButton = left;
        fillHalf(left, i, kTagLeftName, kTagLeftState, kTagLeftIcon);
    }
    if (auto* right = dynamic_cast<CCButton*>(cell->getChildByTag(kTagRightButton))) {
        // With an odd number of servers the last row has no right half. The button is hidden, not
        // removed, and shown again when the cell is reused for a full row.
        if (j < count) {
            right->setButtonTagVal(kTagRightButton + j);
            const bool selected = selectedServer == j;
            right->setState(selected ? CCButton::kStatePressed : CCButton::kStateNormal);
            if (selected) selectedButton = right;
            right->setVisible(true);
            fillHalf(right, j, kTagRightName, kTagRightState, kTagRightIcon);
        } else {
            right->setVisible(false);
        }
    }
    return cell;
}

void ChooseServiceLayer::pressRowButton(Object* sender, int base) {
    auto* button = dynamic_cast<CCButton*>(sender);
    if (!button) return;
    if (button->getState() == CCButton::kStatePressed) {
        if (button != selectedButton) button->setState(CCButton::kStateNormal);
    } else {
        // The old button is released before the new one is pressed; if both are the same button,
        // this order leaves it pressed.
        if (selectedButton) selectedButton->setState(CCButton::kStateNormal);
        button->setState(CCButton::kStatePressed);
        selectedButton = button;
    }
    // Turns the button value back into a list index: base + 4 gives server 4.
    selectedServer = button->getButtonTagVal() - base;
}

void ChooseServiceLayer::leftCallBack(Object* button) { pressRowButton(button, kTagLeftButton); }
void ChooseServiceLayer::rightCallBack(Object* button) { pressRowButton(button, kTagRightButton); }

void ChooseServiceLayer::sureCallBack(Object*) {
    const std::deque<ServiceInfo>& list = servers();
    // Guards the access below against a list that is still empty or has become shorter than the
    // selection.
    if (list.empty() || selectedServer < 0 || selectedServer >= static_cast<int>(list.size())) return;
    const ServiceInfo& chosen = list[static_cast<size_t>(selectedServer)];
    LoginData* login = LoginData::instance();
    // The line is the one the list was requested for, so it belongs to the chosen server. All four
    // values are stored before the layer changes.
    login->netType = line;
    login->serverState = chosen.state;
    login->serverName = chosen.name;
    login->serverUrl = chosen.url;
    changeToLogin();
}

// Goes back without touching LoginData, so the earlier server choice stands.
void ChooseServiceLayer::backCallBack(Object*) { changeToLogin(); }

void ChooseServiceLayer::changeToLogin() {
    // Changing the layer may release this one while its own method is still running.
    RetainGuard<ChooseServiceLayer> keep(this);
    if (LoginScene* scene = LoginScene::running()) scene->changeLayer(3);
}

// Handles the server list and the steps of a login; other commands are ignored. The guard covers
// the handlers that take this layer off the scene.
void ChooseServiceLayer::cmdHandle(ByteArray* msg) {
    if (!msg) return;
    RetainGuard<ChooseServiceLayer> keep(this);
    switch (msg->cmd) {
        case 21005:
            showServerList();
            break;
        case 20004:
            LoginLayer::takeRole();
            break;
        case 20005: {
            // Any result other than 1 leaves the history file and this layer as they are.
            if (LoginData::instance()->loginResult != 1) break;
            AccountHistory::updateForServerChoice(AccountData::instance()->accounts);
            writeUserData();
            // The running scene is fetched before this layer is removed, and the history has been
            // written by then, so the change of layer comes last.
            LoginScene* scene = LoginScene::running();
            removeFromParentAndCleanup(true);
            if (scene) scene->changeLayer(10);
            break;
        }
        default:
            break;
    }
}
