/*
 * Registers watchers with the shared notification centre and compares a journal of their callbacks
 * with the exact order of calls expected. A watcher notes each call, then runs an optional hook;
 * through these hooks a test posts again, changes the observers or releases the watcher while a
 * post is still running. The centre is one object for the whole process, so a registration left
 * behind by one test could be called in the next. Watchers therefore take themselves out when they
 * are destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/String.h"
#include "engine/support/NotificationCenter.h"

using namespace engine;

namespace {

struct Watcher : Object {
    std::string label;
    std::vector<std::string>* journal;
    std::function<void(Object*)> then;  // what the callback does besides noting the call
    Watcher(std::string l, std::vector<std::string>* j) : label(std::move(l)), journal(j) {}
    // Without this a watcher on a test's stack would leave its address in the shared centre, and a
    // later post of that name would call a dead object.
    ~Watcher() override { NotificationCenter::shared().removeAllObservers(this); }
    void onNote(Object* o) {
        // The cast gives null for a null sender as well as for another type, so both journal the
        // bare label, while a String sender "A" gives "any:A".
        auto* s = dynamic_cast<String*>(o);
        journal->push_back(label + (s ? ":" + s->getString() : ""));
        // Runs last, so entries made by a nested post follow the entry of the call that made it.
        if (then) then(o);
    }
};

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter& nc = NotificationCenter::shared();
    // Belongs to the fixture, so it outlives the watchers in a test body that point to it.
    std::vector<std::string> journal;
};

TEST_F(NotificationCenterTest, DeliversByNameAndSender) {
    String senderA("A"), senderB("B");
    Watcher any("any", &journal), onlyA("onlyA", &journal), other("other", &journal);
    nc.addObserver(&any, sel(&Watcher::onNote), "PING");
    nc.addObserver(&onlyA, sel(&Watcher::onNote), "PING", &senderA);
    nc.addObserver(&other, sel(&Watcher::onNote), "PONG");
    nc.addObserver(&any, sel(&Watcher::onNote), "PING");  // again: ignored

    // Calls come in order of registration, so any stands before onlyA; a second any:A would show
    // that the repeated registration had counted.
    struct Case {
        std::string name;
        Object* object;
        std::vector<std::string> calls;
    } cases[] = {
        {"PING", &senderA, {"any:A", "onlyA:A"}},
        {"PING", &senderB, {"any:B"}},
        {"PING", nullptr, {"any"}},
        {"PONG", nullptr, {"other"}},
        {"BUTTON_CLICK", nullptr, {}},  // no observer: nothing happens
    };
    for (const auto& c : cases) {
        journal.clear();
        nc.postNotification(c.name, c.object);
        EXPECT_EQ(journal, c.calls) << c.name;
    }
}

TEST_F(NotificationCenterTest, RemovalByNameAndByTarget) {
    Watcher w("w", &journal);
    nc.addObserver(&w, sel(&Watcher::onNote), "ONE");
    // A function observer is tied to w like a member callback, so it too can be removed by target.
    nc.addObserver(&w, "TWO", [&](Object*) { journal.push_back("fn"); });
    nc.addObserver(&w, sel(&Watcher::onNote), "THREE");

    nc.removeObserver(&w, "ONE");
    nc.removeObserver(&w, "NEVER_ADDED");
    nc.postNotification("ONE");
    nc.postNotification("TWO");
    EXPECT_EQ(journal, std::vector<std::string>{"fn"});

    // TWO and THREE are left, since ONE went above; the return value counts what was removed,
    // hence 0 the second time.
    EXPECT_EQ(nc.removeAllObservers(&w), 2);
    nc.postNotification("TWO");
    nc.postNotification("THREE");
    EXPECT_EQ(journal, std::vector<std::string>{"fn"});
    EXPECT_EQ(nc.removeAllObservers(&w), 0);
}

TEST_F(NotificationCenterTest, ObserversMayChangeTheCentreDuringAPost) {
    Watcher first("first", &journal), second("second", &journal), third("third", &journal);
    Watcher late("late", &journal), nested("nested", &journal);
    nc.addObserver(&nested, sel(&Watcher::onNote), "INNER");
    nc.addObserver(&first, sel(&Watcher::onNote), "GO");
    nc.addObserver(&second, sel(&Watcher::onNote), "GO");
    nc.addObserver(&third, sel(&Watcher::onNote), "GO");

    first.then = [&](Object*) {
        nc.postNotification("INNER");                           // nested post runs at once
        nc.removeObserver(&third, "GO");                        // not called later in this post
        nc.addObserver(&late, sel(&Watcher::onNote), "GO");     // first called by the next post
        nc.removeObserver(&first, "GO");                        // removes itself
    };
    nc.postNotification("GO");
    // INNER is delivered inside first's callback, so nested comes before second.
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "nested", "second"}));

    journal.clear();
    nc.postNotification("GO");
    EXPECT_EQ(journal, (std::vector<std::string>{"second", "late"}));
}

TEST_F(NotificationCenterTest, ObserverMayPostItsOwnNotificationAgain) {
    Watcher w("w", &journal);
    int depth = 0;
    w.then = [&](Object*) {
        // depth runs 1, 2, 3: two calls post again, the third stops. Without the bound the posts
        // would nest endlessly.
        if (++depth < 3) nc.postNotification("AGAIN");
    };
    nc.addObserver(&w, sel(&Watcher::onNote), "AGAIN");
    nc.postNotification("AGAIN");
    EXPECT_EQ(journal, (std::vector<std::string>{"w", "w", "w"}));
}

TEST_F(NotificationCenterTest, ObserverMayReleaseItselfInItsCallback) {
    auto* w = new Watcher("w", &journal);  // only reference: released in the callback
    Watcher after("after", &journal);
    w->then = [w](Object*) { w->release(); };
    nc.addObserver(w, sel(&Watcher::onNote), "BYE");
    // Registered behind w, so its first entry shows that the post carries on past an observer that
    // released itself.
    nc.addObserver(&after, sel(&Watcher::onNote), "BYE");
    nc.postNotification("BYE");  // the destructor removes it once the callback is over
    nc.postNotification("BYE");
    EXPECT_EQ(journal, (std::vector<std::string>{"w", "after", "after"}));
}

}  // namespace
