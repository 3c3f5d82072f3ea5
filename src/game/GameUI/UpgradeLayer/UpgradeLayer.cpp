/*
 * Builds and closes the level-up notice. create looks up the records of the new and the previous
 * level, attaches an empty panel to a dimmed modal layer, lets load place the rows and then has
 * fitRows enlarge the panel if they reach down to the OK button. That order matters, because
 * fitRows measures the children that load has added. btnCallBack takes the notice down and passes
 * on to the city's module unlocks, using a flag that load has set.
 */
#include "game/GameUI/UpgradeLayer/UpgradeLayer.h"

#include <algorithm>
#include <string>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "CCKit/CCStretchBox.h"
#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/StandInPopup.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsMartialData.h"

using namespace engine;

// Follows the object's lifetime, not its visibility: the constructor sets it and the destructor
// clears it, so a notice that fails in init leaves it false again.
bool UpgradeLayer::IsInstanceShow = false;

namespace {

constexpr float kCaptionX = 124;
constexpr float kArrowX = 160;
constexpr float kValueX = 140;
constexpr float kTopRow = 170;
constexpr float kFirstRow = 146;
constexpr ccColor3B kBlack{0, 0, 0};

// Returns the label after adding it to parent, or null with nothing added. The default wrap of 0
// sets no line width, which suits the one-line rows; the longer texts pass a width of their own.
LabelTTF* label(const std::string& text, float size, const ccColor3B& colour, const Point& anchor,
                const Point& at, Node* parent, float wrap = 0) {
    LabelTTF* l = getLabel(text.c_str(), nullptr, "Arial", size, Size(wrap, 0), gl::TextHAlign::Left);
    if (!l) return nullptr;
    l->setColor(colour);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

// A label that could not be made counts as height 0, so the row below still moves down by the gap.
float heightOf(const Node* n) {
    return n ? n->getContentSize().height : 0;
}

std::string number(int v) {
    return strFormat("%d", v);
}

}  // namespace

// Record and scene are checked before anything is allocated, so a refusal has no side effects. The
// previous record may be null, for instance when the table has none for the level below, and load
// copes with that.
UpgradeLayer* UpgradeLayer::create(int level, bool showVip) {
    const RmsMartialData* levels = RmsMartialData::instance();
    const RmsMartialInfo* current = levels->getRmsMartialInfoByLevel(static_cast<int16_t>(level));
    if (!current || !Director::instance()->getRunningScene()) return nullptr;
    const RmsMartialInfo* previous = levels->getRmsMartialInfoByLevel(static_cast<int16_t>(level - 1));
    UpgradeLayer* layer = new UpgradeLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->load(*current, previous, showVip);
    layer->fitRows();
    return layer;
}

UpgradeLayer::UpgradeLayer() {
    IsInstanceShow = true;
}

UpgradeLayer::~UpgradeLayer() {
    IsInstanceShow = false;
}

bool UpgradeLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    if (!modal_) modal_ = showDimmedModalLayer(120);
    // Failing here leaves nothing attached, so create can simply delete the layer.
    if (!modal_) return false;
    setContentSize(Size(kWidth, kHeight));
    setPosition((win.width - kWidth) / 2, (win.height - kHeight) / 2);
    modal_->addChild(this, 1);
    setTouchEnabled(true);

    // Each picture is optional. If the background or the OK button cannot be made, its pointer
    // stays null and fitRows leaves the panel at its basic size.
    if (NineSliceSprite* bg = NineSliceSprite::create(FIT_STR("1006", "png"), Size(kWidth, kHeight))) {
        bg->setPosition(kWidth / 2, kHeight / 2);
        addChild(bg);
        background_ = bg;
    }
    if (Sprite* title = getCCSprite(FIT_STR("w_5010", "png").c_str(), nullptr)) {
        title->setPosition(130, 204);
        addChild(title, 1);
    }
    if (CCStretchBox* divider = CCStretchBox::stretchBoxWithFile(FIT_STR("7024", "png").c_str(), 190)) {
        // Halfway between the main level row at 170 and the first row below it at 146.
        divider->setPosition(130, 158);
        addChild(divider);
    }
    if (CCButton* ok = getButton(this, sel(&UpgradeLayer::btnCallBack), FIT_STR("20301", "png").c_str(),
                                 FIT_STR("20302", "png").c_str(), CCLocalizedString("BUTTON_SURE"), nullptr,
                                 nullptr, kTouchPriority, "STLiti", 16, true)) {
        ok->setPosition(130, 30);
        addChild(ok, 2);
        ok_ = ok;
    }
    return true;
}

