#pragma once
#include <string>
#include <vector>

#include "engine/base/Selector.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCButton;
class CCListViewCell;
class CCMyListView;

// Manual levelling of one manual, by its storage id, in a plain window of
// its own: the manual's level and the next one, the manuals it may consume
// (up to five, shown in five slots), the chance and the gold, and the
// attempt (1703). Its back button closes it alone and, after a successful
// attempt, calls the opener's selector; its close button closes the opener's
// window too.
class MethodUpLayer : public engine::Layer, public CmdHandleDelegate, public TabModelLayerDelegate {
public:
    static constexpr short kModule = 39;
    static constexpr int kMaxChosen = 5;
    static constexpr int kTagTick = 10086;
    static constexpr int kTagFrame = 10087;
    static constexpr int kTagSlotIcon = 10001;  // + slot

    static MethodUpLayer* create(const std::string& storageId);
    ~MethodUpLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual engine::Object* getTarget() const { return target_; }
    // Held while the layer lives.
    virtual void setTarget(engine::Object* target);
    virtual engine::ObjectSelector getSelecter() const { return selecter_; }
    virtual void setSelecter(engine::ObjectSelector selecter) { selecter_ = selecter; }
    void tabModalLayerCloseBack() override;
    void cmdHandle(ByteArray* msg) override;
    // The opener's window, closed with this one by the close button.
    void setWindowToClose(TabModelLayer* window) { windowToClose_ = window; }
    TabModelLayer* getWindowToClose() const { return windowToClose_; }

    void backCallBack(engine::Object* sender);
    void btnBackSelect(engine::Object* cell);
    void btnBackDelete(engine::Object* slotButton);
    void btnBackCancel(engine::Object* sender);
    void btnBackUpgrade(engine::Object* sender);
    void btnBackContinue(engine::Object* sender);

    void loadLeft();
    void loadRight();
    void updateCostMethods();
    void showResult(bool show, bool success);

    const std::string& getStorageId() const { return storageId_; }
    TabModelLayer* getWindow() const { return window_; }
    const std::vector<std::string>& getChosen() const { return chosen_; }
    bool getLevelled() const { return levelled_; }
    CCMyListView* getList() const { return list_; }
    engine::LabelTTF* getProbability() const { return probability_; }
    engine::LabelTTF* getCost() const { return cost_; }
    CCButton* getUpgradeButton() const { return upgrade_; }
    CCButton* getCancelButton() const { return cancel_; }
    engine::Node* getLeftPanel() const { return left_; }
    engine::Node* getLowerPanel() const { return lower_; }
    engine::Node* getResultPanel() const { return result_; }
    // The storage id a candidate row stands for ("" past the rows).
    std::string rowStorageId(unsigned row) const;
    // The chance shown for points against a level that needs need points
    // under a cap in hundredths of a percent: 0 for no points, the cap for
    // a need of 0 or less, never above the cap.
    static float chance(long long points, int need, int cap);

private:
    int rowOf(const engine::Object* cell) const;
    void request1702();

    std::string storageId_;
    TabModelLayer* window_ = nullptr;         // holds this layer
    TabModelLayer* windowToClose_ = nullptr;  // not held
    engine::Object* target_ = nullptr;        // retained
    engine::ObjectSelector selecter_ = nullptr;
    bool levelled_ = false;
    int16_t level_ = 0;
    engine::Point slots_[kMaxChosen];
    std::vector<std::string> chosen_;
    std::vector<std::string> rows_;  // the candidate rows' storage ids
    engine::Node* left_ = nullptr;
    engine::Node* lower_ = nullptr;
    engine::Node* result_ = nullptr;
    CCMyListView* list_ = nullptr;
    engine::LabelTTF* probability_ = nullptr;
    engine::LabelTTF* cost_ = nullptr;
    CCButton* upgrade_ = nullptr;
    CCButton* cancel_ = nullptr;
    ReplyGate gate_{this};
};
