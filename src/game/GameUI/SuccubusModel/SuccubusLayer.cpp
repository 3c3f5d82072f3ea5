/*
 * Shows companions as pages on the left and the details of the current page in a panel on the
 * right. Entering the scene requests 3500; its reply selects the page of the companion in battle,
 * refreshes the panel and rebuilds the grid from CastraData and CastraTo3500. Paging changes page_
 * and refreshes the panel alone. The two buttons send 3501 and 3502 through one gate, and their
 * handling asks for 3500 again, so the screen follows the server's state. levelUp_ carries a level
 * gain from the feed reply to that next state.
 */
#include "game/GameUI/SuccubusModel/SuccubusLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "CCKit/KitHelpers.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/SuccubusModel/SuccubusConfig.h"
#include "game/GameUI/common/BarFill.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/CastraData.h"
#include "game/data/CastraTo3500.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {
constexpr Size kPanel(175, 280);
// Seven on each side: 175 - 14 = 161. The labels start at x 7 and centre on half of this width.
constexpr float kInner = 161;  // the panel less its margins
constexpr Size kPage(305, 280);
constexpr ccColor3B kBlue{0, 0, 255};
constexpr ccColor3B kYellow{255, 255, 0};
constexpr float kBarHeight = 20;
constexpr float kArrowShift = 30;

Size winSize() { return Director::instance()->getWinSize(); }

void show(Node* node, bool shown) {
    if (node) node->setVisible(shown);
}
// Labels may be null, so updataInfo can set each one without checking; show() does the same for
// nodes.
void setText(LabelTTF* label, const std::string& text) {
    if (label) label->setString(text);
}
}  // namespace

SuccubusLayer* SuccubusLayer::create() {
    return createWithInit(new SuccubusLayer(), [](SuccubusLayer* l) { return l->init(); });
}

// Also done in onExit; repeating it here covers a layer destroyed without having left the scene.
SuccubusLayer::~SuccubusLayer() { LeaveNetCommand(); }

bool SuccubusLayer::readSuccubusConfig() { return succubus_config::read(); }

bool SuccubusLayer::saveSuccubusConfig(bool doNotShow) { return succubus_config::save(doNotShow); }

// The grid is not built here but by the 3500 reply. updataInfo runs last because it fills labels
// that initPanel has to create first.
bool SuccubusLayer::init() {
    if (!Layer::init()) return false;
    wp::addPicture(this, "cw_bg_3", {Point(310, 302), {0, 0.5f}});
    count_ = wp::addLabel(this, "", "Arial", 14, kYellow, {Point(340, 302), {0, 0.5f}});
    initPanel();
    initCheckBox();
    updataInfo();
    return true;
}

