/*
 * Shows another player's profile page and turns its buttons into server requests. Entering the
 * layer sends Action1057, and its reply makes loadPlayerInfo build the page from PlayerData;
 * before that there are no buttons. Each press sends a request, or first asks for confirmation
 * when it deletes someone, and cmdHandle changes the page once the reply reports success.
 * Everything on the page hangs under info_, so a new profile reply replaces it as a whole.
 * Countdown labels lock the interact and fight buttons until timerEnd gives them back.
 */
#include "game/GameUI/PlayerModel/PlayerInfoLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/DecoratedBox.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/RichText.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/BattleData.h"
#include "game/data/PlayerData.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RmsDesData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

// Each reply carries the number of the action that asked for it: 1057 answers Action1057, 1300
// answers Action1300, and so on.
constexpr int kReplyProfile = 1057;
constexpr int kReplyDesignation = 1300;
constexpr int kReplyInteract = 2002;
constexpr int kReplyOperation = 2003;
constexpr int kReplyFight = 3004;
constexpr int kPriority = -128;
// Measured from x1, the left edge of the area beside the card, not from the edge of the window.
constexpr float kButtonColumn = 270;
constexpr float kFriendButtonY = 230;
constexpr float kDesignationY = 220;
constexpr float kChooserListHeight = 100;

// Wraps one text and its colour, written as three decimal numbers, in the markup CCLabelExtHTML
// reads. The text goes in as it is, so a name that could contain markup must pass richTextEscaped
// first.
std::string colourRun(const std::string& text, const ccColor3B& c) {
    return strFormat("<html><t>%s<t/><c>%d,%d,%d<c/><html/>", text.c_str(), c.r, c.g, c.b);
}

// Both delete operations share one caption; the operation number alone tells the friend list from
// the enemy list.
const char* friendCaption(int op) {
    return op == PlayerInfoLayer::kOpApply ? "TIANJIAHAOYOU" : "DELETE_BT";
}

}  // namespace

bool PlayerInfoLayer::init() {
    if (!Layer::init()) return false;
    friend_rows::addPanel(this);
    chooserHidden_ = true;
    return true;
}

// The user id and zone id must be set before the layer enters, because they are sent here. The
// zone id is narrowed to 16 bits for the request.
void PlayerInfoLayer::onEnter() {
    const ReplyGate::Asking asking(gate_);
    IntoDealNetCommand();
    Layer::onEnter();
    GameAction::Instance()->Action1057(userId_, static_cast<int16_t>(userQuhao_), nullptr);
}

void PlayerInfoLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// Builds the page anew from PlayerData. It can run again for a later profile reply, so it starts
// by dropping the old page and every pointer into it.
void PlayerInfoLayer::loadPlayerInfo() {
    if (info_) info_->removeFromParent();
    info_ = Node::create();
    addChild(info_, 1);
    // These all pointed at children of the old info_. They are cleared together so that later null
    // checks don't pass on removed nodes.
    friendButton_ = interactButton_ = fightButton_ = nullptr;
    desLabel_ = nullptr;
    chooser_ = nullptr;
    chooserList_ = nullptr;
    chooserHidden_ = true;
    const PlayerData* p = PlayerData::instance();

    // 1. The player's card.
    float cardWidth = 0;
    // Without a card, cardWidth stays 0 and the rest of the page moves left, to x1 = 22.
    if (HeroCardLayer* card = HeroCardLayer::create()) {
        card->initBgFrame(4, false, false);
        const Size cs = card->getContentSize();
        cardWidth = cs.width;
        card->setPosition(15, 240 - cs.height);
        const SoldierInfo* soldier =
            RMSAction7028::instance()->getRmsSoldierInfoById(static_cast<int16_t>(p->soldierId));
        // A soldier id with no record leaves the card without a portrait; name and level are still
        // filled in.
        if (soldier) card->loadRoleHead(soldier->picture.c_str(), false, false, 0);
        card->loadRoleName(p->roleName.c_str(), kColorWhite, true);
        card->loadRoleLv(p->level);
        info_->addChild(card);
    }
    // A card 130 wide, for example, gives x1 = 152 and puts the button column at 422.
    const float x1 = cardWidth + 22;
    // 2. The panels behind the texts.
    if (NineSliceSprite* bg = NineSliceSprite::create(FIT_STR("1009", "png"), Size(324, 257))) {
        bg->setPosition(x1 + 162, 138);
        info_->addChild(bg, -1);
    }
    if (DecoratedBox* deco = DecoratedBox::decoratedBoxWithFile(FIT_STR("7031", "png").c_str(), 237, 200)) {
        deco->setPosition(x1 + 216, 138);
        info_->addChild(deco, -1);
    }
    // 3. The designation box and label.
    chooserOrigin_ = Point(x1 + 10, kDesignationY);
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("8061", "png"), kChooserRow)) {
        box->setAnchorPoint(Point(0, 0));
        box->setPosition(chooserOrigin_);
        info_->addChild(box);
    }
    desLabel_ = CCLabelExtHTML::create("", kChooserRow, 0, "Arial", 12, kColorBlack);
    if (desLabel_) {
        // Anchored at the lower left, the 20 high box and label fill y 220 to 240. The level text
        // below is anchored at its top, so it hangs down from 220 without touching them.
        desLabel_->setAnchorPoint(Point(0, 0));
        desLabel_->setPosition(chooserOrigin_);
        info_->addChild(desLabel_, 1);
    }
    loadDesNameLable(false);
    // 4. Level and passport id.
    if (LabelTTF* text = LabelTTF::create(strFormat("%s：%d\n%s：%s", CCLocalizedString("LEVEL"), p->level,
                                                    CCLocalizedString("PASS_ID"), p->passId.c_str()),
                                          "Arial", 12, Size(), gl::TextHAlign::Left)) {
        text->setColor(kColorBlack);
        text->setAnchorPoint(Point(0, 1));
        text->setPosition(x1 + 10, kDesignationY);
        info_->addChild(text);
    }
    // 5. The buttons of the enter type.
    friendOp_ = enterType_ == kPlayerEnterFriend  ? kOpDeleteFriend
                : enterType_ == kPlayerEnterEnemy ? kOpDeleteEnemy
                                                  : kOpApply;
    const bool enemy = enterType_ == kPlayerEnterEnemy;
    friendButton_ =
        window_parts::captionButton(this, sel(&PlayerInfoLayer::friendCallBack), friendCaption(friendOp_),
                                    "20301", "20302", "20303", 16, kPriority);
    interactButton_ = window_parts::captionButton(this, sel(&PlayerInfoLayer::interacCallBack), "INTERAC_BT",
                                                  "20301", "20302", "20303", 16, kPriority);
    // While a revenge countdown runs the caption is empty, because the timer is drawn over the
    // middle of the button; timerEnd writes the caption later.
    fightButton_ = window_parts::captionButton(this, sel(&PlayerInfoLayer::fightCallBack),
                                               enemy ? (p->relation < 1 ? "REVENGE_BT" : "") : "PLAY_BT",
                                               "20301", "20302", "20303", 16, kPriority);
    // Stacks the buttons downwards by their own height plus 10: with buttons 30 high, y goes 230,
    // 190, 150. A button that could not be created is skipped and leaves no gap.
    float y = kFriendButtonY;
    for (CCButton* b : {friendButton_, interactButton_, fightButton_}) {
        if (!b) continue;
        b->setPosition(x1 + kButtonColumn, y);
        info_->addChild(b, 1);
        y -= b->getContentSize().height + 10;
    }
    // 6. The interact countdown.
    loadTimerLable();
    // 7. The revenge countdown.
    if (enemy && p->relation > 0 && fightButton_) {
        // Here a positive relation is the time left before revenge is allowed, and it is passed to
        // the timer as it is.
        fightButton_->setDisable(true);
        if (CCTimerLabel* timer = CCTimerLabel::initTimerLabel(kTagRevengeTimer)) {
            timer->setDelegate(this);
            timer->setUseColor(kColorWhite);
            timer->setAnchorPoint(Point(0.5f, 0.5f));
            timer->setPosition(fightButton_->getPosition());
            info_->addChild(timer, 10, kTagRevengeTimer);
            timer->startTimer(p->relation);
            friend_rows::centreTimer(timer);
        }
    }
}

