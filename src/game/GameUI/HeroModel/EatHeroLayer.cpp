/*
 * Shows two lists of heroes, lets the player pick a successor and a hero to be devoured, and sends
 * the devouring to the server. Reply 1202 replaces both lists and starts a chain: loadHeroList()
 * selects a successor, singleScrollClick() takes that hero out of the other list, loadRight()
 * rebuilds the rows and cellTouched() selects one. loadLeft() then draws the panel and asks for
 * the preview, which arrives as reply 1204. A successful devouring (1203) asks for the lists again
 * instead of editing them here. forceRefresh_ carries a selection through this chain when its
 * index has not changed.
 */
#include "game/GameUI/HeroModel/EatHeroLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/HeroModel/HeroStrip.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/Card1012Data.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {

constexpr ccColor3B kTitle{245, 229, 169};
constexpr ccColor3B kListName{132, 29, 33};
constexpr ccColor3B kListLevel{232, 230, 192};
const Rect& kStripRect = hero_strip::kRect;
const Size& kCellSize = hero_strip::kCellSize;
const Size kInfo(280, 60);
const Point kInfoAt(146, 76);
const Size kList(174, 174);
const Point kListAt(294, 12);
constexpr float kVisibleRows = 3;
constexpr float kTickHeight = 18;

// A name, a quality frame and a level under a big head, as both slots show them.
void addHeroLines(Sprite* head, const CardInfo& card) {
    // Child positions count from the head's lower left corner, so y = s.height puts the name on
    // top of the head and y = -22 puts the quality picture and the level below it.
    const Size s = head->getContentSize();
    wp::addLabel(head, card.name, "Arial", 11, wp::kBlack, {.at = Point(s.width / 2, s.height), .anchor = Point(0.5f, 0)});
    if (Sprite* grade = wp::addPicture(head, strFormat("200%d", card.quality).c_str(),
                                       {.at = Point(-2, -22), .anchor = Point(0, 0.5f)}))
        grade->setScale(0.7f);
    wp::addLabel(head, strFormatChecked(CCLocalizedString("LEVEL_WITH_VALUE"), static_cast<int>(card.level)), "Arial",
                 11, wp::kBlack, {.at = Point(16, -22), .anchor = Point(0, 0.5f)});
}

// A tick box kept within the lower half of its row.
void fitTick(Sprite* box) {
    // The height check also guards the division below. A box 24 high is scaled to 18 / 24 = 0.75,
    // while one 12 high keeps scale 1.
    if (!box || box->getContentSize().height <= 0) return;
    box->setScale(std::min(1.0f, kTickHeight / box->getContentSize().height));
}

}  // namespace

// Balances the two retain() calls in init(). The null checks cover a picture that could not be
// made and an init() that stopped early.
EatHeroLayer::~EatHeroLayer() {
    if (frame_) frame_->release();
    if (tick_) tick_->release();
}