void SuccubusLayer::initPanel() {
    const float w = kInner;
    panel_ = Layer::create();
    panel_->setContentSize(kPanel);
    panel_->setPosition(winSize().width - kPanel.width, 2);
    addChild(panel_, 1);
    wp::addBox(panel_, "1010", kPanel, {Point(kPanel.width / 2, kPanel.height / 2)});
    name_ = wp::addLabel(panel_, "", "Arial", 20, kBlue, {Point(w / 2, 270), {0.5f, 1}}, 0, gl::TextHAlign::Center);
    // The level just under the name's line, the power just under the level.
    level_ = wp::addLabel(panel_, "", "Arial", 12, wp::kBlack, {Point(w / 2, 247), {0.5f, 1}});
    powerOf_ = wp::addLabel(panel_, CCLocalizedString("POWER_OF"), "Arial", 12, wp::kBlack, {Point(7, 231), {0, 1}});
    // The description starts where the caption ends and wraps in what is left: a caption 50 wide
    // gives x 57 and a width of 104. The floor of 10 keeps the width positive when the caption is
    // wider than 144.
    const float descX = 7 + (powerOf_ ? powerOf_->getContentSize().width : 0);
    description_ = wp::addLabel(panel_, "", "Arial", 12, wp::kBlack, {Point(descX, 231), {0, 1}},
                                std::max(10.f, w - descX));
    // Overlaps the feed texts' area; updataInfo shows this one for a companion not owned and those
    // for the one in battle, so they never appear together.
    obtain_ = wp::addLabel(panel_, "", "Arial", 12, wp::kBlack, {Point(12, 140), {0, 0.5f}}, w - 5);
    feedTitle_ = wp::addLabel(panel_, CCLocalizedString("FEED_EFFECT"), "Arial", 12, wp::kBlack,
                              {Point(w / 2, 165), {0.5f, 1}});
    feedText1_ = wp::addLabel(panel_, "", "Arial", 12, wp::kBlack, {Point(7, 150), {0, 1}}, w - 14);
    feedText2_ = wp::addLabel(panel_, "", "Arial", 12, wp::kBlack, {Point(w / 2, 120)}, w - 14,
                              gl::TextHAlign::Center);
    crit_ = wp::addLabel(panel_, CCLocalizedString("FEED_CRIT"), "Arial", 12, wp::kBlack, {Point(7, 105), {0, 0.5f}});

    bar_ = Node::create();
    bar_->setContentSize(Size(w - 10, kBarHeight));
    bar_->setAnchorPoint(Point(0.5f, 0.5f));
    bar_->setPosition(w / 2, 60);
    panel_->addChild(bar_, 1);
    wp::addBox(bar_, "1941", bar_->getContentSize(), {Point(0, 0), {0, 0}});
    // The fill picture inside has the bar's full size and is never stretched; setFill changes the
    // width of this clip to uncover more or less of it.
    clip_ = CCClipLayer::CCClipLayerWithFrame(Rect(0, 0, 2, kBarHeight));
    if (clip_) {
        bar_->addChild(clip_, 1, kTagFill);
        wp::addBox(clip_, "1942", bar_->getContentSize(), {Point(0, 0), {0, 0}});
    }
    barText_ = wp::addLabel(bar_, "", "Arial", 12, wp::kWhite, {Point((w - 10) / 2, kBarHeight / 2), {0.5f, 0.5f}, 2});

    battle_ = wp::captionButton(this, sel(&SuccubusLayer::callback), "GENERAL_BATTLE");
    feed_ = wp::captionButton(this, sel(&SuccubusLayer::callback2), "SUCCUBUS_LETTER_2");
    // Both buttons take the same place and start hidden. updataInfo shows one at most, as a page
    // cannot be owned and in battle at once.
    for (CCButton* b : {battle_, feed_}) {
        if (!b) continue;
        b->setPosition(kPanel.width / 2, b->getContentSize().height / 2 + 5);
        b->setVisible(false);
        panel_->addChild(b, 2);
    }
}

void SuccubusLayer::initCheckBox() {
    // The box at its picture's own width.
    Sprite* probe = picture("3301");
    const float width = probe ? probe->getContentSize().width : 150;
    wp::addBox(this, "3301", Size(width, 30), {Point(width / 2 + 10, 20), {0.5f, 0.5f}, 2});
    check_ = CCButton::buttonWithFiles(this, sel(&SuccubusLayer::markCallBack), FIT_STR("6041", "png").c_str(),
                                       FIT_STR("6042", "png").c_str(), nullptr, "Arial", 12, false,
                                       wp::kButtonPriority);
    if (!check_) return;
    check_->setIsToggle(true);
    const Size s = check_->getContentSize();
    check_->setPosition(s.width / 2 + 10, 20);
    // The pressed state stands for "do not play the intro", the same meaning markCallBack saves.
    if (readSuccubusConfig()) check_->setState(CCButton::kStatePressed);
    addChild(check_, 3);
    wp::addLabel(this, CCLocalizedString("BATTLE_NO_SHOW"), "Arial", 12, wp::kWhite, {Point(s.width + 12, 20), {0, 0.5f}, 3});
}

void SuccubusLayer::onEnter() {
    Layer::onEnter();
    // Listening starts before the request goes out, so its reply finds this layer registered.
    IntoDealNetCommand();
    gate_.send([] { GameAction::Instance()->ActionRequest(kReplyState); });
}

void SuccubusLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// The pointer leads into the table's own vector, so use it at once and don't keep it across a
// change of the table. Null covers an empty table and any index outside it.
const CastraTypeInfo* SuccubusLayer::typeAt(int i) const {
    const auto& types = CastraData::instance()->types;
    return i >= 0 && i < static_cast<int>(types.size()) ? &types[static_cast<size_t>(i)] : nullptr;
}

