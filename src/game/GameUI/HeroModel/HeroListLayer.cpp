/*
 * Draws a row of hero cards, the selected hero's equipment and manual slots, and an info panel
 * beside them, then turns taps into requests or into other windows. A card reply makes
 * loadHeroList rebuild the strip, then the slot card, then the panel; the panel comes last because
 * it is sized from the slot card. Between replies, state is held as indexes and ids (selected_,
 * reload_, popupCardId_, popupStorageId_), and cards are looked up again in Card1012Data at use. A
 * tapped slot opens the item popup, which calls back here for its title, picture, text and
 * buttons. Results of item requests are shown as a toast, and a success asks for the list again.
 */
#include "game/GameUI/HeroModel/HeroListLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCScrollButton.h"
#include "CCKit/CCScrollMenu.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/HeroModel/DetailsLayer.h"
#include "game/GameUI/HeroModel/KarmaLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/HeroModel/HeroStrip.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/Card1012Data.h"
#include "game/data/CardData.h"
#include "game/data/EquipData.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsHeroMatchData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsMartialData.h"
#include "game/data/RmsSkillData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {

constexpr float kPanelHeight = 210;
constexpr float kPanelY = 108;
constexpr float kEquipX = 10;
constexpr float kEquipY = 4;
const Rect& kStripRect = hero_strip::kRect;
const Size& kCellSize = hero_strip::kCellSize;
constexpr short kGuideList = 120;
constexpr short kGuideCards = 4;
// Slot types 11 to 14 hold manuals and other values count as equipment. The manual's own index is
// the type minus 10, so type 12 means manual 2; the lookups and the PotModel calls below rely on
// that offset.
constexpr int kManualFirst = 11;
constexpr int kManualLast = 14;
constexpr ccColor3B kLit{255, 215, 0};
constexpr ccColor3B kUnlit{166, 166, 166};
constexpr int kKarmaColumns = 3;
constexpr int kKarmaCells = 6;
constexpr float kKarmaCellHeight = 25;
// Seconds between the starts of neighbouring dots in the running light. The cycle length in
// loadKarma has 0.016 in it, twice this step, so the two must change together.
constexpr float kDotStep = 0.008f;

bool isManualType(int type) { return type >= kManualFirst && type <= kManualLast; }

NewbieGuideLayer* guide() { return NewbieGuideLayer::existing(); }

LabelTTF* addText(Node* parent, const std::string& text, const ccColor3B& colour, const Point& at,
                  float width = 0) {
    return wp::addLabel(parent, text, "Arial", 12, colour, {.at = at, .anchor = Point(0, 1)}, width);
}

CCButton* popupButton(HeroListLayer* target, const char* key, int tag) {
    return wp::tagged(wp::captionButton(target, sel(&HeroListLayer::itemButtonCallBack), key), tag);
}

}  // namespace

bool HeroListLayer::init() {
    if (!Layer::init()) return false;
    heroUserId_ = 0;
    return true;
}

// IntoDealNetCommand here is paired with LeaveNetCommand in onExit, so both overrides have to stay
// in step.
void HeroListLayer::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
}

void HeroListLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// Id 0 is just stored. A nonzero id also adds a background box behind the content, a new one at
// each such call, so set it once per layer.
void HeroListLayer::setHeroUserID(int userId) {
    heroUserId_ = userId;
    if (userId == 0) return;
    const float w = Director::instance()->getWinSize().width;
    wp::addBox(this, "1010", Size(w - 6, kPanelHeight), {.at = Point(w / 2, kPanelY), .z = -1});
}

void HeroListLayer::sendAction1045() {
    // The Asking object lives to the end of its scope, so it spans the request sent below it. The
    // other senders in this class hold one in the same way.
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->Action1045(heroUserId_);
}

// Returns null for an index outside the list, which is how the strip tells its extra cells from
// cards. The pointer goes into the vector itself, so don't keep it across a change of the list.
CardInfo* HeroListLayer::cardAt(int index) {
    std::vector<CardInfo>& cards = Card1012Data::instance()->cards;
    return index >= 0 && index < static_cast<int>(cards.size()) ? &cards[static_cast<size_t>(index)] : nullptr;
}

bool HeroListLayer::isLord(const CardInfo& card) const {
    return card.generalId == MainCityData::instance()->headId;
}

// ------------------------------------------------------------------ replies

void HeroListLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

