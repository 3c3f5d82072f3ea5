/*
 * Builds the menu bar of the city screen and keeps it up to date: head-up values, counters,
 * activity buttons, a folding row and column, hint marks and a running text line. init makes the
 * fixed parts and the marker tables, and has to come before loadHeadBack, which fills in the rest
 * from the data singletons and can be called again. Taps go by button tag to a module of
 * MainCityScene or to a server request, and the answers to the ticker and stamina requests come
 * back through cmdHandle. The fold state g_isShow and the moving flag m_isAni are shared by
 * layout, animation and hint marks, so the order in which operatCallback changes them matters.
 */
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/PictureFrames.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/ChatData.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsScreenTipsData.h"
#include "game/data/SignInData.h"
#include "game/data/SigninActivityData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

// True while the folding row and column are out. It is static, so it outlives a layer unless the
// destructor sets it back.
bool RollMenuLayer::g_isShow = true;
// True from a tap on the fold button until its turn ends in foldDone. Read together with g_isShow
// by foldHidesMarker.
bool RollMenuLayer::m_isAni = false;

namespace {

constexpr ccColor3B kYellow{254, 254, 10};
constexpr ccColor3B kWhite{255, 255, 255};
constexpr ccColor4B kDarkShadow{10, 10, 10, 254};
constexpr ccColor3B kDarkStroke{10, 10, 10};
constexpr int kChatModule = 51;
constexpr int kMailModule = 50;
constexpr int kSignInGiftModule = 69;
constexpr int kActivitiesModule = 65;
constexpr int kChatChannel = 22;
constexpr int kChatPageSize = 9;

// The head-up labels left of the progress and strength values, and the
// values' left edge; the name's room ends with the head frame.
constexpr float kHeadTextLeft = 68;
// A title between 68 and 98 has 28 points once the gap of 2 is taken off, and about 23.3 when it
// must also grow by 1.2.
constexpr float kHeadValueLeft = 98;
// Has to match the x at which loadHeadBack puts headFrame_, because the name's right limit is this
// value plus the frame's width.
constexpr float kHeadFrameLeft = 54;
constexpr float kHeadGap = 2;
// The strength pulse grows its labels by this much.
constexpr float kPulseScale = 1.2f;
// Between the folding row's buttons; a row or column caption has this room.
constexpr float kRowPitch = 45;
// Between the activity row's buttons.
constexpr float kActivityGap = 15;

// Modules of the folding row and column, in fold-button order.
constexpr int kFoldModules[] = {57, 58, 68, 54, 55, 56, 62, 53, 60, 59};

std::string pictureFile(const char* name) {
    return FIT_STR(name, "png");
}

// Returns null both when no button was made and when it has no width, so callers need a single
// test before they place it.
CCButton* pictureButton(Object* target, ObjectSelector selector, const char* normal, const char* pressed,
                        int priority) {
    const std::string n = pictureFile(normal), p = pictureFile(pressed);
    CCButton* b = getButton(target, selector, n.c_str(), p.c_str(), nullptr, nullptr, nullptr, priority,
                            "STLiti", 16, false);
    return b && b->getContentSize().width > 0 ? b : nullptr;
}

// A button without pictures over a rectangle of the given size.
CCButton* invisibleButton(Object* target, ObjectSelector selector, const Size& size, int priority) {
    CCButton* b =
        CCButton::buttonWithFiles(target, selector, nullptr, nullptr, nullptr, "STLiti", 16, false, priority);
    // With no picture to take a size from, the button gets its tap area only from this call.
    if (b) b->setContentSize(size);
    return b;
}

// Gives null for a null button or an image that is not a Sprite. loadFlashingSp accepts that null,
// so callers pass the result on unchecked.
Sprite* normalImage(CCButton* b) {
    return b ? dynamic_cast<Sprite*>(b->imageForState(CCButton::kStateNormal)) : nullptr;
}

CCLabelExtShadow* shadowLabel(const char* key, float size, const ccColor3B& text) {
    CCLabelExtShadow* l = CCLabelExtShadow::create(CCLocalizedString(key), "STLiti", size);
    if (l) l->setTextColor(text);
    return l;
}

// Grows the node by the given factor of its present scale and back, for ever.
ActionInterval* pulse(const Node* node, float by) {
    // The scale is read once, here, so the node must already have its final size. A title shrunk
    // to 0.8 swings between 0.8 and 0.96, one round taking 2.1 seconds.
    const float base = node->getScale();
    return RepeatForever::create(Sequence::create(ScaleTo::create(1.0f, base * by), DelayTime::create(0.1f),
                                                  ScaleTo::create(0.8f, base), DelayTime::create(0.2f)));
}

// A centred title whose left edge stands at left, shrunk so that, grown by
// growth, it still ends a gap before right.
void placeTitle(Node* title, float left, float right, float y, float growth = 1.0f) {
    // Shrinking comes first because the centre is worked out from the scaled width. A title 20
    // wide after scaling, with left at 68, is centred at 78.
    shrinkToWidth(title, (right - kHeadGap - left) / growth);
    title->setPosition(left + title->getContentSize().width * title->getScale() / 2, y);
}

// True as soon as one of the given pairs of id and step is the guide's present one; an empty list
// gives false.
bool isGuideAt(std::initializer_list<std::pair<short, short>> steps) {
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    for (const auto& [id, step] : steps)
        if (guide->checkGuideIndex(id, step)) return true;
    return false;
}

}  // namespace

// Puts the static fold state back so that the next layer starts with its menus out, and gives up
// the two arrays retained in init.
RollMenuLayer::~RollMenuLayer() {
    g_isShow = true;
    safeRelease(rowButtons_);
    safeRelease(columnButtons_);
}