int SuccubusLayer::getCurCastratoSata(int i) const {
    const CastraTypeInfo* type = typeAt(i);
    if (!type) return kNotOwned;
    const CastraTo3500* d = CastraTo3500::instance();
    // Tested before the owned list, so a companion that is in battle and also listed there counts
    // as in battle.
    if (type->castraType == d->short2) return kInBattle;
    for (const CastratoInfo& owned : d->castras)
        if (owned.value == type->castraType) return kOwned;
    return kNotOwned;
}

void SuccubusLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

void SuccubusLayer::floatingTip(const std::string& text) {
    TipsActionLayer::ShowTips(text, 0.5f, 13, wp::kWhite, FIT_STR("w_2004", "png").c_str());
}

void SuccubusLayer::cmdHandle(ByteArray* msg) {
    if (!msg || (msg->cmd != kReplyState && msg->cmd != kReplyBattle && msg->cmd != kReplyFeed)) return;
    // The gate hears the reply before visibility is checked, so a reply that comes while the layer
    // is hidden still reaches the gate; only the handling below is skipped.
    if (gate_.hear(msg) == ReplyGate::kNotHeard || !ReplyGate::isShown(this)) return;
    switch (msg->cmd) {
        case kReplyState: {
            const auto& types = CastraData::instance()->types;
            const int16_t inBattle = CastraTo3500::instance()->short2;
            const auto it = std::find_if(types.begin(), types.end(),
                                         [inBattle](const CastraTypeInfo& t) { return t.castraType == inBattle; });
            // The position in the table is the page number, as each page holds one type. With no
            // companion in battle the first page is chosen. This must be set before the two calls
            // below, which both read page_.
            page_ = it == types.end() ? 0 : static_cast<int>(it - types.begin());
            updataInfo();
            initGridScroll();
            // Played after the rebuild because playOnPage needs a grid and the banner prints the
            // level from CastraTo3500. The flag is cleared first, so one level gain plays once.
            if (levelUp_ == 1) {
                levelUp_ = 0;
                playUpEffect();
            }
            break;
        }
        case kReplyBattle: {
            const ReplyResult result = readResult(msg);
            // A refusal is told; either way the pages come again.
            if (!result.ok()) wp::toast(result.message);
            // callback() has already hidden the button and lifted the page's cover; after a
            // refusal this new state puts both back.
            gate_.send([] { GameAction::Instance()->ActionRequest(kReplyState); });
            break;
        }
        case kReplyFeed: {
            ReplyReader r(msg);
            const ReplyResult head = r.result();
            const uint8_t up = r.u8();
            // A refusal's message stands even without the byte after it.
            const ReplyResult result = head.ok() ? finishResult(head.code, head.message, r.cut()) : head;
            if (result.ok()) {
                // Only stored here: the level effect waits for the state requested below. A
                // refused feed leaves the value as it was.
                levelUp_ = up;
                playFeedEffect();
                gate_.send([] { GameAction::Instance()->ActionRequest(kReplyState); });
            }
            floatingTip(result.message);
            break;
        }
        default:
            break;
    }
}

float SuccubusLayer::barWidth() const { return bar_ ? bar_->getContentSize().width : 0; }

float SuccubusLayer::fillWidth() const { return clip_ ? clip_->getContentSize().width : 0; }

// Clamped to the bar, so favour beyond the level's need cannot draw the fill past the frame.
void SuccubusLayer::setFill(float width) {
    if (clip_) clip_->setContentSize(Size(std::clamp(width, 0.f, barWidth()), kBarHeight));
}