void HeroListLayer::cmdHandle(ByteArray* reply) {
    // The gate hears the reply before visibility is tested, so it is told of replies that arrive
    // while the layer is hidden. Such replies draw nothing here.
    if (!reply || !gate_.hear(reply) || !ReplyGate::isShown(this)) return;
    switch (reply->cmd) {
        case kReplyCards: {
            loadHeroList();
            // The list is drawn before the guide is consulted. When the guide stands at this step
            // and has finished it, the step is reported with Action1071, and the kReplyGuide case
            // then closes the window.
            NewbieGuideLayer* g = guide();
            if (g && g->checkGuideIndex(kGuideList, kGuideCards) && g->getCurIsEnd()) {
                const ReplyGate::Asking asking(gate_);
                GameAction::Instance()->Action1071(1, kGuideList);
            }
            break;
        }
        case kReplyWear:
        case kReplyManual:
        case kReplyBattleManual:
            if (!own()) return;
            showResult(reply);
            break;
        case kReplyGuide:
            if (NewbieGuideLayer* g = guide(); g && g->getCurIsEnd()) {
                // The end mark is cleared before the window closes, so a second guide reply finds
                // getCurIsEnd false and closes nothing.
                g->setCurIsEnd(false);
                if (auto* window = dynamic_cast<TabModelLayer*>(getParent())) window->closeModalLayer(true, true);
            }
            break;
        default:
            break;
    }
}

// Nothing on screen is altered here directly: a success asks for the list again and the drawing
// follows from that reply. The message is shown for success and failure alike.
void HeroListLayer::showResult(ByteArray* reply) {
    const ReplyResult result = readResult(reply);
    if (result.ok()) sendAction1045();
    wp::toast(result.message);
}

// ------------------------------------------------------------------ the strip

void HeroListLayer::loadHeroList() {
    Card1012Data* data = Card1012Data::instance();
    const int cards = static_cast<int>(data->cards.size());
    cellCount_ = cards;
    if (own()) {
        const CardInfo* next = CardData::instance()->getCardInfo(data->nextSlotId());
        // The own list gets one extra cell, or two when the next slot has a record with a
        // non-empty text2. With 5 cards that gives 6 or 7 cells; another player's list has just
        // its 5.
        cellCount_ += next && !next->text2.empty() ? 2 : 1;
    }
    // The list may have shrunk since the last reply, so a selection past its end falls back to the
    // first card. An empty list also leaves 0, and cardAt then yields null.
    if (selected_ >= cards) selected_ = 0;
    if (!strip_) {
        strip_ = SingleScrollLayer::create();
        if (!strip_) return;
        strip_->setDelegate(this);
        strip_->setIsHasFrame(false);
        strip_->setNeedArrow(false);
        strip_->setShowRect(kStripRect);
        addChild(strip_, 1);
    }
    // The strip is created once and refilled on later replies. The selected index is set before
    // loadSingleScroll, so that the reload starts from the current selection.
    strip_->setIsOnlyShow(true);
    strip_->setSelectIndex(selected_);
    strip_->loadSingleScroll(cellCount_, kSingleChooseMarker, false);
    NewbieGuideLayer* g = guide();
    // Keeps the end of the strip in view after a touch near it. With 7 cells, a last touch on
    // index 4, 5 or 6 scrolls to the end; the scroll is skipped while a guide is still running.
    if ((!g || g->getGuideIsEnd()) && lastTouched_ >= cellCount_ - 3)
        if (CCScrollMenu* menu = strip_->getScrollMenu()) {
            // Running actions are stopped first so that an unfinished scroll can't work against
            // the new position.
            menu->stopAllActions();
            menu->scrollPointToVisibleRect(
                Point(static_cast<float>(cellCount_ * strip_->getButtonWidth()) - kStripRect.size.width / 2, 0),
                false);
        }
    loadEquipLayer();
    // The card at reload_ decides whether the panel is redrawn, while loadHeroInfo takes its
    // content from selectedCard. The slot card has to be loaded before it, since the panel returns
    // early without one.
    if (const CardInfo* card = cardAt(reload_); card && card->hasHero()) loadHeroInfo();
}

