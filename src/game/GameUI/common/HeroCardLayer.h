#pragma once
#include "engine/core/Layer.h"

class CCButton;

class HeroCardLayerDelegate {
public:
    virtual ~HeroCardLayerDelegate() = default;
    // The card was touched.
    virtual void clickHeroCard(engine::Node* /*card*/) {}
};

// The card a hero or an equipment piece is shown on: a quality face that is
// also a button, a frame, a portrait, a name, a soldier-type badge, a column
// of stars, a level badge and, for the top quality, gold effects. Each load
// replaces its own earlier piece.
class HeroCardLayer : public engine::Layer {
public:
    static constexpr int kTagFrame = 30401;
    static constexpr int kTagType = 30402;
    static constexpr int kTagHead = 30403;
    static constexpr int kTagName = 30405;
    static constexpr int kTagLevel = 30406;
    static constexpr int kTagLevelText = 30407;
    static constexpr int kTagStarBase = 30500;
    static constexpr int kTagGoldClip = 30600;
    static constexpr int kGoldQuality = 4;
    static constexpr int kParticleCount = 24;

    ENGINE_CREATE_FUNC(HeroCardLayer)
    ~HeroCardLayer() override;
    bool init() override;

    virtual HeroCardLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(HeroCardLayerDelegate* d) { delegate_ = d; }
    virtual CCButton* getFrameBtn() const { return frameBtn_; }

    void initBgFrame(char quality, bool showFrame, bool gold);
    void loadRoleHead(const char* name, bool big, bool shopIcon, int id);
    void loadRoleHead(const char* name, int quality);
    void loadRoleName(const char* text, const engine::ccColor3B& colour, bool shadow);
    void loadRoleType(short type);
    void loadRoleStar(char n);
    engine::Point getRoleStarPt(int i) const;
    void loadRoleLv(int level);
    int getStarCount() const { return starCount_; }
    // Gold dust over the frame, gone 1.8 s later.
    void runParticle();

    void frameCallBack(engine::Object* sender);

private:
    void placeHead(engine::Node* head);
    void addGoldEffects();

    HeroCardLayerDelegate* delegate_ = nullptr;
    CCButton* frameBtn_ = nullptr;
    engine::Size size_;
    int starCount_ = 0;
};
