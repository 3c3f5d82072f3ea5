/*
 * Runs the dialog that turns several pieces of one gem into the next gem. create copies the record
 * and reads the need and the next gem from the catalogue once; initNodes then builds everything
 * under a modal layer and enables or disables the controls by canCompose. Moving the slider goes
 * through ValueChanged to showHint, which rewrites the hint, while the maximum button only moves
 * the slider. The compose button sends request 1231 with the slider's value and closes at once;
 * GemPotLayer deals with the reply.
 */
#include "game/GameUI/PotModel/GemCompLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/extension/ControlSlider.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/PotModel/GemPotLayer.h"
#include "game/GameUI/PotModel/PotHelpers.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/RmsGemData.h"
#include "game/protocol/GameAction.h"

using namespace engine;

namespace {

const Size kPanel(280, 200);
constexpr float kSliderWidth = 200;

}  // namespace

GemCompLayer* GemCompLayer::create(const GemInfo* gem) {
    auto* layer = new GemCompLayer();
    // The inherited init runs first, then the one that takes the gem. A null gem fails there
    // before the modal layer is made, so releasing the new object is all the cleanup needed.
    if (!layer->init() || !layer->init(gem)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GemCompLayer::init(const GemInfo* gem) {
    if (!gem || !initWithColor({0, 0, 0, 80})) return false;
    gem_ = *gem;
    // A gem the catalogue doesn't know keeps need_ and nextShopId_ at 0, so canCompose is false
    // and the dialog opens disabled.
    if (const RmsGemInfo* g = gem_.gem()) {
        name_ = g->name;
        need_ = gemNeed(*g);
        nextShopId_ = gemNext(*g);
        // Only nextShopId_ decides whether composing is possible. nextName_ serves the hint and
        // stays empty when the next gem has no record.
        if (const RmsGemInfo* next = nextShopId_ != 0 ? gemOfShopId(nextShopId_) : nullptr) nextName_ = next->name;
    }
    initNodes();
    return true;
}

void GemCompLayer::initNodes() {
    const Size win = Director::instance()->getWinSize();
    modalLayer_ = new CCModalLayer(Rect(0, 0, win.width, win.height));
    modalLayer_->setTouchEnabled(true);
    modalLayer_->show(false);
    modalLayer_->addChild(this);

    Node* panel = Node::create();
    panel->setContentSize(kPanel);
    panel->setAnchorPoint(Point(0.5f, 0.5f));
    panel->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(panel);
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("1006", "png"), kPanel)) {
        box->setPosition(kPanel.width / 2, kPanel.height / 2);
        panel->addChild(box);
    }
    if (CCButton* close = getButton(this, sel(&GemCompLayer::closeCallBack), FIT_STR("20201", "png").c_str(),
                                    FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr, pot::kButtonPriority,
                                    "STLiti", 16, false)) {
        const Size b = close->getContentSize();
        close->setPosition(kPanel.width - b.width / 2, kPanel.height - b.height / 2);
        panel->addChild(close, 2);
    }
    if (LabelTTF* tips =
            getLabel(CCLocalizedString("GEM_COMP_TIPS"), nullptr, "Arial", 14, Size(), gl::TextHAlign::Left)) {
        tips->setColor({0, 0, 0});
        tips->setAnchorPoint(Point(0, 0));
        tips->setPosition(20, 130);
        panel->addChild(tips);
    }
    // The hint starts with the text for too few pieces. The end of this method replaces it when
    // the gem can be composed or has no next gem.
    hint_ = CCLabelExtHTML::create(CCLocalizedString("GEM_COMP_NOT_ENOUGH_TIPS"), Size(240, 0), 0, "Arial", 14,
                                   {0, 0, 0});
    if (hint_) {
        hint_->setAnchorPoint(Point(0, 1));
        hint_->setPosition(20, 100);
        panel->addChild(hint_);
    }
    Sprite* track = getCCSprite(FIT_STR("1331", "png").c_str(), nullptr);
    Sprite* progress = getCCSprite(FIT_STR("1332", "png").c_str(), nullptr);
    Sprite* thumb = getCCSprite(FIT_STR("1333", "png").c_str(), nullptr);
    // The slider needs all three pictures. If one is missing slider_ stays null, and the compose
    // and maximum buttons then do nothing.
    slider_ = track && progress && thumb ? ControlSlider::create(track, progress, thumb) : nullptr;
    if (slider_) {
        slider_->setAnchorPoint(Point(0, 0));
        slider_->setPosition(20, 110);
        const float w = slider_->getContentSize().width;
        if (w > 0) slider_->setScale(kSliderWidth / w);
        slider_->setTouchPriority(pot::kButtonPriority);
        slider_->addTargetWithActionForControlEvents(this, controlSelector(&GemCompLayer::ValueChanged),
                                                      kControlEventValueChanged);
        panel->addChild(slider_);
    }
    compose_ = getButton(this, sel(&GemCompLayer::btnCompCallBack), FIT_STR("20301", "png").c_str(),
                         FIT_STR("20302", "png").c_str(), CCLocalizedString("SYNTHESIS"), nullptr,
                         FIT_STR("20303", "png").c_str(), pot::kButtonPriority, "STLiti", 16, true);
    if (compose_) {
        compose_->setPosition(140, 30);
        panel->addChild(compose_);
    }
    max_ = getButton(this, sel(&GemCompLayer::btnAddCallBack), FIT_STR("1322", "png").c_str(),
                     FIT_STR("1323", "png").c_str(), nullptr, nullptr, nullptr, pot::kButtonPriority, "STLiti", 16,
                     false);
    if (max_) {
        // An easy target: half as wide again and twice as high as its picture.
        const Size m = max_->getContentSize();
        max_->setContentSize(Size(m.width * 1.5f, m.height * 2));
        max_->setPosition(240, 120);
        panel->addChild(max_);
    }

    if (canCompose()) {
        if (slider_) {
            slider_->setMinimumValue(1);
            // Whole division drops the remainder: 17 pieces with a need of 5 allow 3 compositions.
            // canCompose has already ruled out a need of 0 and a count below the need, so the
            // maximum is at least 1.
            slider_->setMaximumValue(static_cast<float>(gem_.count / need_));
            slider_->setValue(1);
        }
        // Called directly so that the hint is right even without a slider.
        showHint(1);
    } else {
        if (slider_) slider_->setEnabled(false);
        if (compose_) compose_->setDisable(true);
        if (max_) max_->setDisable(true);
    }
    if (nextShopId_ == 0 && hint_) {
        const std::string text = CCLocalizedString("GEM_COMP_MAX_LEVEL_TIPS");
        hint_->reSetChildPosition(hint_->setUrlString(text));
    }
}

