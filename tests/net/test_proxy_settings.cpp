// Proxy settings: the ProxyServer grammar, the environment as the system's proxy, and
// the shared settings file (in the test's own home).

#include "core/product.h"
#include "net/proxy_settings.h"
#include "support/net_test_support.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace chronvale {
namespace {

ProxySettings imported(std::string_view text, std::string_view protocol = "http") {
    ProxySettings settings;
    EXPECT_TRUE(importProxyServerText(protocol, text, settings)) << text;
    return settings;
}

TEST(ProxyServerText, TakesTheFirstEntryThatAppliesToTheProtocol) {
    ProxySettings s = imported("ftp=ftp.lan:21;http=web.lan:3128;proxy.lan:8080");
    EXPECT_EQ(s.host, "web.lan");
    EXPECT_EQ(s.port, 3128);

    s = imported("proxy.lan:8080");
    EXPECT_EQ(s.host, "proxy.lan");
    EXPECT_EQ(s.port, 8080);

    s = imported("HTTP=web.lan");
    EXPECT_EQ(s.host, "web.lan");
    EXPECT_EQ(s.port, 0); // the client then uses 80

    s = imported("gopher=g:70;;https=s:443;all.lan:1", "https");
    EXPECT_EQ(s.host, "s");
    EXPECT_EQ(s.port, 443);

    // An unknown protocol name applies to nothing; a port that is no port is none.
    s = imported("socks=s.lan:1080;p.lan:99999");
    EXPECT_EQ(s.host, "p.lan");
    EXPECT_EQ(s.port, 0);
}

TEST(ProxyServerText, ImportsNothingWhenNoEntryApplies) {
    ProxySettings s;
    s.host = "kept";
    s.port = 5;
    for (const char* text : {"", "ftp=f:21;https=s:443", "http=", "http=:80", "telnet=t:23"}) {
        EXPECT_FALSE(importProxyServerText("http", text, s)) << text;
    }
    EXPECT_EQ(s.host, "kept");
    EXPECT_EQ(s.port, 5);
}

TEST(ProxyEnvironment, BecomesAProxyServerList) {
    ProxyEnvironment environment;
    EXPECT_EQ(proxyServerText(environment), std::nullopt);

    environment.httpProxy = "http://user:secret@proxy.lan:3128/";
    environment.httpProxyUpper = "PROXY.LAN:80";
    environment.allProxy = "socks5://s.lan:1080";
    EXPECT_EQ(proxyServerText(environment), "http=proxy.lan:3128;http=PROXY.LAN:80");

    environment = {};
    environment.allProxy = " all.lan:8000 ";
    EXPECT_EQ(proxyServerText(environment), "all.lan:8000");
    ProxySettings s;
    ASSERT_TRUE(importSystemProxy("http", s, environment));
    EXPECT_EQ(s.host, "all.lan");
    EXPECT_EQ(s.port, 8000);

    // Unusable values count as no proxy at all.
    environment = {};
    environment.httpProxy = "";
    environment.httpProxyUpper = "https://tls.lan:443";
    environment.allProxy = "http://[::1]:3128";
    EXPECT_EQ(proxyServerText(environment), std::nullopt);
    EXPECT_FALSE(importSystemProxy("http", s, environment));
}

// One test, as every case uses the same file of the test's home.
TEST(ProxySettingsFile, SavesAndLoadsStringsInAPrivateFile) {
    test::ensureApplication();
    const QString fileName =
        QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(organisationName),
                  QString::fromLatin1(sharedSettingsApplication))
            .fileName();
    // Never touch the settings of the user who runs the tests.
    ASSERT_TRUE(qEnvironmentVariableIsSet("XDG_CONFIG_HOME") &&
                fileName.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")))
        << "not isolated: " << fileName.toStdString();
    QFile::remove(fileName);
    const ProxyEnvironment noSystemProxy;

    // Nothing saved and no system proxy: nothing changes.
    ProxySettings loaded;
    EXPECT_FALSE(loadProxySettings(loaded, noSystemProxy));
    EXPECT_EQ(loaded.host, std::nullopt);
    EXPECT_EQ(loaded.type, 0);

    ProxySettings saved;
    saved.host = "proxy.lan";
    saved.port = 3128;
    saved.type = 3;
    saved.userName = "user";
    saved.password = "p w=;\"x\xc3\xa9";
    saveProxySettings(saved, noSystemProxy);
    struct stat status {};
    ASSERT_EQ(::stat(fileName.toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600);
    {
        const QSettings raw(fileName, QSettings::IniFormat);
        EXPECT_EQ(raw.value("proxy"), QVariant(QString("proxy.lan")));
        EXPECT_EQ(raw.value("port"), QVariant(QString("3128")));
        EXPECT_EQ(raw.value("type"), QVariant(QString("3")));
        EXPECT_EQ(raw.value("username"), QVariant(QString("user")));
    }
    loaded = {};
    ASSERT_TRUE(loadProxySettings(loaded, noSystemProxy));
    EXPECT_EQ(loaded.host, saved.host);
    EXPECT_EQ(loaded.port, 3128);
    EXPECT_EQ(loaded.type, 3);
    EXPECT_EQ(loaded.userName, saved.userName);
    EXPECT_EQ(loaded.password, saved.password);

    // Values that are none are deleted, not written empty.
    ProxySettings none;
    saveProxySettings(none, noSystemProxy);
    {
        const QSettings raw(fileName, QSettings::IniFormat);
        EXPECT_FALSE(raw.contains("proxy"));
        EXPECT_FALSE(raw.contains("username"));
        EXPECT_FALSE(raw.contains("password"));
        EXPECT_EQ(raw.value("type"), QVariant(QString("0")));
    }

    // Settings equal to the system's http proxy follow the system: no `proxy` value,
    // so the next start takes whatever the system says then, with the chosen type.
    ProxyEnvironment system;
    system.httpProxy = "http://sys.lan:8080";
    ProxySettings following;
    following.host = "sys.lan";
    following.port = 8080;
    following.type = 1;
    saveProxySettings(following, system);
    EXPECT_FALSE(QSettings(fileName, QSettings::IniFormat).contains("proxy"));
    system.httpProxy = "http://moved.lan:9090";
    loaded = {};
    ASSERT_TRUE(loadProxySettings(loaded, system));
    EXPECT_EQ(loaded.host, "moved.lan");
    EXPECT_EQ(loaded.port, 9090);
    EXPECT_EQ(loaded.type, 1);

    // With a user name of its own the program keeps its own proxy.
    following.userName = "me";
    system.httpProxy = "http://sys.lan:8080";
    saveProxySettings(following, system);
    EXPECT_EQ(QSettings(fileName, QSettings::IniFormat).value("proxy"),
              QVariant(QString("sys.lan")));
    ASSERT_EQ(::stat(fileName.toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600);
}

} // namespace
} // namespace chronvale
