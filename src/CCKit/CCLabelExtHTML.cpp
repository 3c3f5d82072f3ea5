/*
 * Shows marked-up text as one sprite per record, broken into rows, with outlines, underlines, a
 * blinking caret and touch reports for the characters and pictures. Text is parsed into records_,
 * getRowVector makes a glyph for each record and groups the glyphs, and reSetChildPosition places
 * them and adds them as children. Record i and glyph i belong together; drawing, hit tests and
 * delegate calls rely on it. A change of content has to go through both steps, since the old
 * children are removed first.
 */
#include "CCKit/CCLabelExtHTML.h"

#include <algorithm>
#include <unordered_map>

#include "CCKit/CCKitTouch.h"
#include "CCKit/CStringHTMLCache.h"
#include "CCKit/KitHelpers.h"
#include "engine/base/Array.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/Texture2D.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/textinput/Utf8Text.h"

using namespace engine;

namespace {
constexpr const char* kMissingPicture = "60196";

Sprite* pictureSprite(const std::string& base) {
    if (!isPlainResourceName(base)) return nullptr;
    return Sprite::create(base + "@2x.png");
}

// Where a character lies in the glyph atlas; page null for one with no ink.
struct AtlasPlace {
    // The atlas epoch this was placed in; another epoch makes the entry stale.
    unsigned epoch = 0;
    float scale = 0;
    gl::Texture2D* page = nullptr;  // the atlas' own while its epoch holds
    Rect inPage;
    Point offset;
    Size box;
};

// Characters already placed, by font, size and text: a text built again
// (a list's rows) lays none of them out again.
std::unordered_map<std::string, AtlasPlace>& placedCharacters() {
    static std::unordered_map<std::string, AtlasPlace> placed;
    return placed;
}

// Lays the text out in the atlas and fills in its place there. Fails for an empty layout, or one
// that takes more than one quad or run, since the result has to fit a single sprite frame. Success
// with page left null means a blank character that has a box but no ink.
bool placeCharacter(const std::string& text, const std::string& fontName, int fontSize, AtlasPlace* out) {
    gl::TextStyle style;
    style.fontName = fontName.empty() ? "Arial" : fontName;
    style.fontSize = static_cast<float>(fontSize);
    const gl::TextLayout layout = gl::layoutText(text, style);
    const float scale = gl::contentScale();
    if (layout.size.width <= 0 || layout.size.height <= 0) return false;
    std::vector<gl::Quad> quads;
    std::vector<gl::GlyphRun> runs;
    if (!gl::atlasQuads(layout, scale, false, false, &quads, &runs) || runs.size() > 1 || quads.size() > 1)
        return false;
    out->epoch = gl::GlyphAtlas::shared().epoch();
    out->scale = scale;
    out->box = layout.size / scale;
    if (quads.empty()) return true;
    // The quad's rectangle in the page and in the character's box.
    const gl::Quad& q = quads[0];
    const float side = static_cast<float>(gl::GlyphAtlas::kPageSide) / scale;
    out->page = runs[0].page;
    out->inPage = Rect(q.tl.texCoords.u * side, q.tl.texCoords.v * side,
                       (q.tr.texCoords.u - q.tl.texCoords.u) * side, (q.bl.texCoords.v - q.tl.texCoords.v) * side);
    // The offset runs from centre to centre: ink from 2 to 6 in a box 10 wide has its centre at 4,
    // so x is 4 - 5 = -1.
    const Point centre((q.bl.vertices.x + q.br.vertices.x) / 2, (q.bl.vertices.y + q.tl.vertices.y) / 2);
    out->offset = Point(centre.x - out->box.width / 2, centre.y - out->box.height / 2);
    return true;
}

// The character as a frame of a glyph atlas page, so that the text's
// characters draw in one call; null without the atlas.
Sprite* atlasCharacter(const std::string& text, const std::string& fontName, int fontSize, bool lineFeed) {
    if (!gl::GlyphAtlas::isUsable() || fontSize <= 0) return nullptr;
    auto& placed = placedCharacters();
    // The separator keeps font "F1" at size 2 apart from font "F" at size 12.
    const std::string key = fontName + '\x1f' + std::to_string(fontSize) + '\x1f' + text;
    auto it = placed.find(key);
    if (it == placed.end() || it->second.epoch != gl::GlyphAtlas::shared().epoch() ||
        it->second.scale != gl::contentScale()) {
        AtlasPlace place;
        if (!placeCharacter(text, fontName, fontSize, &place)) return nullptr;
        // Keeps the cache bounded; characters dropped here are placed again when next asked for.
        if (placed.size() >= 4096) placed.clear();
        it = placed.insert_or_assign(key, place).first;
    }
    const AtlasPlace& place = it->second;
    if (!place.page) {
        // A blank still needs its box to advance the row, but a line feed takes height alone.
        Sprite* s = Sprite::create();
        if (s) s->setTextureRect(Rect(), false, lineFeed ? Size(0, place.box.height) : place.box);
        return s;
    }
    SpriteFrame* frame = SpriteFrame::create(place.page, place.inPage, false, place.offset, place.box);
    return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
}
}  // namespace

