/*
 * Builds a form for paying with a prepaid card: a card type and a face value picked from drop-down
 * lists, a card number and a password typed into boxes. The type is chosen first, since it decides
 * which values the second list offers. Both lists share one set of table callbacks, which tell
 * them apart by tag. The pay button checks the four inputs against the price held by the owning
 * window and either shows a toast or sends action 30008 through the reply gate, which later hears
 * the answer.
 */
#include "game/GameUI/SZPayUIModel/AllChargeView.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCListViewCell.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/SZPayUIModel/SZPayUIModel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr int kCardReply = 30008;
// The position in this array is the card type: it is the row in the type list, the case in
// valuesOf and the number sent with the payment. Keep all of them in the same order.
const char* const strArr[] = {"MOBILE_CARD", "UNICOM_CARD", "TELECOM_CARD"};
const std::vector<int> mobileNum = {10, 20, 30, 50, 100, 300, 500};
const std::vector<int> unicomNum = {20, 30, 50, 100, 300, 500};
const std::vector<int> telecomNum = {10, 20, 30, 50, 100, 200, 300, 500};
constexpr float kTypeX = 80;
constexpr float kValueX = 300;
constexpr float kSelectorY = 190;

// The placeholder is a localization key, not the text shown. Returns null when the box can't be
// created, which is why users of number_ and password_ test them first.
EditBox* inputBox(Node* parent, const char* placeholder, const Point& at, EditBoxInputFlag flag) {
    EditBox* box = EditBox::create(Size(200, 20), NineSliceSprite::create(FIT_STR("8061", "png"), Size(200, 20)));
    if (!box) return nullptr;
    box->setMaxLength(20);
    box->setInputFlag(flag);
    box->setFont("Arial", 12);
    box->setFontColor(kBlack);
    box->setPlaceHolder(CCLocalizedString(placeholder));
    box->setAnchorPoint(Point(0, 0.5f));
    box->setPosition(at);
    parent->addChild(box, 2);
    return box;
}

}  // namespace

AllChargeView* AllChargeView::create(SZPayUIModel* window) {
    return createWithInit(new AllChargeView(window), [](AllChargeView* v) { return v->init(); });
}

// Returns a reference to a vector with static lifetime, so callers may hold it. A type outside 0
// to 2 gives an empty vector, so the value list then has no rows and chooseValue rejects every
// index.
const std::vector<int>& AllChargeView::valuesOf(int type) {
    static const std::vector<int> none;
    switch (type) {
        case 0: return mobileNum;
        case 1: return unicomNum;
        case 2: return telecomNum;
        default: return none;
    }
}

bool AllChargeView::init() {
    if (!Layer::init()) return false;
    if (window_) window_->addHeader(this);
    addLabel(this, CCLocalizedString("CARD_TYPE"), "Arial", 13, kBlack, {Point(kTypeX - 5, kSelectorY), {1, 0.5f}, 1});
    addLabel(this, CCLocalizedString("CARD_VALUE"), "Arial", 13, kBlack, {Point(kValueX - 5, kSelectorY), {1, 0.5f}, 1});
    // The two selector buttons carry no caption of their own; the labels created next lie over
    // them at a higher z-order and show the current choice.
    for (auto [x, selector] : {std::pair{kTypeX, sel(&AllChargeView::openTypeList)}, std::pair{kValueX, sel(&AllChargeView::openValueList)}})
        if (CCButton* b = textButton(this, selector, "", "3230", "3230")) {
            b->setPosition(x + 70, kSelectorY);
            addChild(b, 2);
        }
    typeLabel_ = addLabel(this, CCLocalizedString("PAY_CHOOSE"), "Arial", 12, kBlack, {Point(kTypeX + 70, kSelectorY), {0.5f, 0.5f}, 3});
    valueLabel_ = addLabel(this, CCLocalizedString("PAY_CHOOSE"), "Arial", 12, kBlack, {Point(kValueX + 70, kSelectorY), {0.5f, 0.5f}, 3});
    addLabel(this, CCLocalizedString("CARD_NUMBER"), "Arial", 13, kBlack, {Point(kTypeX - 5, 150), {1, 0.5f}, 1});
    addLabel(this, CCLocalizedString("CARD_PW"), "Arial", 13, kBlack, {Point(kTypeX - 5, 115), {1, 0.5f}, 1});
    number_ = inputBox(this, "INPUT_CARD_NUM", Point(kTypeX, 150), kEditBoxInputFlagSensitive);
    password_ = inputBox(this, "INPUT_CARD_PW", Point(kTypeX, 115), kEditBoxInputFlagPassword);
    // As delegate, this layer learns when typing starts and can close an open list.
    for (EditBox* box : {number_, password_})
        if (box) box->setDelegate(this);
    addLabel(this, CCLocalizedString("PAY_CARD_DESC"), "Arial", 11, kBrown, {Point(20, 80), {0, 0.5f}, 1}, 440);
    if (CCButton* pay = captionButton(this, sel(&AllChargeView::payEvent), "IMMEDIATELY", "20311", "20312")) {
        pay->setPosition(240, 35);
        addChild(pay, 2);
    }
    return true;
}