// Fills one cell in one of three forms: a card with a hero gets head, bar and name, a card without
// one gets a prompt, and an index past the cards gets the price of a slot.
void HeroListLayer::singleScrollLoad(SingleScrollLayer*, Node* cell, int index) {
    if (!cell) return;
    // A strip cell's children stand around its middle (0, 0); its size is the head's.
    const Point mid;
    cell->setContentSize(kCellSize);
    if (const CardInfo* card = cardAt(index)) {
        if (!card->hasHero()) {
            // Wrapped by words in the cell, never inside one.
            shrinkToWidth(wp::addLabel(cell, CCLocalizedString("CLICK_CHOOSE"), "Arial", 12, wp::kWhite,
                                       {.at = mid, .z = 1}, kCellSize.width, gl::TextHAlign::Center),
                          kCellSize.width);
            return;
        }
        Sprite* head = getHeadCCSprite(card->headImage.c_str(), card->generalId, false, -1, 0);
        if (head) {
            head->setPosition(mid);
            cell->addChild(head, 1);
            cell->setContentSize(head->getContentSize());
        }
        if (Sprite* bar = wp::addPicture(cell, "8041",
                                         {.at = Point(0, -kStripRect.size.height / 2), .anchor = Point(0.5f, 0), .z = 2})) {
            const float bw = bar->getContentSize().width;
            // The bar is stretched to the head's width: a head 60 wide over a bar 48 wide gives a
            // scale of 1.25. The width test avoids dividing by zero for an empty picture.
            if (head && bw > 0) bar->setScaleX(head->getContentSize().width / bw);
            // A long name is shrunk to the head's width, clear of its neighbours.
            shrinkToWidth(wp::addLabel(cell, card->name, "Arial", 12, wp::kWhite,
                                       {.at = Point(0, bar->getPositionY() + bar->getContentSize().height / 2), .z = 3},
                                       0, gl::TextHAlign::Center),
                          head ? head->getContentSize().width : kCellSize.width);
        }
        return;
    }
    // An extra cell: the price of the next slot; it takes no touch.
    if (auto* button = dynamic_cast<CCScrollButton*>(cell)) button->setIsCanClick(false);
    if (Sprite* face = wp::addPicture(cell, "20102", {.at = mid})) cell->setContentSize(face->getContentSize());
    // The price comes from the record for the player's current level and is shown as 0 if the
    // table has no such level.
    const RmsMartialInfo* level = RmsMartialData::instance()->getRmsMartialInfoByLevel(MainCityData::instance()->level);
    wp::addLabel(cell, strFormatChecked(CCLocalizedString("CLICK_BUY"), level ? level->slotPrice() : 0), "Arial", 12,
                 wp::kWhite, {.at = mid, .z = 1}, 36, gl::TextHAlign::Center);
}

void HeroListLayer::singleScrollClick(SingleScrollLayer* strip) {
    if (!strip) return;
    const int index = strip->getSelectIndex();
    // Recorded before the card is examined, so touching an empty slot near the end also counts for
    // the scroll in loadHeroList.
    lastTouched_ = index;
    CardInfo* card = cardAt(index);
    if (!card) return;
    if (card->hasHero()) {
        selected_ = reload_ = index;
        loadEquipLayer();
        loadHeroInfo();
        return;
    }
    // An empty slot can't become the selection. The marker is put back on the selected hero's cell
    // and the strip's last index is reset, then the hero choice opens for the slot if the list is
    // the player's own.
    strip->setChooseSprite(strip->getCurButton(selected_));
    strip->resetLastIndex();
    if (!own() || !equipLayer_) return;
    // The id is copied out first, so nothing after the guide call depends on the pointer into the
    // card list.
    const int16_t cardId = card->cardId;
    if (NewbieGuideLayer* g = guide()) g->removeCurGuide();
    PotModel::enterPotModelHero(kHeroOpEmptySlot, 0, cardId);
}

// Names follow strip order. Cards without a hero, and cells for which the strip has no button, are
// left out; before the strip exists the result is empty.
std::vector<std::string> HeroListLayer::shownNames() const {
    std::vector<std::string> out;
    if (!strip_) return out;
    for (int i = 0; i < cellCount_; ++i)
        if (const CardInfo* card = cardAt(i); card && card->hasHero() && strip_->getCurButton(i)) out.push_back(card->name);
    return out;
}

// ------------------------------------------------------------------ the slot card

