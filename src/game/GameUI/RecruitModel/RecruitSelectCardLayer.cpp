/*
 * Shows one recruit house's draw window and plays back the heroes a draw brings. An offer button
 * sends 1403 through gate_, and cmdHandle turns the reply into the queue drawn_. The reveal then
 * takes one hero per round: openCardTip, openStepOne, openStepTwo and openStepThree, which pops
 * the front of the queue; a tap sends the card away and starts the next round. The steps are
 * chained by actions run on this layer, not on the card, so stopAllActions on the window cancels
 * whichever step is pending. reveal_ doubles as the sign that a reveal is running, and cardOnShow_
 * as the sign that a tap may move it on.
 */
#include "game/GameUI/RecruitModel/RecruitSelectCardLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/RGBAProtocol.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RecruitModel/RecruitLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/Action1402Data.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RecruitData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr ccColor3B kPriceText{55, 17, 17};
constexpr ccColor3B kCaption{245, 229, 169};
// Seconds the turning light has to itself before the portrait comes in.
constexpr float kRevealStart = 0.5f;
// Counted from openStepTwo and sized to the slowest grade: with a method line it starts at 0.5 +
// 0.3 + 1.0 = 1.8 s, then waits 0.5 s and fades in for 0.2 s, ending at 2.5 s. Change those delays
// and this one together.
constexpr float kCloseAfter = 2.5f;
constexpr float kCloseAfterNoGrade = 1.8f;
// The resting place of the portrait; both ways of entering in openStepOne end here.
const Point kPortraitAt(245, 175);
const Size kOfferPanel(200, 76);  // the offer picture stretched to its half of the band

// A grade outside 2, 5 and 8 gives null, which addInfoPanel takes as a hero without a grade
// picture and which leads to the shorter wait for the close button.
const char* gradePicture(int grade) {
    switch (grade) {
        case 2: return "548011";
        case 5: return "548012";
        case 8: return "548013";
        default: return nullptr;
    }
}

// Moves a line in from one window width to the right after delay.
void slideIn(Node* node, float delay, float width) {
    // The node must already stand at its final place: it is pushed out by one width here and the
    // MoveBy brings it back by the same width. Lay out neighbours from your own running x, not
    // from the node's position after this call.
    node->setPosition(node->getPosition().x + width, node->getPosition().y);
    node->runAction(Sequence::create(DelayTime::create(delay),
                                     EaseOut::create(MoveBy::create(0.3f, Point(-width, 0)), 4)));
}

}  // namespace

RecruitSelectCardLayer::RecruitSelectCardLayer(int16_t houseId) : houseId_(houseId) {}

// onExit clears reveal_ when it lets the layer go, so this gives back the reference just when the
// window dies with the reveal still held.
RecruitSelectCardLayer::~RecruitSelectCardLayer() {
    if (reveal_) reveal_->release();
}

// Null when the catalogue has no such house: init then uses an empty title, and the marquee and
// the offers stay empty. The pointer leads into the singleton's list, so look it up again where
// needed instead of storing it.
const RecruitInfo* RecruitSelectCardLayer::house() const {
    for (const RecruitInfo& h : RecruitData::instance()->modes)
        if (h.modeId == houseId_) return &h;
    return nullptr;
}

// The house's state as held in Action1402Data. Null when there is no entry for the house, in which
// case the first offer keeps its ordinary caption.
const RecruitStateInfo* RecruitSelectCardLayer::houseState() const {
    for (const RecruitStateInfo& s : Action1402Data::instance()->modes)
        if (s.modeId == houseId_) return &s;
    return nullptr;
}

bool RecruitSelectCardLayer::init() {
    if (!initWithBg("")) return false;
    const RecruitInfo* h = house();
    addRecruitCounters(this, counters_);
    tabTitles_.push_back(h ? h->text1 : std::string());
    loadButton(4, true, true);
    setTabIndex(0, Point(70, 0), 0, false);
    initMarquee();
    const Size win = getWindowSize();
    // The dark strip behind the offers: it spans y 5 to 90 at z 3, and initOffers centres its
    // panels in the same 85 units at z 4.
    if (LayerColor* band = LayerColor::create(ccColor4B{0, 0, 0, 100}, win.width - 10, 85)) {
        band->setPosition(5, 5);
        addChild(band, 3);
    }
    initOffers();
    // Paired with LeaveNetCommand in onExit; keep the two together.
    IntoDealNetCommand();
    return true;
}

