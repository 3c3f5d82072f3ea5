#pragma once
#include <map>
#include <string>
#include <vector>

#include "CCKit/CStringHTML.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {
class Array;
class Sprite;
class SpriteBatchNode;
}  // namespace engine
class CCLabelExtHTML;

// Touches on the glyphs of a rich-text label, and the pictures it loads.
class CCLabelExtHTMLDelegate {
public:
    virtual ~CCLabelExtHTMLDelegate() = default;
    virtual void notifyHTMLTouchBegan(CCLabelExtHTML*, engine::Sprite*, const CStringHTML&) {}
    virtual void notifyHTMLTouchMoved(CCLabelExtHTML*, engine::Sprite*, const CStringHTML&) {}
    virtual void notifyHTMLTouchCancelled(CCLabelExtHTML*, engine::Sprite*, const CStringHTML&) {}
    // The base name to load for a picture; empty keeps the given one.
    virtual std::string getHTMLPictureName(CCLabelExtHTML*, const std::string&) { return std::string(); }
    virtual void notifyHTMLTouchEnded(CCLabelExtHTML*, engine::Sprite*, const CStringHTML&) {}
};

// Rich-text markup shown as one sprite per character or picture, in rows
// inside a fixed width (0: every text is laid out at 1024 and a one-line
// text shrinks the label to it).
// Reveals its glyphs one by one on request, can show a blinking caret, and
// reports taps on glyphs to a target and selector. Touches are not
// swallowed.
class CCLabelExtHTML : public engine::Node, public engine::TouchDelegate {
public:
    using Rows = std::vector<std::vector<engine::Sprite*>>;
    static constexpr int kTagOutline = 9999;
    static constexpr int kZGlyph = 2;
    static constexpr int kZOutline = 1;
    static constexpr float kAutoWidth = 1024;

    static CCLabelExtHTML* create(const std::string& markup, const engine::Size& size, int alignment,
                                  const std::string& fontName, int fontSize, const engine::ccColor3B& colour);
    static CCLabelExtHTML* create(const std::string& markup, const std::string& fontName, int fontSize,
                                  const engine::ccColor3B& colour);
    CCLabelExtHTML();
    ~CCLabelExtHTML() override;
    virtual bool initWithString(const std::string& markup, const engine::Size& size, int alignment,
                                const std::string& fontName, int fontSize, const engine::ccColor3B& colour);

    virtual engine::Object* getTarget() const { return target_; }
    virtual void setTarget(engine::Object* t) { target_ = t; }
    virtual engine::ObjectSelector getSelector() const { return selector_; }
    virtual void setSelector(engine::ObjectSelector s) { selector_ = s; }
    virtual bool getHasUnderline() const { return hasUnderline_; }
    virtual void setHasUnderline(bool v) { hasUnderline_ = v; }
    virtual engine::ccColor3B getStringColor() const { return stringColor_; }
    virtual void setStringColor(const engine::ccColor3B& c) { stringColor_ = c; }
    virtual engine::Size getLabelSize() const { return labelSize_; }
    virtual void setLabelSize(const engine::Size& s) {
        labelSize_ = s;
        autoWidth_ = s.width == 0;
    }
    virtual std::string getFontName() const { return fontName_; }
    virtual void setFontName(const std::string& f) { fontName_ = f; }
    // Pixels: the creation size times the content scale.
    virtual int getFontSize() const { return fontSize_; }
    virtual void setFontSize(int s) { fontSize_ = s; }
    // 0 left, 1 centre, 2 right.
    virtual int getKCCTextAlignment() const { return alignment_; }
    virtual void setKCCTextAlignment(int a) { alignment_ = a; }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;
    void draw() override;

    // Replaces the text; place the rows with reSetChildPosition.
    Rows setUrlString(const std::string& markup);
    Rows getRowVector();
    void reSetChildPosition(const Rows& rows);
    void appendUrlString(const std::string& text);
    void eraseUrlStringIfAtLast();

    void setDisplayWithTime(float interval);
    void startDisplay();
    void setShowSign(bool show);
    void showSign(float dt);
    bool isSignShown() const { return signVisible_; }

    void showShadow(engine::Sprite* glyph);
    void setShowShadow(engine::Node* node);

    engine::Rect rect(engine::Node* node) const;
    bool containsTouchLocation(engine::Touch* touch, engine::Node* node) const;

    void setDelegate(CCLabelExtHTMLDelegate* d) { delegate_ = d; }
    CCLabelExtHTMLDelegate* getDelegate() const { return delegate_; }
    const std::string& getShowString() const { return showString_; }
    const std::string& getUrlString() const { return urlString_; }
    const std::vector<CStringHTML>& getRecords() const { return records_; }
    // Glyph sprites in record order.
    engine::Array* getGlyphSprites() const { return glyphs_; }
    engine::SpriteBatchNode* outlineOf(engine::Sprite* glyph) const;
    engine::Sprite* getTouchedSprite() const { return touched_; }
    bool isTouchActive() const { return touchActive_; }

private:
    engine::Sprite* makeGlyph(const CStringHTML& record);
    // The glyph under the touch, in record order; its index in *index.
    engine::Sprite* hitGlyph(engine::Touch* touch, size_t* index) const;
    // The node that stands for the glyph on screen (its outline batch).
    engine::Node* shownNode(engine::Sprite* glyph) const;
    void rebuild();

    engine::Object* target_ = nullptr;
    engine::ObjectSelector selector_ = nullptr;
    bool hasUnderline_ = false;
    engine::ccColor3B stringColor_ = engine::kColorWhite;
    engine::Size labelSize_;
    bool autoWidth_ = false;  // made (or set) with width 0
    std::string fontName_;
    int fontSize_ = 0;
    int alignment_ = 0;
    std::string showString_;
    std::vector<CStringHTML> records_;
    std::string urlString_;
    bool touchActive_ = false;
    engine::Array* glyphs_;
    engine::Sprite* touched_ = nullptr;
    float displayInterval_ = 0;
    std::map<engine::Sprite*, engine::SpriteBatchNode*> outlines_;
    CCLabelExtHTMLDelegate* delegate_ = nullptr;
    bool signVisible_ = false;
};
