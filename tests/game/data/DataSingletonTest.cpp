/*
 * Checks the life cycle of a DataSingleton and the lookup in one table built on it. A probe type
 * counts its living objects, which makes creation, replacement and release visible from outside.
 * Both tests free their instance at the end, because it is static state that would otherwise
 * outlive the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/RmsUpdateData.h"

namespace {

struct ProbeData : DataSingleton<ProbeData> {
    // Constructions minus destructions: 1 while an instance exists, 0 after it is freed.
    static inline int alive = 0;
    ProbeData() { ++alive; }
    ~ProbeData() { --alive; }
    int value = 0;
    std::vector<int> list;
};

}  // namespace

TEST(DataSingleton, Lifecycle) {
    ProbeData::freeInstance();  // never created: nothing happens
    EXPECT_EQ(ProbeData::alive, 0);

    ProbeData* first = ProbeData::instance();
    EXPECT_EQ(ProbeData::instance(), first);
    EXPECT_EQ(ProbeData::alive, 1);
    first->value = 5;
    first->list = {1, 2};

    ProbeData* fresh = ProbeData::forceInstance();
    EXPECT_EQ(ProbeData::alive, 1);  // the old one is gone
    EXPECT_EQ(ProbeData::instance(), fresh);
    EXPECT_EQ(fresh->value, 0);
    EXPECT_TRUE(fresh->list.empty());

    ProbeData::freeInstance();
    EXPECT_EQ(ProbeData::alive, 0);
    // After a free, instance() builds a new object with default values.
    EXPECT_EQ(ProbeData::instance()->value, 0);
    ProbeData::freeInstance();
}

TEST(RmsUpdateData, LookupGivesTheFirstEntryOrNull) {
    RmsUpdateData* list = RmsUpdateData::forceInstance();
    // Type 7009 appears twice with versions 3 and 4; the lookup must give version 3.
    list->entries = {{7009, 3, "a", 1}, {7013, 1, "b", 0}, {7009, 4, "c", 0}};
    RmsUpdateInfo* info = RmsUpdateData::instance()->getRmsUpdateInfoByType(7009);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->version, 3);
    EXPECT_EQ(info->zipFlag, 1);
    EXPECT_EQ(RmsUpdateData::instance()->getRmsUpdateInfoByType(7010), nullptr);
    RmsUpdateData::freeInstance();
    // The freed list took its entries along, so the same type now gives null.
    EXPECT_EQ(RmsUpdateData::instance()->getRmsUpdateInfoByType(7009), nullptr);
    RmsUpdateData::freeInstance();
}
