// Every gallery scene drawn once on a real offscreen GLES2 context (frame
// 960 x 640, design 480 x 320: two pixels per point) with a check of the
// pixels its feature must produce.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "Gallery.h"
#include "GalleryPictures.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/label/LabelTTF.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Clipping.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SceneCapture.h"
#include "support/LogCapture.h"

using namespace engine;
using render_test::Pixel;

namespace {

// Draws gallery scenes offscreen and compares chosen pixels with the colours their features should
// give; kBackground is what is expected where nothing was drawn. open() runs a scene and keeps its
// content node, from which node() finds children by tag. capture() then copies the frame into
// shot_, and at() and ink() read that copy, so the order is open, frames() where time must pass,
// capture, then the reads. A later capture is needed to see a later state. The two tests on
// GalleryTest read no pixels and check the scene list and the touch path.
constexpr Pixel kBackground{24, 24, 32, 255};

Pixel px(const gallery::Rgba& c) { return {c.r, c.g, c.b, c.a}; }

using render_test::describe;
using render_test::nearPixel;

// Opens a scene in null mode or on the context.
template <class Base>
class GalleryFixture : public Base {
protected:
    // The base goes first because it provides dir_, and because it may skip the test. A skip
    // raised there returns from the base function alone, so it has to be asked for again here
    // before the resource folder is set.
    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped()) return;
        gallery::setResourceFolder(this->dir_.file("gallery"));
    }
    // Returns null for a name the gallery does not know and then leaves content_ as it was. The
    // loop of zero seconds gives the director a turn with the new scene without moving its time
    // forward.
    Scene* open(const std::string& name) {
        Scene* scene = gallery::createScene(name);
        if (!scene) return nullptr;
        Director::instance()->runWithScene(scene);
        Director::instance()->mainLoop(0);
        content_ = gallery::contentOf(scene);
        return scene;
    }
    // Looks among the direct children of the content node, so a deeper node has to be fetched
    // through its parent. Before a successful open() the answer is null.
    Node* node(int tag) const { return content_ ? content_->getChildByTag(tag) : nullptr; }
    Node* content_ = nullptr;
};

using GalleryTest = GalleryFixture<render_test::RenderTest>;

class GalleryRenderTest : public GalleryFixture<render_test::GLRenderTest> {
protected:
    // Steps of a thirtieth of a second, so frames(30) is one second of scene time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance()->mainLoop(1.f / 30);
    }
    // The assertion ends this helper and not the calling test, which goes on to its pixel checks
    // even when the capture failed.
    void capture() { ASSERT_TRUE(renderSceneToImage(&shot_)); }
    // The frame's pixel at a point of the design (y up).
    Pixel at(float x, float y) const {
        // Two pixels per point: x = 240 reads column 480. The clamp makes a point beyond the frame
        // read the border pixel instead of memory outside the image.
        const int px = std::clamp(static_cast<int>(x * 2), 0, shot_.width - 1);
        // The image counts rows from the top, the design from the bottom: y = 40 gives 640 - 80 =
        // row 560. y = 0 gives 640, one past the end, which the clamp turns into 639.
        const int py = std::clamp(static_cast<int>(shot_.height - y * 2), 0, shot_.height - 1);
        const uint8_t* p = shot_.at(px, py);
        return {p[0], p[1], p[2], p[3]};
    }
    // Offsets count from the middle of the bounding box, in points with y up. The box is taken as
    // design coordinates unchanged, so the node's parent must be neither moved nor scaled.
    Pixel at(Node* n, float dx = 0, float dy = 0) const {
        const Rect r = n->boundingBox();
        return at(r.getMidX() + dx, r.getMidY() + dy);
    }
    // Pixels of a rectangle in points that are not the background.
    struct Ink {
        int count = 0;
        int outside = 0;
        std::set<int> rows;  // frame rows with ink
        // Counts runs of adjacent rows, relying on the set's ascending order: rows {4, 5, 9} make
        // two bands. last starts at -2 because with -1 a band beginning at row 0 would look like a
        // continuation and be missed.
        int bands() const {
            int n = 0, last = -2;
            for (int r : rows) {
                if (r != last + 1) ++n;
                last = r;
            }
            return n;
        }
    };
    // Counts bright pixels within search and, among them, those whose point lies outside inPoints.
    // There is no clamp here as in at(), so search must lie inside the frame. Passing the same
    // rectangle twice gives a plain count.
    Ink ink(const Rect& inPoints, const Rect& search) const {
        Ink k;
        for (int y = static_cast<int>(shot_.height - search.getMaxY() * 2);
             y < static_cast<int>(shot_.height - search.getMinY() * 2); ++y)
            for (int x = static_cast<int>(search.getMinX() * 2); x < static_cast<int>(search.getMaxX() * 2); ++x) {
                const uint8_t* p = shot_.at(x, y);
                // The sum is taken in int and cannot wrap. The background adds up to 24 + 24 + 32
                // = 80 and an index tile to 50 + 60 + 90 = 200, both below the limit, while white
                // text reaches 765.
                if (p[0] + p[1] + p[2] < 300) continue;  // background, tiles and panels
                ++k.count;
                k.rows.insert(y);
                // Back from pixels to points with y up, the reverse of the scaling in at(): row
                // 639 of 640 becomes y = 0.5.
                const Point pt(x / 2.f, (shot_.height - y) / 2.f);
                if (!inPoints.containsPoint(pt)) ++k.outside;
            }
        return k;
    }
    gl::Screenshot shot_;
};

}  // namespace

