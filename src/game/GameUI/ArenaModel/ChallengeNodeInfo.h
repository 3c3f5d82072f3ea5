#pragma once
#include <string>

#include "CCKit/CCListViewCell.h"
#include "engine/base/Selector.h"

// One opponent row of the arena: head, name, rank, level, fight strength
// and a challenge button that reports the row to its target.
class ChallengeNodeInfo : public CCListViewCell {
public:
    static constexpr int kTagHead = 1;
    static constexpr int kTagName = 2;
    static constexpr int kTagRank = 3;
    static constexpr int kTagLevel = 4;
    static constexpr int kTagStrength = 5;
    static constexpr int kTagChallenge = 6;
    static constexpr int kTouchPriority = -127;

    static ChallengeNodeInfo* createNodeWithInfo(engine::Object* target, engine::ObjectSelector selector,
                                                 const std::string& headFile, const std::string& name, int rank,
                                                 int level, int strength);
    bool init() override;
    bool initWithInfo(engine::Object* target, engine::ObjectSelector selector, const std::string& headFile,
                      const std::string& name, int rank, int level, int strength);

    void setContentSize(const engine::Size& size) override;
    virtual engine::Object* getTarget() const { return target_; }
    virtual void setTarget(engine::Object* t) { target_ = t; }
    virtual engine::ObjectSelector getSelector() const { return selector_; }
    virtual void setSelector(engine::ObjectSelector s) { selector_ = s; }
    virtual int getIndexOfNodeInTableView() const { return index_; }
    virtual void setIndexOfNodeInTableView(int i) { index_ = i; }

    void setHeadId(const std::string& file);
    void setPlayerName(const std::string& text);
    void setRank(int n);
    void setLevel(int n);
    void setSwordValue(int n);
    void btnOfChallengeCallBack(engine::Object* sender);

    const std::string& getPlayerName() const { return name_; }
    int getRank() const { return rank_; }
    int getLevel() const { return level_; }
    int getSwordValue() const { return strength_; }
    engine::Node* getContent() const { return content_; }

    void onEnter() override;
    void onExit() override;
    void draw() override {}
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    static constexpr float kCaptionX = 64;
    static constexpr float kValueX = 100;
    // The level stands at the right end of the name's line, clear of the
    // challenge button below it.
    static constexpr float kLevelRight = 226;
    static constexpr float kStrengthY = 4;
    static constexpr float kRankY = 20;
    static constexpr float kNameY = 36;

private:
    // Puts a value label at x plus half its width, y plus half its height.
    void place(int tag, float x, float y);
    // The level at the right end of the name's line and the name shrunk to
    // the room left of it.
    void placeNameAndLevel();
    engine::Node* button() const;

    engine::Object* target_ = nullptr;
    engine::ObjectSelector selector_ = nullptr;
    int index_ = -1;
    std::string name_;
    int rank_ = 0;
    int level_ = 0;
    int strength_ = 0;
    engine::Node* content_ = nullptr;
};
