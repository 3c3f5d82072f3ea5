#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LayerColor;
class LabelTTF;
class Sprite;
}  // namespace engine
class CCButton;
class CCModalLayer;
class ForceData;
struct RmsForceInfo;

// One campaign chapter: its picture, the stamina bar, the strip of stages,
// perfect-clear rewards and the way on, and the panel of the chosen stage.
class ForceListLayer : public engine::Layer,
                       public CmdHandleDelegate,
                       public SingleScrollLayerDelegate,
                       public NewbieGuideDelegate {
public:
    static constexpr int kTagFrame = 10003;
    static constexpr int kTagPicture = 10010;
    static constexpr int kTagStrip = 10011;
    static constexpr int kTagPanel = 10012;
    static constexpr int kTagStamina = 10013;
    static constexpr int kTagPopup = 10014;
    static constexpr int kTagRewardButton = 10020;
    static constexpr int kTagNextButton = 10021;
    static constexpr int kTagPopupButton = 10022;
    static constexpr int kTagPopupClose = 10023;
    static constexpr float kCell = 76;
    static constexpr int kClaimReply = 3020;
    static constexpr int kTaskReply = 1019;
    static constexpr int kGuideReply = 1071;
    static constexpr int kHeroesModule = 7;

    // The follow-up popup on screen.
    enum class Popup { None, Record, Cleared, GoOn, Reward };

    static ForceListLayer* create();
    ~ForceListLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Coming back on screen shows the last fight's follow-ups.
    void setVisible(bool visible) override;

    // Shows the chapter of the last reply: strip, panel and stamina bar
    // anew; the picture only when it changes.
    void setCurForceId(int16_t forceId);
    int16_t getCurForceId() const { return forceId_; }

    void cmdHandle(ByteArray* msg) override;
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* button, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void singleScrollEnd(SingleScrollLayer* strip) override;
    // The tutorial's touch after the chapter's end: on to the heroes.
    void touchNewbieGuide() override;

    // After a stage's first win: the module the city's tutorial leads to
    // next (92, 7 or 13 for three stages); false when none.
    bool checkTriggerGuide();
    // The module a first win of a stage of a chapter leads to, or 0.
    static int16_t guideModuleAfter(int16_t forceId, int16_t buduiId);

    // The stage the strip starts on: the first open stage never won, else
    // the last one (-1 without stages).
    static int currentStageIndex(const ForceData& data);

    void attackCallBack(engine::Object* sender);
    void rewardCallBack(engine::Object* sender);
    void goToNextCallBack(engine::Object* sender);
    void recordSureCallBack(engine::Object* sender);
    void awardCallBack(engine::Object* sender);
    void goonCallBack(engine::Object* sender);
    void closePopupCallBack(engine::Object* sender);
    void backCallBack(engine::Object* sender);
    // Back to the directory (true) or only closing.
    void closeForceList(bool toDirectory);

    SingleScrollLayer* strip() const { return strip_; }
    int selectedIndex() const { return selected_; }
    int16_t selectedStage() const { return selectedStage_; }
    CCButton* attackButton() const { return attack_; }
    Popup popup() const { return popupKind_; }
    CCModalLayer* popupLayer() const { return popup_; }

private:
    const RmsForceInfo* chapter() const;
    int stageCount() const;
    int rewardCount() const;
    void loadGridLayer();
    void loadPhysical();
    void loadPanel();
    void showFollowUps();
    void loadOpenForceOrReward(bool afterReward);
    CCModalLayer* openPopup(Popup kind, const engine::Size& size, const char* title, const std::string& text,
                            const char* buttonKey, engine::ObjectSelector selector, bool dark);
    void closePopup();
    void claimed(ByteArray* msg, bool withKind);
    int16_t nextChapterOfGroup() const;
    int16_t currentGrade() const;

    int16_t forceId_ = 0;
    int16_t selectedStage_ = 0;
    int8_t gradeBefore_ = 0;
    int current_ = -1;
    int selected_ = -1;
    std::string pictureName_;
    SingleScrollLayer* strip_ = nullptr;
    CCButton* attack_ = nullptr;          // held
    engine::Node* attackHolder_ = nullptr;  // held: the attack button, scaled
    engine::LabelTTF* attempts_ = nullptr;  // on the attack button
    engine::LayerColor* backing_ = nullptr;  // held
    CCModalLayer* popup_ = nullptr;        // held
    Popup popupKind_ = Popup::None;
    engine::Node* lastFrame_ = nullptr;
    bool chapterDoneSent_ = false;
    bool leadOn_ = false;  // the chapter's end leads the tutorial to the heroes
    ReplyGate gate_{this};
};