// Redraws the panel from page_ and the current data, and sends nothing. Without a type the state
// is -1, which matches none of the three cases, so the bar, both buttons and the texts that depend
// on the state are hidden.
void SuccubusLayer::updataInfo() {
    const CastraTo3500* d = CastraTo3500::instance();
    const CastraData* table = CastraData::instance();
    const CastraTypeInfo* type = typeAt(page_);
    setText(count_, strFormat("%d", d->int2));
    setText(name_, type ? strFormat("%s\n", type->text4.c_str()) : "");
    setText(level_, type ? strFormat("（%s%d）", CCLocalizedString("LEVEL_EXP"), int{d->short1}) : "");
    // The level is one value shared by all types, so a page shows the power its companion has at
    // the present level, even when another one is in battle.
    const CastraTypeToLvInfo* lv = table->getCastraTypeInfoToLvInfo(type, d->short1);
    setText(description_, lv ? lv->text1 : "");
    setText(obtain_, type ? type->text3 : "");
    setText(feedText1_, d->text1);
    setText(feedText2_, d->text2);
    const int state = type ? getCurCastratoSata(page_) : -1;
    const bool inBattle = state == kInBattle, owned = state == kOwned, notOwned = state == kNotOwned;
    // The bar is refreshed for the page in battle alone; on other pages its old content stays but
    // is hidden below. With favour 30 of 120 the text ends in 30/120, and a level missing from the
    // table gives an empty bar without text.
    if (inBattle) {
        const CastratoLvInfo* need = table->getCastraLvInfoToLv(d->short1);
        // A level needing no favour (the last) shows a full bar and is never divided by.
        const bool last = need && need->int1 <= 0;
        setFill(!need ? 0 : last ? barWidth() : barFill(d->int1, need->int1, barWidth()));
        setText(barText_, !need   ? ""
                          : last ? CCLocalizedString("SUCCUBUS_LETTER_3")
                                 : strFormat("%s%d/%d", CCLocalizedString("LIKING"), d->int1, need->int1));
    }
    show(bar_, inBattle);
    for (Node* n : {static_cast<Node*>(feedText1_), static_cast<Node*>(feedText2_), static_cast<Node*>(feedTitle_),
                    static_cast<Node*>(crit_), static_cast<Node*>(feed_)})
        show(n, inBattle);
    show(battle_, owned);
    show(description_, inBattle || owned);
    show(powerOf_, inBattle || owned);
    show(obtain_, notOwned);
}

// Replaces the whole grid, since which pages are covered depends on the newest state. grid_ is
// cleared with the old one, so an empty table leaves it null, which callback() and playOnPage()
// check.
void SuccubusLayer::initGridScroll() {
    if (grid_) {
        grid_->removeFromParentAndCleanup(true);
        grid_ = nullptr;
    }
    const int n = static_cast<int>(CastraData::instance()->types.size());
    if (n == 0) return;
    grid_ = GridScrollLayer::create();
    grid_->setChooseType(kChooseTypeNone);
    grid_->setHorizntalDisW(1);
    grid_->setVerticalDisH(1);
    grid_->setDelegate(this);
    grid_->setIsHasFrame(false);
    grid_->setNeedPage(false);
    grid_->setIsOnlyShow(true);
    grid_->setGridSize(kPage);
    grid_->setDisStartY(0);
    // One column and one row for n cells: cell index, page number and type index are the same
    // number, which typeAt(page_) and getCell(page_) rely on.
    grid_->setMustParameters(Rect(0, 2, kPage.width, kPage.height), 1, 1, n, kScrollTypeHorizontal, false);
    // Keeps the start page within 0 to n - 1 even if page_ was set while the table was longer.
    grid_->setSelectIndex(std::clamp(page_, 0, n - 1));
    addChild(grid_, 0);
    grid_->initGridScroll(false);
    // Moves the arrows inwards, the left one by +30 and the right one by -30; the reorder then
    // lifts them to 10 among their siblings.
    const float shift[2] = {kArrowShift, -kArrowShift};
    CCButton* arrows[2] = {grid_->getLeftArrowBtn(), grid_->getRightArrowBtn()};
    for (int i = 0; i < 2; ++i) {
        if (!arrows[i]) continue;
        arrows[i]->setPositionX(arrows[i]->getPositionX() + shift[i]);
        if (Node* parent = arrows[i]->getParent()) parent->reorderChild(arrows[i], 10);
    }
}

void SuccubusLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) {
    // Sized before the type is looked up, so a cell without a type still fills its page.
    cell->setContentSize(kPage);
    const CastraTypeInfo* type = typeAt(index);
    if (!type) return;
    const Point mid(kPage.width / 2, kPage.height / 2);
    wp::addPicture(cell, "cw_bg_1", {Point(mid.x, mid.y + 20)});
    if (Sprite* body = wp::addPicture(cell, type->text2.c_str(), {mid, {0.5f, 0.5f}, 1})) {
        // The name plate is a child of the body picture and hangs from 8 above its top, so it
        // follows pictures of different heights. Without a body there is no plate and no name.
        if (Sprite* plate = wp::addPicture(body, "cw_bg_2", {Point(20, body->getContentSize().height + 8), {0, 1}, 1})) {
            const Size p = plate->getContentSize();
            // The wrap width of 12 equals the font size, so full-width characters stack one to a
            // line down the plate.
            wp::addLabel(plate, type->text1, "STLiti", 12, wp::kWhite, {Point(p.width / 2, p.height / 2)}, 12,
                         gl::TextHAlign::Center);
        }
    }
    // Darkens every page but the one in battle, owned or not. callback() also takes this cover's
    // tag as the sign that the page can still be sent into battle.
    if (type->castraType != CastraTo3500::instance()->short2) {
        LayerColor* cover = LayerColor::create(ccColor4B{0, 0, 0, 160}, kPage.width, kPage.height);
        if (cover) cell->addChild(cover, 5, kTagCover);
    }
}