void HeroListLayer::loadEquipLayer() {
    if (!equipLayer_) {
        equipLayer_ = EquipLayer::create();
        if (!equipLayer_) return;
        equipLayer_->setDelegate(this);
        equipLayer_->setPosition(kEquipX, kEquipY);
        addChild(equipLayer_, 1);
    }
    CardInfo* card = selectedCard();
    equipLayer_->initLoad(card, true, true);
    equipLayer_->setShowSelecteEffect(false);
    if (Node* old = equipLayer_->getChildByTag(kTagHint)) old->removeFromParent();
    if (!own() || !card) return;
    Node* hero = equipLayer_->getChildByTag(EquipLayer::kTagHeroCard);
    if (!hero) return;
    // This shift is relative to where the hero card stands after initLoad, and the hint below is
    // placed from the shifted position.
    hero->setPositionY(hero->getPositionY() - 4);
    const Size hs = hero->getContentSize();
    // The card's top: its portrait and frame may stand out of its face.
    float top = hs.height;
    // Children report their boxes in the hero card's own coordinates. With a face 100 high and a
    // portrait reaching 112, top becomes 112, and a card standing at y 20 gets its hint at 20 +
    // 112 + 8 = 140.
    for (Node* part : each<Node>(hero->getChildren())) top = std::max(top, part->boundingBox().getMaxY());
    wp::addLabel(equipLayer_, CCLocalizedString(isLord(*card) ? "LORD_CANNOT_BE_REPLACED" : "CLICK_TO_REPLACE_HERO"),
                 "Arial", 12, wp::kRed,
                 {.at = Point(hero->getPositionX() + hs.width / 2, hero->getPositionY() + top + 8),
                  .anchor = Point(0.5f, 0),
                  .tag = kTagHint});
}

// Type 0 lies outside the manual range, so the popup treats the item as equipment and finds it by
// storage id alone.
void HeroListLayer::notifyEquipLayerToInfo(const RmsMarketItemInfo*, const EquipInfo* piece) {
    if (own() && piece) openPopup(0, piece->storageId);
}

void HeroListLayer::notifyEquipLayerToInfo(const SkillInfo* manual, EquipTypeType type) {
    if (own() && manual) openPopup(type, manual->storageId());
}

// An empty manual slot can be filled even on a card without a hero, whereas equipment needs one.
// The card id is narrowed to 8 bits for the manual call, so it has to lie within 0 to 255 there.
void HeroListLayer::notifyEquipLayerNoInfoToEquipTypeType(EquipTypeType type) {
    const CardInfo* card = selectedCard();
    if (!own() || !card) return;
    const int16_t cardId = card->cardId;
    if (isManualType(type)) {
        PotModel::enterPotModelMethod(static_cast<uint8_t>(cardId), static_cast<int16_t>(type - 10),
                                      kPotEntranceHeroManualEmpty);
    } else if (card->hasHero()) {
        popupType_ = type;
        PotModel::enterPotModelEquip(kPotEntranceHeroEquipEmpty, type, std::string(), cardId);
    }
}

// The lord is refused here as well as in the hint text. Setting reload_ to the selection lets the
// next list reply redraw the panel for the hero now in that slot.
void HeroListLayer::notifyEquipLayerToHeroCard() {
    const CardInfo* card = selectedCard();
    if (!own() || !card || isLord(*card)) return;
    reload_ = selected_;
    PotModel::enterPotModelHero(kHeroOpReplace, card->generalId, card->cardId);
}

// ------------------------------------------------------------------ the info panel