void UpgradeLayer::registerWithTouchDispatcher() {
    // Registered as a swallowing target, and ccTouchBegan accepts each touch, so a touch taken
    // here goes no further down to the screens behind the notice.
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// Captions and values are placed in two separate passes that step down by the same gap g. A row
// added to one pass must be added to the other at the same position, or the rows below it no
// longer line up.
void UpgradeLayer::load(const RmsMartialInfo& c, const RmsMartialInfo* p, bool showVip) {
    // Without the previous level's record its values show as "-".
    auto beforeShort = [p](int16_t RmsMartialInfo::*field) {
        return p ? number(p->*field) : std::string("-");
    };

    // Caption column.
    label(CCLocalizedString("MAIN_LEVEL"), 11, kBlack, Point(1, 0.5f), Point(kCaptionX, kTopRow), this);
    // The main level row stands above the divider and is not in keys, so it takes no part in the
    // gap computed below.
    captions_ = {CCLocalizedString("MAIN_LEVEL")};
    std::vector<const char*> keys;
    if (showVip) keys.push_back("VIP_LEVEL");
    if (c.fightHeroCount != 0) keys.push_back("NUM_OF_FIGHT_HERO");
    keys.push_back("HERO_LEVEL_LIMIT");
    keys.push_back("MAIN_LEVEL_LIMIT");
    if (!c.unlockText.empty()) keys.push_back("UNLOCK_MODULE");
    keys.push_back("REWARD");
    // Shares 25 points among the rows, so more rows stand closer together. The division is done on
    // integers before the cast: 3 keys give 8, 4 give 6 and 6 give 4. Three keys are always
    // present, so the divisor cannot be 0.
    const float g = static_cast<float>(25 / static_cast<int>(keys.size()));
    float y = kFirstRow;
    for (size_t i = 0; i < keys.size(); ++i) {
        // The last caption, the reward, sits 16 lower because the value column draws a divider at
        // y and then drops by 16 before its reward row.
        const bool last = i + 1 == keys.size();
        LabelTTF* l = label(CCLocalizedString(keys[i]), 11, kBlack, Point(1, 0.5f),
                            Point(kCaptionX, last ? y - 16 : y), this);
        captions_.push_back(CCLocalizedString(keys[i]));
        y -= g + heightOf(l);
    }

    // Value column.
    float arrowHalf = 0;
    // Places left text, arrow and right text around x 160. The arrow is turned by 90 degrees, so
    // its height is what it takes up sideways: a height of 20 ends the left text at 150 and starts
    // the right one at 170. Without the picture in the first row the half width is 0 and the texts
    // meet at 160. The right label is returned so that the caller can measure the row.
    auto arrowRow = [&](const std::string& left, const std::string& right, float at) -> LabelTTF* {
        if (Sprite* arrow = getCCSprite(FIT_STR("6103", "png").c_str(), nullptr)) {
            arrow->setRotation(90);
            arrow->setPosition(kArrowX, at);
            arrowHalf = arrow->getContentSize().height / 2;
            addChild(arrow);
        }
        label(left, 11, kBlack, Point(1, 0.5f), Point(kArrowX - arrowHalf, at), this);
        return label(right, 11, kBlack, Point(0, 0.5f), Point(kArrowX + arrowHalf, at), this);
    };
    y = kTopRow;
    arrowRow(beforeShort(&RmsMartialInfo::level), number(c.level), y);
    // Starts again at the height of the first caption, so both columns run down from the same
    // line.
    y = kFirstRow;
    if (showVip) {
        LabelTTF* l = label(strFormat("VIP%d", MainCityData::instance()->vipLevel), 11, {255, 0, 0},
                            Point(0, 0.5f), Point(kValueX, y), this);
        y -= g + heightOf(l);
    }
    if (c.fightHeroCount > 0) {
        // Kept for btnCallBack, which may open the fight-hero unlock once the notice has closed.
        moreFightHeroes_ = true;
        LabelTTF* l = label(strFormat("+%d", c.fightHeroCount), 11, {53, 63, 193}, Point(0, 0.5f),
                            Point(kValueX, y), this);
        y -= g + heightOf(l);
    }
    // The two limits come in the same order as their captions in keys.
    for (int16_t RmsMartialInfo::*field :
         {&RmsMartialInfo::heroLevelLimit, &RmsMartialInfo::mainLevelLimit}) {
        LabelTTF* right = arrowRow(beforeShort(field), number(c.*field), y);
        y -= g + heightOf(right);
    }
    // The wrap width is 260 - 140 - 10 = 110. A long text takes several lines, spreads equally
    // above and below y, and pushes the reward row down by its full height.
    if (!c.unlockText.empty()) {
        // Wrapped at the panel's edge: it starts at the value column.
        LabelTTF* l = label(c.unlockText, 10, kBlack, Point(0, 0.5f), Point(kValueX, y), this, kWidth - kValueX - 10);
        y -= g + heightOf(l);
    }
    if (CCStretchBox* divider = CCStretchBox::stretchBoxWithFile(FIT_STR("7024", "png").c_str(), 190)) {
        divider->setPosition(130, y);
        addChild(divider);
    }
    y -= 16;
    // x is a running cursor: each icon and amount starts where the one before ended, and a picture
    // that is not found leaves x unchanged.
    float x = kValueX;
    auto iconAt = [&](const char* picture) {
        if (Sprite* icon = getCCSprite(FIT_STR(picture, "png").c_str(), nullptr)) {
            icon->setAnchorPoint(Point(0, 0.5f));
            icon->setPosition(x, y);
            addChild(icon);
            x += icon->getContentSize().width;
        }
    };
    auto amountAt = [&](int value) {
        LabelTTF* l = label(number(value), 11, kBlack, Point(0, 0.5f), Point(x, y), this);
        x += l ? l->getContentSize().width : 0;
        return l;
    };
    iconAt("9101");
    amountAt(c.short2);
    x += 4;
    iconAt("9102");
    // This amount's height decides how far below the reward row the closing text is centred.
    LabelTTF* second = amountAt(c.int1);
    if (!c.text1.empty()) {
        label(c.text1, 10, kBlack, Point(0.5f, 0.5f), Point(130, y - (g + heightOf(second))), this,
              kWidth - 60);
    }
}

// Rows must stay 4 points above the OK button. If its top is at 46, the floor is 50; a lowest row
// edge at 20 then gives a growth of 30, so the other children move up by 30, the panel becomes 230
// high and is centred anew. The new height is counted from kHeight, so this is meant to run once,
// after load.
void UpgradeLayer::fitRows() {
    if (!ok_ || !background_) return;
    constexpr float kGap = 4;
    const float floor = ok_->boundingBox().getMaxY() + kGap;
    // Starting from the floor keeps the growth at 0 when no row reaches below it.
    float lowest = floor;
    for (Node* child : each<Node>(getChildren()))
        if (child != ok_ && child != background_) lowest = std::min(lowest, child->boundingBox().getMinY());
    const float grow = floor - lowest;
    if (grow <= 0) return;
    for (Node* child : each<Node>(getChildren()))
        if (child != ok_ && child != background_) child->setPositionY(child->getPositionY() + grow);
    const float height = kHeight + grow;
    background_->setContentSize(Size(kWidth, height));
    background_->setPosition(kWidth / 2, height / 2);
    setContentSize(Size(kWidth, height));
    const Size win = Director::instance()->getWinSize();
    setPosition((win.width - kWidth) / 2, (win.height - height) / 2);
}

void UpgradeLayer::btnCallBack(Object*) {
    // Removing the layer from its parent may drop the last other reference, yet moreFightHeroes_
    // is still read further down, so the guard must last for the whole method.
    RetainGuard<UpgradeLayer> keep(this);
    Director::instance()->getTouchDispatcher()->removeDelegate(this);
    CCModalLayer* modal = modal_;
    modal_ = nullptr;
    removeFromParentAndCleanup(true);
    if (modal) modal->dimiss(0.1f);
    MainCityScene* city = MainCityScene::runningCity();
    if (!city) return;
    // An unlock the city already has waiting goes first. Only without one is the fight-hero module
    // set, and its id is written before loadModuleLock runs.
    if (city->getIsModulUnlockNeedShow()) {
        city->loadModuleLock();
    } else if (moreFightHeroes_) {
        MainCityData::instance()->unlockModuleId = kFightHeroUnlockModule;
        moreFightHeroes_ = false;
        city->loadModuleLock();
    }
}