void GemCompLayer::showHint(int times) {
    if (!hint_ || !canCompose()) return;
    // The pieces shown are the total for all compositions: 4 times with a need of 3 shows 12. The
    // arguments must keep the order of the placeholders in the localised text.
    const std::string text = strFormatChecked(CCLocalizedString("GEM_UPGRADE_TIPS_DESC"), times * need_, name_, 0, 0,
                                              0, times, nextName_, 0, 0, 0);
    hint_->reSetChildPosition(hint_->setUrlString(text));
}

void GemCompLayer::ValueChanged(Object*, unsigned) {
    // The fraction is cut off, so 2.9 counts as 2. btnCompCallBack converts the value in the same
    // way, which keeps the number shown equal to the number sent.
    if (slider_) showHint(static_cast<int>(slider_->getValue()));
}

void GemCompLayer::btnAddCallBack(Object*) {
    if (slider_ && canCompose()) slider_->setValue(slider_->getMaximumValue());
}

void GemCompLayer::btnCompCallBack(Object*) {
    if (!slider_ || !canCompose()) return;
    // close dismisses the layer that holds this dialog, so the guard keeps the object alive until
    // the callback has returned.
    RetainGuard<GemCompLayer> keep(this);
    // The leading 1 composes this one gem the given number of times; GemPotLayer sends 2 with
    // zeros for composing everything.
    GameAction::Instance()->Action1231(1, gem_.shopId, static_cast<int32_t>(slider_->getValue()));
    close();
}

void GemCompLayer::closeCallBack(Object*) {
    RetainGuard<GemCompLayer> keep(this);
    close();
}

void GemCompLayer::close() {
    if (!modalLayer_) return;
    CCModalLayer* layer = modalLayer_;
    // Cleared before the dismissal starts, so a second tap while the layer is going finds null and
    // returns.
    modalLayer_ = nullptr;
    layer->dimiss(0.1f);
}