TEST_F(GalleryTest, ScenesAreListedAndCreatedByName) {
    const auto& list = gallery::listScenes();
    // The least the gallery must offer. Further scenes may be listed without failing this test, as
    // long as their names differ.
    const std::set<std::string> want = {"sprites", "sheets", "nine-slice", "clipping", "labels", "atlas", "grey", "render-texture", "particles", "orbit-camera"};
    std::set<std::string> names;
    for (const auto& s : list) {
        names.insert(s.name);
        EXPECT_FALSE(s.title.empty());
        Scene* scene = gallery::createScene(s.name);
        ASSERT_NE(scene, nullptr) << s.name;
        EXPECT_NE(gallery::contentOf(scene), nullptr);
        auto* title = dynamic_cast<LabelTTF*>(scene->getChildByTag(gallery::kTagTitle));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), s.title);
    }
    for (const std::string& n : want) EXPECT_TRUE(names.count(n)) << n;
    // The set drops duplicates, so its size equals the list's only if no name occurs twice.
    EXPECT_EQ(names.size(), list.size()) << "names are unique";
    EXPECT_NE(gallery::createScene("index"), nullptr);

    // The capture has to exist before the failing call, or the message naming the unknown scene
    // would be missed.
    testing_support::LogCapture log;
    EXPECT_EQ(gallery::createScene("no-such-scene"), nullptr);
    EXPECT_TRUE(log.contains("no-such-scene"));
}

TEST_F(GalleryTest, IndexTilesOpenTheirScenesAndBackReturns) {
    Scene* index = open("index");
    ASSERT_NE(index, nullptr);
    Director* d = Director::instance();
    // Tile 2 opens the second listed scene. Touches come in frame pixels
    // (960 x 640, y down).
    Node* menu = static_cast<Node*>(content_->getChildren()->objectAtIndex(0));
    // Tiles are tagged from 1 and the list is indexed from 0, so tag 2 belongs to listScenes()[1].
    Node* tile = menu->getChildByTag(2);
    ASSERT_NE(tile, nullptr);
    // The tile's own space starts at its lower-left corner, so half the content size is its
    // middle, which is then carried through the menu to design points.
    const Point c = tile->convertToWorldSpace(Point(tile->getContentSize().width / 2, tile->getContentSize().height / 2));
    // A press and release of one finger at the same place, then a loop of zero seconds in which
    // the scene change can take effect. Point (20, 306) becomes pixel (40, 28), since touches
    // count y from the top.
    auto tap = [d](Point p) {
        const int id[] = {1};
        const float xs[] = {p.x * 2}, ys[] = {(320 - p.y) * 2};
        d->handleTouchesBegin(1, id, xs, ys);
        d->handleTouchesEnd(1, id, xs, ys);
        d->mainLoop(0);
    };
    tap(c);
    Scene* opened = d->getRunningScene();
    // The old scene serves here as an address to compare with and is not followed. content_ still
    // refers to the index, so the opened scene is reached through the director.
    ASSERT_NE(opened, index);
    auto* title = dynamic_cast<LabelTTF*>(opened->getChildByTag(gallery::kTagTitle));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), gallery::listScenes()[1].title);

    tap(Point(20, 306));  // the Back tile
    title = dynamic_cast<LabelTTF*>(d->getRunningScene()->getChildByTag(gallery::kTagTitle));
    EXPECT_EQ(title->getString(), "Engine gallery");
}