bool EatHeroLayer::init() {
    if (!Layer::init()) return false;
    const float w = Director::instance()->getWinSize().width;
    wp::addBox(this, "1010", Size(w - 2, 210), {.at = Point(w / 2, 108)});
    // Both points are kept because showHero() puts a new head or an empty slot at the same place
    // on each change of selection.
    successorAt_ = Point(72, 166);
    devouredAt_ = Point(216, 166);
    // The tag lets showHero() find and replace this empty slot later; the devoured slot works the
    // same way.
    wp::addPicture(this, "20101", {.at = successorAt_, .z = 1, .tag = kTagSuccessor});
    wp::addLabel(this, CCLocalizedString("SUCCESSOR"), "Arial", 11, wp::kBlack, {.at = Point(72, 132), .z = 1});
    wp::addPicture(this, "20101", {.at = devouredAt_, .z = 1, .tag = kTagDevoured});
    wp::addLabel(this, CCLocalizedString("HERO_BE_EATEN_RETURN_TO_LEVEL_ONE"), "Arial", 11, wp::kRed,
                 {.at = Point(216, 132), .z = 1});
    if (Sprite* arrow = wp::addPicture(this, "7025", {.at = Point(144, 166), .z = 1})) arrow->setFlipX(true);
    wp::addBox(this, "1016", kInfo, {.at = kInfoAt});
    info_ = Node::create();
    if (!info_) return false;
    info_->setContentSize(kInfo);
    // With the same centre and size as the box behind it, info_ has its origin at the box's lower
    // left corner, so the panel's children use coordinates from 0 to 280 and 0 to 60.
    info_->setAnchorPoint(Point(0.5f, 0.5f));
    info_->setPosition(kInfoAt);
    addChild(info_, 1);
    eat_ = wp::captionButton(this, sel(&EatHeroLayer::eatCallBack), "EAT_HERO", "20301", "20302", "20303");
    if (eat_) {
        eat_->setPosition(Point(144, 26));
        addChild(eat_, 1);
    }
    strip_ = SingleScrollLayer::create();
    if (!strip_) return false;
    // The strip calls back into singleScrollLoad() to fill a cell and singleScrollClick() to take
    // a choice, so the delegate is set before loadHeroList() loads anything.
    strip_->setDelegate(this);
    strip_->setIsHasFrame(false);
    strip_->setNeedArrow(false);
    strip_->setShowRect(kStripRect);
    addChild(strip_, 1);
    wp::addBox(this, "3004", Size(180, 200), {.at = Point(290, 8), .anchor = Point(0, 0)});
    wp::addShadowLabel(this, CCLocalizedString("CHOOSE_HERO_TO_EAT"), "STLiti", 20, kTitle, wp::kBlack,
                       {.at = Point(382, 196), .z = 1});
    list_ = CCMyListView::create(nullptr, kList, kVisibleRows, nullptr);
    if (!list_) return false;
    // The display box is in this layer's space, the list at its origin.
    list_->setDisplayBox(Rect(kListAt, kList));
    list_->setPosition(Point());
    list_->setTargetOftableCellTouchedTarget(this);
    list_->setSelectorOftableCellTouchedTarget(sel(&EatHeroLayer::cellTouched));
    addChild(list_, 2);
    const Size cell = list_->getSizeOfCell();
    frame_ = NineSliceSprite::create(FIT_STR("3002", "png"), cell);
    if (frame_) {
        // The frame moves from row to row through removeFromParent(), which gives up the parent's
        // reference. This extra one keeps it alive in between, and the same holds for tick_.
        frame_->retain();
        frame_->setPosition(Point(cell.width / 2, cell.height / 2));
    }
    tick_ = picture("6042");
    if (tick_) {
        // The empty tick box of each row goes through fitTick() as well, and both sit at (142,
        // 20), so the tick covers the box.
        fitTick(tick_);
        tick_->retain();
        tick_->setPosition(Point(142, 20));
    }
    return true;
}

void EatHeroLayer::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
}

void EatHeroLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// Takes no selection into account: the answer comes to cmdHandle(), which replaces both lists and
// resets the preview.
void EatHeroLayer::sendAction1202() { gate_.send([] { GameAction::Instance()->ActionRequest(kReplyLists); }); }

// Returns null for an index outside the list, including the -1 that stands for no selection. The
// pointer goes into the vector and is good only until the list is next replaced.
const CardInfo* EatHeroLayer::successorAt(int index) const {
    return index >= 0 && index < static_cast<int>(successors_.size()) ? &successors_[static_cast<size_t>(index)]
                                                                       : nullptr;
}

// Same contract as successorAt(), but the list also changes when a successor is chosen, since
// singleScrollClick() inserts and erases here. Look the hero up again after that.
const CardInfo* EatHeroLayer::eatableAt(int index) const {
    return index >= 0 && index < static_cast<int>(eatable_.size()) ? &eatable_[static_cast<size_t>(index)] : nullptr;
}

// ------------------------------------------------------------------ replies

void EatHeroLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

void EatHeroLayer::cmdHandle(ByteArray* reply) {
    if (!reply) return;
    const int id = reply->cmd;
    // Replies with other codes leave here, before the gate hears of them.
    if (id != kReplyLists && id != kReplyDevour && id != kReplyPreview) return;
    // Devouring answers are this tab's even while it is hidden.
    gate_.hear(reply);
    switch (id) {
        case kReplyLists: {
            const Card1012Data* data = Card1012Data::instance();
            // Assigned as copies, so taking the successor out of eatable_ later leaves the shared
            // reply data complete.
            successors_ = data->cards;
            eatable_ = data->cards2;
            // Both lists are new: the hero set aside belonged to the old one.
            asidePos_ = -1;
            aside_ = CardInfo();
            // Forgetting the asked pair makes loadLeft() request a new preview even when the same
            // two heroes end up selected again, as their levels may have changed.
            askedSuccessor_ = askedDevoured_ = 0;
            previewLevel_ = -1;
            // The kept index often equals the old one, and singleScrollClick() would then return
            // early and leave the old heroes on screen.
            forceRefresh_ = true;
            loadHeroList();
            break;
        }
        case kReplyPreview: {
            ReplyReader r(reply);
            const int16_t level = r.i16();
            // The level is stored only after the reader reports a complete reply, so a cut one
            // leaves previewLevel_ as it was.
            if (r.cut()) {
                wp::toast(CCLocalizedString(kIncompleteKey));
                break;
            }
            previewLevel_ = level;
            showPreview();
            break;
        }
        case kReplyDevour: {
            const ReplyResult result = readResult(reply);
            // The devoured hero is not removed here; it goes from the rows when the new lists
            // arrive. The message is shown for success and failure alike.
            if (result.ok()) sendAction1202();
            wp::toast(result.message);
            break;
        }
        default:
            break;
    }
}

// ------------------------------------------------------------------ the strip

void EatHeroLayer::loadHeroList() {
    // Keeps the selection within the new list. With position 5 and three heroes left it becomes 2,
    // and with an empty list -1. The first load starts from -1, which the strip gets as index 0.
    if (!strip_) return;
    const int count = static_cast<int>(successors_.size());
    // The kept position where the new list still has it, else its last hero.
    successor_ = std::min(successor_, count - 1);
    strip_->setIsOnlyShow(true);
    strip_->setSelectIndex(std::max(successor_, 0));
    strip_->loadSingleScroll(count, kSingleChooseMarker, false);
    if (count > 0) {
        // Called directly so that the first load and a reload take the same path as a tap.
        singleScrollClick(strip_);
        return;
    }
    // Reached with no successor at all: the slot is emptied, but the heroes to devour are still
    // listed.
    showHero(kTagSuccessor, nullptr);
    loadRight();
    // loadLeft() returns early without a successor and leaves old lines in the panel, so they are
    // cleared here. With no hero to devour, loadRight() has just written its notes into info_, and
    // those must stay.
    if (info_ && !eatable_.empty()) info_->removeAllChildren();
}

void EatHeroLayer::singleScrollLoad(SingleScrollLayer*, Node* cell, int index) {
    if (!cell) return;
    cell->setContentSize(kCellSize);
    if (const CardInfo* card = successorAt(index)) hero_strip::addHead(cell, card->headImage, card->generalId, card->name);
}

