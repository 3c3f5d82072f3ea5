/*
 * Builds the scrolling login background and switches the panels in front of it. Panels reach the
 * scene through running() and ask for the next one with changeLayer. The login panel is built once
 * and then hidden and shown, so it keeps its state, while the server choice and registration
 * panels are created for each visit. The logo belongs to its panel but reports the end of its
 * animation to this scene, which restarts it after a pause.
 */
#include "game/GameUI/LoginScene/LoginScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CCKit/CCButton.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "engine/support/PropertyList.h"
#include "framework/CCBinData.h"
#include "framework/GameResManager.h"
#include "framework/SoundController.h"
#include "game/GameUI/DataProgressScene/DataProgressScene.h"
#include "game/GameUI/LoginScene/ChooseServiceLayer.h"
#include "game/GameUI/LoginScene/LoginLayer.h"
#include "game/GameUI/LoginScene/ResgisterLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/protocol/GameAction.h"

using namespace engine;

namespace {

constexpr float kLogoY = 185, kLogoFrameTime = 0.08f, kLogoPause = 1.0f;

// Moves the first node left by step; the second follows at its right edge;
// once the second reaches the left edge the first takes its place, so the
// pair wraps without a jump whatever the step.
void scrollPair(Node* layer, int firstTag, int secondTag, float step) {
    Node* first = layer->getChildByTag(firstTag);
    Node* second = layer->getChildByTag(secondTag);
    // Without both nodes nothing moves. init schedules the far scroll even if its pictures could
    // not be loaded, so this case must be harmless.
    if (!first || !second) return;
    const float width = first->getContentSize().width;
    float x = first->getPositionX() - step;
    // With a width of 500, an x of -504 becomes -4, and the second node goes to 496. The remainder
    // also copes with a step longer than the width, and the width test keeps fmod from dividing by
    // zero. Adding 0.0f turns the -0 that fmod gives for exactly -500 into a plain 0.
    if (width > 0 && x + width <= 0) x = std::fmod(x, width) + 0.0f;  // in (-width, 0]
    first->setPositionX(x);
    second->setPositionX(x + width);
}

// Scaled up, never down, to cover the window, each axis on its own.
void cover(Sprite* sprite, const Size& win) {
    const Size s = sprite->getContentSize();
    // A picture 400 wide in a window of 480 gets a factor of 1.2. The test for zero avoids a
    // division by an empty size.
    if (s.width > 0 && s.width < win.width) sprite->setScaleX(win.width / s.width);
    if (s.height > 0 && s.height < win.height) sprite->setScaleY(win.height / s.height);
}

}  // namespace

// Returns null if either object could not be created, so callers must check. The tag set here is
// the one running() searches for.
Scene* LoginScene::scene() {
    Scene* scene = Scene::create();
    LoginScene* layer = LoginScene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer, 0, kTagLoginScene);
    layer->setVisible(false);
    return scene;
}

// Looks only in the scene the Director is running now. It gives null before this scene runs and
// after another has replaced it, so callers test the result.
LoginScene* LoginScene::running() {
    Scene* scene = Director::instance()->getRunningScene();
    return scene ? dynamic_cast<LoginScene*>(scene->getChildByTag(kTagLoginScene)) : nullptr;
}