bool RollMenuLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    // Kept as a whole number because loadTicker compares it with the truncated x of the label to
    // tell whether the text is at rest.
    tickerStartX_ = static_cast<int>(win.width);
    // A layer that went away in mid-fold did not reach foldDone, which would leave the static flag
    // set for this one.
    m_isAni = false;
    rowButtons_ = Array::createWithCapacity(10);
    // The array comes autoreleased from its factory, so the member needs a hold of its own; the
    // destructor releases it.
    rowButtons_->retain();
    columnButtons_ = Array::createWithCapacity(10);
    columnButtons_->retain();

    // Chat and mail along the bottom, on a dark bar.
    CCButton* chat =
        pictureButton(this, sel(&RollMenuLayer::otherCallBack), "21000", "21000", kButtonPriority);
    // Stays 0 without a chat button, and mail then moves to x 25. With a chat button 40 wide, mail
    // stands at 65.
    float chatWidth = 0;
    if (chat) {
        chatWidth = chat->getContentSize().width;
        chat->setPosition(25, 38);
        addChild(chat, 0, kTagChat);
        if (CCLabelExtShadow* l = shadowLabel("UIBUTTON_LETTER_8", 15, kYellow)) {
            l->setShadowColor(kDarkShadow);
            // Button children are placed from the button's centre, so this sets the caption on the
            // lower edge: a button 50 high and a caption 16 high give y -17.
            l->setPosition(0, -chat->getContentSize().height / 2 + l->getContentSize().height / 2);
            chat->addChild(l, 101);
        }
    }
    addChild(LayerColor::create({0, 0, 0, 160}, win.width, 20));
    if (CCButton* mail =
            pictureButton(this, sel(&RollMenuLayer::otherCallBack), "20802", "20802", kButtonPriority)) {
        mail->setPosition(chatWidth + 25, 38);
        addChild(mail, 0, kTagMail);
        if (CCLabelExtShadow* l = shadowLabel("LETTER_BT", 15, kYellow)) {
            l->setShadowColor(kDarkShadow);
            l->setPosition(0, -mail->getContentSize().height / 2 + l->getContentSize().height / 2);
            mail->addChild(l, 102);
        }
    }

    // The fold button; the row's y comes from it.
    foldAnchor_ = Point(win.width - 5, 38);
    // Without the picture foldAnchor_ keeps the value set just above, so the folding row still has
    // its y.
    if (CCButton* fold = pictureButton(this, sel(&RollMenuLayer::operatCallback), "1361", "1361", -128)) {
        foldAnchor_ = Point(win.width - fold->getContentSize().width / 2 - 5, 38);
        fold->setPosition(foldAnchor_);
        addChild(fold, kTagFold, kTagFold);
        // Out is shown by the pressed state upright, folded by the normal state turned by 180
        // degrees. operatCallback ends in the same two looks.
        if (g_isShow)
            fold->setState(CCButton::kStatePressed);
        else
            fold->setRotation(180);
    }

    ticker_ = LabelTTF::create("", "Arial", 12);
    ticker_->setHorizontalAlignment(gl::TextHAlign::Left);
    // Anchored at the left edge, so x is where the text begins and x plus width is where it ends,
    // as tickerStep reckons.
    ticker_->setAnchorPoint(Point(0, 0.5f));
    ticker_->setPosition(static_cast<float>(tickerStartX_), 10);
    addChild(ticker_, 1, kTagTicker);

    // These marks are run as five frames. loadFlashingSp takes the number of the first frame from
    // the last two digits of the name.
    for (int m : {64, 65, 66, 67, 69}) {
        markerPictures_[m] = "491009101";
        markerFrames_[m] = 5;
    }
    // No frame count is set for these, so their marks fade in and out instead. A module in neither
    // list, such as chat's 51, gets the red pulse.
    const std::pair<int, const char*> markers[] = {
        {57, "20823"}, {58, "20827"},    {68, "20822"},     {54, "20814"},    {55, "20821"},
        {56, "20828"}, {62, "20826"},    {53, "20820"},     {60, "20819"},    {59, "20825"},
        {50, "20824"}, {4, "491009201"}, {23, "491009202"}, {95, "491009203"}};
    for (const auto& [m, p] : markers) markerPictures_[m] = p;
    return true;
}

// ---------------------------------------------------------------- head-up

void RollMenuLayer::loadHeadBack() {
    // Keeps the layer alive to the end of the method, even if something called below drops the
    // last other hold on it.
    RetainGuard<RollMenuLayer> keep(this);
    const MainCityData* city = MainCityData::instance();
    // While the newbie guide runs, the menus must be out: loadFoldingRow and loadFoldingColumn may
    // hand one of their buttons to the guide.
    if (!NewbieGuideLayer::instance()->getGuideIsEnd()) g_isShow = true;

    // The head is made anew on each call, as headId may have changed. The pointer is cleared so
    // that a headId of 0 leaves none to a removed sprite.
    if (head_) head_->removeFromParentAndCleanup(true);
    head_ = nullptr;
    if (city->headId > 0) {
        head_ = getHeadCCSprite(nullptr, city->headId, false, 0, 0);
        if (head_) {
            const Size s = head_->getContentSize();
            // Puts the left edge at 5 and the top edge at 315 for any picture size: 50 by 50 gives
            // the centre (30, 290). The sign-in surprise is placed from this point too.
            headPos_ = Point(s.width / 2 + 5, 310 - s.height / 2 + 5);
            head_->setPosition(headPos_);
            addChild(head_, 1);
        }
    }
    // Found by tag and so made only once. It does not depend on the head picture, and
    // otherCallBack answers its tap.
    if (!getChildByTag(kTagHeadArea))
        if (CCButton* area = invisibleButton(this, sel(&RollMenuLayer::otherCallBack), Size(150, 60), -128)) {
            area->setPosition(80, 285);
            addChild(area, 0, kTagHeadArea);
        }
    // Assigned within the test: a frame that could not be made is tried again at the next load,
    // and one already made is left alone.
    if (!headFrame_ && (headFrame_ = getCCSprite(pictureFile("1325").c_str(), nullptr))) {
        headFrame_->setAnchorPoint(Point(0, 0.5f));
        headFrame_->setPosition(54, 286);
        addChild(headFrame_);
    }
    if (!levelBadge_ && (levelBadge_ = getCCSprite(pictureFile("1324").c_str(), nullptr))) {
        levelBadge_->setPosition(56, 304);
        addChild(levelBadge_, 2);
    }
    if (!levelLabel_) {
        levelLabel_ = LabelTTF::create("", "Arial", 10);
        levelLabel_->setPosition(56, 304);
        addChild(levelLabel_, 2);
    }
    levelLabel_->setString(strFormat("%d", city->level));
    if (!nameLabel_ && !city->nickname.empty()) {
        nameLabel_ = CCLabelExtShadow::create("", "STLiti", 12);
        addChild(nameLabel_, 2);
    }
    if (nameLabel_) {
        nameLabel_->setString(city->nickname);
        // A frame 120 wide ends at 174, leaving the name 174 - 2 - 68 = 104 points. Without a
        // frame the limit falls back to 98, which keeps the room positive.
        const float frameRight = kHeadFrameLeft + (headFrame_ ? headFrame_->getContentSize().width : 0);
        placeTitle(nameLabel_, kHeadTextLeft, std::max(frameRight, kHeadValueLeft), 304);
    }
    // The value label stands for the pair: its title is made in the same step and not kept in a
    // member, so this test also prevents a second title.
    if (!progressLabel_) {
        if (CCLabelExtShadow* title = shadowLabel("OBTAIN", 12, kWhite)) {
            placeTitle(title, kHeadTextLeft, kHeadValueLeft, 288);
            addChild(title, 2);
        }
        progressLabel_ = LabelTTF::create("", "Arial", 10);
        progressLabel_->setAnchorPoint(Point(0, 0.5f));
        progressLabel_->setPosition(kHeadValueLeft, 288);
        addChild(progressLabel_, 2);
    }
    progressLabel_->setString(
        strFormat("%s/%s", getValueMaxUnit(city->exp, 2).c_str(), getValueMaxUnit(city->expNext, 2).c_str()));
    if (!strengthLabel_) {
        // Decided once, when the labels are made: level 20 pulses, level 21 does not. The title
        // needs to know it before it is placed, to leave room for growing.
        const bool pulsing = city->level <= 20;
        CCLabelExtShadow* title = shadowLabel("FIGHT_STRENGTH", 14, kWhite);
        if (title) {
            title->setStrokeColor({205, 80, 19});
            placeTitle(title, kHeadTextLeft, kHeadValueLeft, 270, pulsing ? kPulseScale : 1.0f);
            addChild(title, 2);
        }
        strengthLabel_ = LabelTTF::create("", "Arial", 10);
        strengthLabel_->setAnchorPoint(Point(0, 0.5f));
        strengthLabel_->setPosition(kHeadValueLeft, 270);
        addChild(strengthLabel_, 2);
        // Has to follow placeTitle, since pulse takes the scale of the moment as the one to return
        // to.
        if (pulsing) {
            if (title) title->runAction(pulse(title, kPulseScale));
            strengthLabel_->runAction(pulse(strengthLabel_, kPulseScale));
        }
    }
    strengthLabel_->setString(strFormat("%d", city->fightStrength));
    if (city->vipLevel > 0) {
        const std::string file = pictureFile(strFormat("v_%d", city->vipLevel).c_str());
        // An existing badge only swaps its texture and keeps the position worked out from its
        // first picture.
        if (vipBadge_) {
            if (Sprite* s = getCCSprite(file.c_str(), nullptr)) vipBadge_->setTexture(s->getTexture());
        } else if ((vipBadge_ = getCCSprite(file.c_str(), nullptr))) {
            vipBadge_->setPosition(std::trunc(vipBadge_->getContentSize().width / 2 + 2), 308);
            addChild(vipBadge_, 2);
        }
    }
    // The parts below reread their data on each load. showSignInSurprise relies on headPos_, which
    // the head block above has set.
    loadCounters();
    loadActivityRow();
    loadFoldingRow();
    loadFoldingColumn();
    loadTicker();
    if (CCButton* chat = dynamic_cast<CCButton*>(getChildByTag(kTagChat)))
        loadFlashingSp(kChatModule, normalImage(chat));
    if (CCButton* mail = dynamic_cast<CCButton*>(getChildByTag(kTagMail)))
        loadFlashingSp(kMailModule, normalImage(mail));
    loadSignInGift();
    showSignInSurprise();
}