TEST_F(GalleryRenderTest, IndexShowsATilePerScene) {
    ASSERT_NE(open("index"), nullptr);
    capture();
    Node* menu = static_cast<Node*>(content_->getChildren()->objectAtIndex(0));
    ASSERT_EQ(menu->getChildrenCount(), gallery::listScenes().size());
    for (int i = 1; i <= static_cast<int>(menu->getChildrenCount()); ++i) {
        Node* tile = menu->getChildByTag(i);
        const Rect r = tile->boundingBox();
        // Three points in from the tile's lower-left corner, where its plain fill shows and not
        // its title.
        EXPECT_TRUE(nearPixel(at(r.getMinX() + 3, r.getMinY() + 3), {50, 60, 90, 255}, 1)) << "tile " << i;
        // The tile's fill is too dark to count as ink, so what is counted comes from the title.
        EXPECT_GT(ink(r, r).count, 20) << "tile " << i << " has its title";
    }
}

TEST_F(GalleryRenderTest, SpritesShowColourFlipsBlendAndRect) {
    ASSERT_NE(open("sprites"), nullptr);
    capture();
    const Pixel red = px(gallery::kCardRed), blue{40, 60, 230, 255};
    using namespace gallery;
    EXPECT_EQ(at(node(kTagSpritePlain)), red);
    // The blue mark: top-left, then mirrored to the top-right and bottom-left.
    EXPECT_EQ(at(node(kTagSpritePlain), -14, 22), blue);
    // The unflipped card must be red here, otherwise the next check would also pass for a picture
    // with marks on both sides. The offset (14, 22) lies 6 points inside the corner of a 40 x 56
    // card.
    EXPECT_EQ(at(node(kTagSpritePlain), 14, 22), red);
    EXPECT_EQ(at(node(kTagSpriteFlipX), 14, 22), blue);
    EXPECT_EQ(at(node(kTagSpriteFlipY), -14, -22), blue);
    EXPECT_EQ(at(node(kTagSpriteRotated)), red);
    EXPECT_EQ(at(node(kTagSpriteRotated), -30, 25), kBackground) << "the turned card leaves its old corner";
    // The tint scales red and blue by 80/255 and leaves green alone: 220 becomes 69 and 40 becomes
    // 12 in whole numbers. The tolerance of 1 covers a different rounding by the GPU.
    EXPECT_TRUE(nearPixel(at(node(kTagSpriteTinted)), {220 * 80 / 255, 40, 40 * 80 / 255, 255}, 1))
        << describe(at(node(kTagSpriteTinted)));
    // Half the card over half the background: (220 + 24) / 2 = 122, (40 + 24) / 2 = 32 and (40 +
    // 32) / 2 = 36.
    EXPECT_TRUE(nearPixel(at(node(kTagSpriteFaded)), {122, 32, 36, 255}, 2)) << describe(at(node(kTagSpriteFaded)));
    // Additive blending sums card and background: 220 + 24 = 244, 40 + 24 = 64 and 40 + 32 = 72,
    // with no channel reaching the limit of 255.
    EXPECT_TRUE(nearPixel(at(node(kTagSpriteAdditive)), {244, 64, 72, 255}, 1)) << describe(at(node(kTagSpriteAdditive)));
    // An unscaled card ends 20 points beside and 28 above its centre, so (30, 40) is red only on
    // the enlarged one.
    EXPECT_EQ(at(node(kTagSpriteScaled), 30, 40), red) << "twice the size";
    // The top-left quarter of the picture: its blue mark is in the corner.
    const Rect part = node(kTagSpriteRect)->boundingBox();
    // A quarter of the 40 x 56 picture: the node takes the size of the part it shows, not of the
    // whole texture.
    EXPECT_EQ(part.size, Size(20, 28));
    EXPECT_EQ(at(part.getMinX() + 6, part.getMaxY() - 6), blue);
    EXPECT_EQ(at(part.getMaxX() - 3, part.getMinY() + 3), red);
}