CCLabelExtHTML* CCLabelExtHTML::create(const std::string& markup, const Size& size, int alignment,
                                       const std::string& fontName, int fontSize, const ccColor3B& colour) {
    return createWithInit(new CCLabelExtHTML(), [&](CCLabelExtHTML* l) {
        return l->initWithString(markup, size, alignment, fontName, fontSize, colour);
    });
}

CCLabelExtHTML* CCLabelExtHTML::create(const std::string& markup, const std::string& fontName, int fontSize,
                                       const ccColor3B& colour) {
    return create(markup, Size(), 0, fontName, fontSize, colour);
}

CCLabelExtHTML::CCLabelExtHTML() : glyphs_(Array::createWithCapacity(12)) {
    glyphs_->retain();
}

CCLabelExtHTML::~CCLabelExtHTML() {
    glyphs_->release();
}

// The colour and font are set before the text is parsed, because the glyphs are made from them. A
// width of zero asks for automatic width.
bool CCLabelExtHTML::initWithString(const std::string& markup, const Size& size, int alignment,
                                    const std::string& fontName, int fontSize, const ccColor3B& colour) {
    if (!Node::init()) return false;
    labelSize_.width = size.width;
    autoWidth_ = size.width == 0;
    setStringColor(colour);
    setKCCTextAlignment(alignment);
    setFontName(fontName);
    setFontSize(
        static_cast<int>(static_cast<float>(fontSize) * Director::instance()->getContentScaleFactor()));
    reSetChildPosition(setUrlString(markup));
    return true;
}

// Replaces all content and returns the rows without placing them; the caller passes them to
// reSetChildPosition. The rows hold plain pointers to sprites kept by glyphs_, so they last until
// the next getRowVector.
CCLabelExtHTML::Rows CCLabelExtHTML::setUrlString(const std::string& markup) {
    urlString_ = markup;
    records_.clear();
    outlines_.clear();
    touched_ = nullptr;
    removeAllChildrenWithCleanup(true);
    records_ = CStringHTMLCache::shareStringHTMLCache()->creatLabelExtHTML(markup, fontSize_);
    // Undoes the shrinking done for the previous text, so that the new rows break at the full
    // automatic width.
    if (autoWidth_ || labelSize_.width == 0) labelSize_.width = kAutoWidth;
    return getRowVector();
}

// Makes the sprite for one record, falling back to an empty one when nothing can be loaded, so
// that glyphs and records keep the same indexes. A character comes from the shared atlas if it can
// be placed there, otherwise from a texture the cache gives for it.
Sprite* CCLabelExtHTML::makeGlyph(const CStringHTML& record) {
    if (record.picture) {
        std::string base = record.text;
        if (delegate_) {
            const std::string mapped = delegate_->getHTMLPictureName(this, base);
            if (!mapped.empty()) base = mapped;
        }
        Sprite* s = pictureSprite(base);
        if (!s) s = pictureSprite(kMissingPicture);
        return s ? s : Sprite::create();
    }
    CStringHTML r = record;
    if (r.fontSize == 0) r.fontSize = fontSize_;
    if (r.fontName.empty()) r.fontName = fontName_;
    const bool lineFeed = r.text == "\n";
    // A space stands in for the line feed to get the font's row height.
    if (lineFeed) r.text = " ";
    const int size = r.fontSize > 0 ? r.fontSize : CStringHTMLCache::shareStringHTMLCache()->getDefaultFontSize();
    Sprite* s = atlasCharacter(r.text, r.fontName, size > 0 ? size : 12, lineFeed);
    gl::Texture2D* texture =
        s ? nullptr : CStringHTMLCache::shareStringHTMLCache()->getTexture2dByStringHTMLKey(r);
    if (texture) {
        // A line feed takes a row's height and no width.
        const Size ts = texture->getContentSize();
        s = lineFeed ? Sprite::createWithTexture(texture, Rect(0, 0, 0, ts.height))
                     : Sprite::createWithTexture(texture);
    }
    if (!s) s = Sprite::create();
    // Pure white counts as no colour given and takes the label's colour.
    if (r.red == 255 && r.green == 255 && r.blue == 255)
        s->setColor(stringColor_);
    else
        s->setColor({r.red, r.green, r.blue});
    return s;
}