// Makes backs, labels and icons on the first call; later calls fill in only what is still null and
// then refresh the values through setCoins.
void RollMenuLayer::loadCounters() {
    const Size win = Director::instance()->getWinSize();
    struct Slot {
        const char* icon;
        int labelTag;
        int buyTag;  // 0: none
    };
    // The order is fixed by setCoins, which writes stamina, resource, coins and premium to the
    // labels 0 to 3.
    const Slot slots[4] = {{"9104", kTagStaminaLabel, kTagBuyStamina},
                           {"9110", kTagResourceLabel, 0},
                           {"9102", kTagCoinLabel, kTagBuyCoins},
                           {"9101", kTagPremiumLabel, kTagBuyPremium}};
    for (int i = 0; i < 4; ++i) {
        // The left edges are 175, 255, 335 and 415; the icon is centred on that edge and the back
        // starts at it.
        const float x0 = 175.0f + 80.0f * static_cast<float>(i);
        if (!counterBacks_[i])
            if ((counterBacks_[i] = getCCSprite(pictureFile(i == 1 ? "1351" : "1352").c_str(), nullptr))) {
                const Size b = counterBacks_[i]->getContentSize();
                counterBacks_[i]->setPosition(x0 + b.width / 2, std::trunc(win.height - 5 - b.height / 2));
                addChild(counterBacks_[i]);
                // The resource slot has tag 0 and gets no button. buyButton_ is overwritten in
                // each pass, so it ends as the button of the last slot that made one.
                if (slots[i].buyTag)
                    if (CCButton* buy = invisibleButton(this, sel(&RollMenuLayer::buyBtnCallBack), b, -128)) {
                        buy->setPosition(b.width / 2, b.height / 2);
                        counterBacks_[i]->addChild(buy, 1, slots[i].buyTag);
                        buyButton_ = buy;
                    }
            }
        const Size b = counterBacks_[i] ? counterBacks_[i]->getContentSize() : Size();
        // Keeps the upper edge 5 points below the window's top: a window 320 high and a back 20
        // high give 305.
        const float y = std::trunc(win.height - 5 - b.height / 2);
        if (!counters_[i]) {
            counters_[i] = LabelTTF::create("", "Arial", 12, Size(b.width, 0), gl::TextHAlign::Center);
            counters_[i]->setPosition(x0 + b.width / 2, y);
            addChild(counters_[i], 1, slots[i].labelTag);
        }
        if (!counterIcons_[i] &&
            (counterIcons_[i] = getCCSprite(pictureFile(slots[i].icon).c_str(), nullptr))) {
            counterIcons_[i]->setPosition(x0, y);
            addChild(counterIcons_[i], 1);
        }
    }
    const MainCityData* city = MainCityData::instance();
    setCoins(city->premium, city->coins, city->resource, city->stamina);
}

// A negative amount leaves its counter as it is, so a caller can update a single value; 0 is
// shown. Labels not made yet are passed over.
void RollMenuLayer::setCoins(int premium, int coins, int resource, int stamina) {
    auto set = [](LabelTTF* label, const std::string& text) {
        if (label) label->setString(text);
    };
    if (stamina >= 0)
        set(counters_[0], strFormat("%s/%s", getValueMaxUnit(stamina, 1).c_str(),
                                    getValueMaxUnit(MainCityData::instance()->staminaMax, 1).c_str()));
    if (resource >= 0) set(counters_[1], getValueMaxUnit(resource, 2));
    if (coins >= 0) set(counters_[2], getValueMaxUnit(coins, 2));
    if (premium >= 0) set(counters_[3], getValueMaxUnit(premium, 2));
}

