/*
 * Builds a rename popup inside a modal layer of its own and turns the typed name into request
 * 4002. Building it also shows it, and the opener then sets the target and selector, which are
 * used only after a successful reply. The confirm button sends the request within the reply gate's
 * scope, and cmdHandle goes on only with what the gate accepts. The popup listens for replies
 * between onEnter and onExit. Closing goes through the modal layer, never through the popup
 * itself.
 */
#include "game/GameUI/PotModel/SetNameLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/extension/EditBox.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/PotModel/PotHelpers.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

// The shop id is stored after init has run, so init must not rely on it. It is read only when the
// confirm button sends the request.
SetNameLayer* SetNameLayer::create(int shopId) {
    SetNameLayer* layer = createWithInit(new SetNameLayer(), [](SetNameLayer* l) { return l->init(); });
    if (layer) layer->shopId_ = shopId;
    return layer;
}

SetNameLayer::~SetNameLayer() {
    safeRelease(target_);
}

// The new target is retained before the old one is released, so setting the same object again
// cannot destroy it in between. Null just lets the old target go.
void SetNameLayer::setTarget(Object* target) {
    if (target) target->retain();
    safeRelease(target_);
    target_ = target;
}

bool SetNameLayer::init() {
    if (!Node::init()) return false;
    const Size win = Director::instance()->getWinSize();
    if (!modalLayer_) {
        modalLayer_ = new CCModalLayer(Rect(0, 0, win.width, win.height));
        modalLayer_->setTouchEnabled(true);
        modalLayer_->show(false);
        modalLayer_->addChild(this);
    }
    addChild(LayerColor::create({0, 0, 0, 120}, win.width, win.height));
    if (NineSliceSprite* frame = NineSliceSprite::create(FIT_STR("1007", "png"), Size(300, 200))) {
        frame->setPosition(win.width / 2, win.height / 2);
        addChild(frame);
    }
    if (LabelTTF* title = getLabel(CCLocalizedString("RENAMED"), nullptr, "Arial", 20, Size(), gl::TextHAlign::Center)) {
        title->setColor({0, 0, 0});
        title->setPosition(win.width / 2, 240);
        addChild(title);
    }
    if (LabelTTF* caption =
            getLabel(CCLocalizedString("NICKNAME"), nullptr, "Arial", 15, Size(), gl::TextHAlign::Right)) {
        caption->setColor({0, 0, 0});
        caption->setAnchorPoint(Point(1, 0.5f));
        caption->setPosition(140, 180);
        addChild(caption);
    }
    const struct {
        const char* key;
        int tag;
        float dx;
    } buttons[] = {{"BUTTON_SURE", kTagSure, -60}, {"BUTTON_BACK", kTagBack, 60}};
    // The offsets are taken from the window's middle: in a window 480 wide the buttons stand at x
    // 180 and 300. The tag tells btnCallBack which one was pressed.
    for (const auto& b : buttons)
        if (CCButton* button =
                window_parts::tagged(window_parts::captionButton(this, sel(&SetNameLayer::btnCallBack), b.key,
                                                                 "20301", "20302", "20303"),
                                     b.tag)) {
            button->setPosition(win.width / 2 + b.dx, 100);
            addChild(button, 0, b.tag);
        }
    loadEditBox();
    return true;
}

// When the field cannot be created nameField_ stays null, and confirming then sends an empty name.
void SetNameLayer::loadEditBox() {
    const Size size(200, 30);
    EditBox* field = EditBox::create(size, NineSliceSprite::create(FIT_STR("8061", "png"), size));
    if (!field) return;
    addChild(field);
    field->setFontColor({0, 0, 0});
    field->setAnchorPoint(Point(0, 0.5f));
    field->setPosition(150, 180);
    field->setMaxLength(kMaxNameLength);
    field->setInputFlag(kEditBoxInputFlagSensitive);
    field->setReturnType(kKeyboardReturnTypeDone);
    field->setFont("Arial", 14);
    field->setPlaceholderFont("Arial", 14);
    field->setPlaceHolder(CCLocalizedString("INPUT_NEW_NICKNAME_DESC"));
    field->setTouchPriority(pot::kButtonPriority);
    nameField_ = field;
}

void SetNameLayer::onEnter() {
    IntoDealNetCommand();
    Node::onEnter();
}

void SetNameLayer::onExit() {
    LeaveNetCommand();
    Node::onExit();
}

// The pointer is cleared before the layer is dismissed, so a second close during the 0.1 fade
// finds null and does nothing.
void SetNameLayer::close() {
    if (!modalLayer_) return;
    CCModalLayer* layer = modalLayer_;
    modalLayer_ = nullptr;
    layer->dimiss(0.1f);
}

void SetNameLayer::btnCallBack(Object* sender) {
    const ReplyGate::Asking asking(gate_);
    auto* pressed = dynamic_cast<Node*>(sender);
    if (!pressed) return;
    // Closing may drop the last reference to the popup, so the guard keeps it alive until the
    // method ends.
    RetainGuard<SetNameLayer> keep(this);
    if (pressed->getTag() == kTagSure) {
        // The name goes as typed, empty too; the server judges it.
        const std::string name = nameField_ ? nameField_->getText() : std::string();
        GameAction::Instance()->Action4002(shopId_, 1, name.c_str());
    } else if (pressed->getTag() == kTagBack) {
        close();
    }
}

// A refused name shows its message and leaves the popup open for another try. On success the popup
// closes first and the selector runs afterwards with the popup as its argument, which is why the
// guard has to span both steps.
void SetNameLayer::cmdHandle(ByteArray* msg) {
    if (!gate_.hear(msg) || msg->cmd != kReplyUse) return;
    RetainGuard<SetNameLayer> keep(this);
    const ReplyResult result = readResult(msg);
    pot::toast(result.message);
    if (!result.ok()) return;
    close();
    if (target_ && selector_) (target_->*selector_)(this);
}
