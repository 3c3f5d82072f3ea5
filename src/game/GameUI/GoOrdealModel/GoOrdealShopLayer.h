#pragma once
#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/CCListView.h"
#include "CCKit/MaskLayer.h"
#include "game/data/RmsMarketItemData.h"

class CCLabelExtShadow;
class CCModalLayer;
class GoOrdealShopLayerDelegate;
namespace engine {
class Node;
class Object;
}  // namespace engine

// The board's travelling shop: the goods at their catalogue prices, one
// "SNAP_UP" a visit for each, the player's ZEV coins, an item's details
// while its icon is held. The shop keeps its own copy of the goods.
class GoOrdealShopLayer : public MaskLayer,
                          public CCListViewDelegate,
                          public CCListViewDataSource,
                          public CCButtonDelegate {
public:
    static constexpr int kTagSnapUp = 4001;
    static constexpr int kTagIcon = 1001;
    static constexpr int kTagName = 2001;
    static constexpr int kTagOldCaption = 3001;
    static constexpr int kTagNewPrice = 5001;
    static constexpr int kTagOldPrice = 6001;
    static constexpr float kRowHeight = 70;

    // The catalogue price before the discount: divided by 0.6, truncated.
    static int oldPrice(int price);
    // "GOID_PRICE" for currency 1, else "FLOWER_PRICE".
    static const char* currencyWord(int currency);

    // On the running scene, autoreleased; null when it cannot be made.
    static GoOrdealShopLayer* create(const std::vector<RmsMarketItemInfo>& goods,
                                     GoOrdealShopLayerDelegate* delegate = nullptr);

    using MaskLayer::init;
    bool init(const std::vector<RmsMarketItemInfo>& goods);
    void onExit() override;

    void tableCellTouched(CCListView*, CCListViewCell*) override {}
    engine::Size cellSizeForTable(CCListView* view) override;
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned index) override;
    unsigned numberOfCellsInTableView(CCListView* view) override;
    void scrollViewDidScroll(ScrollView*) override {}
    void scrollViewDidZoom(ScrollView*) override {}

    virtual const std::vector<RmsMarketItemInfo>& getListData() const { return goods_; }
    virtual void setListData(const std::vector<RmsMarketItemInfo>& goods) { goods_ = goods; }
    virtual GoOrdealShopLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(GoOrdealShopLayerDelegate* d) { delegate_ = d; }

    void CCButtonTouchBegan(CCButton* icon) override;
    void CCButtonTouchMoved(CCButton*) override {}
    void CCButtonTouchEnded(CCButton* icon) override;

    // Redraws the coin line from the player's ZEV coins.
    void changeGoOrderZevBi();

    CCListView* getList() const { return list_; }
    CCLabelExtShadow* getCoinLabel() const { return coinLabel_; }
    CCModalLayer* getInfoPopup() const { return infoPopup_; }
    const std::vector<int>& getBought() const { return bought_; }

    // The handlers of "SNAP_UP" and the close button.
    void snapUp(engine::Object* sender);
    void closePressed(engine::Object* sender);

private:
    void closeInfo();

    engine::Node* panel_ = nullptr;          // child

    std::vector<RmsMarketItemInfo> goods_;
    GoOrdealShopLayerDelegate* delegate_ = nullptr;
    std::vector<int> bought_;                // goods indexes bought in this visit
    CCLabelExtShadow* coinLabel_ = nullptr;     // child
    CCListView* list_ = nullptr;             // child
    CCModalLayer* infoPopup_ = nullptr;      // on the scene while an icon is held
};