void RecruitSelectCardLayer::onExit() {
    LeaveNetCommand();
    // The reveal sits on the scene: it goes with the window.
    if (reveal_) {
        // The fields are cleared before the layer is dismissed, so nothing reached from the
        // dismissal finds a half-closed reveal. card_ is a child of that layer and has no
        // reference of its own, so its pointer must go too.
        CCModalLayer* layer = reveal_;
        reveal_ = nullptr;
        card_ = nullptr;
        layer->dimiss(0);
        layer->release();
    }
    TabModelLayer::onExit();
}

void RecruitSelectCardLayer::initMarquee() {
    const RecruitInfo* h = house();
    const Size win = getWindowSize();
    CCClipLayer* clip = CCClipLayer::CCClipLayerWithFrame(Rect(5, 0, win.width - 10, win.height));
    if (!clip) return;
    clip->setPosition(5, 15);
    addChild(clip, 1);
    // Set even when the house is unknown, so the clip is there but holds no cards.
    marquee_ = clip;
    if (!h) return;
    // Counts the cards placed, not the heroes looked at, so a hero of another quality or a card
    // that failed to build leaves no gap in the row.
    int n = 0;
    for (const GenarlInfo& g : RMSAction7013::instance()->generals) {
        if (n >= kMarqueeCards) break;
        if (g.quality != h->byte1) continue;
        HeroCardLayer* card = HeroCardLayer::create();
        if (!card) continue;
        card->initBgFrame(g.quality, true, false);
        if (const SoldierInfo* s = RMSAction7028::instance()->getRmsSoldierInfoById(static_cast<int16_t>(g.soldierId)))
            card->loadRoleHead(s->picture.c_str(), false, false, g.generalId);
        card->loadRoleName(g.name.c_str(), kWhite, true);
        card->setScale(0.7f);
        // Scaling a card leaves its content size alone, so the scaled size is worked out by hand
        // for the holder and the spacing.
        const Size cs(card->getContentSize().width * 0.7f, card->getContentSize().height * 0.7f);
        Node* holder = Node::create();
        holder->setContentSize(cs);
        holder->setPosition(cs.width * static_cast<float>(n), 90);
        holder->addChild(card, 1);
        if (Array* frames = getAnimationArray_Tow("4910011", 4, 1)) {
            if (frames->count() > 0)
                if (Sprite* glow = Sprite::create()) {
                    glow->setAnchorPoint(Point(0.5f, 0));
                    glow->setPosition(cs.width / 2, -10);
                    glow->runAction(RepeatForever::create(Animate::create(Animation::createWithFrames(frames, 0.2f))));
                    holder->addChild(glow, 0);
                }
            // The array is handed over with a reference, which is given back whether or not there
            // were frames in it.
            frames->release();
        }
        const float w = cs.width;
        const float k = static_cast<float>(n + 1);
        // Each card first runs from its own slot to one width left of the clip, then jumps 8
        // widths right and repeats. Both parts go at w / 2 per second, so spacing holds: card 2
        // starts at 2w, covers 3w in 6 s to reach -w, jumps to 7w and takes 16 s for the 8w back
        // to -w. The 8 and the 16 must change together.
        holder->runAction(Sequence::create(
            MoveBy::create(2 * k, Point(-k * w, 0)),
            CallFunc::create([holder, w] {
                holder->runAction(RepeatForever::create(Sequence::create(
                    MoveBy::create(0, Point(8 * w, 0)), MoveBy::create(16, Point(-8 * w, 0)))));
            })));
        clip->addChild(holder);
        ++n;
    }
}