// A module is hidden by being listed, so an empty list shows everything.
bool RollMenuLayer::checkIsHidden(int moduleId) {
    for (const HiddenScreenInfo& s : HiddenScreenData::instance()->screens)
        if (s.moduleId == moduleId) return true;
    return false;
}

void RollMenuLayer::loadActivityRow() {
    const Size win = Director::instance()->getWinSize();
    // The tags of all four buttons have to lie in this range, and no other child's tag may; an old
    // button outside it would stay beneath its new one.
    for (int tag = kTagRecharge; tag <= kTagBoss; ++tag) removeChildByTag(tag, true);
    const struct {
        int module;
        const char* picture;
        const char* label;
        int tag;
    } entries[] = {{67, "20901", "VOUCHER_PACKS", kTagRecharge},
                   {66, "20902", "FORTUNE_BREAKES", kTagFortune},
                   {65, "20903", "ACTIVITIES", kTagActivities},
                   {64, "20904", "BOSS_BT", kTagBoss}};
    // Counts the buttons placed, not the entries, so a hidden module leaves no gap.
    int k = 0;
    for (const auto& e : entries) {
        if (checkIsHidden(e.module)) continue;
        CCButton* b =
            pictureButton(this, sel(&RollMenuLayer::otherCallBack), e.picture, e.picture, kButtonPriority);
        if (!b) continue;
        const Size s = b->getContentSize();
        // Counts from the right edge: in a window 480 wide, buttons 40 wide are centred at 455,
        // 400, 345 and 290.
        b->setPosition(win.width - static_cast<float>(k) * (s.width + kActivityGap) - 5 - s.width / 2,
                       win.height - 45);
        addChild(b, 0, e.tag);
        ++k;
        if (CCLabelExtShadow* l = shadowLabel(e.label, 15, kYellow)) {
            l->setPosition(0, -s.height / 2 + 5);
            // A caption may be wider than its button but must stay within the distance to the next
            // one, less an inset, so that neighbours do not touch.
            shrinkToWidth(l, s.width + kActivityGap - kCaptionInset);
            b->addChild(l, 100);
        }
        loadFlashingSp(e.module, normalImage(b));
        // Only the recharge button goes on to the flash, which comes back on each load until a tap
        // has set rechargeSeen in otherCallBack.
        if (e.tag != kTagRecharge) continue;
        if (StaticData::instance()->rechargeSeen) {
            b->removeChildByTag(kTagRechargeFlash, true);
        } else if (Sprite* flash = getCCSprite(pictureFile("491009101").c_str(), nullptr)) {
            if (Animate* a = animateFrames(pictureFrames(numberedPictures("", 491009101, 5)), 0.1f))
                flash->runAction(RepeatForever::create(a));
            b->addChild(flash, 1, kTagRechargeFlash);
        }
    }
}

// Makes a background button with an icon and a caption, and leaves its placing to the caller. The
// flag row chooses the tap handler, the caption's style and an icon raised by 5.
CCButton* RollMenuLayer::menuButton(const Entry& e, int tag, bool row) {
    const ObjectSelector handler =
        row ? sel(&RollMenuLayer::menuCallBack) : sel(&RollMenuLayer::menuVCallBack);
    CCButton* b = pictureButton(this, handler, "20800", "20800", kButtonPriority);
    if (!b) return nullptr;
    const Size s = b->getContentSize();
    if (Sprite* icon = getCCSprite(pictureFile(e.picture).c_str(), nullptr)) {
        icon->setPosition(0, row ? 5 : 0);
        // Only being non-null counts: foldHidesMarker takes it as the sign that the sprite follows
        // the fold.
        icon->setUserData(this);  // a menu icon
        b->addChild(icon, kTagIcon, kTagIcon);
    }
    if (CCLabelExtShadow* l = shadowLabel(e.label, 15, kYellow)) {
        if (row)
            l->setStrokeColor(kDarkStroke);
        else
            l->setShadowColor(kDarkShadow);
        l->setPosition(0, -s.height / 2 + l->getContentSize().height / 2);
        shrinkToWidth(l, kRowPitch - kCaptionInset);
        b->addChild(l, kTagLabel, kTagLabel);
    }
    // The tag serves as the z order too, so a later entry lies over an earlier one while the
    // folded buttons are bunched together.
    addChild(b, tag, tag);
    return b;
}

void RollMenuLayer::loadFoldingRow() {
    const Size win = Director::instance()->getWinSize();
    for (int p = 0; p < 6; ++p) removeChildByTag(kTagRowBase + p, true);
    // Emptied together with the children, as operatCallback would otherwise move buttons that are
    // no longer on the layer.
    rowButtons_->removeAllObjects();
    const Entry entries[6] = {{57, "20805", "UIBUTTON_LETTER_3"},  {58, "20806", "EQUIPMENTTITLE"},
                              {68, "20817", "UIBUTTON_LETTER_11"}, {54, "20807", "UIBUTTON_LETTER_2"},
                              {55, "20808", "GO_ORDEAL_BT"},       {56, "20811", "PET_BT"}};
    int k = 0;
    for (int p = 0; p < 6; ++p) {
        if (checkIsHidden(entries[p].module)) continue;
        // The tag follows the entry p, the place follows k. If module 57 is hidden, 58 takes the
        // first place but keeps kTagRowBase + 1, so menuCallBack still routes it rightly.
        CCButton* b = menuButton(entries[p], kTagRowBase + p, true);
        if (!b) continue;
        const float kf = static_cast<float>(k++);
        if (g_isShow) {
            // Out, the distances from the right edge are 70, 115, 160 and so on; folded they are
            // 30, 50, 70. The difference, 40 + 25 * k, is the way operatCallback moves each
            // button, so change them together.
            b->setPosition(win.width - (kRowPitch * kf + 70), foldAnchor_.y);
        } else {
            b->setPosition(win.width - (20 * kf + 30), foldAnchor_.y);
            b->setVisible(false);
        }
        // The index in the array equals the place k, from which operatCallback works out the
        // distance to move.
        rowButtons_->addObject(b);
        // The button was just made again, so a guide waiting at one of these steps has to be given
        // the new one.
        if ((entries[p].module == 54 && isGuideAt({{110, 0}, {140, 0}, {210, 0}, {160, 0}, {1040, 0}})) ||
            (entries[p].module == 55 && isGuideAt({{220, 0}})))
            NewbieGuideLayer::instance()->setGuideIndex(b);
        loadFlashingSp(entries[p].module, dynamic_cast<Sprite*>(b->getChildByTag(kTagIcon)));
    }
}