// Makes fresh glyphs for all records and sorts them into rows by width. glyphs_ keeps the sprites
// alive until reSetChildPosition gives them a parent.
CCLabelExtHTML::Rows CCLabelExtHTML::getRowVector() {
    glyphs_->removeAllObjects();
    showString_.clear();
    std::vector<CStringHTMLCache::RowItem> items;
    for (const CStringHTML& record : records_) {
        showString_ += record.text;
        Sprite* glyph = makeGlyph(record);
        glyphs_->addObject(glyph);
        // A picture is neither a line feed nor part of a word, whatever its name says.
        items.push_back({glyph->getContentSize().width, !record.picture && record.text == "\n",
                         !record.picture && CStringHTMLCache::isWordPart(record.text)});
    }
    Rows rows;
    for (const auto& row : CStringHTMLCache::breakIntoRows(items, labelSize_.width)) {
        rows.emplace_back();
        for (size_t i : row)
            rows.back().push_back(static_cast<Sprite*>(glyphs_->objectAtIndex(static_cast<unsigned>(i))));
    }
    return rows;
}

// Places the rows from the last upwards, as y grows from the bottom edge, then gives the label its
// size and adds the glyphs. Alignment 2 is right, 1 is centred and any other value is left.
void CCLabelExtHTML::reSetChildPosition(const Rows& rows) {
    const Point anchor = alignment_ == 2 ? Point(1, 0) : Point(0, 0);
    float y = 0;
    for (size_t r = rows.size(); r-- > 0;) {
        const auto& row = rows[r];
        float tallest = 0;
        int rowWidth = 0;
        for (Sprite* g : row) {
            g->setAnchorPoint(anchor);
            tallest = std::max(tallest, g->getContentSize().height);
            rowWidth += static_cast<int>(g->getContentSize().width);
        }
        float end = 0;
        if (alignment_ == 2) {
            float x = labelSize_.width;
            for (size_t i = row.size(); i-- > 0;) {
                row[i]->setPosition(x, y);
                x -= row[i]->getContentSize().width;
            }
            end = labelSize_.width;
        } else {
            // A row of 40 in a label of 100 starts at 30 when centred.
            float x = alignment_ == 1 ? labelSize_.width / 2 - static_cast<float>(rowWidth) / 2 : 0;
            for (Sprite* g : row) {
                g->setPosition(x, y);
                x += g->getContentSize().width;
            }
            end = x;
        }
        // The top row is placed last: a one-line label shrinks to its text.
        if (r == 0 && labelSize_.width == kAutoWidth) labelSize_.width = end + 5;
        y += static_cast<float>(static_cast<int>(tallest));
    }
    setContentSize(Size(labelSize_.width, y == 0 ? static_cast<float>(fontSize_ + 3) : y));
    // Adding comes after placing, because showShadow takes over the glyph's position for its
    // batch.
    for (unsigned i = 0; i < glyphs_->count(); ++i) {
        auto* g = static_cast<Sprite*>(glyphs_->objectAtIndex(i));
        if (g->getParent()) continue;
        if (i < records_.size() && records_[i].shadow && !records_[i].picture)
            showShadow(g);
        else
            addChild(g, kZGlyph, static_cast<int>(i));
    }
}

// Puts the glyph into a batch with eight dark copies around it. The batch takes the glyph's place
// in the label, and the glyph's own position is from then on relative to the batch. outlines_
// records the pair for later lookups.
void CCLabelExtHTML::showShadow(Sprite* glyph) {
    if (!glyph || !glyph->getTexture() || glyph->getParent()) return;
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(glyph->getTexture());
    batch->setAnchorPoint(glyph->getAnchorPoint());
    batch->setPosition(glyph->getPosition());
    batch->setContentSize(glyph->getContentSize());
    addChild(batch, kZOutline, kTagOutline);
    outlines_[glyph] = batch;
    const float scale = Director::instance()->getContentScaleFactor();
    // Placed with its anchor at this point, the glyph has its lower left corner on the batch's
    // origin.
    const Point origin = glyph->getAnchorPointInPoints();
    int tag = 1;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            // The glyph's frame: an atlas cell keeps its place in the box.
            Sprite* copy = Sprite::createWithSpriteFrame(glyph->displayFrame());
            copy->setColor({1, 1, 1});
            copy->setAnchorPoint(glyph->getAnchorPoint());
            // One pixel in points: 0.5 at a scale of 2.
            copy->setPosition(origin + Point(static_cast<float>(dx), static_cast<float>(dy)) * (1 / scale));
            batch->addChild(copy, tag, tag);
            ++tag;
        }
    glyph->setPosition(origin);
    batch->addChild(glyph, 99);
}

