#pragma once
// What the recharge window's tabs share: the VIP header, the VIP gift panel
// with its grid and press-and-hold preview, and the store payment road (the
// token refresh 20008 before the host's payment call).
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}
class ByteArray;
class CCButton;
class CCModalLayer;
class GridScrollLayer;
class GridScrollLayerDelegate;
class ReplyGate;
struct RmsPropInfo;

namespace recharge_parts {

// Width of the progress fill: full when nothing more is needed, never
// outside the frame.
float fillWidth(int current, int needed, float frameWidth);

// The VIP label: "VIP_LV_STR" and the level with its stroke, anchored
// left-middle at a point of parent; its width (0 when it cannot be made).
float addVipLabel(engine::Node* parent, int level, const engine::Point& at, int z = 0);

// The strip over the tab: progress frame and fill with "%d/%d", the
// current VIP level, the top level's text or what the next level needs, and
// the button at the strip's right end.
void addVipHeader(engine::Node* parent, CCButton* button);

// The gift panel in the lower left and, below the top level, its gift grid
// (tip mode: press and hold shows the gift); the grid or null.
GridScrollLayer* addGiftPanel(engine::Node* parent, GridScrollLayerDelegate* delegate);
// The gift the panel shows at index (the next level's once the player has
// topped up, else the list before the first top-up), or null.
const RmsPropInfo* giftAt(int index);
void loadGiftCell(engine::Node* cell, int index);

// The press-and-hold popup of a gift, on the running scene.
class GiftPreview {
public:
    ~GiftPreview();
    bool isOpen() const { return popup_ != nullptr; }
    void open(int index);
    void close();
    CCModalLayer* popup() const { return popup_; }

private:
    CCModalLayer* popup_ = nullptr;  // held
};

// The store payment road of one tab: the product is captured at the click,
// the token refresh is asked for, and its answer hands the product to the
// host's store payment. A failed refresh forgets the product.
class StorePayment {
public:
    static constexpr int kTypeTopUp = 4;
    static constexpr int kTypeMonthCard = 3;

    void capture(int type, int id, int price);
    void forget();
    bool captured() const { return type_ != 0; }
    int id() const { return id_; }
    // Marks the payment pending and sends 20008 through the gate.
    void askToken(ReplyGate& gate);
    // The answer of 20008: the new token is kept when there is one; the
    // captured product is paid when the payment is pending; every pending
    // flag is cleared and the product forgotten.
    void tokenReply(ByteArray* reply);
    // A refused or failed refresh or order: nothing is pending any more.
    void failed();

private:
    int type_ = 0;
    int id_ = 0;
    int price_ = 0;
};

}  // namespace recharge_parts
