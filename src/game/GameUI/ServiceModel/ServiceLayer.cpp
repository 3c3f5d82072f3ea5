/*
 * Puts a centred popup together inside a dimmed modal layer and fills a scrolling box with the
 * service text. init creates the modal layer first and then adds this layer to it, so closing goes
 * through the modal layer and not through the popup itself. The web address methods stand apart
 * from the layout: they only compose a string from GameAction's values.
 */
#include "game/GameUI/ServiceModel/ServiceLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "CCKit/CCScrollLayerExt.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/StandInPopup.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/RmsServiceMessageData.h"
#include "game/protocol/GameAction.h"
#include "net/DesCipher.h"

using namespace engine;

namespace {
constexpr Size kSize(360, 240);
constexpr Size kTextBox(308, 142);
}  // namespace

bool ServiceLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    const Point centre(win.width / 2, win.height / 2);
    modalLayer_ = showDimmedModalLayer(160);
    if (!modalLayer_) return false;
    if (NineSliceSprite* panel = NineSliceSprite::create(FIT_STR("1006", "png"), kSize)) {
        panel->setPosition(centre);
        modalLayer_->addChild(panel);
    }
    setContentSize(kSize);
    // With the anchor respected, setPosition places the middle of the popup at the window's
    // centre. Child positions still count from the bottom-left corner of the 360 by 240 area, so
    // the close button at (340, 220) sits near the top right.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(centre);
    modalLayer_->addChild(this);

    if (CCButton* close = getButton(this, sel(&ServiceLayer::closeCallBack), FIT_STR("20201", "png").c_str(),
                                    FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr, -128, "STLiti", 16,
                                    false)) {
        close->setPosition(340, 220);
        addChild(close);
    }
    if (LabelTTF* title =
            getLabel(CCLocalizedString("CUSTOMER_SERVICE"), nullptr, "STLiti", 20, Size(), gl::TextHAlign::Center)) {
        title->setPosition(180, 220);
        addChild(title);
    }
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("1009", "png"), Size(320, 150))) {
        box->setAnchorPoint(Point(0, 1));
        box->setPosition(20, 200);
        addChild(box);
    }
    // The view lies just inside the box above: its bottom is 240 - 44 - 142 = 54 and its top 196,
    // against 50 and 200 for the box.
    CCScrollLayerExt* scroll = CCScrollLayerExt::create(Rect(26, kSize.height - 44 - kTextBox.height, kTextBox.width,
                                                             kTextBox.height));
    if (scroll) {
        scroll->setLockHorizontal(true);
        addChild(scroll);
        RmsServiceMessageData* service = RmsServiceMessageData::instance();
        // A missing message table gives an empty text, and the popup still opens.
        LabelTTF* text = getLabel(service ? service->text.c_str() : "", nullptr, "Arial", 12, kTextBox,
                                  gl::TextHAlign::Left);
        if (text && scroll->getContentLayer()) {
            text->setColor(kColorBlack);
            text->setAnchorPoint(Point(0, 0));
            scroll->getContentLayer()->addChild(text);
            scroll->setContentLayerSize(text->getContentSize());
            // Its top at the view's top.
            scroll->setContentOffset(Point(text->getContentSize().width / 2, kTextBox.height), false);
        }
    }
    return true;
}

void ServiceLayer::closeCallBack(Object*) {
    if (modalLayer_) modalLayer_->dimiss(0.1f);
}

void ServiceLayer::strategyCallBack(Object* sender) {
    openWebLayer(3);
    closeCallBack(sender);
}

std::string ServiceLayer::openWebLayer(int urlType) {
    GameAction* action = GameAction::Instance();
    // A type other than 2 or 3 gives an empty page, so the result starts with the query.
    const std::string page = urlType == 2 ? action->getGameHelpUrl() : urlType == 3 ? action->getNewStrategyUrl() : "";
    const std::string query = action->getUrlStr();
    // The sign is computed from the query alone, without the page, and goes last.
    return strFormat("%s%s&sign=%s", page.c_str(), query.c_str(), DES_String(query.c_str()).c_str());
}