void CCLabelExtHTML::setShowShadow(Node* node) {
    if (node) node->setVisible(true);
}

SpriteBatchNode* CCLabelExtHTML::outlineOf(Sprite* glyph) const {
    const auto it = outlines_.find(glyph);
    return it == outlines_.end() ? nullptr : it->second;
}

// The node lying directly in the label's space, as rect and the hit tests need: the batch for an
// outlined glyph, otherwise the glyph.
Node* CCLabelExtHTML::shownNode(Sprite* glyph) const {
    Node* batch = outlineOf(glyph);
    return batch ? batch : glyph;
}

// Hides the text for startDisplay to reveal. An outline is hidden as a whole batch, since the
// glyph's opacity does not reach the copies.
void CCLabelExtHTML::setDisplayWithTime(float interval) {
    displayInterval_ = interval;
    for (Sprite* g : each<Sprite>(glyphs_)) g->setOpacity(0);
    for (auto& [glyph, batch] : outlines_) batch->setVisible(false);
}

void CCLabelExtHTML::startDisplay() {
    unsigned i = 0;
    for (Sprite* g : each<Sprite>(glyphs_)) {
        // With an interval of 0.05 s the first glyph shows at 0.05 and the fourth at 0.2.
        const float delay = displayInterval_ * static_cast<float>(i + 1);
        g->runAction(Sequence::create(DelayTime::create(delay), FadeIn::create(0)));
        if (SpriteBatchNode* batch = outlineOf(g))
            batch->runAction(Sequence::create(DelayTime::create(delay),
                                              CallFuncN::create(this, sel(&CCLabelExtHTML::setShowShadow))));
        ++i;
    }
}

// The caret shows at once and then flips every half second; turning it off also stops the tick.
void CCLabelExtHTML::setShowSign(bool show) {
    signVisible_ = show;
    if (show)
        schedule(sel(&CCLabelExtHTML::showSign), 0.5f);
    else
        unschedule(sel(&CCLabelExtHTML::showSign));
}

void CCLabelExtHTML::showSign(float) {
    signVisible_ = !signVisible_;
}

// In the parent's space: a node at x 50 with anchor x 1 and width 10 covers 40 to 50.
Rect CCLabelExtHTML::rect(Node* node) const {
    const Size s(node->getContentSize().width * node->getScaleX(),
                 node->getContentSize().height * node->getScaleY());
    const Point a = node->getAnchorPoint();
    return Rect(node->getPositionX() - a.x * s.width, node->getPositionY() - a.y * s.height, s.width,
                s.height);
}

bool CCLabelExtHTML::containsTouchLocation(Touch* touch, Node* node) const {
    return rect(node).containsPoint(convertTouchToNodeSpace(touch));
}

// Gives the first glyph under the touch. The index, which also serves for records_, is written on
// a hit and left alone otherwise.
Sprite* CCLabelExtHTML::hitGlyph(Touch* touch, size_t* index) const {
    size_t i = 0;
    for (Sprite* g : each<Sprite>(glyphs_)) {
        if (containsTouchLocation(touch, shownNode(g))) {
            if (index) *index = i;
            return g;
        }
        ++i;
    }
    return nullptr;
}

void CCLabelExtHTML::draw() {
    const unsigned n = std::min<unsigned>(glyphs_->count(), static_cast<unsigned>(records_.size()));
    for (unsigned i = 0; hasUnderline_ && i < n; ++i) {
        if (!records_[i].underline) continue;
        auto* g = static_cast<Sprite*>(glyphs_->objectAtIndex(i));
        Node* shown = shownNode(g);
        // A glyph that startDisplay has not revealed yet gets no line.
        if (!g->isVisible() || !shown->isVisible() || g->getDisplayedOpacity() == 0) continue;
        const Rect r = rect(shown);
        const ccColor3B c = g->getDisplayedColor();
        drawLine(Point(r.origin.x, r.origin.y), Point(r.origin.x + r.size.width, r.origin.y),
                 ccColor4B{c.r, c.g, c.b, g->getDisplayedOpacity()});
    }
    if (!signVisible_) return;
    const ccColor4F caret{0.5f, 0.5f, 1.0f, 1.0f};
    const float h = static_cast<float>(fontSize_);
    if (glyphs_->count() == 0) {
        drawLine(Point(1, 0), Point(1, h), caret);
        return;
    }
    const Rect r = rect(shownNode(static_cast<Sprite*>(glyphs_->lastObject())));
    const float right = r.origin.x + r.size.width;
    drawLine(Point(right + 1, r.origin.y), Point(right + 2, r.origin.y + h), caret);
}

