/*
 * Draws an activity ranking beside a panel with the player's own value, rank and rewards, and
 * opens a popup describing an item. A list reply starts it all: onReply clears what the last one
 * drew and recounts the ranking before the list and the panel are built from it. Reward tiers come
 * from ActiveWeekData and item details from RmsMarketItemData. The layer holds its own references
 * to the cells and the popup, which dropCells and closePopup give back.
 */
#include "game/GameUI/FriendModel/FriendActiveLayer.h"

#include <algorithm>

#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/RichText.h"
#include "game/data/ActiveWeekData.h"
#include "game/data/FriendData.h"
#include "game/data/LoginData.h"
#include "game/data/RmsMarketItemData.h"
#include "net/ByteArray.h"

using namespace engine;
using friend_rows::friendAt;

namespace {

constexpr ccColor3B kRed{250, 2, 2};
constexpr ccColor3B kTierTextColour{255, 216, 3};
constexpr float kPanelHeight = 265;
constexpr float kPanelY = 8;
constexpr float kStripHeight = 75;
constexpr float kStatusHeight = 90;
constexpr float kDescribeHeight = 80;
constexpr float kTierCellWidth = 44;
constexpr Size kTierPopup{180, 128};
constexpr Size kItemPopup{170, 120};
constexpr int kIconPriority = -128;

NineSliceSprite* box(const char* name, const Size& size) {
    return NineSliceSprite::create(FIT_STR(name, "png"), size);
}

LabelTTF* label(const std::string& text, float size, const ccColor3B& colour, const Size& box = Size()) {
    LabelTTF* l = LabelTTF::create(text, "Arial", size, box, gl::TextHAlign::Left);
    if (l) l->setColor(colour);
    return l;
}

// A number in the ten digit cells of "542019", each a tenth of its width.
LabelAtlas* rankDigits(int number) {
    const std::string file = FIT_STR("542019", "png");
    Sprite* probe = getCCSprite(file.c_str(), nullptr);
    if (!probe) return nullptr;
    const Size s = probe->getContentSize();
    // An image under ten points wide would leave less than one point for each digit.
    if (s.width < 10 || s.height <= 0) return nullptr;
    // The first cell stands for '0' and the others follow in order. In an image 100 wide each
    // digit takes 10, so the rank 12 uses the second and third cells.
    return LabelAtlas::create(std::to_string(number), file, s.width / 10, s.height, '0');
}

// The result can be null for an unknown id, and each caller checks for that.
const RmsMarketItemInfo* itemOf(int id) {
    return RmsMarketItemData::instance()->getRmsMarketItemInfo(id);
}

}  // namespace

// Both calls are needed because the cells and the popup carry references that this layer took
// itself.
FriendActiveLayer::~FriendActiveLayer() {
    dropCells();
    closePopup();
}

bool FriendActiveLayer::init() {
    return initList(260, 10);
}

void FriendActiveLayer::onExit() {
    // The popup is not a child of this layer, so it would stay on screen if it were not closed by
    // hand.
    closePopup();
    FriendPubliclayer::onExit();
}

void FriendActiveLayer::initFriendInfo() {
    sendAction2001(kActivityKind);
}

void FriendActiveLayer::dropCells() {
    for (CCListViewCell* c : cells_)
        if (c) c->release();
    cells_.clear();
}

// Counts the rows of the current week as participants and looks for the player among them. The
// rank is the position in the whole vector plus one, so it relies on the current week's rows
// standing before any from last week. A rank of 0 means the player was not found, and
// loadOtherPrivate then draws no panel.
void FriendActiveLayer::gatherRanking() {
    activity_ = 0;
    rank_ = 0;
    higherName_.clear();
    participants_ = 0;
    const int32_t self = LoginData::instance()->roleId;
    const auto& rows = FriendData::instance()->friends;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].lastWeek != 0) continue;
        ++participants_;
        if (rows[i].userId != self) continue;
        activity_ = rows[i].activity;
        rank_ = static_cast<int>(i) + 1;
    }
    // The name of the player one place higher: rank 3 is index 2, so the one above is index 1,
    // which is rank - 2. Rank 1 has nobody above and leaves the name empty.
    if (rank_ > 1) higherName_ = rows[static_cast<size_t>(rank_ - 2)].roleName;
}