bool LoginScene::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();

    // Far background: two copies side by side.
    Sprite* far1 = picture("jbg_1");
    // Loaded a second time because a node can have only one parent.
    Sprite* far2 = picture("jbg_1");
    if (far1 && far2) {
        for (Sprite* far : {far1, far2}) {
            cover(far, win);
            // Anchored at the bottom left, so a position is a left edge, as scrollPair expects.
            far->setAnchorPoint(Point(0, 0));
        }
        far1->setPosition(0, 0);
        far2->setPosition(far1->getContentSize().width, 0);
        addChild(far1, 0, kTagFarFirst);
        addChild(far2, 0, kTagFarSecond);
    }
    schedule(sel(&LoginScene::layerOneScroll), kScrollInterval);

    // Near background: two strips of three pictures.
    for (int tag : {kTagNearFirst, kTagNearSecond}) {
        // The three parts are laid edge to edge, with "right" as the running width: parts of 300,
        // 300 and 200 make a strip of 800. A part that cannot be loaded is skipped and leaves no
        // gap.
        Node* strip = Layer::create();
        float right = 0;
        for (const char* name : {"bg_1", "bg_2", "bg_3"}) {
            Sprite* part = picture(name);
            if (!part) continue;
            part->setAnchorPoint(Point(0, 0));
            part->setPosition(right, 0);
            right += part->getContentSize().width;
            strip->addChild(part);
        }
        // Both strips start at 0. The first scroll step moves the second one to the right edge of
        // the first.
        strip->setPosition(0, 0);
        // scrollPair takes its wrap distance from the content size, so it must equal the summed
        // width of the parts.
        strip->setContentSize(Size(right, 320));
        addChild(strip, 0, tag);
    }
    schedule(sel(&LoginScene::layerTwoScroll), kScrollInterval);

    // Sound switch, its top-right corner 40 points below the window's.
    CCButton* sound = getButton(this, sel(&LoginScene::soundOCCallBack), FIT_STR("20362", "png").c_str(),
                                FIT_STR("20361", "png").c_str(), nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
    if (sound) {
        sound->setIsToggle(true);
        const Size s = sound->getContentSize();
        sound->setPosition(win.width - s.width / 2, win.height - s.height / 2 - 40);
        SoundController* controller = SoundController::Instance();
        // Pressed means sound on. Either music or effects is enough to show it so, and the next
        // press then switches both off.
        if (controller->getBgSound() || controller->getEfSound()) sound->setState(CCButton::kStatePressed);
        addChild(sound);
    }

    changeLayer(1);

    std::string text = "V";
    text += versionText();
    LabelTTF* version = LabelTTF::create(text, "Arial", 12);
    version->setAnchorPoint(Point(0, 0));
    version->setPosition(12, 4);
    addChild(version);
    return true;
}

// "NetState" selects which entry holds the version: "yes" reads "DevVersion", anything else
// "BundleVersion". A missing file or entry gives "1.0", so the label then reads "V1.0".
std::string LoginScene::versionText() {
    Dictionary* config = PropertyList::dictionaryFromFile(GameAction::kRetailConfig);
    String* netState = config ? config->valueForKey("NetState") : nullptr;
    if (!netState) return "1.0";
    String* version = config->valueForKey(netState->getString() == "yes" ? "DevVersion" : "BundleVersion");
    return version ? version->getString() : "1.0";
}

// Panels call this from their own button and reply handlers, so a case may remove or hide the
// panel whose code is still running.
void LoginScene::changeLayer(int type) {
    switch (type) {
        case 1:
            loadLoginLayer();
            break;
        case 2:
            hideLoginLayer();
            if (ChooseServiceLayer* choose = ChooseServiceLayer::create())
                addChild(choose, 10, kTagChooseServiceLayer);
            break;
        case 3:
            removeChildByTag(kTagChooseServiceLayer, true);
            loadLoginLayer();
            // The choice has been written into LoginData by now. The existing login panel does not
            // notice that by itself, so its labels are refreshed here.
            if (auto* login = dynamic_cast<LoginLayer*>(getChildByTag(kTagLoginLayer))) login->loadCurServerName();
            break;
        case 4:
            hideLoginLayer();
            if (ResgisterLayer* reg = ResgisterLayer::create()) {
                addChild(reg, 0, kTagResgisterLayer);
                // The logo is a child of the panel it is loaded for, so each newly built panel
                // needs its own.
                loadLogoSp(reg);
            }
            break;
        case 5:
            hideLoginLayer();
            removeChildByTag(kTagResgisterLayer, true);
            loadLoginLayer();
            break;
        case 6:
            loadLoginLayer();
            if (auto* login = dynamic_cast<LoginLayer*>(getChildByTag(kTagLoginLayer))) {
                // loadLoginLayer makes the panel visible, so it is hidden afterwards. It stays in
                // the scene because its cmdHandle has to carry the login through the replies.
                login->setVisible(false);
                login->enterGame();
            }
            break;
        case 10:
            // The current scene stays if the loading scene could not be created.
            if (Scene* loading = DataProgressScene::scene()) Director::instance()->replaceScene(loading);
            break;
        default:
            break;
    }
}

void LoginScene::hideLoginLayer() {
    if (Node* login = getChildByTag(kTagLoginLayer)) login->setVisible(false);
}