void RecruitSelectCardLayer::initOffers() {
    const RecruitInfo* h = house();
    // Both offers are needed; a house with fewer than two items gets no draw buttons.
    if (!h || h->items.size() < 2) return;
    const RecruitStateInfo* state = houseState();
    const Size win = getWindowSize();
    const char* decor[] = {"26302", "26202"};
    for (int i = 0; i < 2; ++i) {
        const RecruitItemInfo& entry = h->items[static_cast<size_t>(i)];
        const Size ps = kOfferPanel;
        // Centres the panels at one and three quarters of the width. For a window 480 wide the
        // centres are 120 and 360, so with panels 200 wide the left edges are 20 and 260; y is 5 +
        // (85 - 76) / 2 = 9.5.
        NineSliceSprite* panel =
            addBox(this, "3006", ps, {Point(win.width / 4 * static_cast<float>(2 * i + 1) - ps.width / 2, 5 + (85 - ps.height) / 2),
                                      {0, 0}, 4, kTagOfferBase + i});
        if (!panel) continue;
        if (Sprite* d = addPicture(panel, decor[i], {Point(ps.width / 4, ps.height / 2)})) d->setScale(1.2f);
        std::string caption = entry.text1;
        // The free caption is for the first offer alone, and needs both byte2 set and int2 below
        // 1; with int2 at 30 the catalogue's text stays.
        if (i == 0 && state && state->byte2 != 0 && state->int2 < 1) caption = CCLocalizedString("RECRUIT_FREE");
        CCButton* b = textButton(this, sel(&RecruitSelectCardLayer::buttomBack), caption);
        if (!b) continue;
        // The tag carries the offer's item type; buttomBack reads it back and sends it as the draw
        // type.
        b->setButtonTagVal(entry.itemType);
        const Size bs = b->getContentSize();
        b->setPosition(ps.width - 5 - bs.width / 2, ps.height - 5 - bs.height / 2);
        panel->addChild(b, 2);
        addLabel(panel, entry.text2, "Arial", 12, kPriceText, {Point(b->getPosition().x, 16), {0.5f, 0.5f}, 2});
        if (i == 0) {
            firstOffer_ = b;
            // Step 2 of the draw guide points at this button. Step 3 follows on the reveal's close
            // button and step 4 is checked once the reveal is closed.
            NewbieGuideLayer* guide = NewbieGuideLayer::existing();
            if (guide && guide->checkGuideIndex(kGuideDraw, 2)) guide->setGuideIndex(b);
        }
    }
}

void RecruitSelectCardLayer::setNum() {
    showRecruitCounters(counters_);
}

void RecruitSelectCardLayer::buttomBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    // One draw at a time, and none while a reveal runs.
    if (!b || gate_.waiting() || reveal_) return;
    actionType_ = static_cast<int16_t>(b->getButtonTagVal());
    // Copied to locals so that the request lambda holds plain values and not the window.
    const int16_t house = houseId_, type = actionType_;
    gate_.send([house, type] { GameAction::Instance()->Action1403(house, type, 4); });
    if (NewbieGuideLayer* guide = NewbieGuideLayer::existing()) guide->removeCurGuide();
}

void RecruitSelectCardLayer::cmdHandle(ByteArray* msg) {
    if (!msg) return;
    if (msg->cmd == 1071) {
        NewbieGuideLayer* guide = NewbieGuideLayer::existing();
        // gate_.hear comes last on purpose: a 1071 that arrives while no guide is marked as ended
        // is left alone and does not count as the answer to this window's request.
        if (!guide || !guide->getCurIsEnd() || !gate_.hear(msg)) return;
        guide->setCurIsEnd(false);
        if (card_) card_->removeFromParent();
        card_ = nullptr;
        forceCloseTab();
        // The window is given up here, so the branch returns at once and touches no member
        // afterwards.
        TabModelLayer::freeInstance();
        return;
    }
    if (msg->cmd != 1403 || !gate_.hear(msg)) return;
    ReplyReader r(msg);
    const ReplyResult head = r.result();
    // Two declarators are evaluated left to right, so a is read before b. The whole parse depends
    // on this order, and fields with no use here still have to be read to move the reader on.
    const int32_t a = r.i32(), b = r.i32();
    drawn_.clear();
    // Collected apart from drawn_ and moved over after the cut and result checks, so a broken or
    // refused reply cannot start a reveal.
    std::vector<DrawnHero> drawn;
    // A zero or negative count runs no rounds, and a cut reply ends the loop early however large
    // the count is.
    const int16_t count = r.i16();
    for (int i = 0; i < count && !r.cut(); ++i) {
        DrawnHero d;
        d.generalId = r.i32();
        d.owned = r.u8();
        r.i16();
        d.itemId = r.i32();
        d.text = r.text();
        d.itemCount = r.i32();
        r.i16();
        d.grade = r.i32();
        // The entry ends in a length and that many bytes of unused data; skipping them puts the
        // reader on the next hero.
        if (const int16_t skip = r.i16(); skip > 0) r.skip(skip);
        if (!r.cut()) drawn.push_back(std::move(d));
    }
    r.i8();
    const int16_t nextGuide = r.i16();
    if (r.cut()) {
        // Nothing of a cut reply is kept; a cut success says so.
        if (head.ok()) toast(CCLocalizedString(kIncompleteKey));
        return;
    }
    Action1402Data* counters = Action1402Data::instance();
    // The counters are taken over before the result is looked at, so a refused draw still
    // refreshes the two labels.
    counters->int1 = a;
    counters->int2 = b;
    setNum();
    if (!head.ok()) return;
    drawn_ = std::move(drawn);
    if (nextGuide > 0) NewbieGuideLayer::instance()->setNoveiceGuideId(nextGuide);
    // Taken before openCardTip, because skipUnknown may shrink the queue: a single hero missing
    // from the catalogue would otherwise leave a size of 0 and the caption unchanged.
    const bool one = drawn_.size() == 1;
    if (!drawn_.empty()) openCardTip();
    const RecruitInfo* h = house();
    // After a single draw the first offer goes back to its catalogue text, replacing a free
    // caption set when the window was built.
    if (one && firstOffer_ && h && !h->items.empty()) setCaption(firstOffer_, h->items[0].text1);
}