TEST_F(GalleryRenderTest, SheetFramesShowTheirPartOfTheSheet) {
    ASSERT_NE(open("sheets"), nullptr);
    capture();
    // The four tags follow one another in the order of the sheet's colours, so one index serves
    // both.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(at(node(gallery::kTagSheetFrame1 + i)), px(gallery::kSheetColours[i])) << i;
    Node* batch = node(gallery::kTagSheetBatch);
    ASSERT_EQ(batch->getChildrenCount(), 12u);
    for (int i = 0; i < 12; ++i) {
        Node* s = static_cast<Node*>(batch->getChildren()->objectAtIndex(i));
        const Point c = s->getPosition();
        // The frame follows from the column: sprites start at x = 40, stand 26 points apart and
        // repeat every four. x = 144 gives (144 - 40) / 26 = 4, hence frame 0. Rounding keeps a
        // small float error from choosing the neighbour.
        const int frame = static_cast<int>(std::lround((c.x - 40) / 26)) % 4;
        EXPECT_EQ(at(c.x, c.y), px(gallery::kSheetColours[frame])) << "batched sprite " << i;
    }
}

TEST_F(GalleryRenderTest, LabelsRenderInsideTheirBoxesAndWrap) {
    ASSERT_NE(open("labels"), nullptr);
    capture();
    using namespace gallery;
    // Bands of rows with ink: one per line, more where a glyph has parts
    // apart (the dots of 江).
    const struct {
        int tag;
        int minBands;
        int maxBands;
    } cases[] = {
        {kTagLabelLine, 1, 1},     {kTagLabelWrapped, 3, 6},  {kTagLabelVertical, 4, 8}, {kTagLabelCentred, 2, 2},
        {kTagLabelRight, 1, 1},    {kTagLabelColoured, 1, 1}, {kTagLabelMixed, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        Node* label = node(c.tag);
        ASSERT_NE(label, nullptr);
        const Rect box = label->boundingBox();
        // The search reaches 8 points beyond the box on each side, since text that spilled over
        // could not be noticed by looking inside the box alone.
        const Rect around(box.getMinX() - 8, box.getMinY() - 8, box.size.width + 16, box.size.height + 16);
        const Ink k = ink(box, around);
        EXPECT_GT(k.count, 30);
        EXPECT_EQ(k.outside, 0) << "the text stays in its box";
        EXPECT_GE(k.bands(), c.minBands);
        EXPECT_LE(k.bands(), c.maxBands);
    }
    // The wrapped label keeps its width; the right-aligned text ends at the
    // box's right edge, the bottom-aligned one sits low.
    EXPECT_EQ(node(kTagLabelWrapped)->getContentSize().width, 140);
    const Rect right = node(kTagLabelRight)->boundingBox();
    // The lower right quarter of the box, so enough ink here shows both the right and the bottom
    // alignment.
    const Ink rightHalf = ink(right, Rect(right.getMidX(), right.getMinY(), right.size.width / 2, right.size.height / 2));
    // The leftmost quarter over the full height must stay empty, which left-aligned or centred
    // text would not leave it.
    const Ink leftHalf = ink(right, Rect(right.getMinX(), right.getMinY(), right.size.width / 4, right.size.height));
    EXPECT_GT(rightHalf.count, 30);
    EXPECT_EQ(leftHalf.count, 0);
}

TEST_F(GalleryRenderTest, AtlasCellsShowTheirDigits) {
    ASSERT_NE(open("atlas"), nullptr);
    capture();
    using namespace gallery;
    Node* count = node(kTagAtlasCount);
    // Four cells of 18 x 31 points: the label's size comes from its cells, not from the ink of the
    // digits.
    ASSERT_EQ(count->getContentSize(), Size(4 * 18, 31));
    const Rect r = count->boundingBox();
    for (int i = 0; i < 4; ++i) {
        const Rect cell(r.getMinX() + 18 * i, r.getMinY(), 18, 31);
        // A cell covers 36 x 62 pixels, and the limits lie far below that: they show that a digit
        // was drawn, not which one. The first cell has a lower limit of its own.
        EXPECT_GT(ink(cell, cell).count, i == 0 ? 8 : 40) << "cell " << i;
    }
    const Rect all = node(kTagAtlasAll)->boundingBox();
    const Rect around(all.getMinX() - 10, all.getMinY() - 10, all.size.width + 20, all.size.height + 20);
    EXPECT_EQ(ink(all, around).outside, 0);
    EXPECT_GT(ink(all, around).count, 400);
    // The bounding box includes the scale: twice 18 is 36 per cell, and twice 31 is 62.
    EXPECT_EQ(node(kTagAtlasScaled)->boundingBox().size, Size(4 * 36, 62));
}

TEST_F(GalleryRenderTest, GreySpriteShowsTheLumaOfThePicture) {
    ASSERT_NE(open("grey"), nullptr);
    capture();
    Node* original = node(gallery::kTagGreyOriginal);
    Node* grey = node(gallery::kTagGreySprite);
    // Quadrant centres, 24 points from the middle of a 96-point square.
    const float d[4][2] = {{-24, 24}, {24, 24}, {-24, -24}, {24, -24}};
    for (int i = 0; i < 4; ++i) {
        const Pixel c = px(gallery::kQuadColours[i]);
        EXPECT_EQ(at(original, d[i][0], d[i][1]), c) << i;
        // The usual luma weights, which add up to 1, so white stays 255. A colour of (220, 40, 40)
        // would give 65.78 + 23.48 + 4.56, rounded to 94.
        const int luma = static_cast<int>(std::lround(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]));
        EXPECT_TRUE(nearPixel(at(grey, d[i][0], d[i][1]), {luma, luma, luma, 255}, 2))
            << i << " " << describe(at(grey, d[i][0], d[i][1]));
    }
}

