/*
 * Checks that deployment settings come from the property list, that their secret values stay out
 * of the log, and how failed or incomplete loads behave. The settings object is process-wide and a
 * test may load another file into it, so the fixture loads the packaged file before and after a
 * test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/support/PropertyList.h"
#include "net/DeploymentSettings.h"
#include "net/DesCipher.h"
#include "support/LogCapture.h"

namespace {

const std::string kPackaged = TEST_SOURCE_DIR "/resources/Settings.plist";

std::string writeFile(const std::string& name, const std::string& text) {
    // The process id keeps test runs at the same time from sharing a file. Callers remove it
    // themselves.
    std::string path = std::string("/tmp/") + name + std::to_string(::getpid());
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path) << text;
    return path;
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DeploymentSettings::shared().load(kPackaged)); }
    void TearDown() override { DeploymentSettings::shared().load(kPackaged); }
};

}  // namespace

TEST_F(Settings, ValuesComeFromThePackagedFile) {
    engine::Dictionary* file = engine::PropertyList::dictionaryFromFile(kPackaged);
    ASSERT_NE(file, nullptr);
    // Checked first, because two empty strings would also pass the comparisons below.
    EXPECT_FALSE(file->stringForKey("CipherKey").empty());
    EXPECT_FALSE(file->stringForKey("StorePassword").empty());
    EXPECT_EQ(DeploymentSettings::shared().cipherKey(), file->stringForKey("CipherKey"));
    EXPECT_EQ(DeploymentSettings::shared().storePassword(), file->stringForKey("StorePassword"));
    EXPECT_EQ(DeploymentSettings::shared().value("NoSuchSetting"), "");
}

TEST_F(Settings, SecretsNeverReachTheLog) {
    testing_support::LogCapture log;
    const std::string key = DeploymentSettings::shared().cipherKey();
    const std::string password = DeploymentSettings::shared().storePassword();
    engine::logInfo("key %s password %s", key.c_str(), password.c_str());
    EXPECT_FALSE(log.contains(key));
    EXPECT_FALSE(log.contains(password));
    // Proves that the line was logged and only the values were taken out; with an empty log the
    // two checks above would pass as well.
    EXPECT_TRUE(log.contains("key"));
}

TEST_F(Settings, UnreadableFileKeepsTheValues) {
    const std::string key = DeploymentSettings::shared().cipherKey();
    testing_support::LogCapture log;
    // The text breaks off inside the dictionary, so this file exists but cannot be parsed, while
    // the next path does not exist.
    std::string broken = writeFile("settings-broken", "<plist><dict><key>CipherKey</key>");
    EXPECT_FALSE(DeploymentSettings::shared().load(broken));
    EXPECT_FALSE(DeploymentSettings::shared().load("/nonexistent/Settings.plist"));
    EXPECT_EQ(DeploymentSettings::shared().cipherKey(), key);
    EXPECT_TRUE(log.contains("settings: cannot read"));
    std::remove(broken.c_str());
}

TEST_F(Settings, MissingCipherKeyGivesNoPassword) {
    std::string noKey = writeFile("settings-nokey",
                                  "<plist version=\"1.0\"><dict><key>Other</key><string>v</string></dict></plist>");
    // Loading succeeds without a cipher key and replaces the earlier values, so the packaged key
    // is no longer there to fall back on.
    ASSERT_TRUE(DeploymentSettings::shared().load(noKey));
    EXPECT_EQ(DeploymentSettings::shared().value("Other"), "v");
    testing_support::LogCapture log;
    // Without a key the result is empty, and the plain input must not appear in the log either.
    EXPECT_EQ(DES_String("secret1"), "");
    EXPECT_TRUE(log.contains("cipher key setting is missing"));
    EXPECT_FALSE(log.contains("secret1"));
    std::remove(noKey.c_str());
}
