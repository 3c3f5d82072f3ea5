// The world variant without the palace: its 1006 lists every building of
// the default world but building 1, the only one of type 101.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/ByteArray.h"
#include "tools/devserver/FullServer.h"

namespace {

std::set<int> builtIn(const std::string& folder) {
    devserver::FullServer full;
    std::string error;
    EXPECT_TRUE(full.load(folder, &error)) << error;
    devserver::Handler h = full.server.handler(1006);
    if (!h) return {};
    const std::string body = h(devserver::Request{}).body;
    if (body.size() < 4) return {};
    ByteArray b(static_cast<unsigned>(body.size()) + 1);
    b.copy(body.data() + 4, static_cast<int>(body.size() - 4));
    std::set<int> ids;
    for (int i = 0, n = b.read_short(); i < n; ++i) {
        ids.insert(b.read_short());
        b.read_short();
        b.read_int();
        b.read_int();
        b.read_short();  // the record's end
    }
    return ids;
}

TEST(NoPalaceWorld, ItsCityListsNoBuildingOfType101) {
    const std::set<int> base = builtIn(std::string(TEST_SOURCE_DIR) + "/tools/devserver/world");
    const std::set<int> variant = builtIn(std::string(TEST_SOURCE_DIR) + "/tools/devserver/world-no-palace");
    ASSERT_EQ(base.count(1), 1u);
    EXPECT_EQ(variant.count(1), 0u);
    std::set<int> rest = base;
    rest.erase(1);
    EXPECT_EQ(variant, rest);
}

}  // namespace