TEST_F(GalleryRenderTest, ParticlesAppear) {
    ASSERT_NE(open("particles"), nullptr);
    // One second of scene time. Without it the emitters would have had no time to release the
    // particles counted below.
    frames(30);
    capture();
    using namespace gallery;
    // Flakes fall into the top half; petals bloom around the flower.
    const Ink top = ink(Rect(0, 160, 480, 160), Rect(0, 160, 480, 160));
    EXPECT_GT(top.count, 100);
    const Point f = node(kTagFlower)->getPosition();
    const Rect around(f.x - 60, f.y - 60, 120, 120);
    EXPECT_GT(ink(around, around).count, 400);
    auto* rain = dynamic_cast<ParticleSystem*>(node(kTagRain));
    ASSERT_NE(rain, nullptr);
    // The count matches the rate as long as no drop has ended within the second. One more or less
    // is allowed because emission is summed up from 30 float steps.
    EXPECT_NEAR(rain->getParticleCount(), 20, 1) << "20 a second for a second";
}

TEST_F(GalleryRenderTest, OrbitCameraAtNinetyDegreesShowsTheCardEdgeOn) {
    ASSERT_NE(open("orbit-camera"), nullptr);
    // The orbit's length in frames plus three more, a tenth of a second, so that rounding of the
    // steps cannot leave the cameras short of their final angle.
    frames(static_cast<int>(gallery::kOrbitSeconds * 30) + 3);
    capture();
    using namespace gallery;
    const Pixel red = px(kCardRed);
    auto redIn = [&](Node* card, float halfWidth) {
        const Point c = card->getPosition();
        int n = 0;
        for (float x = c.x - halfWidth; x <= c.x + halfWidth; x += 0.5f)
            if (nearPixel(at(x, c.y - 10), red, 8)) ++n;
        return n;
    };
    const Point c0 = node(kTagOrbit0)->getPosition();
    EXPECT_EQ(at(c0.x + 15, c0.y - 10), red) << "facing: full width";
    // At 45 degrees the card is cos 45 as wide: 28 points of 40.
    const Point c45 = node(kTagOrbit45)->getPosition();
    // The turned card reaches about 14 points to each side, so 10 is still on it and 17 is past
    // its edge.
    EXPECT_EQ(at(c45.x + 10, c45.y - 10), red);
    EXPECT_EQ(at(c45.x + 17, c45.y - 10), kBackground);
    EXPECT_LE(redIn(node(kTagOrbit90), 20), 2) << "edge-on: at most a sliver";
    EXPECT_GT(redIn(node(kTagOrbit0), 20), 60);
}

