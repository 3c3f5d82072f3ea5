/*
 * Builds the registration panel and carries one registration from button press to login. The
 * button stores the password in LoginData and sends action 1002 through gate_, which is then asked
 * about each reply before cmdHandle or notifyResponseState acts on it. A successful reply makes
 * the new account the login, writes the account history and plays a short animation. The
 * animation's last step hands over to the login scene, as the back button does directly.
 */
#include "game/GameUI/LoginScene/ResgisterLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/LoginScene/AccountHistory.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/AccountData.h"
#include "game/data/LoginData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

bool ResgisterLayer::init() {
    if (!Layer::init()) return false;
    initResgisterLayer();
    setTouchEnabled(true);
    return true;
}

void ResgisterLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void ResgisterLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void ResgisterLayer::initResgisterLayer() {
    const Size win = Director::instance()->getWinSize();
    // Left edge of a column 200 wide, centred in the window. In a window 480 wide x0 is 140, the
    // icons start at 155 and the boxes run from 195 to 315.
    const float x0 = win.width / 2 - 100;
    if (CCButton* back = getButton(this, sel(&ResgisterLayer::backCallBack), FIT_STR("20353", "png").c_str(), nullptr,
                                   nullptr, nullptr, nullptr, -128, "STLiti", 16, false)) {
        const Size s = back->getContentSize();
        back->setPosition(win.width - s.width / 2, win.height - s.height / 2);
        addChild(back);
    }

    struct Row {
        float y;
        const char* icon;
        const char* placeholder;
        int tag;
        bool account;
    };
    // The rows sit at heights 138 and 108. Each takes its tag from the table, and
    // resgisterCallBack finds the password box by that tag.
    for (const Row& row : {Row{163 - 25, "w_1003", "", kTagAccountBox, true},
                           Row{163 - 55, "w_1006", "INPUT_PASSWORD", kTagPasswordBox, false}}) {
        if (Sprite* icon = picture(row.icon)) {
            icon->setAnchorPoint(Point(0, 0.5f));
            icon->setPosition(x0 + 15, row.y);
            addChild(icon);
        }
        EditBox* box = EditBox::create(Size(120, 20), NineSliceSprite::create(FIT_STR("8065", "png"), Size(120, 20)));
        if (!box) continue;
        box->setAnchorPoint(Point(0, 0.5f));
        box->setPosition(x0 + 55, row.y);
        box->setFont("Arial", 12);
        box->setPlaceholderFont("Arial", 12);
        box->setPlaceHolder(*row.placeholder ? CCLocalizedString(row.placeholder) : "");
        box->setMaxLength(kMaxInput);
        // A password box shows stars, never the password.
        box->setInputFlag(row.account ? kEditBoxInputFlagSensitive : kEditBoxInputFlagPassword);
        box->setReturnType(kKeyboardReturnTypeDone);
        box->setTouchPriority(-128);
        box->setDelegate(this);
        if (row.account) {
            // The box is disabled after it is filled, so the name shown stays the one that
            // cmdHandle later makes the passport id.
            box->setText(LoginData::instance()->newAccountName);
            box->setEnabled(false);
        }
        addChild(box, 0, row.tag);
    }

    if (CCButton* reg = getButton(this, sel(&ResgisterLayer::resgisterCallBack), FIT_STR("3102", "png").c_str(),
                                  FIT_STR("3103", "png").c_str(), CCLocalizedString("REGISERT"), nullptr,
                                  FIT_STR("3103", "png").c_str(), -130, "STLiti", 16, true)) {
        reg->setPosition(x0 + 100, 68);
        addChild(reg, 0, kTagRegisterButton);
    }
}

void ResgisterLayer::resgisterCallBack(Object* sender) {
    auto* box = dynamic_cast<EditBox*>(getChildByTag(kTagPasswordBox));
    // An empty password ends here, before LoginData is changed or anything is sent, and the button
    // stays usable.
    if (box && box->getText().empty()) {
        window_parts::toast(CCLocalizedString("PASSWORD_IS_NULL"));
        return;
    }
    LoginData::instance()->password = box ? box->getText() : std::string();
    gate_.send([] { GameAction::Instance()->Action1002(); });
    // Disabled after sending so that a second press cannot register twice. notifyResponseState
    // enables it again when the gate reports a failure.
    if (auto* button = dynamic_cast<CCButton*>(sender)) button->setState(CCButton::kStateDisabled);
}

void ResgisterLayer::backCallBack(Object*) { changeToLogin(false); }

void ResgisterLayer::changeToLogin(bool afterRegistration) {
    // The scene may drop this panel while it changes layers, so the guard holds a reference until
    // the call has returned.
    RetainGuard<ResgisterLayer> keep(this);
    if (LoginScene* scene = LoginScene::running()) scene->changeLayer(afterRegistration ? 6 : 5);
}

void ResgisterLayer::cmdHandle(ByteArray* msg) {
    // The gate stands first in the condition so that it hears every message, including those of
    // other commands.
    if (!gate_.hear(msg) || msg->cmd != 1002) return;
    if (msg->read_uchar() != 1) return;
    LoginData* login = LoginData::instance();
    login->passportId = login->newAccountName;
    login->quickLogin = false;
    // The list is updated before writeUserData, which writes that same list.
    AccountHistory::updateForRegistration(AccountData::instance()->accounts);
    writeUserData();

    const Size win = Director::instance()->getWinSize();
    Sprite* done = picture("w_2004");
    // Without the picture there is no action to call effectMoveCallBack, so the change to the
    // login is made here.
    if (!done) {
        changeToLogin(true);
        return;
    }
    done->setPosition(win.width / 2, 100);
    addChild(done, 100);
    CCLabelExtShadow* text = CCLabelExtShadow::create(CCLocalizedString("RESGISTER_SUCCESS"), "STLiti", 16);
    text->setTextColor({245, 229, 169});
    text->setPosition(done->getContentSize().width / 2, done->getContentSize().height / 2);
    done->addChild(text);
    // The picture rises from 100 to 260 in half a second and fades in another half, so the login
    // follows about one second after the reply.
    done->runAction(Sequence::create(MoveBy::create(0.5f, Point(0, 160)), FadeOut::create(0.5f),
                                     CallFuncN::create(this, sel(&ResgisterLayer::effectMoveCallBack))));
}

void ResgisterLayer::effectMoveCallBack(Node* node) {
    unscheduleAllSelectors();
    // The node is the success picture; its label is taken off before the panel is left.
    if (node) node->removeAllChildrenWithCleanup(true);
    changeToLogin(true);
}

void ResgisterLayer::notifyResponseState(ByteArray* msg) {
    if (!gate_.failed(msg)) return;
    if (auto* button = dynamic_cast<CCButton*>(getChildByTag(kTagRegisterButton)))
        button->setState(CCButton::kStateNormal);
}

void ResgisterLayer::writeUserData() { AccountHistory::write(AccountData::instance()->accounts); }