void SuccubusLayer::gridScrollToPage(GridScrollLayer*, int page) {
    // Set before the refresh, which reads the page from this field.
    page_ = page;
    updataInfo();
}

void SuccubusLayer::callback(Object*) {
    if (gate_.waiting()) return;
    // Hidden at once, before any answer; updataInfo decides about it again at the next state or
    // page change.
    show(battle_, false);
    const CastraTypeInfo* type = typeAt(page_);
    SingleGridLayer* cell = grid_ ? grid_->getCell(page_) : nullptr;
    // Without a cover the page is already the one in battle, so nothing is sent.
    if (!type || !cell || !cell->getChildByTag(kTagCover)) return;
    chosen_ = page_;
    // Copied out, so the request holds the id itself and no pointer into the table.
    const int16_t id = type->castraType;
    gate_.send([id] { GameAction::Instance()->Action3501(id); });
    cell->removeChildByTag(kTagCover, true);
}

void SuccubusLayer::callback2(Object*) {
    // While an earlier request is unanswered the tap is dropped, not queued, so quick taps do not
    // send several feeds.
    if (gate_.waiting()) return;
    gate_.send([] { GameAction::Instance()->ActionRequest(kReplyFeed); });
}

void SuccubusLayer::markCallBack(Object*) {
    if (!check_) return;
    // The state before the flip. An unticked box becomes pressed and saves true, so the next
    // init() shows it ticked.
    const bool ticked = check_->getState() == CCButton::kStatePressed;
    check_->setState(ticked ? CCButton::kStateNormal : CCButton::kStatePressed);
    saveSuccubusConfig(!ticked);
}

void SuccubusLayer::playOnPage(const char* firstFrame, int frames, int tag) {
    // Over the page, on this layer: the next state rebuilds the pages.
    if (!grid_) return;
    Sprite* effect = getEffectSprite(firstFrame, frames, 0.1f);
    if (!effect) return;
    effect->setScale(2);
    // The content size ignores the scale, so the shown height is doubled by hand. The lower edge
    // stays at y 52: a frame 60 high is shown 120 high and centred at 112, reaching from 52 to
    // 172.
    const float h = effect->getContentSize().height * 2;
    effect->setPosition(kPage.width / 2, 2 + 50 + h / 2);
    addChild(effect, 10, tag);
}

void SuccubusLayer::playFeedEffect() { playOnPage("491004001", 8, kTagFeedEffect); }

// The banner does not depend on the page effect: with no grid the effect is skipped and the banner
// still comes.
void SuccubusLayer::playUpEffect() {
    playOnPage("yaoji_sj_1", 6, kTagUpEffect);
    Sprite* banner = picture("yaoji_ts_2");
    if (!banner) return;
    const Size win = winSize();
    const Size b = banner->getContentSize();
    banner->setPosition(win.width / 2, win.height / 2);
    addChild(banner, 20, kTagBanner);
    wp::addPicture(banner, "yaoji_ts_1", {Point(b.width / 2 + 15, b.height / 2)});
    // The text ends 15 left of the middle, beside the mark.
    wp::addLabel(banner,
                 strFormatChecked(CCLocalizedString("CASTRATO_UP_HINT"), int{CastraTo3500::instance()->short1}),
                 "Arial", 12, wp::kWhite, {Point(b.width / 2 - 15, b.height / 2), {1, 0.5f}});
    // Grows to 1.5 times its size in 0.2 seconds, holds for one second, then removes itself along
    // with the mark and text, which are its children. No pointer to it is kept.
    banner->runAction(Sequence::create(ScaleTo::create(0.2f, 1.5f), DelayTime::create(1.0f), RemoveSelf::create()));
}

// Both arguments are ignored; the tab gets its data by itself once it enters the scene.
Node* makeSuccubusTab(TabModelLayer*, int) { return SuccubusLayer::create(); }
