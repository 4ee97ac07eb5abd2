#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace oxr::mq {

// Who logs in.
struct Credentials {
  std::string user;
  std::string password;
};

// Where a broker is, as "amqp://USER:PASSWORD@HOST:PORT/VHOST" tells: all but the host may be missing, and "%2F" and
// the like stand for characters that would end a part.
struct Address {
  std::string host;
  std::uint16_t port = 0;
  std::string virtualHost = "/";
  bool isEncrypted = false;  // amqps
  std::optional<Credentials> credentials{};
};

// Throws ToolError, whose text does not show a password.
Address parseAddress(const std::string& url);
// "amqp://user@host:5672/vhost", without the password, for messages.
std::string shown(const Address& address);

// The first line of a file, "USER:PASSWORD". Throws ToolError.
Credentials parseCredentials(const std::string& text, const std::string& file);
Credentials readCredentials(const std::string& path);

// Where messages go: "EXCHANGE/KEY". An empty exchange is the broker's own one, whose keys are names of queues.
struct Target {
  std::string exchange;
  std::string key;
};

// Bytes of a name that a broker knows: of a queue, an exchange, a key, a content type, and of the id of a message.
inline constexpr std::size_t kLongestName = 255;
// Throws ToolError for a name that is too long.
void checkName(const std::string& name);

// The name of an exchange ends with the first slash. Throws ToolError.
Target parseTarget(const std::string& text);
std::string shown(const Target& target);

}  // namespace oxr::mq
