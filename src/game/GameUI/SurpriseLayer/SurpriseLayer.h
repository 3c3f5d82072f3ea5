#pragma once
#include <cstdint>
#include <string>

#include "CCKit/CCModalLayer.h"
#include "engine/base/Selector.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class CCTimerLabel;
class SignInLayer;

// A 300 x 240 popup in its own modal layer, in two forms:
// - the timed sign-in surprise (kind 3): a showcase item, its rewards and a
//   countdown; once ready the rewards can be received (request 1751);
// - the new-item popup (kinds 1 and 2): an equipment piece, a manual or a
//   fragment just won, with a button that wears or uses it at once
//   (request 1046) or goes to the manuals.
// A close target and selector, when set, run as the popup closes after the
// opening effect, after the new item's receive button and after a 1046
// answer; the other buttons close without them.
class SurpriseLayer : public engine::Layer, public CCModalLayerDelegate, public CmdHandleDelegate {
public:
    static constexpr float kWidth = 300;
    static constexpr float kHeight = 240;
    static constexpr int kKindSignIn = 3;
    static constexpr int kTagIcon = 101;
    static constexpr int kTagName = 102;
    static constexpr int kTagText = 103;
    static constexpr int kTagTimer = 10086;
    static constexpr int kTagRewards = 104;
    static constexpr int kTagReceive = 105;
    static constexpr int kTagClose = 106;
    static constexpr int kTagVoucher = 107;
    static constexpr int kTagCount = 108;
    static constexpr int kTagEffect = 109;
    static constexpr int kTagShowcase = 110;
    static constexpr int kTagTitle = 111;
    static constexpr int kTagEquipment = 201;
    static constexpr int kTagManual = 1001;
    static constexpr int kTagFragment = 1002;

    // The empty box, filled at once from the kept contents of the same
    // surprise while its countdown runs, else from the answer to 1750.
    // Null without a running scene.
    static SurpriseLayer* createWithSignInSurprise(int32_t surpriseId, short kind);
    // The new-item popup of a won item; storageId names the piece to wear.
    static SurpriseLayer* createWithItemSurprise(int32_t itemId, std::string storageId, int32_t count, short kind);
    ~SurpriseLayer() override;

    void cmdHandle(ByteArray* msg) override;
    // An error reply: a use can be sent again; while the contents are
    // awaited, the unfilled box goes.
    void notifyResponseState(ByteArray* msg) override;
    virtual SignInLayer* getSignInLayer() const { return signInLayer_; }
    virtual void setSignInLayer(SignInLayer* layer);
    virtual CCModalLayer* getModalLayer() const { return modal_; }
    virtual engine::Object* getTarget() const { return target_; }
    // Held while set.
    virtual void setTarget(engine::Object* target);
    virtual engine::ObjectSelector getSelector() const { return selector_; }
    virtual void setSelector(engine::ObjectSelector selector) { selector_ = selector; }

    void onEnter() override;
    void onExit() override;
    void notifyCCModalLayerDidDimiss(CCModalLayer*) override;

    void loadInfoUpside(int itemId);
    void loadSignInSurprise();
    void loadItemSurprise(int itemId, int count);

    void receiveCallBack(engine::Object* sender);
    void closeCallBack(engine::Object* sender);
    void voucherCallBack(engine::Object* sender);
    void actionCallBack(engine::Object* sender);

    short getKind() const { return kind_; }
    int32_t getSurpriseId() const { return surpriseId_; }
    int32_t getItemId() const { return itemId_; }
    const std::string& getStorageId() const { return storageId_; }
    int16_t getStorageItemKind() const { return storageItemKind_; }
    bool isFilled() const { return filled_; }
    bool isClosing() const { return closing_; }

private:
    SurpriseLayer() = default;
    bool initFrame();
    void readContents(ByteArray* msg);
    void popIn();
    void placeGuide();
    // The close path: the close target first when asked, then the modal
    // layer goes.
    void close(bool withCallBack);
    void playOpening();
    void openingDone();

    short kind_ = 0;
    int32_t surpriseId_ = 0;
    int32_t itemId_ = 0;
    std::string storageId_;
    int16_t storageItemKind_ = 0;
    int16_t itemType_ = 0;
    CCButton* actionButton_ = nullptr;  // child
    CCModalLayer* modal_ = nullptr;     // owned by the scene
    engine::Object* target_ = nullptr;  // held
    engine::ObjectSelector selector_ = nullptr;
    SignInLayer* signInLayer_ = nullptr;  // held
    bool awaitingContents_ = false;
    bool awaitingUse_ = false;   // a use is out: no second one
    bool expectingUse_ = false;  // a use was sent: its answer is taken
    bool filled_ = false;
    bool closing_ = false;
    ReplyGate gate_{this};
};