// Makes the hero under the strip's selection the successor and keeps that hero out of the list to
// devour. With list A, B, C and successor B, B is set aside from position 1. Choosing C puts B
// back at 1, then sets C aside from position 2 and leaves A, B.
void EatHeroLayer::singleScrollClick(SingleScrollLayer* strip) {
    if (!strip) return;
    const int index = strip->getSelectIndex();
    const CardInfo* chosen = successorAt(index);
    // Tapping the current successor again changes nothing unless a refresh is forced, which avoids
    // rebuilding the rows.
    if (!chosen || (index == successor_ && !forceRefresh_)) return;
    successor_ = index;
    // The hero set aside before goes back to its place in the list it came from.
    if (asidePos_ >= 0) {
        // Limited to the list's size, so the insertion point is at most the end. This has to come
        // before the search below, which overwrites asidePos_ and aside_ and would lose the
        // earlier hero.
        const auto at = eatable_.begin() + std::min(asidePos_, static_cast<int>(eatable_.size()));
        eatable_.insert(at, aside_);
        asidePos_ = -1;
        aside_ = CardInfo();
    }
    // A hero cannot devour itself.
    const int generalId = chosen->generalId;
    auto own = std::find_if(eatable_.begin(), eatable_.end(),
                            [generalId](const CardInfo& c) { return c.generalId == generalId; });
    if (own != eatable_.end()) {
        asidePos_ = static_cast<int>(own - eatable_.begin());
        // Copied out first, because erase() destroys the element that own points to.
        aside_ = *own;
        eatable_.erase(own);
    }
    showHero(kTagSuccessor, successorAt(successor_));
    // The list's selection draws the panel (and asks the preview once).
    loadRight();
}

// ------------------------------------------------------------------ the list

void EatHeroLayer::loadRight() {
    if (!list_) return;
    // The frame and the tick leave their row before the rows are removed; both are retained and
    // get attached to a new row by cellTouched().
    if (frame_) frame_->removeFromParent();
    if (tick_) tick_->removeFromParent();
    list_->removeAllCell();
    const Size row = list_->getSizeOfCell();
    for (const CardInfo& c : eatable_) {
        auto* cell = new CCMyListViewCell();
        cell->init();
        cell->setContentSize(row);
        wp::addBox(cell, "3001", Size(row.width - 6, row.height - 2), {.at = Point(row.width / 2, row.height / 2)});
        if (Sprite* head = getHeadCCSprite(c.headImage.c_str(), c.generalId, false, -1, 0)) {
            head->setPosition(Point(30, row.height / 2));
            // Shrinks a tall head to the row height less 8 and never enlarges a small one. In a
            // row 58 high, a head of 100 gets scale 0.5. The inner max() keeps a head without
            // height from dividing by zero.
            head->setScale(std::min(1.0f, (row.height - 8) / std::max(1.0f, head->getContentSize().height)));
            cell->addChild(head, 1);
        }
        wp::addShadowLabel(cell, c.name, "STLiti", 14, kListName, wp::kWhite,
                           {.at = Point(58, 40), .anchor = Point(0, 0.5f), .z = 2});
        if (Sprite* grade = wp::addPicture(cell, strFormat("200%d", c.quality).c_str(),
                                           {.at = Point(60, 16), .anchor = Point(0, 0.5f), .z = 2}))
            grade->setScale(0.8f);
        wp::addLabel(cell, strFormatChecked(CCLocalizedString("SCIENCE_LEVEL"), static_cast<int>(c.level)), "Arial", 12,
                     kListLevel, {.at = Point(108, 16), .anchor = Point(0, 0.5f), .z = 2});
        fitTick(wp::addPicture(cell, "6041", {.at = Point(142, 20), .z = 2}));
        list_->addCell(cell);
    }
    list_->redrawList();
    const int count = static_cast<int>(eatable_.size());
    // A position past the end falls back to the last row, as in loadHeroList(); an empty list
    // gives -1.
    devoured_ = std::min(devoured_, count - 1);
    if (count == 0) {
        showHero(kTagDevoured, nullptr);
        // The notes reuse info_, so the next loadLeft() clears them. The node's left edge is at
        // 146 - 140 = 6, so x 376 inside it is 382 in the layer, the same x as the list's title.
        if (info_) {
            info_->removeAllChildren();
            // Over the empty list on the right.
            wp::addLabel(info_, CCLocalizedString("NO_HERO_FIT"), "Arial", 12, kTitle, {.at = Point(376, 84)});
            wp::addLabel(info_, CCLocalizedString("ONLY_HERO_UP_THAN_LVONE_AND_UN_BATTLED_CAN_EAT"), "Arial", 12,
                         wp::kBrown, {.at = Point(376, 60)}, 170, gl::TextHAlign::Center);
        }
        return;
    }
    // The rows are new even when the index is not, so cellTouched() must not stop at its check for
    // an unchanged row. loadLeft() clears the flag once a pair is drawn.
    forceRefresh_ = true;
    cellTouched(list_->getCellAtIndex(static_cast<unsigned>(std::max(devoured_, 0))));
}

