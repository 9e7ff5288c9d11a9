// Settings come from code, the environment or a file, in that order; the URL opener opens
// only web and mail addresses and hands them to the opener as one argument, without a shell.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/sdk/settings.hpp"
#include "engine/sdk/url_opener.hpp"
#include "engine/storage/file_io.hpp"
#include "tests/engine/sdk/sdk_fixture.hpp"

namespace ck::sdk::test {
namespace {

// Points the settings at a file in the test's own folder through an environment variable. The
// environment belongs to the whole process, so TearDown unsets the variables and reloads, or later
// tests would see them.
class SettingsTest : public SdkTest {
  protected:
    void SetUp() override {
        // Comes first because it creates the folder that the settings path is built from.
        SdkTest::SetUp();
        settingsFile = folder / "settings.json";
        setenv("CASUALKIT_SETTINGS", settingsFile.c_str(), 1);
        // A key set in the developer's own shell would win over the file and change the results.
        unsetenv("CASUALKIT_AD_SDK_KEY");
        SdkSettings::Reload();
    }
    void TearDown() override {
        unsetenv("CASUALKIT_SETTINGS");
        unsetenv("CASUALKIT_AD_SDK_KEY");
        SdkSettings::Reload();
        SdkTest::TearDown();
    }
    void WriteSettings(const std::string& text, mode_t mode) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Reload reads it. The mode is set before Reload as well, because the warning depends on
        // it.
        std::ofstream(settingsFile) << text;
        ::chmod(settingsFile.c_str(), mode);
        SdkSettings::Reload();
    }
    std::filesystem::path settingsFile;
};

TEST_F(SettingsTest, CodeWinsOverTheEnvironmentWhichWinsOverTheFile) {
    EXPECT_FALSE(SdkSettings::Get(SdkSettings::kAdSdkKey)) << "no built-in value";
    WriteSettings(R"({"ad_sdk_key": "from-file", "ad_unit_banner": "", "ads_seed": 7})", 0600);
    EXPECT_EQ(SdkSettings::Get(SdkSettings::kAdSdkKey), "from-file");
    EXPECT_FALSE(SdkSettings::Get(SdkSettings::kAdUnitBanner)) << "empty counts as unset";
    // The file holds a number, which is handed out as text.
    EXPECT_EQ(SdkSettings::Get(SdkSettings::kAdsSeed), "7");
    EXPECT_EQ(SdkSettings::EnvironmentName("ad_sdk_key"), "CASUALKIT_AD_SDK_KEY");
    // No Reload follows, so Get sees a change in the environment by itself.
    setenv("CASUALKIT_AD_SDK_KEY", "from-env", 1);
    EXPECT_EQ(SdkSettings::Get(SdkSettings::kAdSdkKey), "from-env");
    SdkSettings::Set(SdkSettings::kAdSdkKey, "from-code");
    EXPECT_EQ(SdkSettings::Get(SdkSettings::kAdSdkKey), "from-code");
    // The file and the environment both still hold a key here. An empty value from code hides them
    // instead of falling through to them.
    SdkSettings::Set(SdkSettings::kAdSdkKey, "");
    EXPECT_FALSE(SdkSettings::Get(SdkSettings::kAdSdkKey)) << "code may unset it for a test";
    // Mode 0600 lets only the owner read the file, so no warning is expected, unlike in the next
    // test.
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SettingsTest, AFileOthersMayReadIsUsedWithAWarningThatShowsNoValue) {
    WriteSettings(R"({"ad_sdk_key": "s3cret-key"})", 0644);
    EXPECT_EQ(SdkSettings::Get(SdkSettings::kAdSdkKey), "s3cret-key");
    ASSERT_EQ(log.Messages(LogLevel::Warning).size(), 1u);
    // Searches the messages of every level, not just the warning, for a part of the key.
    for (const auto& line : log.Messages())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    log.Clear();
    // A file that does not parse gives one warning and no values; the key from the file before it
    // is not kept.
    WriteSettings("{not json", 0600);
    EXPECT_FALSE(SdkSettings::Get(SdkSettings::kAdSdkKey));
    EXPECT_EQ(log.Messages(LogLevel::Warning).size(), 1u);
}

class UrlOpenerTest : public SdkTest {};

TEST_F(UrlOpenerTest, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme may be in any case, but needs something usable after it: "https:evil" lacks the
    // slashes and "mailto:" an address. Spaces and control characters are refused, and so is
    // "--help", which an opener could take for an option.
    for (const Case c :
         {Case{"https://example.org/privacy", true}, Case{"HTTP://x.org", true},
          Case{"mailto:dpo@example.org", true}, Case{"file:///etc/passwd", false},
          Case{"javascript:alert(1)", false}, Case{"/usr/bin/xterm", false}, Case{"--help", false},
          Case{"https:evil", false}, Case{"mailto:", false}, Case{"https://a.org/ b", false},
          Case{"https://a.org/\n", false}, Case{"", false}}) {
        SCOPED_TRACE(c.url);
        // Refusal returns the reason as text, and an empty text means the address may be opened.
        EXPECT_EQ(UrlOpener::Refusal(c.url).empty(), c.allowed);
    }
    log.Clear();
    EXPECT_EQ(UrlOpener::Open("ftp://example.org"), UrlOpener::Outcome::Refused);
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ::testing::ElementsAre("OpenURL: refused \"ftp://example.org\": only http, https "
                                       "and mailto addresses are opened"));
}

// The opener gets the address as its one argument: shell syntax in it stays text.
TEST_F(UrlOpenerTest, TheOpenerIsStartedWithoutAShell) {
    const auto script = folder / "opener.sh";
    const auto argsFile = folder / "args.txt";
    const auto marker = folder / "pwned";
    {
        // The block closes the stream before the script is started, since Linux does not execute a
        // file that is still open for writing.
        std::ofstream out(script);
        // The script writes its argument count and then each argument, with a bar after each, so
        // one intact address gives "1|address|".
        out << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << argsFile.string() << "'\n";
    }
    ::chmod(script.c_str(), 0700);
    SdkSettings::Set("url_opener", script.string());
    // ${IFS} stands in for a space, which would get the address refused. A shell reading this text
    // would run the touch and create the marker.
    const std::string url = "https://example.org/?q=$(touch${IFS}" + marker.string() + ");`id`";
    ASSERT_EQ(UrlOpener::Open(url), UrlOpener::Outcome::Opened);
    // Open does not wait for the opener to finish, so this polls for up to 2 s (200 times 10 ms).
    for (int i = 0; i < 200 && !std::filesystem::exists(argsFile); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The redirection creates the file before printf has written to it, so a short wait lets the
    // text arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadTextFile(argsFile), "1|" + url + "|");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(UrlOpenerTest, WithoutADesktopTheAddressIsLogged) {
    // Forces the path without a desktop, so the result is the same on a machine that has one.
    setenv("CASUALKIT_HEADLESS", "1", 1);
    EXPECT_FALSE(UrlOpener::HasDesktop());
    EXPECT_EQ(UrlOpener::Open("mailto:dpo@example.org"), UrlOpener::Outcome::Logged);
    EXPECT_THAT(log.Messages(),
                ::testing::ElementsAre("OpenURL: no desktop; would open mailto:dpo@example.org"));
}

}  // namespace
}  // namespace ck::sdk::test