// Shows the existing panel or builds a new one. Returning early for an existing panel keeps its
// state and avoids adding a second logo.
void LoginScene::loadLoginLayer() {
    if (Node* login = getChildByTag(kTagLoginLayer)) {
        login->setVisible(true);
        return;
    }
    LoginLayer* login = LoginLayer::create();
    if (!login) return;
    addChild(login, 0, kTagLoginLayer);
    loadLogoSp(login);
}

void LoginScene::loadLogoSp(Node* panel) {
    if (!panel) return;
    const Size win = Director::instance()->getWinSize();
    const std::string path = FileUtils::shared().fullPathForFilename(std::string(kLogo) + "@2x.anu");
    GameResManager* res = GameResManager::Instance();
    // The animation data is looked up in the resource manager first and added only if it is not
    // there yet, so later panels reuse it.
    CCBinData* data = res->getCCBinData(path);
    if (!data) data = res->addCCBinData(path.c_str());
    // Leaving here also skips the mark in the corner, which is added only after the logo.
    if (!data) return;
    // This scene is passed as the delegate. It is the panel's parent, so it is still there while
    // the player runs inside the panel.
    CCMPlayer* logo = CCMPlayer::CCMPlayerWithConfigure(data, {FIT_STR(kLogo, "png")}, this, true);
    if (!logo) return;
    logo->setPosition(win.width / 2, kLogoY);
    logo->setAnimation(0);
    logo->startAnimation();
    logo->setUpdateElapsed(kLogoFrameTime);
    logo->setLoopOffset(-1);
    panel->addChild(logo, 1);

    if (Sprite* mark = picture("w_1002")) {
        // Anchored at its top left corner, which puts the mark 4 points from the left and top
        // edges of the window.
        mark->setAnchorPoint(Point(0, 1));
        mark->setPosition(4, win.height - 4);
        panel->addChild(mark, 1);
    }
}

// Stops the player, waits one second and plays the animation again, which ends here once more, so
// the logo loops with a pause. The wait runs as an action on the player itself and goes away with
// it when the panel is removed.
void LoginScene::notifyCCMPlayerEndAnimation(CCMPlayer* player, int) {
    if (!player) return;
    player->stopAnimation();
    player->runAction(
        Sequence::create(DelayTime::create(kLogoPause), CallFuncN::create(this, sel(&LoginScene::replayCCMPlayer))));
}

void LoginScene::replayCCMPlayer(Node* node) {
    if (auto* player = dynamic_cast<CCMPlayer*>(node)) {
        player->setAnimation(0);
        player->startAnimation();
    }
}

// The state before the press decides the direction. Both sound settings are changed together, and
// init reads them to set the button when the scene is built again.
void LoginScene::soundOCCallBack(Object* sender) {
    auto* button = dynamic_cast<CCButton*>(sender);
    if (!button) return;
    SoundController* sound = SoundController::Instance();
    if (button->getState() == CCButton::kStatePressed) {
        button->setState(CCButton::kStateNormal);
        sound->setBgSound(false);
        sound->setEfSound(false);
        sound->closeSound();
    } else {
        button->setState(CCButton::kStatePressed);
        sound->playStartSound();
        sound->setBgSound(true);
        sound->setEfSound(true);
    }
}

// A step per interval, by the time elapsed: a frame may hold several.
void LoginScene::layerOneScroll(float dt) {
    // 0.8 points per 0.01 seconds is 80 points a second. A frame of 1/60 second moves the picture
    // by about 1.33 points, so the speed does not depend on the frame rate.
    scrollPair(this, kTagFarFirst, kTagFarSecond, kFarStep * dt / kScrollInterval);
}

void LoginScene::layerTwoScroll(float dt) {
    // At 1.2 points per interval the near strips move 120 points a second against 80 for the far
    // ones, which gives the landscape its depth.
    scrollPair(this, kTagNearFirst, kTagNearSecond, kNearStep * dt / kScrollInterval);
}

void LoginScene::clickCallBack(Object*) {
    stopAllActions();
    removeLogoSp();
    dealLogin();
}

void LoginScene::removeLogoSp() {
    removeChildByTag(333, true);
    removeChildByTag(334, true);
}
