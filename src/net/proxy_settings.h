#pragma once
// The proxy configuration: which proxy the HTTP client uses, loaded from and saved to
// the settings file shared by the maker's programs (QUILLMAR/Common), and taken over
// from the system's proxy when the program has none of its own.
//
// On Linux the system's proxy is the http_proxy / HTTP_PROXY / all_proxy environment.
// It is turned into the "ProxyServer" list form ("http=host:port;host:port") so that
// one grammar reads it: entries separated by ";", each host[:port] for every protocol
// or protocol=host[:port] for one of ftp, gopher, http and https.

#include <optional>
#include <string>
#include <string_view>

namespace chronvale {

struct ProxySettings {
    std::optional<std::string> host;     // proxy host name or dotted address
    int port = 0;                        // 0: the client's default, 80
    int type = 0;                        // 0 none, 1 HTTP proxy, 2 SOCKS 4, 3 SOCKS 5
    std::optional<std::string> password; // held and stored as plain text
    std::optional<std::string> userName;
};

// The proxy variables of the environment; none when unset.
struct ProxyEnvironment {
    std::optional<std::string> httpProxy;      // http_proxy
    std::optional<std::string> httpProxyUpper; // HTTP_PROXY
    std::optional<std::string> allProxy;       // all_proxy
};

// Reads the three variables of this process's environment.
ProxyEnvironment readProxyEnvironment();

// The environment as a ProxyServer list: http_proxy and HTTP_PROXY become "http="
// entries, all_proxy an entry for every protocol, in that order. A value may be a
// URL ("http://user:secret@host:3128/"): the scheme, the user part and the path are
// dropped. Values with another scheme than http, or an IPv6 address, are left out.
// None when no entry is left (the system has no proxy).
std::optional<std::string> proxyServerText(const ProxyEnvironment& environment);

// Reads the entry of a ProxyServer list that applies to `protocol` into `settings`:
// the first entry without a protocol name or for that protocol gives `host`, and its
// port (when it names one) `port`. Fails, changing nothing, when no entry applies.
bool importProxyServerText(std::string_view protocol, std::string_view proxyServer,
                           ProxySettings& settings);

// The system's proxy for `protocol` (always "http" here) into `host` and `port`.
bool importSystemProxy(std::string_view protocol, ProxySettings& settings);
bool importSystemProxy(std::string_view protocol, ProxySettings& settings,
                       const ProxyEnvironment& environment);

// Reads the settings file. Without a `proxy` value the program follows the system:
// its proxy is imported instead, and only the type is read from the file. Missing
// values leave their fields unchanged.
bool loadProxySettings(ProxySettings& settings);
bool loadProxySettings(ProxySettings& settings, const ProxyEnvironment& environment);

// Writes the settings file, every value as a string. Settings that equal the system's
// http proxy (same host and port, no user name) delete the `proxy` value instead, so
// that the next start follows the system again. The file is made readable by its
// owner only, as it holds the password.
void saveProxySettings(const ProxySettings& settings);
void saveProxySettings(const ProxySettings& settings, const ProxyEnvironment& environment);

} // namespace chronvale