// Brings the interact button in line with PlayerData's cooldown. Called when the page is built and
// after each successful interaction, so it must cope with a timer that already exists.
void PlayerInfoLayer::loadTimerLable() {
    if (!interactButton_ || !info_) return;
    const int cooldown = PlayerData::instance()->cooldown;
    auto* timer = dynamic_cast<CCTimerLabel*>(info_->getChildByTag(kTagInteractTimer));
    // No cooldown left: a remaining timer is taken away and the button works again.
    if (cooldown < 1) {
        if (timer) timer->removeFromParent();
        friend_rows::setCaptionState(interactButton_, true, "INTERAC_BT");
        return;
    }
    friend_rows::setCaptionState(interactButton_, false, "INTERAC_BT");
    if (timer) {
        // A later interaction counts its own cool-down, not what is left of
        // the first one.
        timer->startTimer(cooldown);
        return;
    }
    timer = CCTimerLabel::initTimerLabel(kTagInteractTimer);
    if (!timer) return;
    timer->setDelegate(this);
    timer->setUseColor(kColorWhite);
    timer->setAnchorPoint(Point(0.5f, 0.5f));
    // The button's position is copied once, so loadPlayerInfo has to place the buttons before
    // calling this method.
    timer->setPosition(interactButton_->getPosition());
    info_->addChild(timer, 10, kTagInteractTimer);
    timer->startTimer(cooldown);
    friend_rows::centreTimer(timer);
}

// Both countdowns report here; the tag tells which button to enable again and which caption to
// give back.
void PlayerInfoLayer::timerEnd(CCTimerLabel* label) {
    if (!label) return;
    if (label->getTag() == kTagInteractTimer)
        friend_rows::setCaptionState(interactButton_, true, "INTERAC_BT");
    if (label->getTag() == kTagRevengeTimer) friend_rows::setCaptionState(fightButton_, true, "REVENGE_BT");
}

// Writes the designation and player name into one label. With chosen false the designation is the
// one in the profile data; with chosen true it is the row last touched in the chooser.
void PlayerInfoLayer::loadDesNameLable(bool chosen) {
    const PlayerData* p = PlayerData::instance();
    int16_t id = p->short1;
    if (chosen) {
        // Row 0 means no designation and row n stands for descs[n - 1], so the size itself is
        // still a valid row: with 3 entries, rows 0 to 3 pass.
        if (chosenRow_ < 0 || chosenRow_ > static_cast<int>(p->descs.size())) return;
        id = chosenRow_ == 0 ? 0 : p->descs[static_cast<size_t>(chosenRow_ - 1)].value;
    }
    std::string part;
    // An id without a record leaves the part empty, and the label shows just the name after a
    // space.
    if (const RmsDesInfo* des = RmsDesData::instance()->getRmsDesInfoById(id))
        part = colourRun(des->text1, getCCC3ByColorId(des->byte1));
    if (!desLabel_) return;
    // The player's name is escaped because the label would otherwise read markup characters in it
    // as markup. The result of setUrlString feeds straight into reSetChildPosition.
    desLabel_->reSetChildPosition(desLabel_->setUrlString(
        strFormat("%s %s", part.c_str(), colourRun(richTextEscaped(p->roleName), kColorBlack).c_str())));
}

