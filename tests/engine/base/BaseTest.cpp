/*
 * Tests the building blocks the engine rests on: counted references, containers, geometry, random
 * numbers, clocks, logging and work for the main thread. A new object holds one reference,
 * containers add their own, and autorelease gives one up at the next drain of the pool. The memory
 * tests follow this through the number of live Probe objects, so each must bring that number back
 * to zero. Log secrets, the current clock and the queue are shared by the process and have to be
 * left as they were found.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "support/LogCapture.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Random.h"
#include "engine/base/String.h"

using namespace engine;

namespace {

// Counts its living instances, so a test can see an object's destruction without touching freed
// memory.
struct Probe : Object {
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
};
int Probe::alive = 0;

}  // namespace

TEST(ObjectTest, NewObjectHoldsOneReferenceAndPoolDropsIt) {
    // Empties the pool first, so the drains below deal only with this test's object.
    AutoreleasePool::shared().drain();
    auto* p = new Probe();
    EXPECT_EQ(p->retainCount(), 1u);
    // Makes two references. autorelease() takes none away yet, and the drain removes one, so the
    // object survives with 1 until the second round.
    p->retain();
    p->autorelease();
    EXPECT_TRUE(AutoreleasePool::shared().contains(p));
    AutoreleasePool::shared().drain();
    EXPECT_EQ(p->retainCount(), 1u);
    EXPECT_EQ(Probe::alive, 1);
    p->autorelease();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(Probe::alive, 0);
}

// Destroying one object may autorelease another while the pool is being drained. That one must
// wait, so a drain handles a fixed set and doesn't grow under way.
TEST(ObjectTest, ObjectAutoreleasedDuringDrainWaitsForNextDrain) {
    struct Chain : Object {
        Object* next;
        explicit Chain(Object* n) : next(n) {}
        ~Chain() override { next->autorelease(); }
    };
    auto* inner = new Probe();
    (new Chain(inner))->autorelease();
    AutoreleasePool::shared().drain();
    // The Chain is gone by now, but it isn't a Probe; the 1 counted here is inner, waiting in the
    // pool.
    EXPECT_EQ(Probe::alive, 1);
    AutoreleasePool::shared().drain();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(ObjectTest, IdsIncrease) {
    Object a, b;
    EXPECT_LT(a.getObjectId(), b.getObjectId());
}

TEST(ContainerTest, ArrayRetainsAndReleases) {
    auto* arr = new Array();
    auto* p = new Probe();
    arr->addObject(p);
    // The same object may be in the array twice, and each place holds a reference: 1 from new and
    // 2 from the array make 3.
    arr->insertObject(p, 99);  // clamped to the end
    EXPECT_EQ(p->retainCount(), 3u);
    EXPECT_EQ(arr->count(), 2u);
    EXPECT_EQ(arr->indexOfObject(p), 0u);
    // Removes the first match only, so one place and its reference remain.
    arr->removeObject(p);
    EXPECT_EQ(arr->count(), 1u);
    // An index past the end gives null instead of failing.
    EXPECT_EQ(arr->objectAtIndex(5), nullptr);
    // The array's reference is now the last one, so releasing the array destroys the object.
    p->release();
    EXPECT_EQ(Probe::alive, 1);
    arr->release();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(ContainerTest, ArrayOrderOperations) {
    auto* arr = new Array();
    String* s[3];
    // Ids rise in the order of creation, so sorting by id will give s[0], s[1], s[2].
    for (int i = 0; i < 3; ++i) {
        s[i] = new String(std::to_string(i));
    }
    arr->addObject(s[2]);
    arr->addObject(s[0]);
    // The order is now 2, 1, 0. Sorting turns it into 0, 1, 2, the exchange back into 2, 1, 0, and
    // dropping the last leaves "21".
    arr->insertObject(s[1], 1);
    arr->sortByObjectId();
    EXPECT_EQ(arr->objectAtIndex(0), s[0]);
    EXPECT_EQ(arr->lastObject(), s[2]);
    arr->exchangeObjectAtIndex(0, 2);
    EXPECT_EQ(arr->objectAtIndex(0), s[2]);
    arr->removeLastObject();
    // The s array still holds its own reference, so the pointer is alive although the array let go
    // of it.
    EXPECT_FALSE(arr->containsObject(s[0]));
    std::string seen;
    for (String* str : each<String>(arr)) seen += str->getString();
    EXPECT_EQ(seen, "21");
    arr->release();
    for (auto* x : s) x->release();
}

TEST(ContainerTest, DictionaryIntAndStringKeys) {
    auto* d = new Dictionary();
    auto* p = new Probe();
    d->setObject(p, "a");
    // Number and text keys live side by side in one dictionary, and the same object may stand
    // under both, with a reference for each.
    d->setObject(p, 7);
    d->setObject(new String("x"), "b");
    d->valueForKey("b")->release();  // dictionary keeps its own reference
    EXPECT_EQ(d->count(), 3u);
    EXPECT_EQ(d->objectForKey("a"), p);
    EXPECT_EQ(d->objectForKey(7), p);
    EXPECT_EQ(d->objectForKey(8), nullptr);
    EXPECT_EQ(d->valueForKey("a"), nullptr);  // not a string
    EXPECT_EQ(d->stringForKey("b"), "x");
    EXPECT_EQ(d->stringForKey("zz", "def"), "def");
    d->setObject(new String("y"), "b");  // replaces, keeps insertion place
    // Gives up the reference from new, as above, so the dictionary is the sole owner of "y".
    d->valueForKey("b")->release();
    // The number key 7 is still present but isn't listed among the text keys.
    EXPECT_EQ(d->allStringKeys(), (std::vector<std::string>{"a", "b"}));
    d->removeObjectForKey(7);
    d->removeObjectForKey("a");
    EXPECT_EQ(p->retainCount(), 1u);
    p->release();
    d->release();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(ContainerTest, SetKeepsDistinctObjects) {
    auto* s = new Set();
    auto* p = new Probe();
    s->addObject(p);
    // Adding it again changes nothing, unlike in an Array.
    s->addObject(p);
    EXPECT_EQ(s->count(), 1u);
    EXPECT_EQ(s->anyObject(), p);
    // The copy belongs to the caller, who must release it. It has its own references, so removing
    // p from the first set doesn't affect it.
    auto* c = static_cast<Set*>(s->copy());
    s->removeObject(p);
    EXPECT_TRUE(c->containsObject(p));
    c->release();
    s->release();
    p->release();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(StringTest, Values) {
    String s("42");
    EXPECT_EQ(s.intValue(), 42);
    EXPECT_FLOAT_EQ(String("2.5").floatValue(), 2.5f);
    // The text "false" counts as false even though it isn't empty.
    EXPECT_FALSE(String("false").boolValue());
    EXPECT_TRUE(String("true").boolValue());
}

// Edges belong to a rectangle: from 10 with width 30, x = 40 is inside and 40.1 is not. A negative
// size is turned round, so 10 with -5 becomes 5 with 5. Rectangles that don't meet give the empty
// one.
TEST(GeometryTest, RectsAndTransforms) {
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({40, 60}));
    EXPECT_FALSE(r.containsPoint({40.1f, 60}));
    EXPECT_EQ(Rect(10, 10, -5, -5).normalized(), Rect(5, 5, 5, 5));
    EXPECT_EQ(r.intersection(Rect(30, 50, 100, 100)), Rect(30, 50, 10, 10));
    EXPECT_EQ(r.intersection(Rect(100, 100, 1, 1)), Rect());
    // concat applies the left transform first: (1, 1) scales to (2, 3) and moves to (7, 10). The
    // other order would give (12, 24).
    AffineTransform t = AffineTransform::scaling(2, 3).concat(AffineTransform::translation(5, 7));
    EXPECT_EQ(t.apply({1, 1}), Point(7, 10));
    Point back = t.inverted().apply({7, 10});
    EXPECT_TRUE(back.fuzzyEquals({1, 1}, 1e-5f));
    // With y up, a clockwise quarter turn takes right to down. Compared loosely, as the cosine of
    // 90 degrees doesn't come out as exactly 0 in floating point.
    Point rot = AffineTransform::rotationDegreesClockwise(90).apply({1, 0});
    EXPECT_TRUE(rot.fuzzyEquals({0, -1}, 1e-5f));
}

TEST(RandomTest, MatchesLibcLrand48) {
    for (long seed : {0L, 1L, 12345L, 0x7fffffffL}) {
        // The libc generator has one state for the process, so it is seeded again for each seed to
        // start level with r.
        srand48(seed);
        Random r(seed);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(r.next(), lrand48()) << "seed " << seed << " i " << i;
    }
}

TEST(ClockTest, FakeClockIsInstalledAndRemoved) {
    // Wall time starts at 5 seconds and monotonic time at 10 microseconds. The different starts
    // show whether the two are mixed up: 1.5 seconds later the monotonic one reads 1,500,010.
    FakeClock fake(5'000'000, 10);
    {
        ScopedClock scoped(&fake);
        EXPECT_EQ(Clock::current().epochSeconds(), 5);
        fake.advanceSeconds(1.5);
        EXPECT_EQ(Clock::current().monotonicMicros(), 1'500'010);
    }
    // Outside the scope the real clock must be back, and it can't read anything near 5.
    EXPECT_GT(Clock::current().epochSeconds(), 1'600'000'000);
}

// A value is masked by its parameter's name, up to the next "&", so neighbouring parameters stay
// readable. An empty value stays empty, without asterisks.
TEST(LogTest, RedactsSecretsInEveryLine) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"GET http://h/x?ActionID=3&Sid=abc123&Level=2", "GET http://h/x?ActionID=3&Sid=***&Level=2"},
        {"PassWord=p%2bq&Name=me", "PassWord=***&Name=me"},
        {"RefreshToken=zzz", "RefreshToken=***"},
        {"plain text = fine", "plain text = fine"},
        {"sessionKey=", "sessionKey="},
        {"ActionID=30005&pa8_cardNo=4111111111111111&Amount=5", "ActionID=30005&pa8_cardNo=***&Amount=5"},
        {"Udid=d1&UdId=d2&BindUdid=d3&Zone=1", "Udid=***&UdId=***&BindUdid=***&Zone=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::redact(c.in), c.out) << c.in;
    testing_support::LogCapture cap;
    Log::addSecret("k3yS3cr3t");
    logInfo("using %s for %d", "k3yS3cr3t", 3);
    // Done before the checks, so the secret can't mask text in later tests. The captured line
    // stays masked, as that happened when it was logged.
    Log::clearSecrets();
    EXPECT_TRUE(cap.contains("using *** for 3"));
    EXPECT_FALSE(cap.contains("k3yS3cr3t"));
}

TEST(LogTest, LongLinesAreWhole) {
    testing_support::LogCapture cap;
    std::string longText(2000, 'x');
    // 2000 letters and the "!" make 2001. A formatting buffer of fixed size would show up as a
    // shorter line.
    logWarn("%s!", longText.c_str());
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].size(), 2001u);
}

TEST(MainThreadQueueTest, RunsPostedWorkOnDrainInOrder) {
    std::vector<int> seen;
    auto& q = MainThreadQueue::shared();
    std::thread t([&] {
        q.post([&] { seen.push_back(1); });
        q.post([&] {
            seen.push_back(2);
            q.post([&] { seen.push_back(3); });  // waits for the next drain
        });
    });
    // Joining first makes sure both jobs are queued before the drain, and that only this thread
    // touches seen.
    t.join();
    q.drain();
    // Job 2 posts job 3 while the drain is running. If the drain took it as well, a job that posts
    // itself again would never let the frame go on.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    q.drain();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(q.pending(), 0u);
}