void HeroListLayer::loadHeroInfo() {
    const CardInfo* card = selectedCard();
    if (!equipLayer_ || !card) return;
    const Size win = Director::instance()->getWinSize();
    const Size es = equipLayer_->getContentSize();
    const float ex = equipLayer_->getPositionX();
    // The panel takes the width to the right of the slot card, with the card's left margin
    // repeated between them. With a window 480 wide, a card 200 wide and a margin of 10, W is 260
    // and the panel starts at x 220.
    const float W = win.width - es.width - 2 * ex;
    const float H = es.height;
    if (!info_) {
        info_ = Node::create();
        info_->setAnchorPoint(Point(0, 1));
        addChild(info_, 1);
    }
    info_->removeAllChildren();
    // The karma box was a child of the panel and has just been removed with the rest, so the
    // pointer is cleared before new content is built.
    karmaBox_ = nullptr;
    info_->setContentSize(Size(W, H));
    info_->setPosition(2 * ex + es.width, es.height);

    addText(info_, CCLocalizedString("DESC_OF_HERO"), wp::kBrown, Point(10, H));
    addText(info_, CCLocalizedString(("GENERAL_DESC_" + std::to_string(card->heroType())).c_str()), wp::kBlack,
            Point(60, H), W - 70);
    // The two manual texts need both a battle manual on the card and a skill record for its id and
    // level. If either is missing, these lines are left out and the rest of the panel stays where
    // it is.
    if (const SkillInfo* manual = cardinfo::getSkillInfoByMethodId(*card, card->battleManualId()))
        if (const RmsSkillInfo* skill =
                RmsSkillData::instance()->getRmsSkillInfoByIdAndLv(manual->methodId, manual->level)) {
            addText(info_, CCLocalizedString("BATTLED_OF_HERO"), wp::kBrown, Point(10, H - 40));
            addText(info_, skill->text1, wp::kBlack, Point(60, H - 40), W - 70);
            addText(info_, CCLocalizedString("METHOD_OF_HERO"), wp::kBrown, Point(10, H - 60));
            addText(info_, skill->text2, wp::kBlack, Point(60, H - 60), W - 70);
        }

    if (CCButton* details = wp::touchArea(this, sel(&HeroListLayer::btnDetailsCallBack), Size(W - 10, 32))) {
        details->setPosition(W / 2, 98);
        info_->addChild(details, 1);
        // Left edge of the details area: for W 260 it is 130 - 125 = 5. The texts go into a
        // sibling node at the area's lower left corner, 16 below its middle because the area is 32
        // high.
        const float bx = W / 2 - (W - 10) / 2;
        Node* attrs = Node::create();
        attrs->setPosition(bx, 98 - 16);
        info_->addChild(attrs, 2);
        addText(attrs, CCLocalizedString("ATTR_OF_HERO"), wp::kBrown, Point(10, 30));
        LabelTTF* attack =
            addText(attrs, CCLocalizedString("GONGJI_WITH_COLON") + std::to_string(card->attack), wp::kBlack,
                    Point(60, 30));
        LabelTTF* defence =
            addText(attrs, CCLocalizedString("FANGYU_WITH_COLON") + std::to_string(card->defence), wp::kBlack,
                    Point(144, 30));
        // The defence ends inside the details button.
        shrinkToWidth(defence, W - 10 - 144 - 2);
        // The mark lies under the title, which stays legible over it.
        if (defence) wp::addPicture(attrs, "1326", {.at = Point(18, defence->getPositionY() - 5), .z = -1});
        // The life line starts right under the attack line, using that label's real height. The
        // value 16 stands in if the attack label could not be made.
        const float below = attack ? 30 - attack->getContentSize().height : 16;
        addText(attrs, CCLocalizedString("TOTAL_LIFE") + std::to_string(card->life()), wp::kBlack, Point(60, below));
    }

    karmaBox_ = Node::create();
    // The height of 50 holds exactly two rows of kKarmaCellHeight, matching six cells in three
    // columns.
    karmaBox_->setContentSize(Size(W - 10, 50));
    karmaBox_->setPosition(0, 16);
    info_->addChild(karmaBox_, 1);
    loadKarma(karmaBox_, *card);
}