TEST_F(GalleryRenderTest, NineSliceBoxesKeepTheirCornersUnscaled) {
    ASSERT_NE(open("nine-slice"), nullptr);
    capture();
    using namespace gallery;
    const Pixel corner = px(kBoxCorner), edge = px(kBoxEdge), centre = px(kBoxCentre);
    // The turned box goes through the same checks on its upright bounding box, which works only
    // because its sides stay parallel to the axes.
    for (int tag : {kTagNineWide, kTagNineTall, kTagNineFlipped, kTagNineRotated}) {
        SCOPED_TRACE(tag);
        const Rect r = node(tag)->boundingBox();
        // Corners of 10 points in every box; the edges and centre stretch
        // (checked away from their seams, which filtering blends).
        const float in = 1, c = 9;
        // Both distances lie within a 10-point corner: 1 is next to the outer edge, 9 is just
        // before the inner seam. A corner that had shrunk would show another colour at 9.
        for (Point p : {Point(r.getMinX() + in, r.getMinY() + in), Point(r.getMaxX() - in, r.getMinY() + in),
                        Point(r.getMinX() + in, r.getMaxY() - in), Point(r.getMaxX() - in, r.getMaxY() - in),
                        Point(r.getMinX() + c, r.getMinY() + c), Point(r.getMaxX() - c, r.getMaxY() - c)})
            EXPECT_EQ(at(p.x, p.y), corner) << p.x << "," << p.y;
        // Five points in is the middle of the 10-point border, halfway along each side in turn.
        EXPECT_EQ(at(r.getMidX(), r.getMinY() + 5), edge);
        EXPECT_EQ(at(r.getMinX() + 5, r.getMidY()), edge);
        EXPECT_EQ(at(r.getMaxX() - 5, r.getMidY()), edge);
        EXPECT_EQ(at(r.getMidX(), r.getMaxY() - 5), edge);
        EXPECT_EQ(at(r.getMidX(), r.getMidY()), centre);
        EXPECT_EQ(at(r.getMinX() - 1, r.getMidY()), kBackground);
        EXPECT_EQ(at(r.getMaxX() + 1, r.getMidY()), kBackground);
    }
    // The tint multiplies each channel by 165/255 in whole numbers, so a channel of 200 would
    // become 129; a difference of 1 is allowed for rounding.
    const Pixel grey = at(node(kTagNineGrey));
    EXPECT_TRUE(nearPixel(grey, {kBoxCentre.r * 165 / 255, kBoxCentre.g * 165 / 255, kBoxCentre.b * 165 / 255, 255}, 1))
        << describe(grey);
    // Smaller than two corners: the corners shrink and still fill the box.
    const Rect small = node(kTagNineSmall)->boundingBox();
    // Two corners of 10 points need 20, more than the 14 there are.
    EXPECT_EQ(small.size, Size(14, 14));
    EXPECT_EQ(at(small.getMinX() + 1, small.getMinY() + 1), corner);
}

