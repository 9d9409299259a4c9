// Parsing --serve's and --public-url's values with inet_pton, and a host name with getaddrinfo.
#include "address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <memory>

#include "messages.h"
#include "server.h"
#include "wording.h"

namespace tombala::web {
namespace {

// The text of an address that getaddrinfo gives, or nothing for a family it does not know.
std::optional<std::string> numericText(const sockaddr* address) {
  std::array<char, INET6_ADDRSTRLEN> text{};
  // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the system gives sockaddr
  const void* bytes = nullptr;
  if (address->sa_family == AF_INET) {
    bytes = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
  } else if (address->sa_family == AF_INET6) {
    bytes = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
  }
  // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
  if (bytes == nullptr || inet_ntop(address->sa_family, bytes, text.data(), text.size()) == nullptr)
    return std::nullopt;
  return std::string(text.data());
}

}  // namespace

// A numeric address returns unchanged without a lookup: isHostName refuses IPv4 for its lack of
// letters and IPv6 for its colons.
std::string resolveServeAddress(const ServeAddress& serve) {
  if (!isHostName(serve.address)) return serve.address;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int failure = ::getaddrinfo(serve.address.c_str(), nullptr, &hints, &list);
  if (failure != 0) {
    // TRANSLATORS: {1} is the host name given to --serve; {2} the resolver's reason.
    throw ServeError(fill(tr("cannot find the address of {1}: {2}"),
                          {tombala::quoted(serve.address), ::gai_strerror(failure)}));
  }
  // Takes the list only after a successful lookup and frees it on every way out, exceptions
  // included.
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(list, &freeaddrinfo);
  // The best address by rank: outward IPv4, outward IPv6, loopback IPv4, loopback IPv6.
  std::array<std::string, 4> best;
  for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
    const std::optional<std::string> text = numericText(entry->ai_addr);
    if (!text || text->rfind("fe80:", 0) == 0) continue;  // a link-local address needs a zone
    const std::size_t rank =
        (isLoopbackAddress(*text) ? 2U : 0U) + (entry->ai_family == AF_INET6 ? 1U : 0U);
    // The first address of a rank stays, which keeps the resolver's own preference within it.
    if (best[rank].empty()) best[rank] = *text;
  }
  for (const std::string& address : best) {
    if (!address.empty()) return address;
  }
  throw ServeError(fill(tr("cannot find the address of {1}: {2}"),
                        {tombala::quoted(serve.address), ::gai_strerror(EAI_NONAME)}));
}

// Text that is no numeric address gives false, and so does the name "localhost", since nothing is
// looked up here.
bool isLoopbackAddress(std::string_view address) {
  const std::string text(address);
  std::array<unsigned char, sizeof(in6_addr)> bytes{};
  if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) return bytes[0] == 127;
  if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return false;
  // ::1, or ::ffff:127.x.y.z (an IPv4 address mapped, in the last four bytes).
  constexpr std::array<unsigned char, sizeof(in6_addr)> ONE = {0, 0, 0, 0, 0, 0, 0, 0,
                                                               0, 0, 0, 0, 0, 0, 0, 1};
  constexpr std::array<unsigned char, 12> MAPPED = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  return bytes == ONE ||
         (std::equal(MAPPED.begin(), MAPPED.end(), bytes.begin()) && bytes[MAPPED.size()] == 127);
}

std::string loopbackNote(unsigned short port) {
  // TRANSLATORS: {1} is the port, as 8090; "--serve 0.0.0.0:" stays as it is.
  return fill(tr("Phones cannot reach these pages: the server listens on this machine only. To "
                 "let them in, serve with --serve 0.0.0.0:{1}."),
              {std::to_string(port)});
}

}  // namespace tombala::web