// Draws six frames whether or not the hero has matches, then fills in names from the match table.
// Names are gold when the card has that match lit and grey otherwise, and lit cells also get a
// running light and a star.
void HeroListLayer::loadKarma(Node* box, const CardInfo& card) {
    const Size bs = box->getContentSize();
    if (CCButton* area = wp::touchArea(this, sel(&HeroListLayer::btnCallBack), bs)) {
        area->setPosition(bs.width / 2, bs.height / 2);
        box->addChild(area);
    }
    float titleWidth = 0;
    if (Sprite* title = wp::addPicture(box, "3101", {.at = Point(4, bs.height / 2), .anchor = Point(0, 0.5f)}))
        titleWidth = title->getContentSize().width + 4;
    const float cw = (bs.width - titleWidth) / kKarmaColumns;
    const RmsHeroMatchInfo* karma = RmsHeroMatchData::instance()->getHeroMatchInfoByGeneralId(card.generalId);
    SpriteBatchNode* lights = nullptr;
    for (int i = 0; i < kKarmaCells; ++i) {
        // Integer division picks the row and the remainder picks the column. Cell 4 is column 1 of
        // row 1, so its centre lies 1.5 cell widths past the title and at y 50 - 25 * 1.5 = 12.5.
        const Point centre(titleWidth + cw * (i % kKarmaColumns + 0.5f),
                           bs.height - kKarmaCellHeight * (i / kKarmaColumns + 0.5f));
        const Size frameSize(cw - 2, kKarmaCellHeight - 2);
        wp::addBox(box, "3102", frameSize, {.at = centre});
        if (!karma || i >= static_cast<int>(karma->matches.size())) continue;
        const RmsMatchHeroInfo& match = karma->matches[static_cast<size_t>(i)];
        const bool lit = cardinfo::isPerfectSkillLit(card, static_cast<int16_t>(match.perfectId));
        // A long name narrows into its frame.
        shrinkToWidth(wp::addShadowLabel(box, match.text1, "STLiti", 11, lit ? kLit : kUnlit, wp::kBlack,
                                         {.at = centre, .z = 2}),
                      frameSize.width - 4);
        if (!lit) continue;
        // One batch is made at the first lit cell and shared by the later ones, so a hero with
        // nothing lit creates none. Its sprites are made from the batch's own texture, as batch
        // children must be. If it can't be created, the name still shows without the light.
        if (!lights) {
            lights = SpriteBatchNode::create(FIT_STR("gold_1", "png"), 29);
            if (!lights) continue;
            box->addChild(lights, 10);
        }
        // The running light: dots round the inner edge of the frame.
        const float iw = frameSize.width - 3;
        const float ih = frameSize.height - 3;
        const Point topLeft(centre.x - iw / 2, centre.y + ih / 2);
        // The points run clockwise from the top left corner, one unit apart. Each later side
        // starts one step in, so that corners aren't given two dots.
        std::vector<Point> dots;
        for (float x = 0; x <= iw; x += 1) dots.emplace_back(topLeft.x + x, topLeft.y);
        for (float y = 1; y <= ih; y += 1) dots.emplace_back(topLeft.x + iw, topLeft.y - y);
        for (float x = iw - 1; x >= 0; x -= 1) dots.emplace_back(topLeft.x + x, topLeft.y - ih);
        for (float y = ih - 1; y >= 1; y -= 1) dots.emplace_back(topLeft.x, topLeft.y - y);
        // Dot count is about 2 * (iw + ih), so the last offset is near 0.016 * (iw + ih), and 0.9
        // is left over for the star. For iw 60 and ih 20 there are 160 dots, the last offset is
        // 1.28 and the cycle is 2.18.
        const float cycle = 0.016f * (iw + ih) + 0.9f;
        float offset = 0;
        for (const Point& at : dots) {
            offset += kDotStep;
            Sprite* dot = Sprite::createWithTexture(lights->getTexture());
            if (!dot) continue;
            dot->setScale(0.06f);
            dot->setOpacity(0);
            dot->setPosition(at);
            lights->addChild(dot);
            // Each dot waits its offset, spends 1 second fading in, holding and fading out, then
            // waits cycle - offset. The total is cycle + 1 for each dot, which keeps the light
            // running in order over repeats.
            dot->runAction(RepeatForever::create(
                Sequence::create(DelayTime::create(offset), FadeIn::create(0.2f), DelayTime::create(0.6f),
                                 FadeOut::create(0.2f), DelayTime::create(std::max(0.0f, cycle - offset)))));
        }
        if (Sprite* star = Sprite::createWithTexture(lights->getTexture())) {
            // The star flares after the last dot has lit: 1.28 + 0.85 = 2.13 in the example above.
            // Its scaling also takes 1 second, so it repeats with the same period as the dots.
            const float wait = offset + 0.85f;
            star->setScale(0.1f);
            star->setPosition(topLeft);
            lights->addChild(star);
            star->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(wait), ScaleTo::create(0.2f, 0.5f), ScaleTo::create(0.2f, 0.3f),
                ScaleTo::create(0.6f, 0.1f), DelayTime::create(std::max(0.0f, cycle - wait)))));
            star->runAction(RepeatForever::create(RotateBy::create(1, 180)));
        }
    }
}

void HeroListLayer::btnDetailsCallBack(Object*) {
    if (const CardInfo* card = selectedCard()) DetailsLayer::create(card->generalId, heroUserId_);
}

void HeroListLayer::btnCallBack(Object*) {
    const CardInfo* card = selectedCard();
    if (!card) return;
    if (KarmaLayer* karma = KarmaLayer::create()) karma->setCardInfo(card);
}

// ------------------------------------------------------------------ the item popup

void HeroListLayer::openPopup(int type, const std::string& storageId) {
    const CardInfo* card = selectedCard();
    if (popup_ || !card) return;
    popupType_ = type;
    popupCardId_ = card->cardId;
    popupStorageId_ = storageId;
    popup_ = ItemInfoLayer::create();
    if (!popup_) return;
    popup_->setDelegate(this);
    popup_->setItemIndex();
}

// Finds the piece afresh from the stored ids. The result is null if the card or the piece has gone
// from the list, or if the popup is for a manual.
const EquipInfo* HeroListLayer::popupPiece() const {
    const CardInfo* card = Card1012Data::instance()->getCardInfoByCardId(popupCardId_);
    return card && !isManualType(popupType_) ? cardinfo::getEquipInfoByStorageId(*card, popupStorageId_) : nullptr;
}