// The counterpart of loadFoldingRow for the column: the buttons share one x and climb from y 76 in
// steps of 42, or lie bunched and invisible from y 37 in steps of 15.
void RollMenuLayer::loadFoldingColumn() {
    const Size win = Director::instance()->getWinSize();
    for (int p = 0; p < 4; ++p) removeChildByTag(kTagColumnBase + p, true);
    columnButtons_->removeAllObjects();
    const Entry entries[4] = {{62, "20809", "UIBUTTON_LETTER_1"},
                              {53, "20804", "UIBUTTON_LETTER_4"},
                              {60, "20803", "TASK_BT"},
                              {59, "20801", "UIBUTTON_LETTER_6"}};
    int k = 0;
    for (int p = 0; p < 4; ++p) {
        if (checkIsHidden(entries[p].module)) continue;
        CCButton* b = menuButton(entries[p], kTagColumnBase + p, false);
        if (!b) continue;
        const float kf = static_cast<float>(k++);
        if (g_isShow) {
            b->setPosition(win.width - 25, 42 * kf + 76);
        } else {
            b->setPosition(win.width - 25, 15 * kf + 37);
            b->setVisible(false);
        }
        columnButtons_->addObject(b);
        if (entries[p].module == 59 && isGuideAt({{190, 0}})) NewbieGuideLayer::instance()->setGuideIndex(b);
        loadFlashingSp(entries[p].module, dynamic_cast<Sprite*>(b->getChildByTag(kTagIcon)));
    }
}

// ---------------------------------------------------------------- ticker

void RollMenuLayer::loadTicker() {
    // Goes on only while the text rests at its start, so a running text is not replaced. From a
    // start of 480, a label at 479.9 truncates to 479 and counts as running.
    if (!ticker_ || static_cast<int>(ticker_->getPositionX()) != tickerStartX_) return;
    if (MainCityData::instance()->chatFlags & 1) {
        // Asked by the summary's poll, not the player: no waiting overlay.
        GameAction::Instance()->setIsAction(false);
        // The text comes with the reply: cmdHandle sets it and starts the movement, so no tip is
        // chosen here.
        gate_.send([] { GameAction::Instance()->Action2010(kChatChannel, 0, kChatPageSize, 1); });
        return;
    }
    const auto& tips = RmsScreenTipsData::instance()->tips;
    if (tips.empty()) return;
    // Both bounds of random can come up, hence the size less one; a single tip gives random(0, 0).
    // An empty list has to be turned away first.
    ticker_->setString(tips[static_cast<size_t>(random(0, static_cast<int>(tips.size()) - 1))]);
    schedule(sel(&RollMenuLayer::tickerStep), kTickerInterval);
}

void RollMenuLayer::tickerStep(float dt) {
    if (!ticker_) return;
    // One point per interval, by the time elapsed: a call comes at most once
    // a frame, and a frame may hold several intervals.
    if (ticker_->getPositionX() + ticker_->getContentSize().width > 0) {
        // A frame lasting three intervals moves the text by 3 points. A negative dt counts as 0,
        // so the text does not run backwards.
        ticker_->setPositionX(ticker_->getPositionX() - std::max(0.f, dt) / kTickerInterval);
        return;
    }
    restCCLabelPos();
}

// Puts the text back to the start, which is what lets loadTicker begin again. It stops every
// selector scheduled on this layer, so another timer placed here would stop with the ticker.
void RollMenuLayer::restCCLabelPos() {
    if (ticker_) ticker_->setPositionX(static_cast<float>(tickerStartX_));
    unscheduleAllSelectors();
}

// ---------------------------------------------------------------- sign-in

const char* RollMenuLayer::signInGiftKey(int day, int flagA, int flagB) {
    // Tested first, so it wins over any day.
    if (flagA == 2) return "SONG_ZEVBI";
    if (day < 3) return "SONG_HUANGRONG";
    // On a day of change, flagB of 1 keeps the earlier key: day 7 gives SONG_ZIJIA with it and
    // SONG_ZHENJING without. Day 10 without it, and any later day, give an empty key.
    if (day == 3) return flagB == 1 ? "SONG_HUANGRONG" : "SONG_ZIJIA";
    if (day < 7) return "SONG_ZIJIA";
    if (day == 7) return flagB == 1 ? "SONG_ZIJIA" : "SONG_ZHENJING";
    if (day < 10) return "SONG_ZHENJING";
    if (day == 10 && flagB == 1) return "SONG_ZHENJING";
    return "";
}

void RollMenuLayer::loadSignInGift() {
    const Size win = Director::instance()->getWinSize();
    removeChildByTag(kTagSignInGift, true);
    CCButton* b = pictureButton(this, sel(&RollMenuLayer::otherCallBack), "20905", "20905", kButtonPriority);
    if (!b) return;
    const Size s = b->getContentSize();
    // A fixed fifth place, behind the four of loadActivityRow even when some of those are hidden.
    // Buttons 40 wide in a window of 480 put it at 480 - 220 - 5 - 20 = 235.
    b->setPosition(win.width - 4 * (s.width + kActivityGap) - 5 - s.width / 2, win.height - 45);
    addChild(b, 0, kTagSignInGift);
    const SigninActivityData* d = SigninActivityData::instance();
    const char* key = signInGiftKey(d->short1, d->byte1, d->byte2);
    // An empty key is not looked up; the label is made with empty text instead.
    if (CCLabelExtShadow* l = CCLabelExtShadow::create(*key ? CCLocalizedString(key) : "", "STLiti", 15)) {
        l->setTextColor(kYellow);
        l->setPosition(0, -s.height / 2 + 5);
        shrinkToWidth(l, s.width + kActivityGap - kCaptionInset);
        b->addChild(l, 100);
    }
    loadFlashingSp(kSignInGiftModule, normalImage(b));
}

void RollMenuLayer::showSignInSurprise() {
    // Removed before the conditions are tested, so a surprise that is no longer due also loses its
    // button.
    removeChildByTag(kTagSurprise, true);
    const SignInData* d = SignInData::instance();
    // While the box is still flying to this spot the button stays away; the burst in
    // runJingXiBtnAction calls this method again after the landing.
    if (getChildByTag(kTagFlyingBox) || d->readyAt <= 0 || d->surpriseId <= 0) return;
    CCButton* b =
        pictureButton(this, sel(&RollMenuLayer::otherCallBack), "601011071", "601011071", kButtonPriority);
    if (!b) return;
    b->setPosition(headPos_.x, headPos_.y - 60);
    addChild(b, 0, kTagSurprise);
    if (CCTimerLabel* timer = CCTimerLabel::initTimerLabel(100)) {
        timer->setAnchorPoint(Point(0.5f, 0.5f));
        timer->setPosition(4, -b->getContentSize().height / 2 + 5);
        b->addChild(timer, 100);
        // Subtracted in 64 bits and held at 0 or above: 60 seconds ahead starts the timer at 60, a
        // time already past starts it at 0.
        const int64_t left = static_cast<int64_t>(d->readyAt) - Clock::current().epochSeconds();
        timer->startTimer(static_cast<int>(std::max<int64_t>(0, left)));
    }
}

