#pragma once
#include <string>

#include "game/GameUI/common/TabModelLayer.h"

class AllChargeView;
class CreditCardLayer;
class ZFBChargeView;

// The payment-method window: one product paid on the payment server by
// phone card, online page, credit or debit card. Nothing in the game opens
// it; an opener calls init(isMonthCard) and sets the product.
class SZPayUIModel : public TabModelLayer {
public:
    bool init() override { return init(false); }
    bool init(bool isMonthCard);
    void closeCallBack(engine::Object* sender) override;
    void tabMenuClick() override;

    virtual bool getIsMoonCard() const { return isMoonCard_; }
    virtual void setIsMoonCard(bool v) { isMoonCard_ = v; }
    virtual std::string getShopID() const { return shopId_; }
    virtual void setShopID(const std::string& v) { shopId_ = v; }
    virtual std::string getShopName() const { return shopName_; }
    virtual void setShopName(const std::string& v) { shopName_ = v; }
    virtual std::string getShopPrice() const { return shopPrice_; }
    virtual void setShopPrice(const std::string& v) { shopPrice_ = v; }
    virtual std::string getShopDesc() const { return shopDesc_; }
    virtual void setShopDesc(const std::string& v) { shopDesc_ = v; }
    virtual int getShopVal() const { return shopVal_; }
    virtual void setShopVal(int v) { shopVal_ = v; }

    // 3 for a month card, else 4.
    int16_t payKind() const { return isMoonCard_ ? 3 : 4; }
    // The body frame and the amount box every tab starts with.
    void addHeader(engine::Node* tab) const;
    // The layer shown for the current tab, else null.
    engine::Node* shownTabLayer() const { return shown_; }

private:
    bool isMoonCard_ = false;
    std::string shopId_, shopName_, shopPrice_, shopDesc_;
    int shopVal_ = 0;
    // The tab layers, children made on first show; the card tabs share one.
    AllChargeView* cards_ = nullptr;
    ZFBChargeView* page_ = nullptr;
    CreditCardLayer* bank_ = nullptr;
    engine::Node* shown_ = nullptr;
};