// Compares by address, so a null cell or one no longer in the list gives -1.
int EatHeroLayer::rowOf(const Object* cell) const {
    if (!list_ || !cell) return -1;
    for (unsigned i = 0; i < list_->getCellCount(); ++i)
        if (list_->getCellAtIndex(i) == cell) return static_cast<int>(i);
    return -1;
}

// Takes taps from the list and the call at the end of loadRight(). The frame and the tick move
// before the check for an unchanged row, so they are placed even when nothing else needs drawing.
void EatHeroLayer::cellTouched(Object* sender) {
    auto* cell = dynamic_cast<CCListViewCell*>(sender);
    const int index = rowOf(cell);
    if (cell) {
        if (frame_) {
            // Behind the row's own box, so it shows as the row's border.
            frame_->removeFromParent();
            cell->addChild(frame_, -1);
        }
        if (tick_) {
            tick_->removeFromParent();
            cell->addChild(tick_, 3, kTagTick);
        }
    }
    // A second tap on the selected row ends here and does not redraw the panel.
    if (index == devoured_ && index >= 0 && !forceRefresh_) return;
    if (!eatableAt(index)) {
        showHero(kTagDevoured, nullptr);
        return;
    }
    // Set before loadLeft(), which reads the pair from successor_ and devoured_.
    devoured_ = index;
    loadLeft();
    showHero(kTagDevoured, eatableAt(devoured_));
}

// ------------------------------------------------------------------ the panel

void EatHeroLayer::showHero(int tag, const CardInfo* card) {
    // Redraws one of the two slots. The tag picks the place and also identifies the node to
    // replace, so a slot holds one head or one empty picture at a time.
    const Point at = tag == kTagSuccessor ? successorAt_ : devouredAt_;
    if (Node* old = getChildByTag(tag)) old->removeFromParent();
    if (!card) {
        wp::addPicture(this, "20101", {.at = at, .z = 1, .tag = tag});
        return;
    }
    Sprite* head = getHeadCCSprite(card->headImage.c_str(), card->generalId, true, -1, 0);
    if (!head) return;
    head->setPosition(at);
    addChild(head, 1, tag);
    addHeroLines(head, *card);
}