// Flies an item's icon from the given point to the place of the surprise button, ends it in a
// burst and then lets showSignInSurprise decide about a new button.
void RollMenuLayer::runJingXiBtnAction(int itemId, const Point& point) {
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
    Sprite* icon = item ? getCCSprite(pictureFile(item->icon.c_str()).c_str(), nullptr) : nullptr;
    // Left before anything is changed, so an unknown item or an icon that does not load keeps the
    // present surprise button.
    if (!icon) return;
    removeChildByTag(kTagSurprise, true);
    const Point target(headPos_.x, headPos_.y - 60);
    Node* holder = Node::create();
    holder->setPosition(point);
    // While this child exists, its tag makes showSignInSurprise hold back. The holder removes
    // itself 0.4 + 0.3 = 0.7 seconds after the start.
    addChild(holder, 0, kTagFlyingBox);
    holder->addChild(icon, 10);
    if (Sprite* sparkle = getCCSprite(pictureFile("491008006").c_str(), nullptr)) {
        sparkle->setScale(1.8f);
        if (Animate* a =
                animateFrames(pictureFrames({"491008004", "491008003", "491008004", "491008005"}), 0.08f))
            sparkle->runAction(RepeatForever::create(a));
        holder->addChild(sparkle);
    }
    holder->runAction(
        Sequence::create(ScaleTo::create(0.4f, 0.5f), MoveTo::create(0.3f, target), RemoveSelf::create()));
    if (Sprite* burst = getCCSprite(pictureFile("491008001").c_str(), nullptr)) {
        burst->setPosition(target);
        burst->setScale(1.8f);
        // Unseen until the box arrives; the delay of 0.7 below is the length of the box's flight.
        burst->setOpacity(0);
        addChild(burst, 100);
        burst->runAction(Sequence::create(
            DelayTime::create(0.7f), FadeIn::create(0.08f), DelayTime::create(0.4f),
            CallFunc::create(this, sel(&RollMenuLayer::showSignInSurprise)), FadeOut::create(0.16f)));
        Animate* frames = animateFrames(pictureFrames(numberedPictures("", 491008001, 8)), 0.08f);
        if (frames)
            burst->runAction(Sequence::create(DelayTime::create(0.7f), frames, RemoveSelf::create()));
        else
            burst->runAction(Sequence::create(DelayTime::create(1.34f), RemoveSelf::create()));
    }
}

// ---------------------------------------------------------------- fold

void RollMenuLayer::operatCallback(Object*) {
    RetainGuard<RollMenuLayer> keep(this);
    m_isAni = true;
    const bool folding = g_isShow;
    // Decided when the move ends: a second fold may have come meanwhile.
    auto hideWhenFolded = [] {
        return CallFuncN::create([](Node* node) {
            if (!RollMenuLayer::g_isShow) node->setVisible(false);
        });
    };
    for (unsigned i = 0; i < rowButtons_->count(); ++i) {
        auto* b = static_cast<Node*>(rowButtons_->objectAtIndex(i));
        // Drops a move still under way together with its hiding step, so that two moves do not
        // pull at one button.
        b->stopAllActions();
        // Matches the two layouts of loadFoldingRow: the third button, i = 2, goes 90 points, from
        // 160 to 70 off the right edge.
        const float d = 40 + 25 * static_cast<float>(i);
        // Has to be visible before it moves out; when folding, it is hidden only once the move has
        // ended.
        if (!folding) b->setVisible(true);
        b->runAction(Sequence::create(
            MoveTo::create(0.2f, Point(b->getPositionX() + (folding ? d : -d), b->getPositionY())),
            hideWhenFolded()));
    }
    for (unsigned i = 0; i < columnButtons_->count(); ++i) {
        auto* b = static_cast<Node*>(columnButtons_->objectAtIndex(i));
        b->stopAllActions();
        const float d = 40 + 25 * static_cast<float>(i);
        if (!folding) b->setVisible(true);
        b->runAction(Sequence::create(
            MoveTo::create(0.2f, Point(b->getPositionX(), b->getPositionY() + (folding ? -d : d))),
            hideWhenFolded()));
    }
    auto* fold = dynamic_cast<CCButton*>(getChildByTag(kTagFold));
    // Changed before the image is fetched by tag below, because the turn has to run on the image
    // of the new state.
    if (fold) fold->setState(folding ? CCButton::kStateNormal : CCButton::kStatePressed);
    // Folding gathers the hints into one on the fold button; unfolding gives them back to the
    // icons.
    if (folding)
        markFoldButton();
    else
        markMenuIcons();
    // The button turns only its image, and each state has an image of its
    // own: the image shown turns from where the other one ended, so folded is
    // turned and out is upright. (After the marks, which stop its actions.)
    Node* image = fold ? fold->getChildByTag(CCButton::kTagImage) : nullptr;
    CallFunc* done = CallFunc::create(this, sel(&RollMenuLayer::foldDone));
    Action* turn = nullptr;
    if (image) {
        image->stopActionByTag(kActionTurn);
        // Folding turns from 0 to -180 and unfolding from -180 to 0, each in the 0.2 seconds that
        // the buttons move.
        image->setRotation(folding ? 0.f : -180.f);
        turn = image->runAction(Sequence::create(RotateBy::create(0.2f, folding ? -180.f : 180.f), done));
    } else {
        // Without an image to turn, a plain wait of the same length still brings foldDone, so
        // m_isAni does not stay set.
        turn = runAction(Sequence::create(DelayTime::create(0.2f), done));
    }
    turn->setTag(kActionTurn);
    // Flipped last: the mark methods above read the old value together with m_isAni to tell
    // folding from unfolding.
    g_isShow = !g_isShow;
}

void RollMenuLayer::foldDone() {
    m_isAni = false;
}

void RollMenuLayer::markFoldButton() {
    auto* fold = dynamic_cast<CCButton*>(getChildByTag(kTagFold));
    Sprite* image = normalImage(fold);
    if (!image) return;
    // Makes foldHidesMarker true for this image while the menus fold, so the fold button gets the
    // red pulse and not a module's picture.
    image->setUserData(this);
    // Ends at the first module with a hint. Another call would clear the mark just set, as
    // loadFlashingSp wipes the sprite before it looks for a hint.
    for (int m : kFoldModules)
        if (loadFlashingSp(m, image)) return;
}

