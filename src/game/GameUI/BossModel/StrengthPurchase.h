#pragma once
#include <functional>

#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/ReplyGate.h"

namespace engine {
class Node;
}
class ByteArray;

// The purchase of the strength pair shared by the boss screens (and the
// adventure): the price question (1774 op 3) opens a confirmation, the
// purchase (op 4) overwrites the strength. A screen acts on a 1774 reply
// only while its own question or purchase is outstanding; a refusal shows
// its message and changes nothing.
class StrengthPurchase : public CCAlertDelegate {
public:
    static constexpr int kReply = 1774;
    static constexpr int16_t kAsk = 3;
    static constexpr int16_t kBuy = 4;

    // window: the screen whose requests these are; strengthChanged redraws
    // the screen's strength after a purchase.
    StrengthPurchase(engine::Node* window, std::function<void()> strengthChanged);
    ~StrengthPurchase();
    StrengthPurchase(const StrengthPurchase&) = delete;
    StrengthPurchase& operator=(const StrengthPurchase&) = delete;

    void ask();
    void buy();
    // A 1774 reply: true when it is this screen's (then handled).
    bool hear(ByteArray* reply);

    void pressSure(CCAlertLayer* alert) override;
    void pressClose(CCAlertLayer* alert) override;

    int16_t outstanding() const { return outstanding_; }
    CCAlertLayer* getAlert() const { return alert_; }

private:
    void send(int16_t op);
    void dropAlert();

    ReplyGate gate_;
    std::function<void()> strengthChanged_;
    int16_t outstanding_ = 0;  // the operation asked, 0 when none
    CCAlertLayer* alert_ = nullptr;  // held while open
};
