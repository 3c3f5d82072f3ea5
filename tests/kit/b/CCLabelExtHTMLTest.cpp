/*
 * Checks the rich-text label, which turns markup into one sprite for each character or picture and
 * lays the sprites out in rows. setUrlString() makes the sprites and returns the rows, and
 * reSetChildPosition() then places them, so tests that change the text call both in that order.
 * The tests read position, colour, opacity and parent from the sprites and send taps to the points
 * where they stand. Parsed markup lives in a shared cache, which the fixtures purge after each
 * test. The last two tests draw labels and check the pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CStringHTMLCache.h"
#include "KitPixels.h"
#include "engine/base/Array.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SceneCapture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

// Target for the label's tap selector. It keeps plain pointers to the senders, for counting and
// comparing only.
class Taps : public Object {
public:
    void onTap(Object* sender) { senders.push_back(sender); }
    std::vector<Object*> senders;
};

// Writes each notification as one letter (b began, m moved, c cancelled, e ended) followed by the
// text of the record touched, so the order of the calls can be checked as one string. pictureFor
// is the name it answers for a picture.
class Watcher : public CCLabelExtHTMLDelegate {
public:
    void notifyHTMLTouchBegan(CCLabelExtHTML*, Sprite*, const CStringHTML& r) override {
        log += "b" + r.text;
    }
    void notifyHTMLTouchMoved(CCLabelExtHTML*, Sprite*, const CStringHTML& r) override {
        log += "m" + r.text;
    }
    void notifyHTMLTouchCancelled(CCLabelExtHTML*, Sprite*, const CStringHTML& r) override {
        log += "c" + r.text;
    }
    void notifyHTMLTouchEnded(CCLabelExtHTML*, Sprite*, const CStringHTML& r) override {
        log += "e" + r.text;
    }
    std::string pictureFor;
    std::string getHTMLPictureName(CCLabelExtHTML*, const std::string&) override { return pictureFor; }
    std::string log;
};

// A touch receiver below the label (lower priority).
class Below : public Layer {
public:
    ENGINE_CREATE_FUNC(Below)
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        return true;
    }
    void registerWithTouchDispatcher() override {
        // Priority 0 puts it behind the label in the order of touches, so began counts just the
        // touches the label lets through.
        Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool ccTouchBegan(Touch*, Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

using CCStringRows = CCLabelExtHTML::Rows;

class CCLabelExtHTMLTest : public KitTest {
protected:
    void TearDown() override {
        CStringHTMLCache::purgeStringHTMLCache();
        KitTest::TearDown();
    }
    // Makes a label at (100, 100) and adds it to the running scene. Width 0 means as wide as the
    // text. Entering the scene clears the label's target, so tests set a target after this call.
    CCLabelExtHTML* label(const std::string& markup, float width = 0, int alignment = 0) {
        CCLabelExtHTML* l = CCLabelExtHTML::create(markup, Size(width, 0), alignment, "Arial", 12, {0, 0, 0});
        l->setPosition(100, 100);
        scene_->addChild(l);
        return l;
    }
    // i counts in reading order over the whole label, not within a row or segment.
    static Sprite* glyph(CCLabelExtHTML* l, unsigned i) {
        return static_cast<Sprite*>(l->getGlyphSprites()->objectAtIndex(i));
    }
    static float width(Node* n) { return n->getContentSize().width; }
    // Centre of glyph i in world points.
    static Point centreOf(CCLabelExtHTML* l, unsigned i) {
        Sprite* g = glyph(l, i);
        // An outlined glyph is a child of its outline batch, so its own position is relative to
        // that batch. The batch, a direct child of the label, stands in for it.
        Node* shown = l->outlineOf(g) ? static_cast<Node*>(l->outlineOf(g)) : g;
        const Rect r = l->rect(shown);
        return l->convertToWorldSpace(Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
    }
};

TEST_F(CCLabelExtHTMLTest, WidthZeroShrinksToTheTextInOneRow) {
    CCLabelExtHTML* l = label("Hello");
    ASSERT_EQ(l->getGlyphSprites()->count(), 5u);
    float sum = 0;
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(glyph(l, i)->getPositionY(), 0);
        EXPECT_FLOAT_EQ(glyph(l, i)->getPositionX(), sum) << i;
        // Each glyph starts where the one before it ends, with no gap, so the running sum is the
        // next expected x.
        sum += width(glyph(l, i));
    }
    // A label that shrinks to its text is 5 points wider than its glyphs.
    EXPECT_FLOAT_EQ(l->getContentSize().width, sum + 5);
    EXPECT_EQ(l->getShowString(), "Hello");
    EXPECT_EQ(glyph(l, 0)->getColor(), (ccColor3B{0, 0, 0})) << "white records take the label's colour";
    EXPECT_EQ(glyph(l, 0)->getZOrder(), 2);
    EXPECT_EQ(glyph(l, 3)->getTag(), 3);
}

TEST_F(CCLabelExtHTMLTest, WidthZeroMeasuresEveryNewTextAtTheFullWidth) {
    // The typical use: made empty, its text set later, again and again.
    CCLabelExtHTML* l = label("");
    for (const char* text : {"Hello world", "a", "A much longer text than the first two"}) {
        SCOPED_TRACE(text);
        const CCStringRows rows = l->setUrlString(text);
        l->reSetChildPosition(rows);
        // "a" comes before the long text on purpose: if the label kept the narrow width it had
        // shrunk to, the long text would break into many rows here.
        EXPECT_EQ(rows.size(), 1u);
        const unsigned n = l->getGlyphSprites()->count();
        ASSERT_GT(n, 0u);
        Sprite* last = glyph(l, n - 1);
        EXPECT_FLOAT_EQ(l->getContentSize().width, last->getPositionX() + width(last) + 5);
    }
    // A width set later holds.
    l->setLabelSize(Size(30, 0));
    EXPECT_GT(l->setUrlString("Hello world").size(), 1u);
}

TEST_F(CCLabelExtHTMLTest, RowsBreakAtTheWidthAndLineFeedsAndStackFromTheBottom) {
    struct Case {
        const char* markup;
        float width;
        std::vector<int> glyphsPerRow;
    };
    // A line feed is a glyph too and counts in the row it starts. "ab\ncd" therefore gives 2 and
    // 3, and "\nx" an empty first row followed by a row of 2.
    const Case cases[] = {
        {"aaaa", 1, {1, 1, 1, 1}},  // the first glyph of a row always fits
        {"ab\ncd", 0, {2, 3}},      // a line feed starts a row even at width 0
        {"ab\ncd", 1000, {2, 3}},  {"\nx", 1000, {0, 2}}, {"aaaaaaaaaaaaaaaaaaaa", 0, {20}},
    };
    for (const Case& c : cases) {
        CCStringRows rows;
        // Made without text, so that the rows counted come from the one setUrlString() call below,
        // at the width of the case.
        CCLabelExtHTML* l = CCLabelExtHTML::create("", Size(c.width, 0), 0, "Arial", 12, {0, 0, 0});
        l->setLabelSize(Size(c.width, 0));
        rows = l->setUrlString(c.markup);
        l->reSetChildPosition(rows);
        std::vector<int> counts;
        for (const auto& r : rows) counts.push_back(static_cast<int>(r.size()));
        EXPECT_EQ(counts, c.glyphsPerRow) << c.markup;
    }
    // Three glyphs per row at a width a little over three glyphs: the first
    // row sits on top, the last at y = 0.
    CCLabelExtHTML* probe = label("a");
    const float w = width(glyph(probe, 0));
    // Seven glyphs at three to a row fall into rows of 3, 3 and 1. The spare point keeps rounding
    // from pushing the third glyph to the next row.
    CCLabelExtHTML* l = label("aaaaaaa", 3 * w + 1);
    // Rows are a whole number of points high: a glyph 13.5 high gives a row of 13.
    const float rowHeight = static_cast<float>(static_cast<int>(glyph(l, 0)->getContentSize().height));
    EXPECT_FLOAT_EQ(glyph(l, 6)->getPositionY(), 0);
    EXPECT_FLOAT_EQ(glyph(l, 3)->getPositionY(), rowHeight);
    EXPECT_FLOAT_EQ(glyph(l, 0)->getPositionY(), 2 * rowHeight);
    EXPECT_FLOAT_EQ(glyph(l, 3)->getPositionX(), 0);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 3 * rowHeight);
    // With a width given, the label reports that width and does not add the 5 points.
    EXPECT_FLOAT_EQ(l->getContentSize().width, 3 * w + 1);
}

TEST_F(CCLabelExtHTMLTest, EmptyMarkupHasNoGlyphsAndAFontSizedHeight) {
    CCLabelExtHTML* l = label("");
    EXPECT_EQ(l->getGlyphSprites()->count(), 0u);
    EXPECT_FLOAT_EQ(l->getContentSize().height, static_cast<float>(l->getFontSize() + 3));
    // The font size is held in pixels, so a size of 12 becomes 24 at a scale of 2, and the empty
    // label is then 27 high.
    EXPECT_EQ(l->getFontSize(), static_cast<int>(12 * Director::instance()->getContentScaleFactor()));
}

TEST_F(CCLabelExtHTMLTest, AlignmentPlacesEveryRow) {
    CCLabelExtHTML* probe = label("a");
    const float w = width(glyph(probe, 0));
    const float box = 3 * w + 1;
    for (int alignment : {0, 1, 2}) {
        CCLabelExtHTML* l = label("aaaaa", box, alignment);
        ASSERT_NE(glyph(l, 2)->getPositionY(), glyph(l, 3)->getPositionY()) << "two rows";
        // Row 2 holds glyphs 3 and 4.
        const float rowWidth = static_cast<float>(2 * static_cast<int>(w));
        for (unsigned i = 3; i < 5; ++i) {
            Sprite* g = glyph(l, i);
            // Right-aligned glyphs are anchored at their right edge and the others are not, so the
            // left edge is worked out from the anchor to compare all three alike.
            const float left = g->getPositionX() - g->getAnchorPoint().x * width(g);
            // With w = 6.5 the box is 20.5 and the row counts as 2 * 6 = 12 wide, since glyph
            // widths are cut to whole numbers there. Centred, the row starts at 10.25 - 6 = 4.25.
            // Right-aligned, glyphs 3 and 4 start at 7.5 and 14, so the row ends exactly at the
            // box.
            const float expected = alignment == 0   ? (i - 3) * w
                                   : alignment == 1 ? box / 2 - rowWidth / 2 + (i - 3) * w
                                                    : box - (5 - i) * w;
            EXPECT_FLOAT_EQ(left, expected) << "alignment " << alignment << " glyph " << i;
        }
        if (alignment == 2) {
            // Glyph 2 is the last of the first row. Its anchor is its lower right corner, so its x
            // is the row's end.
            EXPECT_FLOAT_EQ(glyph(l, 2)->getPositionX(), box) << "the first row ends at the width too";
            EXPECT_EQ(glyph(l, 2)->getAnchorPoint(), Point(1, 0));
        }
    }
}

TEST_F(CCLabelExtHTMLTest, PicturesLoadByBaseNameWithTheMissingPictureInstead) {
    picture("20101@2x.png", 30, 20);
    picture("60196@2x.png", 8, 6);
    picture("mapped@2x.png", 44, 10);
    struct Case {
        const char* markup;
        float width;
    };
    // The text of a segment flagged with F is the picture's base name, without "@2x.png". The
    // widths here are picture pixels, so each sprite's width in points is multiplied by the scale.
    // A name with no file shows 60196, which is 8 pixels wide.
    const Case cases[] = {
        {"<html><t>20101<t/><F>1<F/><html/>", 30},
        {"<html><t>nothere<t/><F>1<F/><html/>", 8},
    };
    const float scale = Director::instance()->getContentScaleFactor();
    for (const Case& c : cases) {
        CCLabelExtHTML* l = label(c.markup);
        ASSERT_EQ(l->getGlyphSprites()->count(), 1u);
        EXPECT_FLOAT_EQ(width(glyph(l, 0)) * scale, c.width) << c.markup;
    }
    Watcher w;
    w.pictureFor = "mapped";
    CCLabelExtHTML* l = CCLabelExtHTML::create("", "Arial", 12, {0, 0, 0});
    // The label is made empty because the delegate must be in place before the markup with the
    // picture is read.
    l->setDelegate(&w);
    l->reSetChildPosition(l->setUrlString("<html><t>20101<t/><F>1<F/><html/>"));
    EXPECT_FLOAT_EQ(width(glyph(l, 0)) * scale, 44);
    w.pictureFor = "../mapped";
    l->reSetChildPosition(l->setUrlString("<html><t>20101<t/><F>1<F/><html/>"));
    EXPECT_FLOAT_EQ(width(glyph(l, 0)) * scale, 8) << "a mapped name with a folder part is not loaded";
}

TEST_F(CCLabelExtHTMLTest, TypewriterShowsGlyphIAfterIPlusOneIntervals) {
    CCLabelExtHTML* l = label("abcdefghijkl");
    l->setDisplayWithTime(0.05f);
    // Setting the interval already hides every glyph, before the display is started.
    for (unsigned i = 0; i < 12; ++i) ASSERT_EQ(glyph(l, i)->getOpacity(), 0);
    l->startDisplay();
    wait(0);  // the actions' first step
    // 49 frames of 10 ms reach 0.49 s. Glyph i is due at (i + 1) * 0.05 s: glyph 8 at 0.45, glyph
    // 9 at 0.5.
    for (int f = 0; f < 49; ++f) wait(10);
    EXPECT_EQ(glyph(l, 8)->getOpacity(), 255) << "ninth at 0.45 s";
    EXPECT_EQ(glyph(l, 9)->getOpacity(), 0) << "tenth not yet at 0.49 s";
    wait(10);
    // One extra millisecond, since fifty steps of 0.01 added as floats may end just short of 0.5.
    wait(1);
    EXPECT_EQ(glyph(l, 9)->getOpacity(), 255) << "tenth at 0.5 s";
    EXPECT_EQ(glyph(l, 10)->getOpacity(), 0);
}

TEST_F(CCLabelExtHTMLTest, OutlinedGlyphsSitInABatchOfEightDarkCopies) {
    CCLabelExtHTML* l = label("a<html><t>b<t/><S>1<S/><html/>");
    Sprite* b = glyph(l, 1);
    SpriteBatchNode* batch = l->outlineOf(b);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getParent(), l);
    EXPECT_EQ(batch->getTag(), CCLabelExtHTML::kTagOutline);
    EXPECT_EQ(batch->getZOrder(), 1);
    // Eight dark copies around the glyph and the glyph itself, which is drawn over them by its z
    // order of 99.
    EXPECT_EQ(batch->getChildrenCount(), 9u);
    EXPECT_EQ(b->getParent(), batch);
    EXPECT_EQ(b->getZOrder(), 99);
    // The batch takes the glyph's place in the row, so it starts where "a" ends.
    EXPECT_FLOAT_EQ(batch->getPositionX(), width(glyph(l, 0)));
    // One pixel, expressed in points. The copies are moved by this much, and the copy with tag 1
    // is the one down and to the left.
    const float step = 1 / Director::instance()->getContentScaleFactor();
    auto* copy = static_cast<Sprite*>(batch->getChildByTag(1));
    EXPECT_EQ(copy->getColor(), (ccColor3B{1, 1, 1}));
    EXPECT_EQ(copy->getPosition(), Point(-step, -step));
    EXPECT_EQ(l->outlineOf(glyph(l, 0)), nullptr);

    // The interval is 0.1 s, so glyph 1 is due at 0.2 s. The checks fall at 0.15 s and 0.21 s. A
    // batch is hidden and shown as a whole, where a plain glyph has its opacity changed.
    l->setDisplayWithTime(0.1f);
    EXPECT_FALSE(batch->isVisible());
    l->startDisplay();
    wait(0);
    wait(150);
    EXPECT_FALSE(batch->isVisible());
    wait(60);
    EXPECT_TRUE(batch->isVisible()) << "the outline shows with its glyph";
}

TEST_F(CCLabelExtHTMLTest, TapsOnGlyphsReachTheTargetAndOthersPassThrough) {
    Below* below = Below::create();
    scene_->addChild(below);
    Taps* taps = new Taps();
    Watcher w;
    CCLabelExtHTML* l = label("ab<html><t>cd<t/><C>link<C/><html/>");
    l->setDelegate(&w);
    // Set after label() has added it to the scene, because entering clears the target.
    l->setTarget(taps);
    l->setSelector(sel(&Taps::onTap));

    struct Case {
        Point at;
        size_t taps;
        int belowBegan;
        const char* log;
    };
    const Point onC = centreOf(l, 2);
    // The two counts run on from case to case, while the log is cleared for each. "bcec" is began
    // on "c", then ended on "c". The second tap misses the label: the target gets nothing new and
    // only the layer below counts on.
    const Case cases[] = {
        // Claimed without swallowing: the handler below gets it as well.
        {onC, 1, 1, "bcec"},
        {Point(400, 300), 1, 2, ""},
    };
    for (const Case& c : cases) {
        w.log.clear();
        tap(c.at.x, c.at.y);
        EXPECT_EQ(taps->senders.size(), c.taps);
        EXPECT_EQ(below->began, c.belowBegan);
        EXPECT_EQ(w.log, c.log);
    }
    EXPECT_EQ(taps->senders[0], l);
    // The sprite last touched is remembered, even after the tap beside the label.
    EXPECT_EQ(l->getTouchedSprite(), glyph(l, 2));

    // Down on a glyph, up off every glyph: no call.
    down(onC.x, onC.y);
    up(400, 300);
    EXPECT_EQ(taps->senders.size(), 1u);
    // The touch has to be given up although it ended elsewhere, or the label would go on treating
    // it as its own.
    EXPECT_FALSE(l->isTouchActive());

    // A hidden ancestor refuses the touch.
    Node* holder = Node::create();
    scene_->addChild(holder);
    // Removing the label drops the scene's reference. This extra one keeps it alive until the
    // holder has taken it.
    l->retain();
    l->removeFromParentAndCleanup(false);
    holder->addChild(l);
    l->release();
    // Entering the scene through the holder has cleared the target again. Without setting it, the
    // tap below would go unreported for that reason and not because of the hidden holder.
    l->setTarget(taps);
    holder->setVisible(false);
    tap(onC.x, onC.y);
    EXPECT_EQ(taps->senders.size(), 1u);
    // One for each touch so far: the two taps of the table, the down that ended off the glyphs,
    // and this tap, which the hidden label did not claim.
    EXPECT_EQ(below->began, 4);
    taps->release();
}

TEST_F(CCLabelExtHTMLTest, EnteringTheSceneClearsTheTarget) {
    Taps* taps = new Taps();
    // Created directly instead of through label(), since the target has to be set before the label
    // enters the scene.
    CCLabelExtHTML* l = CCLabelExtHTML::create("abc", "Arial", 12, {0, 0, 0});
    l->setTarget(taps);
    l->setSelector(sel(&Taps::onTap));
    scene_->addChild(l);
    EXPECT_EQ(l->getTarget(), nullptr);
    EXPECT_TRUE(l->getHasUnderline());
    taps->release();
}

TEST_F(CCLabelExtHTMLTest, CaretTogglesEveryHalfSecondUntilTurnedOff) {
    CCLabelExtHTML* l = label("abc");
    l->setShowSign(true);
    // The caret shows at once when turned on, without waiting for the first half second.
    EXPECT_TRUE(l->isSignShown());
    wait(500);
    EXPECT_FALSE(l->isSignShown());
    wait(500);
    EXPECT_TRUE(l->isSignShown());
    l->setShowSign(false);
    EXPECT_FALSE(l->isSignShown());
    // Turning the caret off must stop its timer as well, or it would come back at this point.
    wait(500);
    EXPECT_FALSE(l->isSignShown());
}

TEST_F(CCLabelExtHTMLTest, EditingAtTheEndDropsTheLastSegmentOrCharacter) {
    CCLabelExtHTML* l = label("ab");
    l->appendUrlString("<html><t>cd<t/><c>255,0,0<c/><html/>");
    EXPECT_EQ(l->getShowString(), "abcd");
    // Glyph 3 is the "d" of the appended segment: glyph numbers run on from the text already
    // there.
    EXPECT_EQ(glyph(l, 3)->getColor(), (ccColor3B{255, 0, 0}));
    l->eraseUrlStringIfAtLast();
    EXPECT_EQ(l->getShowString(), "ab");
    // The segment goes with all its tags, so the markup and the shown text agree again.
    EXPECT_EQ(l->getUrlString(), "ab");
    // One plain character of three UTF-8 bytes. Dropping only the last byte would leave a broken
    // string behind.
    l->appendUrlString("\xE6\x88\x91");
    l->eraseUrlStringIfAtLast();
    EXPECT_EQ(l->getUrlString(), "ab") << "a whole character goes";
    EXPECT_EQ(l->getGlyphSprites()->count(), 2u);
}

class CCLabelExtHTMLRenderTest : public render_test::GLRenderTest {
protected:
    void TearDown() override {
        CStringHTMLCache::purgeStringHTMLCache();
        GLRenderTest::TearDown();
    }
};

TEST_F(CCLabelExtHTMLRenderTest, TwoColoursAndAPictureDrawInReadingOrder) {
    writePicture("blue@2x.png", 40, 40, render_test::kBlue);
    Scene* scene = runScene();
    scene->addChild(LayerColor::create({0, 0, 0, 255}));
    CCLabelExtHTML* l = CCLabelExtHTML::create(
        "<html><t>MM<t/><c>255,0,0<c/><html/><html><t>MM<t/><c>0,255,0<c/><html/><html><t>blue<t/><F>1<F/"
        "><html/>",
        "Arial", 24, {255, 255, 255});
    l->setPosition(100, 100);
    scene->addChild(l);

    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    const Ink red = inkOf(shot, isRed), green = inkOf(shot, isGreen), blue = inkOf(shot, isBlue);
    ASSERT_GT(red.count, 100);
    ASSERT_GT(green.count, 100);
    ASSERT_GT(blue.count, 100);
    // The largest column of one colour must lie left of the smallest of the next, so the three
    // segments neither overlap nor change places.
    EXPECT_LT(red.maxX, green.minX);
    EXPECT_LT(green.maxX, blue.minX);
    // The picture is 20 x 20 points (40 x 40 pixels at two pixels per point),
    // bottom-aligned on the row at y = 100 points (pixel row 640 - 200 from the top).
    const float ppp = 960.f / 480.f;
    // 20 points are 40 pixels. Both end columns belong to the picture, hence the + 1.
    EXPECT_NEAR(blue.maxX - blue.minX + 1, 20 * ppp, 2);
    // Image rows count down from the top, so a baseline 100 points up is 640 - 200 and the last
    // row above it is 439.
    EXPECT_NEAR(blue.maxY, 640 - 100 * ppp - 1, 2);
    EXPECT_GT(red.minX, 100 * ppp - 2);
}

// Characters and their outlines drawn from the glyph atlas give the pixels
// the characters' own textures give, in a few calls instead of one or two a
// character.
TEST_F(CCLabelExtHTMLRenderTest, AtlasCharactersAndOutlinesLookAsTheirOwnTexturesDo) {
    // Mixes plain, coloured, outlined and Chinese characters. At the width of 150 points below it
    // also wraps, so several rows are compared.
    const std::string markup =
        "Plain <html><t>red<t/><c>255,0,0<c/><html/> and<html><t>outlined<t/><c>250,220,60<c/><S>1<S/><html/>"
        "\xe4\xb8\xad\xe6\x96\x87 text";
    // Draws the same label in a fresh scene and returns the image and the number of draw calls. It
    // returns nothing because a failed ASSERT leaves only the lambda, not the test.
    auto draw = [&](gl::Screenshot* shot, unsigned* calls) {
        Scene* scene = runScene();
        scene->addChild(LayerColor::create({30, 90, 140, 255}));
        CCLabelExtHTML* l = CCLabelExtHTML::create(markup, Size(150, 0), 0, "Arial", 13, {255, 255, 255});
        // 40.5 points are 81 pixels at two pixels per point, so the label still starts on a whole
        // pixel.
        l->setPosition(40.5f, 150);
        scene->addChild(l);
        // Counting starts once the label is built, so calls made while setting it up are left out.
        gl::resetDrawCallCount();
        ASSERT_TRUE(renderSceneToImage(shot));
        *calls = gl::drawCallCount();
        // Makes the second run parse the markup anew instead of reusing the records of the first.
        CStringHTMLCache::purgeStringHTMLCache();
    };
    gl::GlyphAtlas::setEnabled(false);
    gl::Screenshot own;
    unsigned ownCalls = 0;
    draw(&own, &ownCalls);
    // Also restores the setting for later tests, as it is shared by the whole process.
    gl::GlyphAtlas::setEnabled(true);
    gl::Screenshot atlas;
    unsigned atlasCalls = 0;
    draw(&atlas, &atlasCalls);
    // Without the atlas each character needs a call of its own, and the text has more than 20.
    // With it, the background and all the text fit into three.
    EXPECT_GT(ownCalls, 20u);
    EXPECT_LE(atlasCalls, 3u);
    int differ = 0;
    // Every differing pixel is counted, but only the first five are reported one by one, so a
    // shifted label does not flood the output.
    for (int y = 0; y < own.height; ++y)
        for (int x = 0; x < own.width; ++x)
            if (std::memcmp(own.at(x, y), atlas.at(x, y), 4) != 0 && differ++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace kit_test