void AllChargeView::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

// Undoes onEnter in reverse order; keep the two calls paired.
void AllChargeView::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// Closes whichever list is open first, so at most one is up at a time. The caller must store the
// returned pointer in typeList_ or valueList_, because closeLists finds the list only through
// them.
CCListView* AllChargeView::openList(int which, float x) {
    closeLists();
    CCListView* list = CCListView::create(this, Size(140, 60), which);
    if (!list) return nullptr;
    list->setDirection(1);
    list->setVerticalFillOrder(CCListView::kFillTopDown);
    list->setDelegate(this);
    // Puts the list's origin at 190 - 12 - 60 = 118, so its 60 units of height end 12 below the
    // selector's centre.
    list->setPosition(x, kSelectorY - 12 - 60);
    addBox(list, "3230", Size(140, 60), {Point(70, 30), {0.5f, 0.5f}, -1});
    addChild(list, 10);
    // The member pointer isn't assigned yet at this point, so the table callbacks must go by the
    // tag and not compare against typeList_ or valueList_.
    list->reloadData();
    // An open list covers the box below it.
    if (number_) number_->setEnabled(false);
    return list;
}

void AllChargeView::openTypeList(Object*) { typeList_ = openList(kTypeList, kTypeX); }

void AllChargeView::openValueList(Object*) {
    if (cardType_ < 0) {
        toast(CCLocalizedString("INPUT_TOPUP_TYPE"));
        return;
    }
    valueList_ = openList(kValueList, kValueX);
}

// Clears each pointer after removal, so calling this with nothing open is harmless. It also undoes
// the disabling of the number box done in openList.
void AllChargeView::closeLists() {
    for (CCListView** list : {&typeList_, &valueList_})
        if (*list) {
            (*list)->removeFromParentAndCleanup(true);
            *list = nullptr;
        }
    if (number_) number_->setEnabled(true);
}

unsigned AllChargeView::numberOfCellsInTableView(CCListView* view) {
    if (!view) return 0;
    // The 3 must match the number of entries in strArr.
    return view->getTagIndex() == kTypeList ? 3u : static_cast<unsigned>(valuesOf(cardType_).size());
}

CCListViewCell* AllChargeView::tableCellAtIndex(CCListView* view, unsigned index) {
    CCListViewCell* cell = view ? view->dequeueCell() : nullptr;
    if (!cell) cell = CCListViewCell::create();
    if (!cell) return nullptr;
    // A dequeued cell still holds the label of its earlier row, which would show through the new
    // one.
    cell->removeAllChildren();
    cell->setContentSize(Size(140, 20));
    const bool types = view->getTagIndex() == kTypeList;
    const std::vector<int>& values = valuesOf(cardType_);
    const std::string text = types ? (index < 3 ? CCLocalizedString(strArr[index]) : "")
                                   : (index < values.size() ? strFormat("%d", values[index]) : "");
    addLabel(cell, text, "Arial", 12, kBlack, {Point(70, 10)});
    return cell;
}

