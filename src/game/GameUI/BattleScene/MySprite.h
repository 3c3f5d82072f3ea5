#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "framework/CCMPlayer.h"
#include "game/data/GenarlInfo.h"

namespace engine {
class ControlSlider;
class Sprite;
}  // namespace engine
class CCBinData;
class MySprite;
struct EffectGernal;
struct MethodInfo;
struct SoldierInfo;

// What a fighter reports to the battle. Every default is empty;
// notifyMoveAnimate's clip data is autoreleased, so a delegate that plays it
// retains it first.
class MySpriteDelegate {
public:
    virtual ~MySpriteDelegate() = default;
    virtual void notifyMySpriteMethodName(MySprite*) {}
    virtual void notifyMySpriteAnimateStar(MySprite*) {}
    virtual void notifyMySpriteAnimateOver(MySprite*) {}
    virtual void notifyMoveAnimate(MySprite*, CCBinData*, const std::vector<std::string>&) {}
    virtual void notifyMyDefAnimateOver(MySprite*) {}
    virtual void notifyBattleShakeStart(MySprite*, float) {}
    virtual void notifyBattleShakeOver(MySprite*) {}
};

// The effect of the current action on a fighter, as the fighter applies
// it: a copy, so the battle record is never changed and a replay shows the
// same marks. kind holds the critical bonus (once) while it is applied.
struct FighterEffect {
    int32_t ownerId = 0;
    int32_t generalId = 0;
    std::vector<int8_t> states;
    int kind = 0;
    int32_t value = 0;
    int16_t anger = 0;
    int8_t dead = 0;

    static FighterEffect from(const EffectGernal& effect, int kindBonus);
};

// One general on the field: a card with its figure, type badge, anger
// gauge, bonus and state icons, HP bar and name. It plays its attack, its
// defence, recoils and dies, and reports each step to the battle.
class MySprite : public engine::Node, public CCMPlayerDelegate {
public:
    static constexpr int kTagSwell = 10;
    static constexpr int kTagIcon = 12444;  // + state index
    static constexpr int kZIcon = 12444;
    static constexpr int kTagGauge = 12544;
    static constexpr int kTagGlow = 12545;
    static constexpr int kTagGaugeCover = 12644;
    static constexpr int kTagFailMark = 1115;
    static constexpr int kTagBasicMove = 10023;
    // Clips on the fighter, by what they play.
    static constexpr int kTagBasicClip = 1, kTagDefenceClip = 2, kTagMoveClip = 3, kTagSkillClip = 4;
    static constexpr int kKindCounter = 3;

    // Null when the general is not in the hero catalogue.
    static MySprite* MySpriteCreate(const GenarlInfo* info);
    using engine::Node::init;
    virtual bool init(const GenarlInfo& info);

    void notifyCCMPlayerEndAnimation(CCMPlayer* player, int animation) override;
    virtual MySpriteDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(MySpriteDelegate* delegate) { delegate_ = delegate; }
    virtual CCMPlayerDelegate* getPlayDelate() const { return nullptr; }
    virtual void setPlayDelate(CCMPlayerDelegate*) {}
    virtual const engine::Point* getD_Point() const { return &dPoint_; }
    // The point is copied.
    virtual void setD_Point(const engine::Point* point) { dPoint_ = point ? *point : engine::Point(); }
    virtual float getaddSpeed() const { return addSpeed_; }
    virtual void setaddSpeed(float u) { addSpeed_ = u; }
    virtual float getPlayEffectSpeed() const { return playEffectSpeed_; }
    virtual void setPlayEffectSpeed(float s) { playEffectSpeed_ = s; }

    // type 0 from the battle; 1 shows the critical mark for 0.8 u first;
    // 2 ends the attack at once.
    void attackPlay(const engine::Point& from, const engine::Point& to, int type, int16_t skillId, bool basic);
    void updataGenarlState(const FighterEffect& effect, const GenarlInfo* attackerInfo, int32_t attackerGeneralId,
                           int16_t skillId, int side, bool counter);
    void reduceSoldier(bool final);
    void reduceStart();
    void reduceOver();
    void showShakeEffect(float delay);
    void showFailMark();
    void changeMpSp(int anger);
    void createCurStatUn();
    bool getIsJiaJi() const;
    void animationForPlayEffect_Attack();
    void animationForPlayMove(engine::Node* node);
    void attackPlayOver();
    static const SoldierInfo* getSoldierInfo(int32_t id);
    static const MethodInfo* getMethodInfo(int32_t id);
    // A clip of the fighter's, with the fighter as its delegate.
    CCMPlayer* getCmPayer(const std::string& name);

    // Where this fighter's counter-attack goes: the general it answers.
    void setAnsweredPoint(const engine::Point& point) { answeredPoint_ = point; }

    const GenarlInfo& getInfo() const { return info_; }
    int getSide() const { return info_.side; }
    const FighterEffect& getCurEffect() const { return curEffect_; }
    int getEffectSide() const { return effectSide_; }
    int getRangeType() const { return rangeType_; }
    int16_t getSkillId() const { return skillId_; }
    int32_t getHpShown() const { return hpShown_; }
    float getBodyScale() const { return bodyScale_; }
    const engine::Point& getFromPoint() const { return fromPoint_; }
    const engine::Point& getToPoint() const { return toPoint_; }
    engine::Sprite* getBody() const { return body_; }
    engine::ControlSlider* getHpBar() const { return hpBar_; }

private:
    void zfActionStart();
    void defendPly();
    void moveStep();
    bool playsBasic() const { return skillId_ == 0 || basicFlag_; }
    float side1Sign() const { return info_.side == 2 ? -1.f : 1.f; }
    void addStateIcon(const char* name, int index, int row);
    void playGlow();

    MySpriteDelegate* delegate_ = nullptr;
    engine::Point dPoint_;
    float addSpeed_ = 0.55f;
    float playEffectSpeed_ = 0.11f;
    GenarlInfo info_;
    FighterEffect curEffect_;
    int16_t attackerType_ = 0;  // generalType of the general acting on this one now
    int32_t attackerSoldierId_ = 0;
    int16_t attackerMethodId_ = 0;
    bool attackerIsSelf_ = false;
    int32_t attackerGeneralId_ = 0;
    int16_t actionSkillId_ = 0;
    int effectSide_ = 0;
    int rangeType_ = 0;
    engine::Sprite* body_ = nullptr;
    engine::Sprite* figure_ = nullptr;
    engine::ControlSlider* hpBar_ = nullptr;
    engine::Point fromPoint_, toPoint_, answeredPoint_;
    int32_t hpShown_ = 0;
    int16_t skillId_ = 0;
    float bodyScale_ = 0.5f;
    bool basicFlag_ = false;
    int16_t iconCount_ = 0;
    engine::Size gaugeSize_;  // of "1116" before it is cut
};
