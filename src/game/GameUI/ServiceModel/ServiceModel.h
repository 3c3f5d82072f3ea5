#pragma once
#include <map>

#include "game/GameUI/common/TabModelLayer.h"

namespace engine {
class NineSliceSprite;
}
class CCLabelExtShadow;
class CCMyListView;
class CCScrollLayerExt;

// The in-game help: the topics of the help table on the left, the selected
// topic's page of tips on the right, opened on the topic and tip that list
// a module id. Pages are built when first shown, then only hidden and shown.
class ServiceModel : public TabModelLayer {
public:
    static constexpr float kPageWidth = 270;
    static constexpr float kPageHeight = 232;

    // A help window on the topic of moduleId (0: the first topic).
    static ServiceModel* OpenGameHelpModel(short moduleId);

    ~ServiceModel() override;
    using TabModelLayer::init;
    virtual bool init(short moduleId);
    void loadLeft(int topicIndex, int tipIndex);
    void loadRight(int topicIndex, int tipIndex);
    void tableCellTouched(engine::Object* cell);

    CCMyListView* getTopicList() const { return topicList_; }
    engine::NineSliceSprite* getHighlight() const { return highlight_; }
    engine::Node* getPageHolder() const { return pageHolder_; }
    // The page of a topic once shown, else null.
    CCScrollLayerExt* getPage(int topicIndex) const;
    CCLabelExtShadow* getTitleLabel() const { return titleLabel_; }
    int getCurrentTopic() const { return currentTopic_; }

private:
    CCScrollLayerExt* buildPage(int topicIndex, int tipIndex);

    CCMyListView* topicList_ = nullptr;
    engine::NineSliceSprite* highlight_ = nullptr;  // held
    engine::Node* pageHolder_ = nullptr;
    std::map<int, CCScrollLayerExt*> pages_;  // held
    CCLabelExtShadow* titleLabel_ = nullptr;
    int currentTopic_ = 0;
};
