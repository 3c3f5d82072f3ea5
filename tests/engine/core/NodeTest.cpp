/*
 * Checks the node tree: child order and lookup, entering and leaving, cleanup of actions and
 * timers, drawing order, coordinate conversion, and the cascade of colour and opacity. Many tests
 * use a layer that writes its lifecycle and draw calls under its name into the fixture's log, then
 * compare that log or the names read back from the child list. Trees that need not run are built
 * without a scene and visited or measured directly. Actions and timers wait until their node runs
 * in a scene, so their tests use real frames, and an action's first step counts as time 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CoreFixture.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Node.h"
#include "engine/core/RGBAProtocol.h"
#include "engine/core/Scheduler.h"

using namespace engine;
using core_test::CoreTest;
using core_test::Counted;
using core_test::Log;

namespace {

// Records its lifecycle calls and draws into a shared log.
struct Tracer : Layer {
    // Written through without a null check, so it has to be set before any of the hooks can run;
    // make() does so before init().
    Log* log = nullptr;
    std::string name;
    // The result is autoreleased: it needs a parent or a guard to outlast the next drain of the
    // pool.
    static Tracer* make(Log* log, const std::string& name) {
        auto* t = new Tracer();
        t->log = log;
        t->name = name;
        t->init();
        t->autorelease();
        return t;
    }
    void onEnter() override {
        // Logged ahead of the base call, which passes the event on to the children; the other way
        // round the children's lines would come first.
        log->push_back("enter " + name);
        Layer::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log->push_back("finish " + name);
        Layer::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log->push_back("exit " + name);
        Layer::onExit();
    }
    void cleanup() override {
        log->push_back("cleanup " + name);
        Layer::cleanup();
    }
    void draw() override { log->push_back("draw " + name); }
    void tick(float) { log->push_back("tick " + name); }
};

std::string childNames(Node* parent) {
    std::string s;
    // Follows the stored child order, which the sorting tests rely on. The cast is unchecked, so
    // the children must be Tracers.
    for (Node* c : each<Node>(parent->getChildren())) s += static_cast<Tracer*>(c)->name;
    return s;
}

void expectNear(const Point& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-3f);
    EXPECT_NEAR(p.y, y, 1e-3f);
}

// Nodes still running at the end log into the fixture while it tears down.
class NodeTest : public CoreTest {
protected:
    Log log;
};

}  // namespace

// --- child order and lookup

TEST_F(NodeTest, ChildOrderIsZThenArrival) {
    struct Case {
        std::vector<std::pair<int, std::string>> adds;  // z, name
        std::string order;
    };
    // In the second case z -1 holds b and e, z 0 holds c, and z 1 holds a and d. Within one z the
    // order of adding is kept, which gives "becad".
    const Case cases[] = {
        {{{0, "a"}, {0, "b"}, {0, "c"}}, "abc"},
        {{{1, "a"}, {-1, "b"}, {0, "c"}, {1, "d"}, {-1, "e"}}, "becad"},
        {{{5, "a"}, {-5, "b"}, {5, "c"}, {0, "d"}}, "bdac"},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        for (auto& [z, name] : c.adds) parent->addChild(Tracer::make(&log, name), z);
        EXPECT_EQ(childNames(parent), c.order);
    }
}

TEST_F(NodeTest, ReorderChildGoesBehindItsNewEquals) {
    Node* parent = Node::create();
    Tracer* a = Tracer::make(&log, "a");
    parent->addChild(a, 0);
    parent->addChild(Tracer::make(&log, "b"), 1);
    parent->addChild(Tracer::make(&log, "c"), 1);
    // Although a was added first, it is the last to arrive at z 1, so it goes behind b and c.
    parent->reorderChild(a, 1);
    EXPECT_EQ(childNames(parent), "bca");
    // Setting the z order on the child itself must also move it within its parent's list.
    a->setZOrder(-1);
    EXPECT_EQ(childNames(parent), "abc");
    EXPECT_EQ(a->getZOrder(), -1);
}

TEST_F(NodeTest, GetChildByTagReturnsFirstInChildOrder) {
    Node* parent = Node::create();
    // Added first, but z 10 puts it last, so that the order of adding and the child order give
    // different answers for tag 7.
    parent->addChild(Tracer::make(&log, "late-high"), 10, 7);
    parent->addChild(Tracer::make(&log, "other"), 0, 8);
    parent->addChild(Tracer::make(&log, "early-low"), -1, 7);
    auto* found = static_cast<Tracer*>(parent->getChildByTag(7));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "early-low");
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    // Takes out just the first match; the other child with this tag is then the one found.
    parent->removeChildByTag(7);
    EXPECT_EQ(static_cast<Tracer*>(parent->getChildByTag(7))->name, "late-high");
}

TEST_F(NodeTest, ChildWithAParentIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    // The second parent neither takes the child nor pulls it away from the first.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
}

// --- enter, exit, cleanup

TEST_F(NodeTest, EnterRunsOnNodeThenChildrenAndExitLikewise) {
    Scene* scene = runScene();
    Tracer* root = Tracer::make(&log, "root");
    Tracer* kid = Tracer::make(&log, "kid");
    root->addChild(kid);
    kid->addChild(Tracer::make(&log, "grandkid"));
    // The tree is complete before it meets the running scene, so this one call sets off the whole
    // round of enter calls and then the round of finish calls.
    scene->addChild(root);
    EXPECT_EQ(log, (Log{"enter root", "enter kid", "enter grandkid", "finish root", "finish kid", "finish grandkid"}));
    EXPECT_TRUE(kid->isRunning());

    log.clear();
    // The exit calls reach the whole subtree before the first cleanup, parents ahead of children
    // in both rounds.
    root->removeFromParentAndCleanup(true);
    EXPECT_EQ(log, (Log{"exit root", "exit kid", "exit grandkid", "cleanup root", "cleanup kid", "cleanup grandkid"}));
}

TEST_F(NodeTest, RemovingWithCleanupStopsTheSubtreesActionsAndSelectors) {
    Scene* scene = runScene();
    Tracer* root = Tracer::make(&log, "root");
    Tracer* kid = Tracer::make(&log, "kid");
    root->addChild(kid);
    scene->addChild(root);
    kid->schedule(sel(&Tracer::tick));
    kid->runAction(MoveBy::create(1, Point(10, 0)));
    // Holds root, and root holds kid, so that kid can still be questioned after the removal.
    RetainGuard<Tracer> keep(root);

    root->removeFromParentAndCleanup(true);
    EXPECT_EQ(kid->numberOfRunningActions(), 0u);
    EXPECT_FALSE(director()->getScheduler()->isScheduled(sel(&Tracer::tick), kid));
}

TEST_F(NodeTest, ReparentingWithoutCleanupKeepsActions) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    Tracer* kid = Tracer::make(&log, "kid");
    a->addChild(kid);
    kid->runAction(MoveBy::create(1, Point(100, 0)));
    frames({0.5f});  // the first step counts as time 0
    // The frame above has drained the pool, so the parent's reference is the only one left;
    // without this guard removeChild would free the node.
    RetainGuard<Tracer> keep(kid);
    a->removeChild(kid, false);
    EXPECT_FALSE(kid->isRunning());
    frames({0.25f});  // paused while out of the tree
    EXPECT_NEAR(kid->getPositionX(), 0, 1e-4);
    b->addChild(kid);
    // The move goes on from where it stood. The first frame was its time 0 and the 0.25 s out of
    // the tree do not count, so it has run 0.5 s of its 1 s: x 50.
    frames({0.5f});
    EXPECT_NEAR(kid->getPositionX(), 50, 1e-3);
}

TEST_F(NodeTest, ActionsAndSelectorsWaitUntilTheNodeRuns) {
    Scene* scene = runScene();
    Tracer* t = Tracer::make(&log, "t");
    t->schedule(sel(&Tracer::tick));
    t->runAction(MoveBy::create(1, Point(10, 0)));
    frames({0.5f, 0.5f});
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(t->getPositionX(), 0);
    scene->addChild(t);
    log.clear();
    frames({0.5f, 0.5f});
    // Two frames give two ticks, as the timer was set without an interval. The move has only run
    // for the second frame, since its first step is time 0: 0.5 s of 1 s, so 5 of 10 points.
    EXPECT_EQ(std::count(log.begin(), log.end(), "tick t"), 2);
    EXPECT_NEAR(t->getPositionX(), 5, 1e-4);
}

TEST_F(NodeTest, RemovedNodeIsFreedWithItsChildren) {
    Scene* scene = runScene();
    auto* parent = new Counted<Node>();
    auto* child = new Counted<Node>();
    parent->addChild(child);
    // After this release and the one below, the tree alone owns the nodes: the scene holds the
    // parent and the parent holds the child.
    child->release();
    scene->addChild(parent);
    parent->release();
    // Still has most of its 5 s to go at the removal, and must not keep the node alive.
    parent->runAction(MoveBy::create(5, Point(1, 1)));
    frames({0.1f});
    EXPECT_EQ(Counted<Node>::alive, 2);
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(Counted<Node>::alive, 0);
}

// --- drawing

TEST_F(NodeTest, VisitDrawsNegativeZThenSelfThenRestAndSkipsInvisible) {
    Tracer* root = Tracer::make(&log, "root");
    root->addChild(Tracer::make(&log, "front"), 1);
    root->addChild(Tracer::make(&log, "back"), -1);
    root->addChild(Tracer::make(&log, "zero"), 0);
    Tracer* hidden = Tracer::make(&log, "hidden");
    hidden->setVisible(false);
    hidden->addChild(Tracer::make(&log, "under-hidden"));
    root->addChild(hidden, 2);
    // A visit works on the shared matrix stack and has to leave it as deep as it found it, hidden
    // nodes included.
    const std::size_t depth = MatrixStack::modelView().depth();
    root->visit();
    // A node is drawn after its children of negative z and before those from 0 up. Leaving out
    // "hidden" leaves out its child too.
    EXPECT_EQ(log, (Log{"draw back", "draw root", "draw zero", "draw front"}));
    EXPECT_EQ(MatrixStack::modelView().depth(), depth);
}

TEST_F(NodeTest, AChildLeavingWhileDrawnOrVisitedIsHeldAndTheNextStillDraws) {
    // The moment at which the child leaves: during its own draw, at the start of its visit, or
    // during its draw but by taking its parent out of the tree.
    enum When { kInDraw, kInVisit, kParentInDraw };
    // Goes on using its own members after removing itself, so whoever is visiting it must hold a
    // reference until the call returns.
    struct Leaver : Tracer {
        When when = kInDraw;
        void visit() override {
            // Removal comes first and the normal visit follows, so the node is still drawn this
            // once.
            if (when == kInVisit) removeFromParentAndCleanup(true);
            Tracer::visit();
        }
        void draw() override {
            Tracer::draw();
            if (when == kInDraw)
                removeFromParentAndCleanup(true);
            else if (when == kParentInDraw)
                getParent()->removeFromParentAndCleanup(true);
        }
    };
    struct Case {
        When when;
        int z;
        Log drawn;
    };
    // With z -1 the child leaves while the children behind root are being drawn, with z 0 while
    // those in front are. "draw front" at the end shows that the next sibling is not skipped when
    // the list closes up.
    const Case cases[] = {
        {kInDraw, -1, {"draw back", "draw leaver", "draw root", "draw front"}},
        {kInDraw, 0, {"draw back", "draw root", "draw leaver", "draw front"}},
        {kInVisit, -1, {"draw back", "draw leaver", "draw root", "draw front"}},
        {kInVisit, 0, {"draw back", "draw root", "draw leaver", "draw front"}},
        {kParentInDraw, 0, {"draw back", "draw root", "draw leaver", "draw front"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.when << " " << c.z);
        log.clear();
        // Gives root a parent, which the last case needs in order to take root out.
        auto* holder = new Node();
        holder->init();
        Tracer* root = Tracer::make(&log, "root");
        holder->addChild(root);
        root->addChild(Tracer::make(&log, "back"), -2);
        auto* leaver = new Leaver();
        leaver->log = &log;
        leaver->name = "leaver";
        leaver->when = c.when;
        leaver->init();
        root->addChild(leaver, c.z);
        leaver->release();
        root->addChild(Tracer::make(&log, "front"), 1);
        AutoreleasePool::shared().drain();  // the parents alone hold them
        holder->visit();
        Log drawn;
        // Removal with cleanup writes its own lines to the same log. Only entries that start with
        // "draw " are kept for the comparison.
        for (const std::string& e : log)
            if (e.rfind("draw ", 0) == 0) drawn.push_back(e);
        EXPECT_EQ(drawn, c.drawn);
        // In the last case root itself has left and may be gone, so its children must not be read;
        // the holder's count is checked instead.
        if (c.when != kParentInDraw) {
            EXPECT_EQ(childNames(root), "backfront");
        }
        EXPECT_EQ(holder->getChildrenCount(), c.when == kParentInDraw ? 0u : 1u);
        holder->release();
    }
}

TEST_F(NodeTest, DrawSeesTheNodesWorldTransformOnTheModelViewStack) {
    struct Probe : Node {
        Mat4 seen;
        // Copies the matrix while the node's own transform is on the stack; by the time visit
        // returns it has been taken off again.
        void draw() override { seen = MatrixStack::modelView().top(); }
    };
    Node* root = Node::create();
    root->setPosition(Point(100, 50));
    root->setScale(2);
    auto* probe = new Probe();
    probe->setPosition(Point(10, 5));
    probe->setRotation(90);
    root->addChild(probe);
    probe->release();
    // A visit multiplies onto whatever is already on the stack, so only an identity matrix makes
    // the result comparable with the world transform.
    MatrixStack::modelView().loadIdentity();
    root->visit();
    const AffineTransform w = probe->nodeToWorldTransform();
    // By hand: 90 degrees clockwise turns 3, 4 into 4, -3, the probe's position makes it 14, 2,
    // and root's scale and position give 128, 54.
    const Vec3 p = probe->seen.transformPoint({3, 4, 0});
    const Point q = w.apply(Point(3, 4));
    EXPECT_NEAR(p.x, q.x, 1e-3);
    EXPECT_NEAR(p.y, q.y, 1e-3);
}

// --- geometry

TEST_F(NodeTest, NodeToParentTransformHonoursAnchorScaleAndRotation) {
    struct Case {
        const char* what;
        Point pos, anchor;
        bool ignoreAnchor;
        float sx, sy, rot;
        Point local, expected;  // local point to its parent
    };
    // The size is 100 x 60, so a centre anchor lies at 50, 30. With that anchor the origin lands
    // at 10 - 50, 20 - 30, that is -40, -10. Scaling about it takes 100, 60 to 50 * 2, 30 * 3. An
    // ignored anchor no longer shifts the position but stays the pivot, so a half turn carries the
    // origin to the opposite corner, 100, 60.
    const Case cases[] = {
        {"plain", {10, 20}, {0, 0}, false, 1, 1, 0, {1, 2}, {11, 22}},
        {"anchor centre", {10, 20}, {0.5f, 0.5f}, false, 1, 1, 0, {0, 0}, {-40, -10}},
        {"anchor ignored", {10, 20}, {0.5f, 0.5f}, true, 1, 1, 0, {0, 0}, {10, 20}},
        {"scale about anchor", {0, 0}, {0.5f, 0.5f}, false, 2, 3, 0, {100, 60}, {100, 90}},
        {"mirror in y", {0, 0}, {0, 0}, false, 1, -1, 0, {5, 7}, {5, -7}},
        {"rotation clockwise", {0, 0}, {0, 0}, false, 1, 1, 90, {10, 0}, {0, -10}},
        {"ignored anchor rotates about it", {0, 0}, {0.5f, 0.5f}, true, 1, 1, 180, {0, 0}, {100, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        n->setContentSize(Size(100, 60));
        n->setAnchorPoint(c.anchor);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        n->setPosition(c.pos);
        n->setScaleX(c.sx);
        n->setScaleY(c.sy);
        n->setRotation(c.rot);
        expectNear(n->nodeToParentTransform().apply(c.local), c.expected.x, c.expected.y);
    }
}

TEST_F(NodeTest, ConversionsGoThroughEveryAncestorsScale) {
    Node* root = Node::create();
    root->setPosition(Point(100, 100));
    root->setScale(2);
    Node* mid = Node::create();
    mid->setPosition(Point(10, 10));
    mid->setScaleX(-1);
    root->addChild(mid);
    Node* leaf = Node::create();
    leaf->setContentSize(Size(20, 10));
    leaf->setAnchorPoint(Point(0.5f, 0.5f));
    leaf->setPosition(Point(5, 5));
    mid->addChild(leaf);

    // leaf (0, 0) is (-5, 0) in mid, (15, 10) in root after the mirror, then scaled by 2.
    const Point world = leaf->convertToWorldSpace(Point(0, 0));
    // Comes to 130, 120.
    expectNear(world, 100 + 2 * (10 + -1 * (5 - 10)), 100 + 2 * (10 + (5 - 5)));
    expectNear(leaf->convertToNodeSpace(world), 0, 0);
    // The AR forms measure from the anchor point. The leaf's anchor is at 5, 5 in mid, 5, 15 in
    // root after the mirror, and so 110, 130 in the world.
    expectNear(leaf->convertToWorldSpaceAR(Point(0, 0)), 100 + 2 * (10 - 5), 100 + 2 * 15);
    expectNear(leaf->convertToNodeSpaceAR(leaf->convertToWorldSpaceAR(Point(3, 4))), 3, 4);

    // The box is given in the parent's space, so neither mid's mirror nor root's scale shows: the
    // origin is 5 - 10, 5 - 5 and the size is unchanged.
    const Rect box = leaf->boundingBox();
    EXPECT_NEAR(box.origin.x, -5, 1e-4);
    EXPECT_NEAR(box.origin.y, 0, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 10, 1e-4);
}

TEST_F(NodeTest, BoundingBoxOfMirroredNodeIsNormalised) {
    Node* n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setPosition(Point(100, 100));
    n->setScaleY(-1);
    // Mirrored about its lower left corner, the node reaches from y 100 down to 80. The box has to
    // start at 80 with height 20, not at 100 with height -20.
    const Rect box = n->boundingBox();
    EXPECT_EQ(box, Rect(100, 80, 40, 20));
}

TEST_F(NodeTest, LayersAndScenesAreWindowSizedAndIgnoreTheirAnchor) {
    Layer* layer = Layer::create();
    Scene* scene = Scene::create();
    for (Node* n : {static_cast<Node*>(layer), static_cast<Node*>(scene)}) {
        EXPECT_EQ(n->getContentSize(), Size(480, 320));
        EXPECT_TRUE(n->isIgnoreAnchorPointForPosition());
        // With the anchor ignored, the local origin falls on the position itself, so a
        // window-sized node covers the window from its corner.
        expectNear(n->convertToWorldSpace(Point(0, 0)), 0, 0);
    }
    EXPECT_FALSE(Node::create()->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(Node::create()->getAnchorPoint(), Point(0, 0));
}

// --- colour and opacity

TEST_F(NodeTest, OpacityAndColourCascadeToDisplayedValues) {
    NodeRGBA* parent = NodeRGBA::create();
    NodeRGBA* child = NodeRGBA::create();
    Node* plain = Node::create();  // no protocol: passed over
    parent->addChild(child);
    parent->addChild(plain);
    child->setOpacity(128);
    child->setColor({255, 100, 0});

    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // parent does not cascade

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // Set again although the value is the same, because the earlier call was made with cascading
    // off and passed nothing on.
    parent->setOpacity(128);
    parent->setColor({128, 255, 255});
    EXPECT_EQ(child->getOpacity(), 128);
    // Integer division: 16384 / 255 gives 64. The colour works the same way per channel, 255 * 128
    // / 255 = 128 for red, and the child's own values stay as they were set.
    EXPECT_EQ(child->getDisplayedOpacity(), 128 * 128 / 255);
    EXPECT_EQ(child->getDisplayedColor(), (ccColor3B{128, 100, 0}));
    EXPECT_EQ(child->getColor(), (ccColor3B{255, 100, 0}));

    child->setOpacity(255);  // its own change keeps the parent's share
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, LayerColorKeepsSizeAndQuadColours) {
    LayerColor* full = LayerColor::create(ccColor4B{10, 20, 30, 120});
    EXPECT_EQ(full->getContentSize(), Size(480, 320));
    EXPECT_EQ(full->getOpacity(), 120);
    LayerColor* box = LayerColor::create(ccColor4B{255, 0, 0, 255}, 100, 40);
    // Corner 1 is the lower right and corner 3 the upper right, so corner 3 holds width and
    // height.
    EXPECT_EQ(box->getQuadVertices()[3], Point(100, 40));
    box->setOpacity(51);
    // The quad's colours are floats from 0 to 1: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(box->getQuadColors()[0].a, 0.2f);
    box->changeWidth(10);
    EXPECT_EQ(box->getQuadVertices()[1], Point(10, 0));
}
