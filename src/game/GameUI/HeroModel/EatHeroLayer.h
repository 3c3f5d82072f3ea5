#pragma once
#include <vector>

#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/data/CardInfo.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class Sprite;
class NineSliceSprite;
}  // namespace engine
class CCButton;
class CCListViewCell;
class CCMyListView;

// Hero devouring: a successor from a strip, a hero to devour from a list,
// the preview of the successor's new level and the devouring. The two lists
// are copies of the last hero-devouring reply; between replies the layer
// keeps the successor out of its devourable list (set aside, put back at
// its place). It handles its replies while hidden.
class EatHeroLayer : public engine::Layer, public CmdHandleDelegate, public SingleScrollLayerDelegate {
public:
    static constexpr int kReplyLists = 1202;
    static constexpr int kReplyDevour = 1203;
    static constexpr int kReplyPreview = 1204;
    static constexpr int kTagSuccessor = 1001;
    static constexpr int kTagDevoured = 1002;
    static constexpr int kTagPreview = 1003;
    static constexpr int kTagTick = 1004;

    ENGINE_CREATE_FUNC(EatHeroLayer)
    ~EatHeroLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Asks for the two lists.
    void sendAction1202();

    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* cell, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    virtual bool getNeedForceRefresh() const { return forceRefresh_; }
    virtual void setNeedForceRefresh(bool v) { forceRefresh_ = v; }

    void cellTouched(engine::Object* cell);
    void eatCallBack(engine::Object* sender);

    SingleScrollLayer* getStrip() const { return strip_; }
    CCMyListView* getList() const { return list_; }
    engine::Node* infoNode() const { return info_; }
    CCButton* eatButton() const { return eat_; }
    int getSuccessorIndex() const { return successor_; }
    int getDevouredIndex() const { return devoured_; }
    int getAsidePosition() const { return asidePos_; }
    const std::vector<CardInfo>& successors() const { return successors_; }
    const std::vector<CardInfo>& devourable() const { return eatable_; }

private:
    const CardInfo* successorAt(int index) const;
    const CardInfo* eatableAt(int index) const;
    void loadHeroList();
    void loadLeft();
    void loadRight();
    void showHero(int tag, const CardInfo* card);
    void showPreview();
    int rowOf(const engine::Object* cell) const;

    SingleScrollLayer* strip_ = nullptr;
    CCMyListView* list_ = nullptr;
    engine::Node* info_ = nullptr;
    CCButton* eat_ = nullptr;
    engine::NineSliceSprite* frame_ = nullptr;  // retained
    engine::Sprite* tick_ = nullptr;            // retained
    engine::Point successorAt_;
    engine::Point devouredAt_;
    std::vector<CardInfo> successors_;
    std::vector<CardInfo> eatable_;
    int successor_ = -1;
    int devoured_ = -1;
    int asidePos_ = -1;
    CardInfo aside_;
    bool forceRefresh_ = false;
    // The pair last previewed (general ids) and its answer (-1: none yet).
    int askedSuccessor_ = 0;
    int askedDevoured_ = 0;
    int previewLevel_ = -1;
    ReplyGate gate_{this};
};