const SkillInfo* HeroListLayer::popupManual() const {
    const CardInfo* card = Card1012Data::instance()->getCardInfoByCardId(popupCardId_);
    if (!card || !isManualType(popupType_)) return nullptr;
    const SkillInfo* manual = cardinfo::getSkillInfoByIndex(*card, static_cast<int16_t>(popupType_ - 10));
    // The slot must still hold the manual the popup was opened for. If a reply has put another one
    // there, the storage ids differ and the result is null.
    return manual && manual->storageId() == popupStorageId_ ? manual : nullptr;
}

std::string HeroListLayer::loadTitle() {
    return CCLocalizedString(isManualType(popupType_) ? "METHOD_ITEM_INFO" : "EQUIP_ITEM_INFO");
}

// Equipment is shown with its name, level and visible frame button, while a manual gets its
// picture with that button hidden. If the item has vanished or has no market record, the card is
// left untouched.
void HeroListLayer::loadItemCard(HeroCardLayer* card) {
    if (!card) return;
    if (const EquipInfo* piece = popupPiece()) {
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(piece->marketItemId());
        if (!item) return;
        card->initBgFrame(static_cast<char>(item->quality), true, true);
        card->loadRoleHead(item->icon.c_str(), false, true, item->id);
        card->loadRoleName(item->name.c_str(), wp::kWhite, true);
        card->loadRoleLv(piece->level());
        if (Node* frame = card->getFrameBtn()) frame->setVisible(true);
        return;
    }
    if (const SkillInfo* manual = popupManual()) {
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(manual->marketItemId());
        if (!item) return;
        card->initBgFrame(static_cast<char>(item->quality), false, false);
        card->loadRoleHead(item->icon.c_str(), false, true, item->id);
        if (Node* frame = card->getFrameBtn()) frame->setVisible(false);
        card->setScale(1);
    }
}

std::string HeroListLayer::loadItemDesc(ItemInfoLayer*) {
    if (const EquipInfo* piece = popupPiece()) {
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(piece->marketItemId());
        if (!item) return std::string();
        if (piece->gemId() != 0) {
            // A gem id without a record still uses the gem wording, with an empty name. The
            // arguments have to keep the order and types that the localized format expects.
            const RmsGemInfo* gem = RmsGemData::instance()->getGemInfoByShopid(piece->gemId());
            return strFormatChecked(CCLocalizedString("EQUIP_DESC_WITH_GEM"), item->name, piece->level(),
                                    piece->firstAttribute(), piece->secondAttribute(),
                                    gem ? gem->name : std::string());
        }
        return strFormatChecked(CCLocalizedString("EQUIP_DESC"), item->name, piece->level(), piece->firstAttribute(),
                                piece->secondAttribute());
    }
    const SkillInfo* manual = popupManual();
    if (!manual) return std::string();
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(manual->marketItemId());
    const RmsSkillInfo* skill = RmsSkillData::instance()->getRmsSkillInfoByIdAndLv(manual->methodId, manual->level);
    const MethodInfo* method = RMSAction7029::instance()->getRmsMethodInfoById(static_cast<int16_t>(manual->methodId));
    // A manual's text draws on three tables, and a gap in one of them gives an empty description
    // rather than a partial one.
    if (!item || !skill || !method) return std::string();
    return strFormatChecked(CCLocalizedString("DESC_OF_METHOD"), item->name, manual->level, skill->text1, skill->text2,
                            method->text2);
}

// Offers buttons by what the item allows: a talent manual can't be taken off or replaced, and
// upgrading and battle use depend on the manual. An item that can no longer be found leaves the
// list empty.
void HeroListLayer::initItemBt(ItemInfoLayer* popup) {
    if (!popup) return;
    std::vector<CCButton*> buttons;
    auto add = [&](const char* key, int tag) {
        if (CCButton* b = popupButton(this, key, tag)) buttons.push_back(b);
    };
    if (popupPiece()) {
        add("TO_UNLOAC", kTagUnload);
        add("REPLACE", kTagReplace);
        add("STRENGTITLE", kTagStrengthen);
    } else if (const SkillInfo* manual = popupManual()) {
        if (!manual->isTalent()) {
            add("TO_UNLOAC", kTagUnload);
            add("REPLACE", kTagReplace);
        }
        if (manual->mayUpgrade()) add("UPGRADE", kTagUpgrade);
        if (manual->mayBeBattleManual()) add("GENERAL_BATTLE", kTagBattle);
    }
    popup->setItemSeprate(4);
    popup->loadItemBt(buttons);
}