void RecruitSelectCardLayer::pressSure(CCAlertLayer*) {
    TabModelLayer::freeInstance();
    MainCityScene::openModelByModelId(1);
}

// Fades a node and its whole subtree over half a second. Showing leaves running actions in place,
// so the lines of the info panel go on sliding while they fade in; hiding stops them first, so no
// slide or delayed step goes on during the fade out.
void RecruitSelectCardLayer::getChildNode(Node* node, bool show) {
    if (!node) return;
    if (show) {
        node->runAction(FadeIn::create(0.5f));
    } else {
        node->stopAllActions();
        node->runAction(FadeOut::create(0.5f));
    }
    for (Node* child : each<Node>(node->getChildren())) getChildNode(child, show);
}

// The reveal.

void RecruitSelectCardLayer::skipUnknown() {
    // Drops unknown heroes from the front of the queue and stops at the first known one. With
    // known, unknown, known, the first call removes nothing; once the first hero has been popped,
    // the next call removes the second and the third is shown.
    const RMSAction7013* heroes = RMSAction7013::instance();
    while (!drawn_.empty() && !heroes->getRmsGenarlInfoById(drawn_.front().generalId)) drawn_.erase(drawn_.begin());
}

void RecruitSelectCardLayer::openCardTip() {
    // A hero the catalogue lacks is passed over; with none left the close
    // button comes at once.
    skipUnknown();
    const Size win = getWindowSize();
    // Built for the first hero and kept for the rest of the draw; later rounds replace just card_
    // inside it.
    if (!reveal_) {
        auto* layer = new CCModalLayer(Rect(0, 0, win.width, win.height));
        layer->setTouchEnabled(true);
        layer->show(false);  // the scene holds it from here
        // The reference behind reveal_; closeRecruitOpen, onExit or the destructor gives it back.
        layer->retain();
        reveal_ = layer;
        addBox(layer, "j26403", win, {Point(win.width / 2, win.height / 2), {0.5f, 0.5f}, -1});
        if (Sprite* light = addPicture(layer, "26410", {Point(250, 175)})) {
            light->runAction(RepeatForever::create(Sequence::create(
                TintTo::create(0.1f, 250, 250, 250), TintTo::create(0.1f, 240, 240, 240),
                TintTo::create(0.1f, 220, 220, 220), TintTo::create(0.1f, 190, 190, 190),
                TintTo::create(0.1f, 150, 150, 150), TintTo::create(0.9f, 255, 255, 255), DelayTime::create(0.2f))));
        }
        // The touch area lies at z 100, over the card at 10 and under the close button at 200.
        if (CCButton* tap = touchArea(this, sel(&RecruitSelectCardLayer::clickHeroCard), win)) {
            tap->setPosition(win.width / 2, win.height / 2);
            layer->addChild(tap, 100, kTagTap);
        }
    }
    if (drawn_.empty()) {
        loadRecruitEnd();
        return;
    }
    if (card_) card_->removeFromParent();
    card_ = Layer::create();
    card_->setContentSize(win);
    reveal_->addChild(card_, 10);
    Node* light = Node::create();
    light->setPosition(win.width / 2, 180);
    card_->addChild(light, 0);
    if (Sprite* first = picture("26401")) {
        first->setScale(1.2f);
        first->runAction(RepeatForever::create(
            Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.9f), DelayTime::create(0.2f))));
        light->addChild(first);
    }
    // The second picture runs in counter-phase to the first: it brightens while the other fades
    // out. Both loops last 0.5 + 0.9 + 0.2 = 1.6 s, so they stay in step; change their times
    // together.
    if (Sprite* second = picture("26401")) {
        second->setOpacity(0);
        second->setRotation(17.5f);
        second->runAction(RepeatForever::create(
            Sequence::create(FadeTo::create(0.5f, 200), FadeOut::create(0.9f), DelayTime::create(0.2f))));
        light->addChild(second);
    }
    light->runAction(RepeatForever::create(RotateBy::create(0.3f, 10)));
    runAction(Sequence::create(DelayTime::create(kRevealStart), CallFunc::create(this, sel(&RecruitSelectCardLayer::openStepOne))));
}