void AllChargeView::tableCellTouched(CCListView* view, CCListViewCell* cell) {
    if (!view || !cell) return;
    // Rows are shown in array order, so the cell index serves directly as card type or as position
    // in the value vector.
    const int i = static_cast<int>(cell->getIdx());
    if (view->getTagIndex() == kTypeList) chooseType(i);
    else chooseValue(i);
}

void AllChargeView::chooseType(int type) {
    if (type < 0 || type > 2) return;
    cardType_ = type;
    // The old value may not exist for the new type: 10 is offered for type 0 but not for type 1.
    // Zero means nothing chosen, and payEvent refuses it.
    cardValue_ = 0;
    if (typeLabel_) typeLabel_->setString(CCLocalizedString(strArr[type]));
    if (valueLabel_) valueLabel_->setString(CCLocalizedString("PAY_CHOOSE"));
    closeLists();
}

void AllChargeView::chooseValue(int index) {
    const std::vector<int>& values = valuesOf(cardType_);
    // Guards the lookup below, including the case where no type is set and the vector is empty.
    if (index < 0 || index >= static_cast<int>(values.size())) return;
    cardValue_ = values[static_cast<size_t>(index)];
    if (valueLabel_) valueLabel_->setString(strFormat("%d", cardValue_));
    closeLists();
}

void AllChargeView::editBoxEditingDidBegin(EditBox*) { closeLists(); }

void AllChargeView::payEvent(Object*) {
    const std::string number = number_ ? number_->getText() : std::string();
    const std::string secret = password_ ? password_->getText() : std::string();
    const bool month = window_ && window_->getIsMoonCard();
    const int price = window_ ? std::atoi(window_->getShopPrice().c_str()) : 0;
    // The first failing check wins, so the user is told about one problem at a time, in the order
    // the form is filled in. With a price of 30, a card of 50 passes as an ordinary purchase but
    // gets PAY_ERROR_2 for a month card, which needs the exact amount; a card of 20 gets
    // PAY_ERROR_1 as an ordinary purchase.
    const char* refusal = cardType_ < 0          ? "INPUT_TOPUP_TYPE"
                          : cardValue_ == 0      ? "INPUT_CARD_VALUE"
                          : number.empty()       ? "INPUT_CARD_NUM"
                          : secret.empty()       ? "INPUT_CARD_PW"
                          : month && cardValue_ != price ? "PAY_ERROR_2"
                          : !month && cardValue_ < price ? "PAY_ERROR_1"
                                                         : nullptr;
    if (refusal) {
        toast(CCLocalizedString(refusal));
        return;
    }
    const std::string amount = window_ ? window_->getShopPrice() : std::string();
    const std::string value = strFormat("%d", cardValue_);
    const std::string type = strFormat("%d", cardType_);
    const std::string shopId = window_ ? window_->getShopID() : std::string();
    const std::string shopName = window_ ? window_->getShopName() : std::string();
    const int16_t kind = window_ ? window_->payKind() : 4;
    gate_.send([&] {
        GameAction::Instance()->Action30008(amount.c_str(), number.c_str(), secret.c_str(), value.c_str(), nullptr,
                                            nullptr, type.c_str(), kind, shopId.c_str(), shopName.c_str());
    });
    // Only the password is emptied after sending; the number, type and value stay for another try.
    // The request used its own copy of the text, taken above.
    if (password_) password_->setText("");
}

void AllChargeView::cmdHandle(ByteArray* reply) {
    // The card payment's answer says nothing the tab shows.
    if (reply && reply->cmd == kCardReply) gate_.hear(reply);
}