TEST_F(GalleryRenderTest, ClipsCutExactlyAtTheirWorldRectangles) {
    ASSERT_NE(open("clipping"), nullptr);
    capture();
    using namespace gallery;
    Node* plain = node(kTagClipPlain);
    // Each clip is a child of the one before, so the lookups go down level by level and node()
    // finds just the outermost parent.
    Node* scaled = node(kTagClipParent)->getChildByTag(kTagClipScaled);
    Node* nested = scaled->getChildByTag(kTagClipNested);
    const struct {
        const char* name;
        Node* clip;
        Rect world;
        Pixel inside, outside;
    } cases[] = {
        {"plain", plain, Rect(30, 150, 150, 110), px(kCardRed), kBackground},
        {"under scale 0.5", scaled, Rect(240, 40, 150, 130), px(kSheetColours[1]), kBackground},
        {"nested", nested, Rect(260, 60, 60, 40), px(kSheetColours[2]), px(kSheetColours[1])},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.clip, nullptr);
        // The rectangle after the scales of the parents have been applied, in design points, so it
        // can be compared with the table and used for reading pixels.
        const Rect r = worldRectOfNode(c.clip);
        EXPECT_EQ(r, c.world);
        // Half a point inside and outside each edge: the first and last
        // pixel rows and columns of the clip.
        const float h = 0.25f, mx = r.getMidX(), my = r.getMidY();
        EXPECT_EQ(at(r.getMinX() + h, my), c.inside);
        EXPECT_EQ(at(r.getMaxX() - h, my), c.inside);
        EXPECT_EQ(at(mx, r.getMinY() + h), c.inside);
        EXPECT_EQ(at(mx, r.getMaxY() - h), c.inside);
        EXPECT_EQ(at(r.getMinX() - h, my), c.outside);
        EXPECT_EQ(at(r.getMaxX() + h, my), c.outside);
        EXPECT_EQ(at(mx, r.getMinY() - h), c.outside);
        EXPECT_EQ(at(mx, r.getMaxY() + h), c.outside);
    }
}

TEST_F(GalleryRenderTest, RenderTextureKeepsWhatWasDrawnIntoIt) {
    ASSERT_NE(open("render-texture"), nullptr);
    capture();
    using namespace gallery;
    // The texture's lower-left is at (60, 155); the card was drawn at (30, 45)
    // in it and the quadrants, 48 points wide, at (85, 45).
    EXPECT_EQ(at(60 + 30, 155 + 40), px(kCardRed));
    // The quadrants' centres lie 12 points from their middle. Checking the upper left and the
    // lower right shows that the texture is neither mirrored nor upside down.
    EXPECT_EQ(at(60 + 85 - 12, 155 + 45 + 12), px(kQuadColours[0]));
    EXPECT_EQ(at(60 + 85 + 12, 155 + 45 - 12), px(kQuadColours[3]));
    EXPECT_TRUE(nearPixel(at(60 + 60, 155 + 85), {26, 26, 77, 255}, 1)) << "the clear colour";
    // The sprite on the same texture, at half size around (120, 80).
    EXPECT_EQ(at(120 - 15, 80 - 2), px(kCardRed));
    // Offsets are halved and taken from the texture's middle, x = 60 of 120: (85 - 60) / 2 = 12.5,
    // and the quadrant's 12 becomes 6.
    EXPECT_EQ(at(120 + 12.5f - 6, 80 + 6), px(kQuadColours[0]));

    // The outline rings the white text, within two points of the label.
    const Rect label = node(kTagOutlineLabel)->boundingBox();
    int outline = 0, text = 0, stray = 0;
    // One sample per pixel, reaching 6 points past the label so that red further out than the
    // permitted 2 points is found and counted as stray.
    for (float y = label.getMinY() - 6; y < label.getMaxY() + 6; y += 0.5f)
        for (float x = label.getMinX() - 6; x < label.getMaxX() + 6; x += 0.5f) {
            const Pixel p = at(x, y);
            // Strict limits on purpose: blended pixels between red and white, or at the outline's
            // rim, count neither as outline nor as text.
            const bool red = p[0] > 200 && p[1] < 60 && p[2] < 60;
            if (red) ++outline;
            if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++text;
            const bool near = x > label.getMinX() - 2 && x < label.getMaxX() + 2 && y > label.getMinY() - 2 &&
                              y < label.getMaxY() + 2;
            if (red && !near) ++stray;
        }
    EXPECT_GT(outline, 200);
    EXPECT_GT(text, 200);
    EXPECT_EQ(stray, 0);
}