void RollMenuLayer::markMenuIcons() {
    // Must keep the order of the entries in loadFoldingColumn; the row below likewise uses the
    // first six of kFoldModules. Buttons of hidden modules are not found by tag and are passed
    // over.
    const int column[4] = {62, 53, 60, 59};
    for (int p = 0; p < 4; ++p)
        if (Node* b = getChildByTag(kTagColumnBase + p))
            loadFlashingSp(column[p], dynamic_cast<Sprite*>(b->getChildByTag(kTagIcon)));
    for (int p = 0; p < 6; ++p)
        if (Node* b = getChildByTag(kTagRowBase + p))
            loadFlashingSp(kFoldModules[p], dynamic_cast<Sprite*>(b->getChildByTag(kTagIcon)));
}

// ---------------------------------------------------------------- hint marks

bool RollMenuLayer::foldHidesMarker(const Sprite* sprite) const {
    // Applies only to sprites with user data. At rest it is true when folded. Within
    // operatCallback g_isShow still has its old value, so shown and moving means folding, which
    // hides the marks, and folded and moving means unfolding, which does not.
    return sprite->getUserData() && ((!g_isShow && !m_isAni) || (g_isShow && m_isAni));
}

// Swings between white and red for ever. The tag lets loadFlashingSp stop this action and no other
// one on the sprite.
void RollMenuLayer::redPulse(Sprite* sprite) {
    Action* pulse = sprite->runAction(RepeatForever::create(
        Sequence::create(TintTo::create(1.0f, 255, 0, 0), DelayTime::create(0.2f),
                         TintTo::create(0.8f, 255, 255, 255), DelayTime::create(0.1f))));
    if (pulse) pulse->setTag(kActionPulse);
}

// Clears the sprite's old hint and sets a new one if the module is among the tips. The result
// tells whether it carries a hint, which markFoldButton uses to stop its search.
bool RollMenuLayer::loadFlashingSp(int moduleId, Sprite* sprite) {
    if (!sprite) return false;
    // Only the mark's own pulse: a building's tap bounce must end where it began.
    sprite->stopActionByTag(kActionPulse);
    sprite->setColor(kWhite);
    // Takes away an earlier mark, and with it any other child, so a sprite given here must not
    // carry children of its own. A mark on the parent is not reached.
    sprite->removeAllChildrenWithCleanup(true);
    loadFingerMoving(moduleId, sprite);
    for (const TipModuleInfo& tip : MainCityData::instance()->tipModuleIds) {
        int id = tip.moduleId;
        // Three further modules are shown on the activities button: a tip for 99 is noted in
        // markedActivityIds and then counts as 65.
        if (moduleId == kActivitiesModule && (id == 47 || id == 99 || id == 106)) {
            StaticData::instance()->markedActivityIds.push_back(tip.moduleId);
            id = kActivitiesModule;
        }
        if (id != moduleId) continue;
        auto marker = markerPictures_.find(moduleId);
        // The red pulse stands in for a picture where the module has none or where the fold would
        // hide it.
        if (marker == markerPictures_.end() || foldHidesMarker(sprite)) {
            redPulse(sprite);
            return true;
        }
        // For the activity buttons and the sign-in gift the mark goes on the button itself, not on
        // its image.
        const bool onParent = (moduleId >= 64 && moduleId <= 67) || moduleId == kSignInGiftModule;
        Node* holder = onParent ? sprite->getParent() : sprite;
        const std::string& name = marker->second;
        Sprite* mark = holder ? getCCSprite(pictureFile(name.c_str()).c_str(), nullptr) : nullptr;
        if (!mark) continue;  // the walk goes on
        // A mark left on the holder by an earlier call is kept and counts as a hint, so no second
        // one is laid over it.
        if (holder->getChildByTag(kTagMarker)) return true;
        const Size s = sprite->getContentSize();
        // A button counts from its centre, so (0, 0) is the middle; a sprite counts from its lower
        // left corner and needs half its size.
        mark->setPosition(onParent ? Point() : Point(s.width / 2, s.height / 2));
        holder->addChild(mark, 1, kTagMarker);
        auto frames = markerFrames_.find(moduleId);
        if (frames != markerFrames_.end() && frames->second > 1 && name.size() > 2) {
            // From 491009101 the last two digits give a first frame of 1; the rest, 4910091, is
            // the common part of the names.
            const short first = static_cast<short>(std::atoi(name.substr(name.size() - 2).c_str()));
            Array* run = getAnimationArray_Tow(name.substr(0, name.size() - 2).c_str(),
                                               static_cast<short>(frames->second), first);
            if (Animate* a = animateFrames(run, 0.1f)) mark->runAction(RepeatForever::create(a));
            // Given up only after animateFrames has used it.
            run->release();
        } else {
            // Starts unseen, because the first step of the loop is a fade in.
            mark->setOpacity(0);
            mark->runAction(
                RepeatForever::create(Sequence::create(FadeIn::create(1.0f), DelayTime::create(0.2f),
                                                       FadeOut::create(0.8f), DelayTime::create(0.1f))));
        }
        return true;
    }
    return false;
}

void RollMenuLayer::loadFingerMoving(int moduleId, Sprite* sprite) {
    if (!sprite || foldHidesMarker(sprite)) return;
    // From a count of 2 on, no further finger is made.
    if (StaticData::instance()->fingerCounter >= 2) return;
    Node* parent = sprite->getParent();
    if (!parent) return;
    // The finger hangs on the sprite's parent, so clearing the sprite's children does not remove
    // it. It goes even when this module is not the one to point at.
    parent->removeChildByTag(kTagFinger, true);
    parent->removeChildByTag(kTagFinger2, true);
    if (moduleId != MainCityData::instance()->fingerModuleId) return;
    Sprite* finger = getCCSprite(pictureFile("20374").c_str(), nullptr);
    if (!finger) return;
    finger->setAnchorPoint(Point(0.8f, 0));
    // From a height of 200 the finger is flipped, starts 8 points below the sprite's position and
    // swings down by 16; lower sprites get it upright, 8 above and swinging up.
    const bool high = sprite->convertToWorldSpaceAR(Point()).y >= 200;
    const float e = high ? -16.f : 16.f;
    if (high) finger->setFlipY(true);
    finger->setPosition(sprite->getPositionX(), sprite->getPositionY() + e / 2);
    parent->addChild(finger, sprite->getZOrder() + 2, kTagFinger);
    finger->runAction(
        RepeatForever::create(Sequence::create(MoveBy::create(1.0f, Point(0, e)), DelayTime::create(0.2f),
                                               MoveBy::create(0.8f, Point(0, -e)), DelayTime::create(0.1f))));
}