void FriendActiveLayer::onReply(ByteArray* reply) {
    if (reply->cmd == kReplyList) {
        // Every ranking is drawn afresh: the cells and the panel of an earlier
        // reply show the old week.
        closePopup();
        dropCells();
        // Must come before the base handler, since the panel is drawn from the values gathered
        // here.
        gatherRanking();
        if (panel_) {
            panel_->removeFromParent();
            // The strip, the status box and the labels all live inside the panel, so their
            // pointers become invalid together with it.
            panel_ = nullptr;
            strip_ = nullptr;
            statusBox_ = nullptr;
            valueLabel_ = nullptr;
            rankLabel_ = nullptr;
        }
        // Read before the base handler runs, because listView_ may be set there. On later replies
        // the panel removed above is rebuilt by the explicit call below.
        const bool firstList = listView_ == nullptr;
        FriendPubliclayer::onReply(reply);
        if (!firstList) loadOtherPrivate();
        return;
    }
    FriendPubliclayer::onReply(reply);
}

CCListViewCell* FriendActiveLayer::tableCellAtIndex(CCListView*, unsigned i) {
    // Kept cells are returned unchanged, which is why onReply drops them all when a new ranking
    // arrives.
    if (i < cells_.size() && cells_[i]) return cells_[i];
    const FriendInfo* e = friendAt(static_cast<int>(i));
    if (!e) return nullptr;
    CCListViewCell* cell = CCListViewCell::create();
    if (!cell) return nullptr;
    const float h = cellSize_.height;
    cell->setContentSize(cellSize_);
    if (NineSliceSprite* bg = box("1017", cellSize_)) {
        bg->setPosition(cellSize_.width / 2, h / 2);
        cell->addChild(bg, -1);
    }
    // The right edge of what has been placed so far. With a badge 30 wide it becomes 40; a head
    // frame 50 wide then spans 45 to 95 and the text starts at 100. Without the badge or the
    // frame, the following parts move left.
    float right = 10;
    // The first sprite is made only to learn the image's natural size; the second is created at
    // that size.
    if (NineSliceSprite* probe = box("542007", Size())) {
        const Size bs = probe->getOriginalSize();
        if (NineSliceSprite* badge = box("542007", bs)) {
            badge->setPosition(bs.width / 2 + 10, h / 2);
            cell->addChild(badge);
            right = bs.width + 10;
            if (LabelAtlas* digits = rankDigits(static_cast<int>(i) + 1)) {
                digits->setAnchorPoint(Point(0.5f, 0.5f));
                digits->setPosition(bs.width / 2, bs.height / 2);
                badge->addChild(digits, 1, kTagRankDigits);
            }
        }
    }
    float textX = right + 5;
    if (Sprite* frame = picture("20101")) {
        const Size fs = frame->getContentSize();
        frame->setPosition(right + 5 + fs.width / 2, h / 2);
        cell->addChild(frame, 0, friend_rows::kTagHeadFrame);
        friend_rows::setHeadPicture(frame, e->headImage);
        textX = right + 5 + fs.width + 5;
    }
    // The name is escaped because this label reads markup, and a name with tag characters would
    // otherwise upset the line. The number is set in the same red as kRed.
    const std::string text = strFormat(
        "%s\n  \n%s：<html><t>%d<t/><c>250,2,2<c/><html/>", richTextEscaped(e->roleName).c_str(),
        CCLocalizedString(e->lastWeek != 0 ? "FRIEND_ACTIVE_LAST_VALUE" : "FRIEND_ACTIVE_CUR_VALUE"),
        e->activity);
    if (CCLabelExtHTML* rich = CCLabelExtHTML::create(text, Size(85, h), 0, "Arial", 12, kColorBlack)) {
        rich->setAnchorPoint(Point(0, 1));
        rich->setPosition(textX, h - 10);
        cell->addChild(rich, 1, friend_rows::kTagText);
    }
    // Rows may be asked for in any order: if row 4 comes first, the vector grows to five entries
    // and the first four stay null.
    if (cells_.size() <= i) cells_.resize(i + 1, nullptr);
    cell->retain();
    cells_[i] = cell;
    return cell;
}

