/*
 * Switches between up to three face nodes according to a state number and tests touches against a
 * box centred on the origin. setImageForState() stores a face and adds it as a hidden or shown
 * child; setState() then changes which face is visible. The content size follows the face set
 * last. The target and selector are merely stored here, for whoever handles the touches.
 */
#include "CCKit/CCScrollButton.h"

#include "engine/core/Touch.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"

using namespace engine;

CCScrollButton* CCScrollButton::buttonWithFiles(Object* target, ObjectSelector selector, const char* normal,
                                                const char* selected, const char* disabled) {
    return createWithInit(new CCScrollButton(), [&](CCScrollButton* b) {
        return b->initWithFile(target, selector, normal, selected, disabled);
    });
}

CCScrollButton::~CCScrollButton() {
    // These balance the retain that setImageForState() takes on each face, apart from its place in
    // the child list.
    safeRelease(disabledImage_);
    safeRelease(normalImage_);
    safeRelease(selectedImage_);
}

bool CCScrollButton::initWithFile(Object* target, ObjectSelector selector, const char* normal, const char* selected,
                                  const char* disabled) {
    target_ = target;
    selector_ = selector;
    auto load = [](const char* file) -> Node* { return file && *file ? Sprite::create(file) : nullptr; };
    // The normal face goes last so that the box ends up with its size and the button starts in
    // state 1. With a selected face 120 wide and a normal one 100 wide, the box is 100 wide. A
    // null or empty file name leaves that face unset.
    setImageForState(load(selected), 8);
    setImageForState(load(disabled), 4);
    setImageForState(load(normal), 1);
    touched_ = false;
    return true;
}

Node*& CCScrollButton::slot(unsigned state) {
    if (state == 4) return disabledImage_;
    if (state == 8) return selectedImage_;
    // Any number other than 4 or 8 lands here, so callers that store a face must check the state
    // first.
    return normalImage_;
}

Node* CCScrollButton::imageForState(unsigned state) const {
    return const_cast<CCScrollButton*>(this)->slot(state);
}

void CCScrollButton::setImageForState(Node* node, unsigned state) {
    if (!node || (state != 1 && state != 4 && state != 8)) return;
    node->setTag(kTagImage);
    setContentSize(node->getContentSize());
    Node*& s = slot(state);
    if (s) {
        s->removeFromParent();
        s->release();
    }
    s = node;
    node->retain();
    node->setPosition(0, 0);  // on the centre of the box
    if (state == 1) {
        addChild(node, 1);
        // Setting a normal face puts the button in state 1, whatever state it was in.
        setState(1);
    } else {
        node->setVisible(false);
        addChild(node, 1);
    }
}

void CCScrollButton::setAnchorPoint(const Point& p) {
    Node::setAnchorPoint(p);
    // This must follow the base call, because centreBox() reads the anchor stored there.
    centreBox();
}

void CCScrollButton::setContentSize(const Size& s) {
    Node::setContentSize(s);
    centreBox();
}

// The box spans (-w/2, -h/2) to (w/2, h/2).
void CCScrollButton::centreBox() {
    // For a width of 100, anchor x 0.5 gives 0 and anchor x 0 gives -50, the left edge of the
    // centred box.
    anchorPointInPoints_ = Point((anchorPoint_.x - 0.5f) * contentSize_.width,
                                 (anchorPoint_.y - 0.5f) * contentSize_.height);
    setTransformDirty();
}

void CCScrollButton::setState(unsigned state) {
    // The title is shown again even when the state is then refused.
    if (titleLabel_) titleLabel_->setVisible(true);
    // A state without a face is ignored and state_ stays as it was, so setDisable(true) does
    // nothing on a button that has no disabled face.
    if (!imageForState(state) || (state != 1 && state != 4 && state != 8)) return;
    state_ = state;
    disabled_ = state == 4;
    auto show = [](Node* n, bool v) {
        if (n) n->setVisible(v);
    };
    if (state == 4) {
        show(normalImage_, false);
        show(selectedImage_, false);
        show(disabledImage_, true);
    } else if (state == 8) {
        show(normalImage_, false);
        if (selectedImage_) show(selectedImage_, true);
        else setScale(1.1f);
        show(disabledImage_, false);
    } else {
        show(normalImage_, true);
        // Going back to state 1 replaces any scale the caller had set.
        setScale(1.0f);
        show(selectedImage_, false);
        show(disabledImage_, false);
    }
}

void CCScrollButton::setDisable(bool disabled) { setState(disabled ? 4 : 1); }

void CCScrollButton::setTitle(const char* text, float fontSize) {
    title_ = text ? text : "";
    // The font size counts when the label is created; later calls change the text alone.
    if (!titleLabel_) {
        titleLabel_ = LabelTTF::create(title_, "Arial", fontSize);
        titleLabel_->setColor(titleColour_);
        addChild(titleLabel_, 2, kTagTitle);
    } else {
        titleLabel_->setString(title_);
    }
}

void CCScrollButton::setTitleColor(const ccColor3B& colour) {
    // The colour is remembered, so it may be set before the title exists. setTitleScale() has no
    // such memory and needs the label.
    titleColour_ = colour;
    if (titleLabel_) titleLabel_->setColor(colour);
}

void CCScrollButton::setTitleScale(float scale) {
    if (titleLabel_) titleLabel_->setScale(scale);
}

Rect CCScrollButton::rect() const {
    const float w = contentSize_.width * getScale(), h = contentSize_.height * getScale();
    return Rect(-w / 2, -h / 2, w, h);
}

bool CCScrollButton::containsTouchLocation(Touch* touch) const {
    return rect().containsPoint(convertTouchToNodeSpace(touch));
}
