// The kit's widgets in five scenes; a status line at the bottom of each
// says what the last tap, drag or answer did.
#include "KitScenes.h"

#include <cstdio>
#include <string>

#include "CCKit/BYGraySprite.h"
#include "CCKit/BtChooseLayer.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "CCKit/CCProgressIndicator.h"
#include "CCKit/CCScrollButton.h"
#include "CCKit/CCScrollLayer.h"
#include "CCKit/CCScrollLayerExt.h"
#include "CCKit/CCScrollMenu.h"
#include "CCKit/CCStretchBox.h"
#include "CCKit/CCTextFieldExt.h"
#include "CCKit/DecoratedBox.h"
#include "CCKit/MaskLayer.h"
#include "CCKit/UnTouchLayer.h"
#include "GalleryPictures.h"
#include "GalleryScenes.h"
#include "KitGallery.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/extension/ControlSlider.h"
#include "engine/extension/EditBox.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/TipsActionLayer.h"

using namespace engine;

namespace kitgallery {

namespace {

// Receives every widget's callback and shows it on the status line.
class Board : public Node,
              public CCAlertDelegate,
              public BtChooseLayerDelegate,
              public CCScrollLayerExtDelegate,
              public CCScrollLayerDelegate,
              public EditBoxDelegate,
              public UnTouchDelegate {
public:
    ENGINE_CREATE_FUNC(Board)
    bool init() override { return Node::init(); }

    // The board and its status line, both in the content node.
    static Board* attach(Node* content) {
        Board* b = Board::create();
        content->addChild(b);
        b->status_ = LabelTTF::create("Tap a widget", "Arial", 12);
        b->status_->setAnchorPoint(Point(0, 0.5f));
        b->status_->setPosition(12, 10);
        b->status_->setColor({245, 229, 169});
        // The label belongs to the content node, not to the board, because lookups by kTagStatus
        // search the content's direct children. Order 5 puts it above the captions and widgets,
        // which use 0 and 1.
        content->addChild(b->status_, 5, kTagStatus);
        return b;
    }
    // Needs a board made by attach(), which sets status_; create() alone leaves it null.
    void say(const std::string& text) { status_->setString(text); }

    // A toggle button leaves its state to its owner: it flips here.
    void buttonTapped(Object* sender) {
        auto* b = static_cast<CCButton*>(sender);
        static const char* const names[] = {"a button", "Push", "Toggle", "Disabled", "Held"};
        const int tag = b->getTag();
        // Tags 1 to 4 pick their name from the table, so the table's order follows the kTagButton
        // constants; another tag falls back to entry 0, "a button".
        std::string text = std::string("Tapped ") + names[tag >= 1 && tag <= 4 ? tag : 0];
        if (b->getIsToggle()) {
            // The state is read before it is changed: a button at rest gives on = true, goes to
            // the pressed state and reads "Tapped Toggle (on)"; the next tap finds it pressed and
            // turns it off.
            const bool on = b->getState() != CCButton::kStatePressed;
            b->setState(on ? CCButton::kStatePressed : CCButton::kStateNormal);
            text += on ? " (on)" : " (off)";
        }
        say(text);
    }
    void menuPicked(Object* sender) {
        say("Menu item " + std::to_string(static_cast<Node*>(sender)->getTag() + 1));
    }
    void progressTapped(Object*) {
        // Steps by a fifth and wraps once full: from 0.6 the taps give 0.8, 1, 0.2, 0.4 and 0.6
        // again.
        ratio_ = ratio_ >= 1 ? 0.2f : ratio_ + 0.2f;
        char text[16];
        // Adding a half rounds to the nearest whole percent, as the cast alone would cut 79.99
        // down to 79. The longest text, "100 %", fits the 16 bytes.
        std::snprintf(text, sizeof text, "%d %%", static_cast<int>(ratio_ * 100 + 0.5f));
        progress_->setRatio(ratio_);
        progress_->setText(text);
        say(std::string("Progress ") + text);
    }
    void sliderChanged(Object* sender, unsigned) {
        // The cast drops the fraction, so 79.9 reads 79. The event mask is ignored because
        // buildInput subscribes to value changes alone.
        say("Slider at " + std::to_string(static_cast<int>(static_cast<ControlSlider*>(sender)->getValue())));
    }

    // Popups.
    void openModal(Object*);
    void openAlert(Object*) {
        CCAlertLayer* a = CCAlertLayer::create();
        a->setDelegate(this);
        a->loadAlertLayer("Kit alert#$#An alert with two captioned buttons.", "BUTTON_SURE", "BUTTON_CANCEL",
                          nullptr, true);
    }
    void openCloseAlert(Object*) {
        CCAlertLayer* a = CCAlertLayer::create();
        a->setDelegate(this);
        a->loadAlertLayer("Close button#$#This alert has no captions: only the close button.", nullptr, true);
    }
    void openToast(Object*) { CCTipsLayer::instance("A toast: it closes on time or at a tap", 3, 100000); }
    void openTip(Object*) {
        TipsActionLayer::ShowTips("A floating tip", 0.3f, 14, {255, 230, 120}, "kit_tip@2x.png");
    }
    void openMask(Object*);
    void openGuide(Object*);

    void pressSure(CCAlertLayer*) override { say("Alert: OK"); }
    void pressCancel(CCAlertLayer*) override { say("Alert: Cancel"); }
    void pressMid(CCAlertLayer*) override { say("Alert: middle"); }
    // Adds to the line instead of replacing it: after pressSure it reads "Alert: OK, closed",
    // which shows that both callbacks came and in which order. Closing without an answer extends
    // whatever text was there.
    void pressClose(CCAlertLayer*) override { say(status_->getString() + ", closed"); }
    void btChooseClick(int, int index) override { say("Chose " + std::to_string(index + 1)); }
    void scrollViewDidEndMoving(CCScrollLayerExt*) override { say("Scroll view moved"); }
    void scrollLayerScrolledToPageNumber(CCScrollLayer*, unsigned page) override {
        say("Page " + std::to_string(page + 1));
    }
    void editBoxTextChanged(EditBox*, const std::string& text) override { say("Edit box: " + text); }
    void unTouchBegan() override { say("Guide: the hole was tapped"); }

    CCProgressIndicator* progress_ = nullptr;
    // Has to agree with the "60 %" that buildBoxes passes as the bar's first text, since the text
    // is formatted from this number only after a tap.
    float ratio_ = 0.6f;
    // The node the guide leaves open to taps, set at the end of buildPopups. It stays null in the
    // other scenes.
    Node* guideTarget_ = nullptr;

private:
    LabelTTF* status_ = nullptr;
};

LabelTTF* caption(Node* content, const char* text, Point at, float size = 11) {
    LabelTTF* l = LabelTTF::create(text, "Arial", size);
    l->setPosition(at);
    content->addChild(l, 1);
    return l;
}

CCButton* faceButton(Board* board, ObjectSelector action, const char* title, int priority = 0) {
    return getButton(board, action, "kit_face_n@2x.png", "kit_face_p@2x.png", title, nullptr,
                     "kit_face_d@2x.png", priority, "Arial", 12, true);
}

// Takes the result of getButton as it comes: a null button is passed back without being added, so
// callers can nest the calls and test the result once before setting more on it.
CCButton* place(Node* content, CCButton* b, int tag, Point at) {
    if (!b) return nullptr;
    b->setPosition(at);
    content->addChild(b, 1, tag);
    return b;
}

// Builds the whole popup under one node, tags that node kTagContent for the modal layer, and only
// then shows it.
void Board::openModal(Object*) {
    auto* modal = new CCModalLayer();
    Node* inside = Node::create();
    const Size win = Director::instance()->getWinSize();
    inside->addChild(LayerColor::create({0, 0, 0, 140}, win.width, win.height));
    LayerColor* panel = LayerColor::create({40, 70, 60, 255}, 240, 140);
    // Half the 240 x 140 panel is taken off the window's centre, since the position is the panel's
    // lower left corner: in a 480 x 320 window it starts at (120, 90).
    panel->setPosition(win.width / 2 - 120, win.height / 2 - 70);
    inside->addChild(panel);
    LabelTTF* text = LabelTTF::create("A modal layer: touches stop here,\nits own button still works",
                                      "Arial", 12, Size(220, 0), gl::TextHAlign::Center);
    text->setPosition(win.width / 2, win.height / 2 + 25);
    inside->addChild(text);
    // The target is the modal layer itself, so the tap runs its close() without going through the
    // board. The button listens at the layer's kTouchPriority instead of the 0 that faceButton
    // uses, because a layer that stops touches could otherwise keep them from its own button.
    CCButton* close = getButton(modal, sel(&CCModalLayer::close), "kit_face_n@2x.png", "kit_face_p@2x.png",
                                "Close", nullptr, nullptr, CCModalLayer::kTouchPriority, "Arial", 12, true);
    close->setPosition(win.width / 2, win.height / 2 - 35);
    inside->addChild(close);
    modal->addChild(inside, 0, CCModalLayer::kTagContent);
    modal->show(false);
    say("Modal layer shown");
}

void Board::openMask(Object*) {
    auto* mask = new MaskLayer();
    // new leaves one reference with this function; when init fails, release gives it back and the
    // status line keeps its text.
    if (!mask->init({0, 0, 0, 160})) {
        mask->release();
        return;
    }
    const Size win = Director::instance()->getWinSize();
    LabelTTF* text = LabelTTF::create("Every touch is masked for 2 s", "Arial", 14);
    text->setPosition(win.width / 2, win.height / 2);
    mask->addChild(text);
    // The delay and the callback run on the mask itself, so it closes without a tap. The 2 s also
    // stand in its label and in the opening button's title; change them together.
    mask->runAction(Sequence::create(DelayTime::create(2), CallFunc::create(mask, sel(&MaskLayer::close))));
    say("Mask shown");
}

void Board::openGuide(Object*) {
    if (!guideTarget_) return;
    UnTouchLayer* guide = UnTouchLayer::create();
    // A node's position is relative to its parent, so the parent converts it to world space. The
    // guide is added to the scene, where the content node's coordinates need not hold.
    const Point centre = guideTarget_->getParent()->convertToWorldSpace(guideTarget_->getPosition());
    guide->addColorLayer(centre, guideTarget_->getContentSize());
    guide->setDelegate(this);
    guide->setDismissTime(4);
    // Added to the scene and not to the content node, with an order of 20001 that puts it above
    // scene children of lower order.
    Director::instance()->getRunningScene()->addChild(guide, 20001);
    say("Guide: for 4 s only the Toast button takes a tap");
}

}  // namespace

void buildButtons(Node* content) {
    Board* board = Board::attach(content);
    const ObjectSelector tapped = sel(&Board::buttonTapped);
    caption(content, "Buttons", Point(70, 270), 13);
    place(content, faceButton(board, tapped, "Push"), kTagButtonPush, Point(70, 240));
    if (CCButton* b = place(content, faceButton(board, tapped, "Toggle"), kTagButtonToggle, Point(70, 205)))
        b->setIsToggle(true);
    if (CCButton* b =
            place(content, faceButton(board, tapped, "Disabled"), kTagButtonDisabled, Point(70, 170)))
        b->setDisable(true);
    // Only the state is set, not toggle mode, so the button starts with its pressed face and
    // buttonTapped leaves the state alone.
    if (CCButton* b = place(content, faceButton(board, tapped, "Held"), kTagButtonPressed, Point(70, 135)))
        b->setState(CCButton::kStatePressed);
    caption(content, "push", Point(140, 240));
    caption(content, "toggle", Point(140, 205));
    caption(content, "disabled", Point(140, 170));
    caption(content, "pressed face", Point(140, 135));

    // The check buttons' titles are black: a light panel behind them.
    caption(content, "Check buttons (3 disabled)", Point(350, 270), 13);
    LayerColor* panel = LayerColor::create({225, 225, 215, 255}, 210, 110);
    panel->setPosition(245, 145);
    content->addChild(panel, 0);
    BtChooseLayer* chooser = BtChooseLayer::create();
    chooser->setDelegate(board);
    // Both indices count from 0: 1 is "Two", the current one, and 2 is "Three", the disabled one.
    // They are set before loadBtChoose takes the titles; at two to a row, five titles need three
    // rows.
    chooser->setCurClickIndex(1);
    chooser->setBtChoose({2});
    chooser->loadBtChoose(Rect(0, 0, 200, 100), {"One", "Two", "Three", "Four", "Five"}, 2, false);
    chooser->setPosition(255, 240);
    content->addChild(chooser, 1, kTagChooser);

    caption(content, "Picture and grey sprite", Point(350, 118), 13);
    if (Sprite* s = Sprite::create(gallery::kQuadPicture)) {
        s->setPosition(310, 70);
        content->addChild(s, 1, kTagGreyOriginal);
    }
    if (BYGraySprite* g = BYGraySprite::create(gallery::kQuadPicture)) {
        g->setPosition(390, 70);
        content->addChild(g, 1, kTagGreySprite);
    }
}

void buildScrolling(Node* content) {
    Board* board = Board::attach(content);
    caption(content, "Scroll view", Point(86, 276), 13);
    CCScrollLayerExt* view = CCScrollLayerExt::create(Rect(16, 24, 140, 240));
    view->setShowsVerticalScrollIndicator(true);
    view->setLockHorizontal(true);
    view->setScrollDelegate(board);
    const float rowH = 30;
    // 20 rows of 30 points make 600, of which the 240 point view shows eight rows at a time.
    view->setContentLayerSize(Size(140, rowH * kScrollRows));
    for (int i = 0; i < kScrollRows; ++i) {
        const unsigned char shade = static_cast<unsigned char>(i % 2 ? 70 : 100);
        LayerColor* row =
            LayerColor::create({shade, static_cast<unsigned char>(shade + 20), 120, 255}, 140, rowH - 2);
        // y grows upward, so the index is turned round: row 0 goes to 30 x 19 = 570 at the top and
        // row 19 to 0. The two points taken off the height show as a gap between rows.
        row->setPosition(0, rowH * static_cast<float>(kScrollRows - 1 - i));
        LabelTTF* l = LabelTTF::create("Row " + std::to_string(i + 1), "Arial", 12);
        l->setPosition(70, (rowH - 2) / 2);
        row->addChild(l);
        view->getContentLayer()->addChild(row);
    }
    content->addChild(view, 1, kTagScrollView);

    caption(content, "Scroll menu", Point(315, 276), 13);
    CCScrollMenu* menu = CCScrollMenu::CCScrollMenuWithFrame(1, Rect(170, 222, 296, 44), 6, 4, 1, false);
    menu->setTarget(board);
    menu->setSelector(sel(&Board::menuPicked));
    // The item picture is 100 x 72 pixels, 50 x 36 points, so eight items need at least 400 points
    // and run past the menu's 296.
    for (int i = 0; i < kMenuItems; ++i) {
        const std::string title = std::to_string(i + 1);
        if (CCScrollButton* item = getScrollButton(board, sel(&Board::menuPicked), "kit_item@2x.png",
                                                   "kit_item_sel@2x.png", title.c_str(), nullptr, nullptr))
            menu->addMenuItems(item, nullptr);
    }
    // Comes after the loop, because item 0 has to be in the menu before it can be selected.
    menu->setMenuItemSelected(0);
    content->addChild(menu, 1, kTagScrollMenu);

    caption(content, "Paging layer: drag sideways", Point(315, 206), 13);
    Array* pages = Array::create();
    // One colour for each page: a larger kPageCount needs another entry here, and the "of 3" in
    // the page labels is literal text that would have to follow.
    const ccColor4B colours[kPageCount] = {{150, 60, 60, 255}, {60, 130, 60, 255}, {60, 80, 160, 255}};
    for (int i = 0; i < kPageCount; ++i) {
        LayerColor* page = LayerColor::create(colours[i], 296, 150);
        LabelTTF* l = LabelTTF::create("Page " + std::to_string(i + 1) + " of 3", "Arial", 18);
        l->setPosition(148, 75);
        page->addChild(l);
        pages->addObject(page);
    }
    if (CCScrollLayer* pager = CCScrollLayer::nodeWithLayers(pages, 0, Point(170, 40), 1, false)) {
        pager->setContentSize(Size(296, 150));
        pager->setDelegate(board);
        content->addChild(pager, 1, kTagPages);
    }
}

void buildBoxes(Node* content) {
    Board* board = Board::attach(content);
    caption(content, "Decorated box", Point(85, 276), 13);
    if (DecoratedBox* box = DecoratedBox::decoratedBoxWithFile("kit_box@2x.png", 120, 80)) {
        box->setPosition(85, 220);
        content->addChild(box, 1, kTagDecorated);
    }
    caption(content, "Stretch box", Point(85, 160), 13);
    if (CCStretchBox* bar = CCStretchBox::stretchBoxWithFile("kit_bar@2x.png", 140)) {
        bar->setAnchorPoint(Point(0.5f, 0.5f));
        bar->setPosition(85, 140);
        content->addChild(bar, 1, kTagStretch);
    }
    caption(content, "Progress bar (tap)", Point(85, 110), 13);
    board->progress_ = CCProgressIndicator::progressIndicator(
        board, sel(&Board::progressTapped), "kit_bar@2x.png", "kit_frame@2x.png", 140, "60 %", board->ratio_);
    if (board->progress_) {
        board->progress_->setPosition(85, 88);
        content->addChild(board->progress_, 1, kTagProgress);
    }

    caption(content, "Clip layer", Point(250, 276), 13);
    CCClipLayer* clip = CCClipLayer::CCClipLayerWithFrame(Rect(200, 170, 100, 90));
    if (Sprite* card = Sprite::create(gallery::kCardPicture)) {
        // Scaled to three times its size and put at the middle of the 100 x 90 clip rectangle, the
        // card reaches past the edges, so the cut shows at x = 200 and 300 and at y = 170 and 260.
        card->setScale(3);
        card->setPosition(50, 45);
        clip->addChild(card);
    }
    content->addChild(clip, 1, kTagClip);

    caption(content, "Shadow label", Point(390, 276), 13);
    CCLabelExtShadow* shadow = CCLabelExtShadow::create("Shadow", "Arial", 24);
    shadow->setTextColor({255, 220, 120});
    shadow->setStrokeColor({120, 30, 30});
    shadow->setShadowOffset(Size(2, -2));
    shadow->setPosition(390, 230);
    content->addChild(shadow, 1, kTagShadowLabel);

    caption(content, "Rich text: two colours and a picture", Point(320, 140), 13);
    // The markup closes a tag with the slash at its end. Each html span is one run: gold text,
    // green text, the picture kit_gem, which alone has an F part, and plain text. The c part
    // carries red, green and blue as decimal numbers.
    CCLabelExtHTML* rich = CCLabelExtHTML::create(
        "<html><t>Gold <t/><c>255,200,60<c/><html/><html><t>and green <t/><c>80,230,120<c/><html/>"
        "<html><t>kit_gem<t/><F>1<F/><html/><html><t> gem<t/><html/>",
        "Arial", 18, {255, 255, 255});
    if (rich) {
        rich->setPosition(230, 100);
        content->addChild(rich, 1, kTagRichText);
    }
}

void buildInput(Node* content) {
    Board* board = Board::attach(content);
    const struct {
        int tag;
        float y;
        const char* placeholder;
        bool password;
    } fields[] = {{kTagTextField, 236, "Tap to type a name", false},
                  {kTagPasswordField, 196, "Password", true}};
    caption(content, "Text fields", Point(130, 276), 13);
    for (const auto& f : fields) {
        CCTextFieldExt* field = CCTextFieldExt::CCTextFieldExtWithConfigure(
            Rect(40, f.y, 180, 26), "Arial", 14, f.placeholder, gl::TextHAlign::Left);
        // The field centres its background: a node anchored at its middle.
        if (NineSliceSprite* well = NineSliceSprite::create("kit_well@2x.png", Size(180, 26)))
            field->setBackgroundNode(well);
        field->setTextNumLimited(16);
        field->setIsPassword(f.password);
        content->addChild(field, 1, f.tag);
    }
    caption(content, "Edit box", Point(350, 276), 13);
    if (EditBox* box =
            EditBox::create(Size(180, 26), NineSliceSprite::create("kit_field@2x.png", Size(180, 26)))) {
        box->setPlaceHolder("Tap to edit");
        box->setFontColor({20, 20, 20});
        box->setPlaceholderFontColor({130, 130, 130});
        box->setMaxLength(20);
        box->setDelegate(board);
        // 249 is 236 + 26 / 2, the middle of the first text field's rectangle, so the two line up
        // across the scene.
        box->setPosition(350, 249);
        content->addChild(box, 1, kTagEditBox);
    }
    caption(content, "Slider", Point(240, 150), 13);
    if (ControlSlider* slider =
            ControlSlider::create("kit_track@2x.png", "kit_fill@2x.png", "kit_thumb@2x.png")) {
        // The range comes before the value, so that 40 is held against 0 to 100 and not against
        // the slider's initial range.
        slider->setMinimumValue(0);
        slider->setMaximumValue(100);
        slider->setValue(40);
        slider->setPosition(240, 120);
        // Subscribed after setValue, so the starting value does not overwrite the status line;
        // only later changes reach sliderChanged.
        slider->addTargetWithActionForControlEvents(board, controlSelector(&Board::sliderChanged),
                                                    kControlEventValueChanged);
        content->addChild(slider, 1, kTagSlider);
    }
}

void buildPopups(Node* content) {
    Board* board = Board::attach(content);
    const struct {
        int tag;
        const char* title;
        ObjectSelector open;
        Point at;
    } openers[] = {
        {kTagOpenModal, "Modal", sel(&Board::openModal), {90, 240}},
        {kTagOpenAlert, "Alert", sel(&Board::openAlert), {240, 240}},
        {kTagOpenCloseAlert, "Close alert", sel(&Board::openCloseAlert), {390, 240}},
        {kTagOpenToast, "Toast", sel(&Board::openToast), {90, 170}},
        {kTagOpenTip, "Tip", sel(&Board::openTip), {240, 170}},
        {kTagOpenMask, "Mask 2 s", sel(&Board::openMask), {390, 170}},
        {kTagOpenGuide, "Guide", sel(&Board::openGuide), {240, 75}},
    };
    for (const auto& o : openers) place(content, faceButton(board, o.open, o.title), o.tag, o.at);
    // Looked up after the loop, once the button has been placed. If it was not created this is
    // null and openGuide does nothing.
    board->guideTarget_ = content->getChildByTag(kTagOpenToast);
    caption(content, "Each button opens its popup", Point(240, 40), 13);
}

}  // namespace kitgallery