void FriendActiveLayer::loadOtherPrivate() {
    // A panel that exists is never drawn twice, and without a rank there is nothing to show.
    if (panel_ || rank_ == 0) return;
    // In a layer 480 wide the panel is 225 wide and starts at 245, ten points from the right edge.
    const float w = getContentSize().width / 2 - 15;
    panel_ = Node::create();
    panel_->setContentSize(Size(w, kPanelHeight));
    panel_->setPosition(getContentSize().width - w - 10, kPanelY);
    addChild(panel_, 1);
    if (NineSliceSprite* bg = box("1009", Size(w, kPanelHeight))) {
        bg->setPosition(w / 2, kPanelHeight / 2);
        panel_->addChild(bg, -1);
    }
    // The upper edge of the next block, moved down after each one. Without the title picture it
    // starts at 263, the status box is centred at 141 and the description begins at 16; the
    // title's height plus 2 shifts all of these down.
    float top = kPanelHeight - 2;
    if (Sprite* title = picture("547003")) {
        const Size ts = title->getContentSize();
        title->setPosition(w / 2, top - ts.height / 2);
        panel_->addChild(title);
        if (Sprite* caption = picture("547004")) {
            caption->setPosition(ts.width / 2, ts.height / 2);
            title->addChild(caption);
        }
        top -= ts.height + 2;
    }
    // The reward strip.
    const Size stripBox(w - 10, kStripHeight);
    if (NineSliceSprite* sb = box("27001", stripBox)) {
        sb->setPosition(w / 2, top - kStripHeight / 2);
        panel_->addChild(sb);
    }
    // Two points are cut off at the top and bottom to stay inside the frame. It must be set before
    // loadSingleScroll, because singleScrollLoad takes its cell height from it.
    stripRect_ = Rect(5, top - kStripHeight + 2, stripBox.width, kStripHeight - 4);
    strip_ = SingleScrollLayer::create();
    if (strip_) {
        strip_->setDelegate(this);
        strip_->setIsHasFrame(false);
        strip_->setNeedArrow(false);
        strip_->setShowRect(stripRect_);
        strip_->setIsOnlyShow(true);
        panel_->addChild(strip_, 1);
        strip_->loadSingleScroll(static_cast<int>(ActiveWeekData::instance()->type1Grades.size()),
                                 kSingleChooseScale, false);
    }
    top -= kStripHeight + 2;
    // The status box: value, rank and the rewards, placed from its centre.
    statusBox_ = Node::create();
    statusBox_->setPosition(w / 2, top - kStatusHeight / 2);
    panel_->addChild(statusBox_, 1);
    if (NineSliceSprite* bg = box("27001", Size(w - 10, kStatusHeight))) statusBox_->addChild(bg, -1);
    // Positions in this box run from its centre. With a panel 225 wide the left edge of the text
    // is -101.5, and the rank label, half a box further right, starts at 6.
    const float left = -(w - 10) / 2 + 6;
    if (LabelTTF* value =
            label(strFormatChecked(CCLocalizedString("FRIEND_OACTIVE_VALUE"), activity_), 10, kRed)) {
        value->setAnchorPoint(Point(0, 1));
        value->setPosition(left, kStatusHeight / 2 - 4);
        statusBox_->addChild(value);
        valueLabel_ = value;
    }
    if (LabelTTF* rank =
            label(strFormatChecked(CCLocalizedString("FRIEND_OACTIVE_RANKING"), rank_), 10, kColorWhite)) {
        rank->setAnchorPoint(Point(0, 1));
        rank->setPosition(left + (w - 10) / 2, kStatusHeight / 2 - 4);
        statusBox_->addChild(rank);
        rankLabel_ = rank;
    }
    const ActiveWeekData* tiers = ActiveWeekData::instance();
    const RmsActiveWeekModelInfo* current = tiers->getRmsActiveWeekModelByRanking(participants_, rank_);
    // The reward for climbing one place, found with the same number of participants. Rank 1 has no
    // higher place and so no next reward.
    const RmsActiveWeekModelInfo* next =
        rank_ > 1 ? tiers->getRmsActiveWeekModelByRanking(participants_, rank_ - 1) : nullptr;
    if (current) addReward(statusBox_, *current, kTagCurrentReward, "FRIEND_ACTIVE_CURREWARD", kRed);
    if (next) {
        addReward(statusBox_, *next, kTagNextReward, "FRIEND_ACTIVE_NEXTREWARD", kColorWhite);
        if (LabelTTF* pass =
                label(strFormatChecked(CCLocalizedString("FRIEND_ACTIVE_SURPASS_TITLE"), higherName_), 10,
                      kColorBlack)) {
            pass->setAnchorPoint(Point(1, 0.5f));
            pass->setPosition((w - 10) / 2 - 4, kStatusHeight / 2 - 24);
            statusBox_->addChild(pass);
        }
    }
    // addReward places each holder in the middle, so they are moved apart only when both are
    // there; a single reward stays centred.
    if (current && next) {
        if (Node* a = statusBox_->getChildByTag(kTagCurrentReward)) a->setPositionX(-kRewardOffset);
        if (Node* b = statusBox_->getChildByTag(kTagNextReward)) b->setPositionX(kRewardOffset);
    }
    top -= kStatusHeight;
    // The description.
    Node* describe = Node::create();
    describe->setContentSize(Size(w, kDescribeHeight));
    describe->setPosition(0, top - kDescribeHeight);
    panel_->addChild(describe);
    if (LabelTTF* d = label(CCLocalizedString("FRIEND_ACTIVE_DESCRIBE"), 8, kColorBlack,
                            Size(w - 10, kDescribeHeight + 3))) {
        d->setAnchorPoint(Point(0, 1));
        d->setPosition(5, kDescribeHeight);
        describe->addChild(d);
    }
}