void RecruitSelectCardLayer::openStepOne() {
    if (!card_ || drawn_.empty()) return;
    const GenarlInfo* g = RMSAction7013::instance()->getRmsGenarlInfoById(drawn_.front().generalId);
    const SoldierInfo* s = g ? RMSAction7028::instance()->getRmsSoldierInfoById(static_cast<int16_t>(g->soldierId)) : nullptr;
    Sprite* portrait = s ? picture(s->picture) : nullptr;
    CallFunc* next = CallFunc::create(this, sel(&RecruitSelectCardLayer::openStepTwo));
    // Without a portrait the chain must still go on, or the card would never come on show and taps
    // would stay ignored.
    if (!portrait) {
        runAction(next);
        return;
    }
    card_->addChild(portrait, 5, kTagPortrait);
    // The first hero of a reveal drops in from double size. Later ones enter from just beyond the
    // right edge, in the same 0.4 s in which clickHeroCard sends the previous one out to the left.
    if (firstCard_) {
        portrait->setPosition(kPortraitAt);
        portrait->setScale(2);
        runAction(Sequence::create(DelayTime::create(0.2f), next));
        portrait->runAction(EaseSineIn::create(ScaleTo::create(0.1f, 1)));
    } else {
        portrait->setPosition(getWindowSize().width + portrait->getContentSize().width / 2, kPortraitAt.y);
        portrait->setOpacity(0);
        portrait->runAction(Spawn::create(MoveTo::create(0.4f, kPortraitAt), FadeIn::create(0.4f)));
        runAction(Sequence::create(DelayTime::create(0.4f), next));
    }
}

