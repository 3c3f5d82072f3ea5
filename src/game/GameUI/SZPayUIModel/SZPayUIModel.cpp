#include "game/GameUI/SZPayUIModel/SZPayUIModel.h"

#include "engine/core/Director.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/SZPayUIModel/CreditCardLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/LoginData.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr ccColor3B kAmountColour{169, 107, 86};

}  // namespace

bool SZPayUIModel::init(bool isMonthCard) {
    isMoonCard_ = isMonthCard;
    initWindow({.buttonModuleId = 0, .help = false, .panel = false},
               {"PREPAID_CARDS", "PAY_TREASURE", "CREDIT_CARD", "CASH_CARD"});
    return true;
}

void SZPayUIModel::addHeader(Node* tab) const {
    const float w = Director::instance()->getWinSize().width;
    addBox(tab, "1010", Size(w - 2, 280), {Point(w / 2, 142)});
    NineSliceSprite* box = addBox(tab, "1009", Size(450, 60), {Point(15, 270), {0, 1}, 1});
    if (!box) return;
    addLabel(box, strFormatChecked(CCLocalizedString("PAY_AMOUNT"), shopPrice_), "Arial", 15, kAmountColour,
             {Point(10, 30), {0, 0}});
    addLabel(box, strFormatChecked(CCLocalizedString("PAY_ITEM_INFO"), isMoonCard_ ? shopVal_ * 30 : shopVal_,
                                   LoginData::instance()->passportId),
             "Arial", 15, kBlack, {Point(10, 5), {0, 0}});
}

void SZPayUIModel::closeCallBack(Object* sender) {
    if (auto* cards = dynamic_cast<CreditCardLayer*>(tabLayer(2))) cards->closeWeb();
    LazyTabWindow::closeCallBack(sender);
}

void SZPayUIModel::tabMenuClick() {
    LazyTabWindow::tabMenuClick();
    const int tab = getCurTab();
    if (auto* cards = dynamic_cast<CreditCardLayer*>(shownTabLayer()); cards && (tab == 2 || tab == 3))
        cards->initCreditCard(tab == 2 ? CreditCardLayer::kCredit : CreditCardLayer::kDebit);
}