void FriendActiveLayer::addReward(Node* statusBox, const RmsActiveWeekModelInfo& tier, int tag,
                                  const char* captionKey, const ccColor3B& captionColour) {
    const RmsMarketItemInfo* item = itemOf(tier.int4);
    Node* holder = Node::create();
    holder->setPosition(0, -8);
    statusBox->addChild(holder, 1, tag);
    Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : nullptr, tier.int4, false, 0);
    // Without an icon a size of 40 by 40 still gives the touch area and the caption a sensible
    // place.
    const Size is = icon ? icon->getContentSize() : Size(40, 40);
    if (icon) holder->addChild(icon);
    // A button without pictures or callback lies over the icon and only passes touches to the
    // delegate, so the popup can open on press and close on release.
    if (CCButton* area = getButton(this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kIconPriority,
                                   "Arial", 10, false)) {
        area->setContentSize(is);
        area->setDelegate(this);
        // The tag is the item id, which CCButtonTouchBegan hands straight to openPopup.
        area->setTag(tier.int4);
        holder->addChild(area, 2);
    }
    if (LabelTTF* caption = label(CCLocalizedString(captionKey), 10, captionColour)) {
        caption->setPosition(0, -is.height / 2 - 8);
        holder->addChild(caption, 1);
    }
}

CCButton* FriendActiveLayer::getRewardButton(int tag) const {
    Node* holder = statusBox_ ? statusBox_->getChildByTag(tag) : nullptr;
    if (!holder) return nullptr;
    // The button is found by its type because its tag is the item id and differs from tier to
    // tier.
    for (Node* child : each<Node>(holder->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(child)) return b;
    return nullptr;
}

// Fills one strip cell with a tier's title, item picture and second text. Positions are taken from
// the cell's centre: with a height of 71 the title plate touches the top at 35.5 and the lower
// text stands on -35.5.
void FriendActiveLayer::singleScrollLoad(SingleScrollLayer*, Node* cell, int index) {
    const auto& list = ActiveWeekData::instance()->type1Grades;
    if (!cell || index < 0 || index >= static_cast<int>(list.size())) return;
    const RmsActiveWeekModelInfo& tier = list[static_cast<size_t>(index)];
    const float w = kTierCellWidth, h = stripRect_.size.height;
    cell->setContentSize(Size(w, h));  // the strip lays its cells out by their size
    if (Sprite* plate = picture("547001")) {
        plate->setPosition(0, h / 2 - plate->getContentSize().height / 2);
        cell->addChild(plate);
        if (LabelTTF* title = label(tier.text1, 8, kColorWhite)) {
            title->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
            plate->addChild(title);
        }
    }
    if (Sprite* frame = picture("547002")) {
        frame->setPosition(0, -4);
        cell->addChild(frame);
        const RmsMarketItemInfo* item = itemOf(tier.int4);
        // An unknown item leaves the frame empty instead of dropping the whole cell.
        if (Sprite* icon = item ? picture(item->icon.c_str()) : nullptr) {
            icon->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
            frame->addChild(icon);
        }
    }
    if (LabelTTF* second = label(tier.text2, 8, kTierTextColour)) {
        second->setAnchorPoint(Point(0.5f, 0));
        second->setPosition(0, -h / 2);
        cell->addChild(second, 1);
    }
}

void FriendActiveLayer::singleScrollClick(SingleScrollLayer* strip) {
    const auto& list = ActiveWeekData::instance()->type1Grades;
    const int index = strip ? strip->getSelectIndex() : -1;
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    // An open popup must go first, because openPopup overwrites popup_ and the reference to the
    // old one would be lost.
    closePopup();
    openPopup(list[static_cast<size_t>(index)].int4, true);
}

void FriendActiveLayer::singleScrollEnd(SingleScrollLayer*) {
    closePopup();
}

void FriendActiveLayer::CCButtonTouchBegan(CCButton* button) {
    // While a popup is open another press is ignored, so popup_ is never replaced without being
    // released.
    if (!button || popup_) return;
    openPopup(button->getTag(), false);
}

void FriendActiveLayer::CCButtonTouchEnded(CCButton*) {
    closePopup();
}

void FriendActiveLayer::closePopup() {
    CCModalLayer* p = popup_;
    // The member is cleared before the popup is dismissed, so a second call arriving meanwhile
    // finds nothing and cannot release it twice.
    popup_ = nullptr;
    if (!p) return;
    p->dimiss(0.1f);
    p->release();
}

// Expects popup_ to be null; both callers see to that. The tier flag chooses between the larger
// layout with a quantity line and the smaller one for a reward icon. An unknown item opens
// nothing.
void FriendActiveLayer::openPopup(int itemId, bool tier) {
    const RmsMarketItemInfo* item = itemOf(itemId);
    if (!item) return;
    const Size size = tier ? kTierPopup : kItemPopup;
    auto* popup = new CCModalLayer(Rect(0, 0, size.width, size.height));
    popup->setTouchEnabled(!tier);
    popup->show(false);
    if (!popup->getParent()) {  // no running scene
        return;
    }
    popup_ = popup;
    // This reference keeps the pointer valid even if the popup leaves the scene by itself;
    // closePopup gives it back.
    popup_->retain();
    if (NineSliceSprite* bg = box("6022", size)) {
        bg->setPosition(size.width / 2, size.height / 2);
        popup_->addChild(bg, -1);
    }
    Sprite* icon = getShopCCSprite(item->icon.c_str(), item->id, false, 0);
    const Size is = icon ? icon->getContentSize() : Size();
    if (tier) {
        if (icon) {
            icon->setAnchorPoint(Point(0, 1));
            icon->setPosition(6, 124);
            popup_->addChild(icon);
        }
        if (LabelTTF* name = label(item->name, 14, kColorWhite)) {
            name->setAnchorPoint(Point(0, 1));
            name->setPosition(60, 122);
            popup_->addChild(name);
        }
        // The quantity is fixed at 1 here and is not taken from the tier.
        const std::string body = strFormat("%s%d\n%s%s", CCLocalizedString("NUMBER"), 1,
                                           CCLocalizedString("TASK_DESC_1"), item->description.c_str());
        if (LabelTTF* desc = label(body, 11, kColorWhite, Size(170, 120))) {
            desc->setAnchorPoint(Point(0, 1));
            desc->setPosition(6, 68);
            popup_->addChild(desc);
        }
        return;
    }
    if (icon) {
        icon->setAnchorPoint(Point(0, 1));
        icon->setPosition(5, size.height - 5);
        popup_->addChild(icon);
    }
    // The name fills what the icon leaves of 160 points: beside an icon 40 wide it starts at 50
    // and is 120 wide. Without an icon it starts at 10 and gets the full 160.
    if (LabelTTF* name = label(item->name, 12, kColorWhite, Size(160 - is.width, 0))) {
        name->setAnchorPoint(Point(0, 1));
        name->setPosition(5 + is.width + 5, size.height - 5);
        popup_->addChild(name);
    }
    if (LabelTTF* desc = label(item->description, 12, kColorWhite, Size(160, 0))) {
        desc->setAnchorPoint(Point(0, 1));
        // The description hangs below the icon, five points under it: for an icon 40 high in the
        // popup of 120 its top is at 70.
        desc->setPosition(5, size.height - 10 - is.height);
        popup_->addChild(desc);
    }
}