// Draws the panel for the selected pair and requests its preview when the pair is new. It needs
// both heroes and otherwise leaves the panel and forceRefresh_ untouched.
void EatHeroLayer::loadLeft() {
    const CardInfo* successor = successorAt(successor_);
    const CardInfo* eaten = eatableAt(devoured_);
    if (!successor || !eaten || !info_) return;
    forceRefresh_ = false;
    info_->removeAllChildren();
    // Redrawing the same pair sends nothing. After asking for heroes 5 and 8, another call with 5
    // and 8 uses the stored answer, while 5 and 9 send a new request.
    if (successor->generalId != askedSuccessor_ || eaten->generalId != askedDevoured_) {
        askedSuccessor_ = successor->generalId;
        askedDevoured_ = eaten->generalId;
        // Hides the level of the former pair until the new answer arrives.
        previewLevel_ = -1;
        const int a = askedSuccessor_, b = askedDevoured_;
        gate_.send([a, b] { GameAction::Instance()->Action1204(a, b); });
    }
    // The column line is at 280 / 2 + 10 = 150: captions end there and values start there.
    const float x0 = kInfo.width / 2 + 10;
    const Point ends(1, 0.5f), starts(0, 0.5f);
    wp::addLabel(info_, strFormatChecked(CCLocalizedString("EATEN_EXP_OF_HERO"), eaten->name), "Arial", 12, wp::kBlack,
                 {.at = Point(x0, 50), .anchor = ends});
    wp::addLabel(info_, strFormatChecked(CCLocalizedString("EXP_WITH_VALUE"), eaten->eatExp), "Arial", 12, wp::kBlack,
                 {.at = Point(x0, 50), .anchor = starts});
    wp::addLabel(info_, strFormatChecked(CCLocalizedString("RETURN_ZEV_COIN_ALL"), "%"), "Arial", 12, wp::kBlack,
                 {.at = Point(x0, 30), .anchor = ends});
    wp::addPicture(info_, "9101", {.at = Point(x0, 30), .anchor = starts});
    // Shifted by 25 to leave room for the picture that starts at x0.
    wp::addLabel(info_, strFormat("%d", eaten->int9), "Arial", 12, wp::kBlack,
                 {.at = Point(x0 + 25, 30), .anchor = starts});
    wp::addLabel(info_, strFormat("%s %s", successor->name.c_str(), CCLocalizedString("LEVEL_WITH_COLON")), "Arial", 12,
                 wp::kBlack, {.at = Point(x0, 10), .anchor = ends});
    LabelTTF* level = wp::addLabel(info_, strFormat("%d", successor->level), "Arial", 12, wp::kBlack,
                                   {.at = Point(x0, 10), .anchor = starts});
    // The arrow stands midway between the two levels. The preview starts at 140 + 48 = 188, which
    // is x0 + 38. A level 14 wide ends at 164, so the arrow goes to 150 + 52 / 2 = 176.
    const float levelWidth = level ? level->getContentSize().width : 0;
    if (Sprite* arrow = wp::addPicture(info_, "6103", {.at = Point(x0 + (levelWidth + 38) / 2, 10)}))
        arrow->setRotation(90);
    // Clearing info_ also removed the preview number, so an answer already known is drawn again.
    showPreview();
}

// Called for a new answer and for a redrawn panel. The old number goes first, so it also
// disappears while previewLevel_ is -1.
void EatHeroLayer::showPreview() {
    if (!info_) return;
    if (Node* old = info_->getChildByTag(kTagPreview)) old->removeFromParent();
    if (previewLevel_ < 0 || !successorAt(successor_) || !eatableAt(devoured_)) return;
    wp::addLabel(info_, strFormat("%d", previewLevel_), "Arial", 12, wp::kBlack,
                 {.at = Point(kInfo.width / 2 + 48, 11), .anchor = Point(0, 0.5f), .tag = kTagPreview});
}

void EatHeroLayer::eatCallBack(Object*) {
    const CardInfo* successor = successorAt(successor_);
    const CardInfo* eaten = eatableAt(devoured_);
    // While the gate waits for an answer, further taps are ignored, so a double tap sends one
    // devouring.
    if (!successor || !eaten || gate_.waiting()) return;
    const int a = successor->generalId, b = eaten->generalId;
    gate_.send([a, b] { GameAction::Instance()->Action1203(a, b); });
}

// ------------------------------------------------------------------ the tab

namespace {

// Tab 4 of the hero window: the two lists, asked for each time it shows.
class EatHeroTab : public EatHeroLayer, public TabShownDelegate {
public:
    // The tab needs a create() of its own: the inherited one would build a plain EatHeroLayer,
    // which has no tabShown().
    ENGINE_CREATE_FUNC(EatHeroTab)
    void tabShown(TabModelLayer*, int) override { sendAction1202(); }
};

}  // namespace

// The tab starts with empty lists; they are filled after tabShown() has asked for them and reply
// 1202 has come.
Node* makeEatHeroTab(TabModelLayer*, int) { return EatHeroTab::create(); }
