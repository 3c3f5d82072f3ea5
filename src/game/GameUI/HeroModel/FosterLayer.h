#pragma once
#include <cstdint>
#include <string>

#include "CCKit/BtChooseLayer.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class CCLabelExtHTML;
class HeroCardLayer;
struct FosterInfo;

// Hero fostering: a strip of heroes, the foster modes of table 7034, one or
// ten fosterings, then keeping the old additions or taking the rolled ones.
// It keeps an index into FosterData and looks the entry up at each use. It
// handles its replies while hidden.
class FosterLayer : public engine::Layer,
                    public BtChooseLayerDelegate,
                    public CmdHandleDelegate,
                    public SingleScrollLayerDelegate {
public:
    static constexpr int kReplyState = 1043;
    static constexpr int kReplyFoster = 1044;
    static constexpr int kTagOld = 30300;
    static constexpr int kTagNew = 30301;
    static constexpr int kTagFoster = 1;
    static constexpr int kTagFosterTen = 4;
    static constexpr int kTagKeep = 2;
    static constexpr int kTagReplace = 3;
    static constexpr int kBuildingType = 101;  // the building whose level prices popularity
    static constexpr short kGuideFostering = 1180;

    ENGINE_CREATE_FUNC(FosterLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Asks for the fostering state.
    void sendAction1043();
    void sendAction1044(int opType, int getType, int count);

    void btChooseClick(int chooserTag, int index) override;
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* cell, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;

    void fosterCallBack(engine::Object* sender);
    void decideCallBack(engine::Object* sender);

    // Popularity cost of a mode price: price times the level of the
    // player's building of type 101, 0 without one.
    static int popularityCost(int price);

    SingleScrollLayer* getStrip() const { return strip_; }
    engine::Node* attributePart() const { return attributes_; }
    engine::Node* modePart() const { return modes_; }
    BtChooseLayer* getChooser() const { return chooser_; }
    HeroCardLayer* getCard() const { return card_; }
    CCButton* button(int tag) const;
    int getSelected() const { return selected_; }
    int getChosenMode() const { return chosen_; }
    bool isFostering() const { return pending_; }

private:
    static FosterInfo* entryAt(int index);
    void loadFosterLayer();
    void drawSelected();
    void changePropInfo(const FosterInfo& entry);
    void loadHeroCard(const FosterInfo& entry);
    void loadFosterModel();
    bool readFoster(ByteArray* reply);

    SingleScrollLayer* strip_ = nullptr;
    engine::Node* attributes_ = nullptr;
    engine::Node* modes_ = nullptr;
    BtChooseLayer* chooser_ = nullptr;
    HeroCardLayer* card_ = nullptr;
    int selected_ = 0;
    int chosen_ = 0;  // index into table 7034
    bool pending_ = false;
    int baseExternal_ = 0;
    int baseInternal_ = 0;
    int baseMethod_ = 0;
    float cardTop_ = 0;
    ReplyGate gate_{this};
};