// An application goes out at once. A deletion first opens an alert naming the list and the player,
// and the request waits for pressSure.
void PlayerInfoLayer::friendCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    const PlayerData* p = PlayerData::instance();
    if (friendOp_ == kOpApply) {
        GameAction::Instance()->Action2003(kOpApply, p->int2);
        return;
    }
    const char* list = CCLocalizedString(friendOp_ == kOpDeleteFriend ? "UIBUTTON_LETTER_4" : "ENEMY_BT");
    alert_.ask(strFormatChecked(CCLocalizedString("DELETD_FRIEND_HINT"), list, p->roleName), 0, this);
}

// Sends the operation friendOp_ holds at the moment of confirmation, narrowed to the byte that
// Action2003 takes.
void PlayerInfoLayer::pressSure(CCAlertLayer*) {
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->Action2003(static_cast<uint8_t>(friendOp_), PlayerData::instance()->int2);
}

void PlayerInfoLayer::pressClose(CCAlertLayer* alert) {
    alert_.closed(alert);
}

void PlayerInfoLayer::interacCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->Action2002(1, PlayerData::instance()->int2);
}

// An enemy is attacked with the revenge type, 2; strangers and friends with 0. The answer comes
// back as reply 3004.
void PlayerInfoLayer::fightCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->Action3004(PlayerData::instance()->int2,
                                       enterType_ == kPlayerEnterEnemy ? kRevengeAttack : 0, 0);
}

void PlayerInfoLayer::setUpCallBack(Object*) {
    // Once built, the chooser is kept, and further calls switch it between shown and hidden.
    if (chooser_) {
        setVisibleList();
        return;
    }
    chooser_ = Node::create();
    const float height = kChooserListHeight + 24;
    // The height is 100 + 24 = 124, so the chooser starts at y 220 - 124 = 96 and its top edge
    // meets the bottom of the designation box.
    chooser_->setPosition(chooserOrigin_.x, chooserOrigin_.y - height);
    // As a child of info_, the chooser goes away with the page when the profile is loaded again.
    info_ ? info_->addChild(chooser_, 20) : addChild(chooser_, 20);
    if (auto* fill = LayerColor::create(ccColor4B{255, 255, 255, 255}, kChooserRow.width, height))
        chooser_->addChild(fill);
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("8061", "png"), Size(kChooserRow.width, 20))) {
        box->setPosition(kChooserRow.width / 2, height - 12);
        chooser_->addChild(box, 1);
    }
    if (LabelTTF* prompt = LabelTTF::create(CCLocalizedString("SELECT_DESIGN_PLEASE"), "Arial", 12)) {
        prompt->setColor(kColorBlack);
        prompt->setPosition(kChooserRow.width / 2, height - 12);
        chooser_->addChild(prompt, 2);
    }
    // The list fills the lower 100 units; the 24 above it hold the prompt strip.
    chooserList_ =
        friend_rows::addList(chooser_, this, this, Size(kChooserRow.width, kChooserListHeight), Point());
    chooserHidden_ = false;
}

void PlayerInfoLayer::setVisibleList() {
    if (!chooser_) return;
    chooserHidden_ = !chooserHidden_;
    chooser_->setVisible(!chooserHidden_);
}

// One row more than there are designations: row 0 offers to wear none.
unsigned PlayerInfoLayer::numberOfCellsInTableView(CCListView*) {
    return static_cast<unsigned>(PlayerData::instance()->descs.size()) + 1;
}