// Builds the lines of the info panel from the top left down and starts their staggered entrances.
// withGrade turns true just when a grade picture was really added, so the caller can wait long
// enough for it.
void RecruitSelectCardLayer::addInfoPanel(const DrawnHero& drawn, bool* withGrade) {
    *withGrade = false;
    const Size win = getWindowSize();
    const GenarlInfo* g = RMSAction7013::instance()->getRmsGenarlInfoById(drawn.generalId);
    NineSliceSprite* panel = addBox(card_, "26408", Size(380, 72), {Point(win.width / 2, win.height / 2), {0.5f, 0.5f}, 8, kTagPanel});
    if (!panel || !g) return;
    const Size ps = panel->getContentSize();
    addBox(panel, "1334", ps, {Point(ps.width / 2, ps.height / 2), {0.5f, 0.5f}, 0, kTagPanelPicture});
    float x = 10;
    if (Sprite* badge = addPicture(panel, strFormat("54800%d", g->quality).c_str(),
                                   {Point(10, ps.height - 6), {0, 1}, 2, kTagBadge})) {
        badge->setScale(4);
        badge->setVisible(false);
        // The badge is at scale 4 and hidden, but its content size is unscaled, so the text starts
        // clear of its final size: a badge 30 wide gives x = 10 + 30 + 8 = 48. Without a badge x
        // stays 10.
        x = 10 + badge->getContentSize().width + 8;
        badge->runAction(Sequence::create(DelayTime::create(1.2f),
                                          CallFuncN::create(this, sel(&RecruitSelectCardLayer::openStepTwo1))));
    }
    const ccColor3B colour = getCCC3ByColorId(static_cast<unsigned char>(g->quality));
    float y = ps.height - 6;
    if (CCLabelExtShadow* name = CCLabelExtShadow::create(g->name.c_str(), "STLiti", 20)) {
        name->setTextColor(colour);
        const Size ns = name->getContentSize();
        addBox(panel, "8002", ns, {Point(x, y), {0, 1}, 1});
        name->setPosition(x + ns.width / 2, y - ns.height / 2);
        panel->addChild(name, 2);
    }
    // In a panel 72 high the name hangs at 66, the method line at 38 and the values at 20. A hero
    // without a method has the values at 38, and they start after 0.2 s instead of 0.5 s.
    y -= 28;
    const MethodInfo* method = RMSAction7029::instance()->getRmsMethodInfoById(g->methodId);
    float first = 0.5f;
    if (method) {
        // Caption, icon and method name share one node so that they slide in as one line; lx is
        // the running x inside it.
        Node* line = Node::create();
        line->setPosition(x, y);
        panel->addChild(line, 2);
        LabelTTF* caption = addLabel(line, CCLocalizedString("MARTIAL_ARTS_TALENT"), "Arial", 12, kWhite, {Point(), {0, 1}});
        float lx = caption ? caption->getContentSize().width + 2 : 0;
        if (Sprite* icon = addPicture(line, strFormat("400%d", method->quality).c_str(), {Point(lx, 0), {0, 1}})) {
            icon->setScale(0.6f);
            lx += icon->getContentSize().width * 0.6f + 2;
        }
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(method->methodId);
        if (CCLabelExtShadow* mname = CCLabelExtShadow::create(method->name.c_str(), "STLiti", 14)) {
            // The colour follows the quality of the market item with the method's id, and the
            // method's own quality when there is no such item.
            mname->setTextColor(getCCC3ByColorId(static_cast<unsigned char>(item ? item->quality : method->quality)));
            const Size ms = mname->getContentSize();
            mname->setPosition(lx + ms.width / 2, -ms.height / 2);
            line->addChild(mname);
        }
        slideIn(line, 0.2f, win.width);
        y -= 18;
    } else {
        first = 0.2f;
    }
    const std::pair<const char*, int> values[] = {
        {"EXTERNAL_WORK", g->stat2}, {"INTERNAL_WORK", g->stat3}, {"METHOD_TO", g->stat4}, {"TOTAL_LIFE", g->stat1}};
    float vx = x;
    for (int i = 0; i < 4; ++i) {
        LabelTTF* v = addLabel(panel, strFormat("%s%d ", CCLocalizedString(values[i].first), values[i].second), "Arial",
                               12, kWhite, {Point(vx, y), {0, 1}, 2});
        if (!v) continue;
        // Advanced from the label's width before slideIn moves it. The starts are 0.1 s apart:
        // with a method at 0.5, 0.6, 0.7 and 0.8 s.
        vx += v->getContentSize().width + 8;
        slideIn(v, first + 0.1f * static_cast<float>(i), win.width);
    }
    if (const char* gp = gradePicture(drawn.grade)) {
        if (Sprite* grade = addPicture(panel, gp, {Point(vx, ps.height - 4), {0, 1}, 3, kTagGrade})) {
            *withGrade = true;
            grade->setOpacity(0);
            // Starts 1 s after the first value has landed: at 1.8 s with a method, at 1.5 s
            // without.
            grade->runAction(Sequence::create(DelayTime::create(first + 0.3f + 1.0f),
                                              CallFuncN::create(this, sel(&RecruitSelectCardLayer::openStepTwo2))));
        }
    }
}