void HeroListLayer::closeCurModelLayer() { popup_ = nullptr; }

void HeroListLayer::itemButtonCallBack(Object* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    // The tag is read before the popup is closed, since the sender is one of the popup's buttons
    // and may not outlive it. The stored ids remain usable after the closing.
    const int tag = button->getTag();
    if (popup_) popup_->closeSecModelLayer();
    popup_ = nullptr;
    if (!own()) return;
    // Looked up now: a reply since the popup opened may have changed the list.
    const CardInfo* card = Card1012Data::instance()->getCardInfoByCardId(popupCardId_);
    const EquipInfo* piece = popupPiece();
    const SkillInfo* manual = popupManual();
    // Past this test at least one of piece and manual is set, so the else branches below may use
    // manual without a check. The talent and upgrade conditions are tested again because the item
    // may differ from when the buttons were made.
    if (!card || (!piece && !manual)) return;
    const std::string storageId = popupStorageId_;
    const ReplyGate::Asking asking(gate_);
    switch (tag) {
        case kTagUnload:
            if (piece) GameAction::Instance()->Action1046(4, 0, storageId.c_str(), "", 0);
            else if (!manual->isTalent())
                GameAction::Instance()->Action1701(static_cast<uint8_t>(card->cardId), 0, storageId.c_str());
            break;
        case kTagReplace:
            // Replacing a worn item needs a hero on the card, for manuals too, unlike filling an
            // empty manual slot.
            if (!card->hasHero()) break;
            if (piece) PotModel::enterPotModelEquip(kPotEntranceHeroEquipWorn, popupType_, storageId, card->cardId);
            else if (!manual->isTalent())
                PotModel::enterPotModelMethod(static_cast<uint8_t>(card->cardId), static_cast<int16_t>(popupType_ - 10),
                                              kPotEntranceHeroManualWorn);
            break;
        case kTagBattle:
            if (manual && manual->mayBeBattleManual()) GameAction::Instance()->Action1709(storageId.c_str());
            break;
        case kTagStrengthen:
            if (piece) handOver(kModuleEquipment);
            break;
        case kTagUpgrade:
            if (manual && manual->mayUpgrade()) handOver(kModuleManuals);
            break;
        default:
            break;
    }
}

// Moves to the equipment or manual window while keeping the current hero and slot. Those two
// values and the parent window are fetched before the other window opens.
void HeroListLayer::handOver(int moduleId) {
    const CardInfo* card = Card1012Data::instance()->getCardInfoByCardId(popupCardId_);
    if (!card || !equipLayer_) return;
    const int generalId = card->generalId;
    const int slot = equipLayer_->getSelectedIndex();
    auto* window = dynamic_cast<TabModelLayer*>(getParent());
    // The window of the module shows the same hero and slot when its
    // content is there: the equipment window's shared layer, the manual
    // window's first tab (absent while the server hides that tab).
    auto* opened = dynamic_cast<LazyTabWindow*>(MainCityScene::openModelByModelId(static_cast<unsigned>(moduleId)));
    Node* content = nullptr;
    if (opened) content = moduleId == kModuleEquipment ? opened->shownTabLayer() : opened->tabLayer(0);
    if (auto* host = dynamic_cast<EquipLayerHost*>(content)) {
        // The hero is set before the slot, so the slot index is applied to the slot card of the
        // hero just chosen.
        host->setSelectGenarl(generalId);
        if (EquipLayer* other = host->getEquipLayer()) other->setSelectedIndex(slot);
    }
    // Closing this window comes last because the layer may go with it; no member is used
    // afterwards. It closes even if the target window did not take over the selection.
    if (window) window->closeModalLayer(false, true);
}

// ------------------------------------------------------------------ the tab

namespace {

// Tab 0 of the hero window: the player's own list, asked for each time it shows.
class HeroListTab : public HeroListLayer, public TabShownDelegate {
public:
    ENGINE_CREATE_FUNC(HeroListTab)
    void tabShown(TabModelLayer*, int) override {
        // Id 0 marks the player's own list and adds no background box, so repeating this at each
        // showing is harmless.
        setHeroUserID(0);
        sendAction1045();
    }
};

}  // namespace

Node* makeHeroListTab(TabModelLayer*, int) { return HeroListTab::create(); }