CCListViewCell* PlayerInfoLayer::tableCellAtIndex(CCListView* view, unsigned i) {
    const PlayerData* p = PlayerData::instance();
    // An index equal to the size is valid, since row 0 is the extra one.
    if (i > p->descs.size()) return nullptr;
    CCListViewCell* cell = view->dequeueCell();
    // The size and frame are set up just for a new cell; a reused one still has them and gets a
    // new text below.
    if (!cell) {
        cell = CCListViewCell::create();
        if (!cell) return nullptr;
        cell->setContentSize(kChooserRow);
        if (DecoratedBox* deco = DecoratedBox::decoratedBoxWithFile(FIT_STR("7031", "png").c_str(),
                                                                    kChooserRow.width, kChooserRow.height)) {
            deco->setPosition(kChooserRow.width / 2, kChooserRow.height / 2);
            cell->addChild(deco, -1);
        }
    }
    // A reused cell still carries the text of its former row, which would show through the new
    // one.
    cell->removeChildByTag(friend_rows::kTagText);
    std::string markup = colourRun(CCLocalizedString("NONE"), kColorBlack);
    // Row 0, and a row whose designation has no record, keep the text for none.
    if (i > 0)
        if (const RmsDesInfo* des = RmsDesData::instance()->getRmsDesInfoById(p->descs[i - 1].value))
            markup = colourRun(des->text1, getCCC3ByColorId(des->byte1));
    if (CCLabelExtHTML* name = CCLabelExtHTML::create(markup, kChooserRow, 1, "Arial", 12, kColorBlack))
        cell->addChild(name, 1, friend_rows::kTagText);
    return cell;
}

// Hides the chooser and asks the server for the touched designation. The label on the page changes
// later, when reply 1300 reports success.
void PlayerInfoLayer::tableCellTouched(CCListView*, CCListViewCell* cell) {
    const ReplyGate::Asking asking(gate_);
    if (!cell) return;
    if (chooser_) {
        chooserHidden_ = true;
        chooser_->setVisible(false);
    }
    // Remembered until the reply, because loadDesNameLable(true) reads the row from here.
    chosenRow_ = static_cast<int>(cell->getIdx());
    const PlayerData* p = PlayerData::instance();
    // Without any designation to choose from, touching the single row for none sends nothing.
    if (p->descs.empty() || chosenRow_ > static_cast<int>(p->descs.size())) return;
    GameAction::Instance()->Action1300(chosenRow_ == 0 ? 0
                                                       : p->descs[static_cast<size_t>(chosenRow_ - 1)].value);
}

// Handles replies the gate lets through. Apart from the profile and fight cases, each one starts
// with a result whose message is shown on success and failure alike.
void PlayerInfoLayer::cmdHandle(ByteArray* reply) {
    if (!gate_.hear(reply)) return;
    switch (reply->cmd) {
        case kReplyProfile:
            loadPlayerInfo();
            break;
        case kReplyDesignation: {
            const ReplyResult r = readResult(reply);
            if (r.ok()) loadDesNameLable(true);
            friend_rows::toast(r.message);
            break;
        }
        case kReplyInteract: {
            const ReplyResult r = readResult(reply);
            // Read even on failure and after readResult, as it follows the result in the reply.
            const int cooldown = reply->read_int();
            if (r.ok()) {
                PlayerData::instance()->cooldown = cooldown;
                loadTimerLable();
            }
            friend_rows::toast(r.message);
            break;
        }
        case kReplyOperation: {
            const ReplyResult r = readResult(reply);
            if (r.ok() && friendButton_) {
                // An application to a stranger can be sent once per page. For a friend or enemy
                // the button flips instead: after deleting a friend, 3 becomes 5 and offers to
                // add; after a successful application, 5 becomes 3 again.
                if (enterType_ == kPlayerEnterStranger) {
                    friendButton_->setDisable(true);
                } else {
                    const int deleteOp = enterType_ == kPlayerEnterFriend ? kOpDeleteFriend : kOpDeleteEnemy;
                    friendOp_ = friendOp_ == kOpApply ? deleteOp : kOpApply;
                    friendButton_->setString(CCLocalizedString(friendCaption(friendOp_)));
                }
            }
            friend_rows::toast(r.message);
            break;
        }
        case kReplyFight: {
            const BattleData* fight = BattleData::instance();
            // The outcome is taken from BattleData, not from the reply's bytes. A result other
            // than 0 means no fight, so the window stays and shows the message.
            if (fight->result != 0) {
                friend_rows::toast(fight->message);
                break;
            }
            // Set before the layer changes, so that the battle starts with the right type.
            StaticData::instance()->battleType = kPlayerFightType;
            SceneControl::instance()->changeLayer(1);
            break;
        }
        default:
            break;
    }
}