void RecruitSelectCardLayer::openStepTwo() {
    if (!card_ || drawn_.empty()) return;
    const DrawnHero& drawn = drawn_.front();
    const Size win = getWindowSize();
    if (drawn.owned == 1)
        if (Sprite* hint = addPicture(card_, "26404", {Point(win.width / 2, 84), {0.5f, 0.5f}, 6, kTagRepeat}))
            addLabel(hint, CCLocalizedString("RECRUIT_REPEAT_HINT"), "Arial", 12, kWhite,
                     {Point(hint->getContentSize().width / 2, hint->getContentSize().height / 2)});
    bool withGrade = false;
    addInfoPanel(drawn, &withGrade);
    float closeAfter = withGrade ? kCloseAfter : kCloseAfterNoGrade;
    if (Node* panel = card_->getChildByTag(kTagPanel)) {
        // The grade and the badge keep their own timing.
        for (Node* child : each<Node>(panel->getChildren()))
            if (child->getTag() != kTagGrade && child->getTag() != kTagBadge) getChildNode(child, true);
        // Faded by itself, since getChildNode on the panel would also walk into the grade and the
        // badge.
        panel->runAction(FadeIn::create(0.5f));
    } else {
        closeAfter = kCloseAfterNoGrade;
    }
    // Pops the front of the queue, so the reference drawn is dead after this call.
    openStepThree();
    // The timer runs for each hero, but loadRecruitEnd does nothing while heroes are still queued;
    // it brings the close button for the last one if no tap has done so.
    runAction(Sequence::create(DelayTime::create(closeAfter),
                               CallFunc::create(this, sel(&RecruitSelectCardLayer::loadRecruitEnd))));
}

void RecruitSelectCardLayer::openStepTwo1(Node* badge) {
    if (!badge) return;
    badge->setVisible(true);
    badge->runAction(ScaleTo::create(0.15f, 1));
    auto* s = dynamic_cast<Sprite*>(badge);
    Node* parent = badge->getParent();
    if (!s || !parent) return;
    // The copy stays hidden for 0.12 s of the badge's 0.15 s shrink, then swells and fades from
    // the spot where the badge lands, and removes itself.
    if (Sprite* copy = Sprite::createWithTexture(s->getTexture())) {
        copy->setAnchorPoint(badge->getAnchorPoint());
        copy->setPosition(badge->getPosition());
        copy->setOpacity(200);
        copy->setVisible(false);
        parent->addChild(copy, badge->getZOrder() + 1);
        copy->runAction(Sequence::create(DelayTime::create(0.12f), Show::create(),
                                         Spawn::create(ScaleBy::create(0.6f, 1.6f), FadeOut::create(0.6f)),
                                         RemoveSelf::create()));
    }
}

void RecruitSelectCardLayer::openStepTwo2(Node* grade) {
    if (!grade || !grade->getParent()) return;
    if (Sprite* strip = getEffectSprite("548021", 6, 0.1f)) {
        // The grade is anchored at its top left corner, so its centre is half a width right and
        // half a height down.
        strip->setPosition(grade->getPosition().x + grade->getContentSize().width / 2,
                           grade->getPosition().y - grade->getContentSize().height / 2);
        grade->getParent()->addChild(strip, grade->getZOrder() + 1);
    }
    grade->runAction(Sequence::create(DelayTime::create(0.5f), FadeIn::create(0.2f)));
}

void RecruitSelectCardLayer::openStepThree() {
    if (!card_ || drawn_.empty()) return;
    // A copy, because the entry is erased at the end of this method.
    const DrawnHero drawn = drawn_.front();
    // From here a tap counts: clickHeroCard ignores taps while this is 0.
    cardOnShow_ = drawn.generalId;
    const Size win = getWindowSize();
    if (drawn.itemId > 0) {
        if (CCLabelExtShadow* mark = CCLabelExtShadow::create(CCLocalizedString("SEND_MARK"), "STLiti", 18)) {
            mark->setTextColor({236, 226, 0});
            // Centred at 40 unless the text is too wide for that: at 60 wide, 34 gives way to 40;
            // at 100 wide, 54 keeps the left edge at 4.
            mark->setPosition(std::max(40.0f, mark->getContentSize().width / 2 + 4), win.height - 10);
            card_->addChild(mark, 6, kTagSendMark);
        }
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(drawn.itemId);
        if (Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : "", drawn.itemId, false, 0)) {
            icon->setPosition(40, win.height - 50);
            card_->addChild(icon, 6);
            const Size is = icon->getContentSize();
            if (Sprite* badge = addPicture(icon, "2000", {Point(0, is.height), {0.5f, 0.5f}, 2})) {
                badge->setScale(0.7f);
                addLabel(badge, strFormat("%d", drawn.itemCount), "Arial", 12, {255, 255, 0},
                         {Point(badge->getContentSize().width / 2, badge->getContentSize().height / 2)});
            }
        }
    }
    drawn_.erase(drawn_.begin());
}

