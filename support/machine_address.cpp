// This machine's addresses, from getifaddrs.
#include "machine_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <array>
#include <memory>

namespace tombala {
namespace {

std::string url(const std::string& address, unsigned short port) {
  const bool v6 = address.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

}  // namespace

std::vector<std::string> addressesToOpen(std::string_view address, unsigned short port) {
  const bool any4 = address == "0.0.0.0";
  const bool any6 = address == "::";
  // The wildcards are matched as text; any other address gives one URL without a look at the
  // interfaces.
  if (!any4 && !any6) return {url(std::string(address), port)};
  std::vector<std::string> outward;
  std::vector<std::string> loopback;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    // Frees the list on every way out, an exception from the string or vector work below included.
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owned(list, &freeifaddrs);
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
      // An entry may carry no address, so the null test must come before sa_family is read.
      if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0) continue;
      const int family = entry->ifa_addr->sa_family;
      // Lets through only the two families that the casts below can read.
      if (family != AF_INET && !(any6 && family == AF_INET6)) continue;
      std::array<char, INET6_ADDRSTRLEN> text{};
      // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): getifaddrs gives sockaddr
      const void* bytes =
          family == AF_INET
              ? static_cast<const void*>(
                    &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr)
              : static_cast<const void*>(
                    &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr);
      // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
      if (inet_ntop(family, bytes, text.data(), text.size()) == nullptr) continue;
      const std::string shown(text.data());
      if (family == AF_INET6 && shown.rfind("fe80:", 0) == 0) continue;  // needs a zone
      ((entry->ifa_flags & IFF_LOOPBACK) != 0 ? loopback : outward).push_back(url(shown, port));
    }
  }
  // Each group keeps the order of getifaddrs; joinAddress takes the front, so loopback leads only
  // without an outward address.
  outward.insert(outward.end(), loopback.begin(), loopback.end());
  // Reached when getifaddrs fails or every entry was skipped; it keeps front() in joinAddress
  // valid.
  if (outward.empty()) outward.push_back(url("127.0.0.1", port));
  return outward;
}

std::string joinAddress(std::string_view address, unsigned short port) {
  return addressesToOpen(address, port).front();
}

}  // namespace tombala