// ---------------------------------------------------------------- buttons

void RollMenuLayer::menuCallBack(Object* sender) {
    IntoDealNetCommand();
    auto* b = dynamic_cast<Node*>(sender);
    if (!b) return;
    const int tag = b->getTag();
    // The tags must equal kTagRowBase plus the entry's place in loadFoldingRow. The module opened
    // may differ from the one that hides and marks the button: the second entry is 58 there but
    // opens 7.
    const struct {
        int tag;
        int module;
        bool removeGuide;
    } routes[] = {{2000, 57, true}, {2001, 7, true},  {2002, 68, false},
                  {2003, 54, true}, {2004, 55, true}, {2005, 56, false}};
    for (const auto& r : routes) {
        if (r.tag != tag) continue;
        if (r.removeGuide) NewbieGuideLayer::instance()->removeCurGuide();
        MainCityScene::openModelByModelId(static_cast<unsigned>(r.module));
        return;
    }
}

void RollMenuLayer::menuVCallBack(Object* sender) {
    IntoDealNetCommand();
    auto* b = dynamic_cast<Node*>(sender);
    if (!b) return;
    // Tags are kTagColumnBase plus the entry's place in loadFoldingColumn. The second and third
    // entries are hidden and marked as 53 and 60 but open 10 and 29.
    switch (b->getTag()) {
        case 3000:
            MainCityScene::openModelByModelId(62);
            break;
        case 3001:
            MainCityScene::openModelByModelId(10);
            break;
        case 3002:
            MainCityScene::openModelByModelId(29);
            break;
        case 3003:
            NewbieGuideLayer::instance()->removeCurGuide();
            MainCityScene::openModelByModelId(59);
            break;
        default:
            break;
    }
}

void RollMenuLayer::otherCallBack(Object* sender) {
    IntoDealNetCommand();
    auto* b = dynamic_cast<Node*>(sender);
    if (!b) return;
    switch (b->getTag()) {
        case kTagHeadArea:
            NewbieGuideLayer::instance()->removeCurGuide();
            MainCityScene::openModelByModelId(30);
            break;
        case kTagChat:
            MainCityScene::openModelByModelId(51);
            break;
        case kTagMail:
            MainCityScene::openModelByModelId(108);
            break;
        case kTagRecharge:
            // Noted so that the next loadActivityRow does not bring the flash back; the line below
            // removes the one now running.
            StaticData::instance()->rechargeSeen = 1;
            b->removeChildByTag(kTagRechargeFlash, true);
            MainCityScene::openModelByModelId(90);
            break;
        case kTagFortune:
            MainCityScene::openModelByModelId(66);
            break;
        case kTagActivities:
            MainCityScene::openModelByModelId(20);
            break;
        case kTagBoss:
            MainCityScene::openModelByModelId(64);
            break;
        case kTagSurprise:
            // Sent without gate_, and cmdHandle does not act on a reply to it.
            GameAction::Instance()->Action1751(SignInData::instance()->surpriseId);
            break;
        case kTagSignInGift:
            MainCityScene::openModelByModelId(69);
            break;
        default:
            break;
    }
}

// Premium and coins open a window, while stamina is bought in two steps: 1774 with 1 asks,
// cmdHandle shows the answer as an alert, and pressSure sends 1774 with 2.
void RollMenuLayer::buyBtnCallBack(Object* sender) {
    auto* b = dynamic_cast<Node*>(sender);
    if (!b) return;
    switch (b->getTag()) {
        case kTagBuyPremium:
            MainCityScene::openModelByModelId(90);
            break;
        case kTagBuyCoins:
            MainCityScene::openModelByModelId(66);
            break;
        case kTagBuyStamina:
            // Both steps are answered under the same command, so this flag tells cmdHandle that
            // the next good reply is the question and not the result.
            purchaseAsked_ = true;
            gate_.send([] { GameAction::Instance()->Action1774(1); });
            break;
        default:
            break;
    }
}

void RollMenuLayer::pressSure(CCAlertLayer*) {
    // A window may have opened over the alert meanwhile; the answer must
    // still reach the menu bar.
    IntoDealNetCommand();
    gate_.send([] { GameAction::Instance()->Action1774(2); });
}

// ---------------------------------------------------------------- replies

void RollMenuLayer::setNetCommand(bool off) {
    // The argument reads in reverse: true stops the layer from taking replies, false makes it take
    // them again.
    if (off)
        LeaveNetCommand();
    else
        IntoDealNetCommand();
}

void RollMenuLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    IntoDealNetCommand();
}

void RollMenuLayer::onExit() {
    // Leaves before the base class takes the layer off the stage, so that replies are no longer
    // directed to it.
    LeaveNetCommand();
    Layer::onExit();
}

void RollMenuLayer::setVisible(bool visible) {
    // Hiding stops the layer's own actions and rests the ticker. Showing it again starts neither;
    // the text runs again after the next loadTicker.
    if (!visible) {
        stopAllActions();
        restCCLabelPos();
    }
    Layer::setVisible(visible);
}

void RollMenuLayer::cmdHandle(ByteArray* msg) {
    // Replies that gate_ does not accept end here, before any data is read.
    if (!gate_.hear(msg)) return;
    if (msg->cmd == 2010) {
        const ChatData* chat = ChatData::instance();
        std::string text;
        // With no chat the text stays empty and is still scheduled: with a width of 0 it runs
        // until x reaches 0 and then goes back to the start.
        if (!chat->chats.empty())
            text = strFormat("%s：%s", chat->chats[0].text1.c_str(), chat->chats[0].text3.c_str());
        if (ticker_) ticker_->setString(text);
        schedule(sel(&RollMenuLayer::tickerStep), kTickerInterval);
        return;
    }
    if (msg->cmd != 1774) return;
    const ReplyResult result = readResult(msg);
    const std::string& message = result.message;
    if (!result.ok()) {
        window_parts::toast(message);
    } else if (purchaseAsked_) {
        // Cleared before the alert is shown, so that the reply to the player's consent takes the
        // last branch.
        purchaseAsked_ = false;
        if (CCAlertLayer* alert = CCAlertLayer::create()) {
            alert->setDelegate(this);
            alert->loadAlertLayer(message, "BUTTON_SURE", "BUTTON_CANCEL", nullptr, true);
        }
    } else {
        // Set before the request, as in loadTicker, so that it runs without the waiting overlay.
        GameAction::Instance()->setIsAction(false);
        GameAction::Instance()->ActionRequest(1005);
        window_parts::toast(message);
    }
}

int RollMenuLayer::random(int low, int high) {
    // The leading colons reach the global function; without them the method would call itself
    // without end.
    return ::random(low, high);
}