void RecruitSelectCardLayer::loadRecruitEnd() {
    // Reached from the timer, from a tap and from an empty queue, so it must bear repeated calls;
    // the look for kTagClose prevents a second button.
    if (!reveal_ || !drawn_.empty() || reveal_->getChildByTag(kTagClose)) return;
    reveal_->removeChildByTag(kTagTap);
    CCButton* close = getButton(this, sel(&RecruitSelectCardLayer::closeRecruitOpen), FIT_STR("20351", "png").c_str(),
                                FIT_STR("20352", "png").c_str(), nullptr, nullptr, nullptr, kButtonPriority, "STLiti",
                                20, false);
    if (!close) return;
    const Size win = getWindowSize();
    const Size bs = close->getContentSize();
    close->setPosition(win.width - 5 - bs.width / 2, win.height - 5 - bs.height / 2);
    if (CCLabelExtShadow* t = CCLabelExtShadow::create(CCLocalizedString("BUTTON_BACK"), "STLiti", 20)) {
        t->setTextColor(kCaption);
        close->addChild(t, 3);
    }
    reveal_->addChild(close, 200, kTagClose);
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    if (guide && guide->checkGuideIndex(kGuideDraw, 3)) guide->setGuideIndex(close);
}

void RecruitSelectCardLayer::clickHeroCard(Object*) {
    // Until a card is on show the reveal runs on by itself.
    if (cardOnShow_ == 0) return;
    // This also cancels the pending timer for the close button, which is why loadRecruitEnd is
    // called directly next. On the last hero that is all a tap does.
    stopAllActions();
    loadRecruitEnd();
    if (drawn_.empty() || !card_) return;
    // Blocks further taps until openStepThree has put the next card on show, so a quick second tap
    // cannot cancel the change of cards.
    cardOnShow_ = 0;
    if (Node* panel = card_->getChildByTag(kTagPanel)) getChildNode(panel, false);
    if (Node* portrait = card_->getChildByTag(kTagPortrait)) {
        portrait->stopAllActions();
        portrait->runAction(Spawn::create(MoveTo::create(0.4f, Point(-portrait->getContentSize().width / 2, portrait->getPosition().y)),
                                          FadeOut::create(0.4f)));
    }
    // Waits the same 0.4 s as the portrait's exit, since contDisappear removes the card with
    // everything on it.
    runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create(this, sel(&RecruitSelectCardLayer::contDisappear))));
    firstCard_ = false;
}

void RecruitSelectCardLayer::contDisappear() {
    if (card_) card_->removeFromParent();
    card_ = nullptr;
    openCardTip();
}

void RecruitSelectCardLayer::closeRecruitOpen(Object*) {
    // Stops the pending steps before the card and the layer go. The next draw then starts afresh,
    // with the first-hero entrance and taps off.
    stopAllActions();
    firstCard_ = true;
    cardOnShow_ = 0;
    if (card_) card_->removeFromParent();
    card_ = nullptr;
    if (reveal_) {
        CCModalLayer* layer = reveal_;
        // Clearing this lets buttomBack accept a new draw, unless one of the guide requests below
        // keeps the gate waiting.
        reveal_ = nullptr;
        layer->dimiss(0.1f);
        layer->release();
    }
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    if (!guide) return;
    guide->removeCurGuide();
    if (guide->checkGuideIndex(kGuideDraw, 4)) {
        // The mark is set before the request goes out because the 1071 branch of cmdHandle acts on
        // the reply just when it finds it set.
        guide->setCurIsEnd(true);
        gate_.send([] { GameAction::Instance()->Action1071(1, kGuideDraw); });
    } else if (guide->getNoveiceGuideId() == kGuideFirstFight) {
        guide->setCurIsEnd(true);
        gate_.send([] { GameAction::Instance()->Action1071(5, kGuideFirstFight); });
    }
}