void CCLabelExtHTML::onEnter() {
    Node::onEnter();
    hasUnderline_ = true;
    // Entering clears the target, so it has to be set once the label is on stage.
    target_ = nullptr;
    touchActive_ = false;
    registerWithTouchDispatcher();
}

void CCLabelExtHTML::onExit() {
    Node::onExit();
    Director::instance()->getTouchDispatcher()->removeDelegate(this);
}

void CCLabelExtHTML::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, -128, false);
}

bool CCLabelExtHTML::ccTouchBegan(Touch* touch, Event*) {
    if (!isVisibleUpToRoot(this)) return false;
    size_t i = 0;
    Sprite* hit = hitGlyph(touch, &i);
    if (!hit) {
        touchActive_ = false;
        return false;
    }
    touched_ = hit;
    touchActive_ = true;
    if (delegate_) delegate_->notifyHTMLTouchBegan(this, hit, records_[i]);
    return true;
}

// Sliding back onto a glyph makes the touch active again.
void CCLabelExtHTML::ccTouchMoved(Touch* touch, Event*) {
    size_t i = 0;
    Sprite* hit = hitGlyph(touch, &i);
    touchActive_ = hit != nullptr;
    if (hit && delegate_) delegate_->notifyHTMLTouchMoved(this, hit, records_[i]);
}

// The release counts for the glyph under the finger at that moment, which can differ from the one
// first touched.
void CCLabelExtHTML::ccTouchEnded(Touch* touch, Event*) {
    size_t i = 0;
    Sprite* hit = hitGlyph(touch, &i);
    if (!touchActive_ || !hit) {
        touchActive_ = false;
        return;
    }
    // The delegate may free the label before its target is read.
    RetainGuard<CCLabelExtHTML> keep(this);
    touched_ = hit;
    if (delegate_) delegate_->notifyHTMLTouchEnded(this, hit, records_[i]);
    if (target_ && selector_) (target_->*selector_)(this);
}

void CCLabelExtHTML::ccTouchCancelled(Touch* touch, Event*) {
    touchActive_ = false;
    size_t i = 0;
    Sprite* hit = hitGlyph(touch, &i);
    if (hit && delegate_) delegate_->notifyHTMLTouchCancelled(this, hit, records_[i]);
}

// Makes and places the glyphs again from records_ without parsing. outlines_ and touched_ hold
// plain pointers to the old sprites, so they are cleared along with the children.
void CCLabelExtHTML::rebuild() {
    removeAllChildrenWithCleanup(true);
    outlines_.clear();
    touched_ = nullptr;
    if (autoWidth_) labelSize_.width = kAutoWidth;
    reSetChildPosition(getRowVector());
}

// Only the added text is parsed, and its records join the old ones before the rows are broken
// anew.
void CCLabelExtHTML::appendUrlString(const std::string& text) {
    const std::vector<CStringHTML> more =
        CStringHTMLCache::shareStringHTMLCache()->creatLabelExtHTML(text, fontSize_);
    records_.insert(records_.end(), more.begin(), more.end());
    urlString_ += text;
    rebuild();
}

// Takes off the last piece. Text that ends in a closed html block loses that whole block and is
// parsed again; otherwise one character and one record go.
void CCLabelExtHTML::eraseUrlStringIfAtLast() {
    if (records_.empty()) return;
    const std::string open = "<html>", close = "<html/>";
    const size_t last = urlString_.rfind(open);
    if (last != std::string::npos && urlString_.size() >= close.size() &&
        urlString_.compare(urlString_.size() - close.size(), close.size(), close) == 0) {
        reSetChildPosition(setUrlString(urlString_.substr(0, last)));
        return;
    }
    // The last whole character of the markup and the last record.
    urlString_.erase(urlString_.size() - utf8LastCharLength(urlString_));
    records_.pop_back();
    rebuild();
}
