// The pure pieces under the client: URL cutting, the request text, reading a
// response, the SOCKS message bytes and the response buffer.

#include "net/http_request_text.h"
#include "net/http_response.h"
#include "net/http_url.h"
#include "net/response_buffer.h"
#include "net/socks.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace chronvale {
namespace {

TEST(HttpUrl, CutsHostAndPort) {
    struct Case {
        const char* url;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"http://example.com/a/b", "example.com", 80},
        {"http://example.com:8080/a", "example.com", 8080},
        {"HTTP://Example.com:0/", "Example.com", 80},
        {"http://example.com:99999/", "example.com", 80},
        {"http://user:secret@example.com:81/x", "example.com", 81},
        {"http://example.com?q=1", "example.com", 80},
        {"http://example.com#top", "example.com", 80},
        {"http://a\\b/", "a", 80},
        {"example.com:82", "example.com", 82},
        {"", "", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(urlHost(c.url), c.host);
        EXPECT_EQ(urlPort(c.url), c.port);
    }
    EXPECT_EQ(urlHost("http://" + std::string(5000, 'h')).size(), 1023u);
    EXPECT_TRUE(isNumericHost("127.0.0.1"));
    EXPECT_FALSE(isNumericHost("127.0.0.1a"));
    EXPECT_FALSE(isNumericHost(""));
}

TEST(HttpUrl, ChoosesTheRequestTarget) {
    struct Case {
        const char* url;
        const char* direct;
        const char* proxied;
    };
    const Case cases[] = {
        {"http://h", "/", "http://h/"},
        {"http://h/", "/", "http://h/"},
        {"http://h:81/p/q.php?x=1#frag", "/p/q.php?x=1", "http://h:81/p/q.php?x=1"},
        {"http://h#a/b", "/", "http://h/"},
        {"http://h/t?time=12:00", "/t?time=12", "http://h/t?time=12:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(requestTarget(c.url, false), c.direct);
        EXPECT_EQ(requestTarget(c.url, true), c.proxied);
    }
}

TEST(HttpRequestText, PutsTheHeadersInTheirOrder) {
    const HttpRequestText request =
        buildRequestText("http://h:8/p", true, "Agent", basicToken("user", "pass"));
    EXPECT_EQ(request.text.substr(0, request.headerOffset), "GET http://h:8/p ");
    EXPECT_EQ(request.headerText(),
              "HTTP/1.0\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
              "application/vnd.ms-powerpoint, application/vnd.ms-excel, application/msword, "
              "application/x-shockwave-flash, */*\r\n"
              "Accept-Charset: iso-8859-1,*,utf-8\r\n"
              "Connection: close\r\n"
              "User-Agent: Agent\r\n"
              "Host: h\r\n"
              "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n"
              "\r\n");
    // Without "//" there is no Host line.
    EXPECT_EQ(buildRequestText("http:x", false, "", "").text.find("Host:"), std::string::npos);
}

TEST(HttpRequestText, MakesTheBasicTokenOfAtMost99Characters) {
    EXPECT_EQ(basicToken("Aladdin", "open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(basicToken("user", ""), "dXNlcjo=");
    const std::string longToken = basicToken(std::string(80, 'u'), std::string(80, 'p'));
    EXPECT_EQ(longToken, basicToken(std::string(80, 'u'), std::string(18, 'p')));
}

TEST(HttpResponse, ParsesTheStatus) {
    EXPECT_EQ(parseStatus("HTTP/1.0 200 OK\r\n"), 200);
    EXPECT_EQ(parseStatus("HTTP/1.1\t302 Found\r\n"), 302);
    EXPECT_EQ(parseStatus("HTTP/1.0  \r\n x404"), 404);
    EXPECT_EQ(parseStatus("HTTP/1.0 9999999999"), 0);
    EXPECT_EQ(parseStatus("garbage"), 0);
    EXPECT_EQ(parseStatus(""), 0);
}

TEST(HttpResponse, FindsTheHeaderEndTheSameWayInAnyNumberOfBlocks) {
    const std::string texts[] = {
        "HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody\n\nx",
        "HTTP/1.0 200 OK\nA: b\n\nbody\r\n\r\nx",
        "HTTP/1.0 200 OK\r\nA: b\r\n",
    };
    for (const std::string& text : texts) {
        const auto whole = findHeaderEnd(text);
        for (std::size_t split = 0; split <= text.size(); ++split) {
            // The first part searched alone, then the whole from where that ended.
            auto found = findHeaderEnd(std::string_view(text).substr(0, split));
            if (!found) {
                found = findHeaderEnd(text, split);
            }
            EXPECT_EQ(found, whole) << text << " split at " << split;
        }
    }
    EXPECT_EQ(findHeaderEnd(texts[0]), 25u);
    EXPECT_EQ(findHeaderEnd(texts[1]), 22u);
    EXPECT_EQ(findHeaderEnd(texts[2]), std::nullopt);
}

TEST(HttpResponse, NamesTheRedirectTarget) {
    const std::string page = "http://h/dir/page.php?a=1";
    struct Case {
        const char* name;
        std::string response;
        std::string url;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"absolute", "HTTP/1.0 301\r\nLocation: http://o/x \r\n\r\n", page, "http://o/x"},
        {"any case", "HTTP/1.0 302\r\nLOCATION: HTTPS://o/y\r\n\r\n", page, "HTTPS://o/y"},
        {"leading slash", "HTTP/1.0 302\r\nLocation: /root.txt\r\n\r\n", page, "http://h/root.txt"},
        {"folder", "HTTP/1.0 302\r\nLocation: next.txt\r\n\r\n", page, "http://h/dir/next.txt"},
        {"no path", "HTTP/1.0 302\r\nLocation: next.txt\r\n\r\n", "http://h", "http://h/next.txt"},
        {"slash, no path", "HTTP/1.0 302\r\nLocation: /n\r\n\r\n", "http://h", "http://h/n"},
        {"junk after the url", "HTTP/1.0 302\r\nLocation: n\r\n\r\n", "http://h/a/ HTTP/1.0",
         "http://h/a/n"},
        {"no blank, LF only", "HTTP/1.0 302\nlocation:http://o/n\n\n", page, "http://o/n"},
        {"other scheme kept", "HTTP/1.0 302\r\nLocation: ftp://o/f\r\n\r\n", page, "ftp://o/f"},
        {"scheme relative", "HTTP/1.0 302\r\nLocation: //o/p\r\n\r\n", page, "http://o/p"},
        // The body is never searched: neither a URL in it nor a Location line.
        {"http: in the body", "HTTP/1.0 302\r\n\r\n<a href=x>http://o/z\r\n", page, std::nullopt},
        {"Location in the body", "HTTP/1.0 302\r\n\r\nLocation: http://o/b\r\n", page,
         std::nullopt},
        {"not at a line start", "HTTP/1.0 302\r\nX-Location: http://o/x\r\n\r\n", page,
         std::nullopt},
        {"empty", "HTTP/1.0 302\r\nLocation:   \r\n\r\n", page, std::nullopt},
        {"same url", "HTTP/1.0 302\r\nLocation: http://h/dir/page.php?a=1\r\n\r\n", page,
         std::nullopt},
        {"nothing", "HTTP/1.0 302\r\n\r\n", page, std::nullopt},
        {"after a zero byte", std::string("HTTP/1.0 302\r\n\r\n\0http://o/", 25), page,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(redirectUrl(c.response, c.url), c.expected);
    }
    const std::string longLocation = "HTTP/1.0 302\r\nLocation: http://" + std::string(4000, 'x');
    EXPECT_EQ(redirectUrl(longLocation, page)->size(), 2047u);

    EXPECT_EQ(urlScheme("HTTPS://o/"), "https");
    EXPECT_EQ(urlScheme("svn+ssh://o"), "svn+ssh");
    for (const char* none : {"", "/path", "page.html", "1http://o", ":x", "http"}) {
        EXPECT_EQ(urlScheme(none), "") << none;
    }
}

TEST(Socks, BuildsTheMessagesByteForByte) {
    EXPECT_EQ(ipv4Bytes("10.0.255.1"), (std::array<std::uint8_t, 4>{10, 0, 255, 1}));
    for (const char* bad :
         {"256.1.1.1", "1.2.3", "1.2.3.4.5", "1..2.3", "1.2.3.4x", "0001.2.3.4"}) {
        EXPECT_EQ(ipv4Bytes(bad), std::nullopt) << bad;
    }
    const std::array<std::uint8_t, 4> address{192, 168, 1, 2};
    EXPECT_EQ(socks4ConnectRequest(address, 80, "pc"),
              std::string("\x04\x01\x00\x50\xc0\xa8\x01\x02pc\x00", 11));
    EXPECT_EQ(socks4ConnectRequest(address, 80, std::string(200, 'n')).size(), 9u + 90u);
    EXPECT_EQ(socks5Greeting(), std::string("\x05\x01\x02", 3));
    EXPECT_EQ(socks5ConnectRequest(address, 8080),
              std::string("\x05\x01\x00\x01\xc0\xa8\x01\x02\x1f\x90", 10));
    EXPECT_EQ(socks5UserPasswordRequest("ab", "xyz"), std::string("\x01\x02"
                                                                  "ab\x03xyz",
                                                                  8));
    const std::string longest = socks5UserPasswordRequest(std::string(300, 'u'), "p");
    EXPECT_EQ(longest.size(), 1u + 1u + 255u + 1u + 1u);
    EXPECT_EQ(static_cast<unsigned char>(longest[1]), 255);
}

TEST(Socks, BuildsConnectRequestsForNamesAndIpv6) {
    EXPECT_EQ(socks5ConnectRequest(std::string_view("a.b"), 0x1234),
              std::string("\x05\x01\x00\x03\x03"
                          "a.b\x12\x34",
                          10));
    std::array<std::uint8_t, 16> loopback{};
    loopback[15] = 1;
    EXPECT_EQ(socks5ConnectRequest(loopback, 80), std::string("\x05\x01\x00\x04", 4) +
                                                      std::string(15, '\0') + "\x01" +
                                                      std::string("\x00\x50", 2));
    EXPECT_EQ(socks4aConnectRequest("h.example", 80, "me"),
              std::string("\x04\x01\x00\x50\x00\x00\x00\x01me\0h.example\0", 21));
    // A name's length must fit its byte.
    EXPECT_EQ(socks5ConnectRequest(std::string(256, 'n'), 80), std::nullopt);
    EXPECT_EQ(socks5ConnectRequest(std::string_view(), 80), std::nullopt);
    EXPECT_EQ(socks4aConnectRequest("", 80, "me"), std::nullopt);
}

// Every reply read the same way however it is split, and never past what arrived.
TEST(Socks, ReadsRepliesOfEveryLengthAndRejectsOthers) {
    using Status = SocksReplyScan::Status;
    struct Case {
        SocksReply kind;
        std::string reply;
        Status status;
        std::size_t size;
        std::uint8_t code;
    };
    const std::string name("\x05\x00\x00\x03\x05"
                           "proxy\x04\x38",
                           12);
    const Case cases[] = {
        {SocksReply::Socks4, std::string("\x00\x5a\x00\x50\x01\x02\x03\x04", 8), Status::Complete,
         8, 0x5a},
        {SocksReply::Socks5Method, "\x05\x02", Status::Complete, 2, 2},
        {SocksReply::Socks5Method, "\x04\x00", Status::Malformed, 0, 0},
        {SocksReply::Socks5Auth, std::string("\x01\x00", 2), Status::Complete, 2, 0},
        {SocksReply::Socks5Connect, std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x04\x38", 10),
         Status::Complete, 10, 0},
        {SocksReply::Socks5Connect, name, Status::Complete, 12, 0},
        {SocksReply::Socks5Connect, std::string("\x05\x01\x00\x04", 4) + std::string(18, 'x'),
         Status::Complete, 22, 1},
        {SocksReply::Socks5Connect, std::string("\x05\x00\x00\x02\x00", 5), Status::Malformed, 0,
         0},
        {SocksReply::Socks5Connect, std::string("\x00\x00\x00\x01", 4), Status::Malformed, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const SocksReplyScan whole = scanSocksReply(c.kind, c.reply + "trailing data");
        EXPECT_EQ(whole.status, c.status);
        EXPECT_EQ(whole.size, c.size);
        EXPECT_EQ(whole.code, c.code);
        if (c.status != Status::Complete) {
            continue;
        }
        // Any shorter prefix is incomplete: its copy on the heap lets a sanitizer see a
        // read past it.
        for (std::size_t n = 0; n < c.size; ++n) {
            const std::unique_ptr<char[]> part(new char[n + 1]);
            std::copy_n(c.reply.data(), n, part.get());
            EXPECT_EQ(scanSocksReply(c.kind, std::string_view(part.get(), n)).status,
                      Status::Incomplete)
                << n;
        }
    }
}

TEST(ResponseBuffer, KeepsAZeroByteAndItsLimit) {
    ResponseBuffer buffer(20000);
    EXPECT_STREQ(buffer.data(), "");
    ASSERT_EQ(buffer.append("abc"), ResponseBuffer::AppendResult::Stored);
    EXPECT_STREQ(buffer.data(), "abc");
    std::size_t reallocations = 0;
    std::size_t capacity = buffer.capacity();
    while (buffer.size() + 100 <= 20000) {
        ASSERT_EQ(buffer.append(std::string(100, 'x')), ResponseBuffer::AppendResult::Stored);
        EXPECT_EQ(buffer.data()[buffer.size()], '\0');
        reallocations += buffer.capacity() != capacity ? 1 : 0;
        capacity = buffer.capacity();
    }
    EXPECT_LE(reallocations, 2u); // 8200, 16400, then the limit
    EXPECT_LE(buffer.capacity(), 20001u);
    const std::size_t size = buffer.size();
    EXPECT_EQ(buffer.append(std::string(200, 'y')), ResponseBuffer::AppendResult::TooLarge);
    EXPECT_EQ(buffer.size(), size);
    EXPECT_EQ(buffer.reserve(4096), ResponseBuffer::AppendResult::Stored);
    buffer.clear();
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_STREQ(buffer.data(), "");
}

} // namespace
} // namespace chronvale
