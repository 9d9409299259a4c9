// The value of --serve, and the addresses that the host is told to open.
#include "address.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tombala::web {
namespace {

TEST(AddressTest, ServeTakesAPortWithAnOptionalNumericAddress) {
  const struct {
    const char* text;
    std::optional<ServeAddress> address;
  } cases[] = {
      {"8090", ServeAddress{"127.0.0.1", 8090}},
      {"0.0.0.0:8090", ServeAddress{"0.0.0.0", 8090}},
      {"192.168.1.5:80", ServeAddress{"192.168.1.5", 80}},
      {"[::]:8090", ServeAddress{"::", 8090}},
      {"[::1]:65535", ServeAddress{"::1", 65535}},
      {"1", ServeAddress{"127.0.0.1", 1}},
      {"0", std::nullopt},
      {"65536", std::nullopt},
      {"08090", std::nullopt},
      {"+8090", std::nullopt},
      {"", std::nullopt},
      {":8090", std::nullopt},
      {"localhost:8090", std::nullopt},
      {"0.0.0.0:", std::nullopt},
      {"300.1.1.1:8090", std::nullopt},
      {"::1:8090", std::nullopt},
      {"[::1]8090", std::nullopt},
      {"[nonsense]:8090", std::nullopt},
      {"8090 ", std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(parseServeAddress(test.text), test.address);
  }
}

TEST(AddressTest, AGivenAddressIsTheOneToOpen) {
  EXPECT_EQ(addressesToOpen("127.0.0.1", 8090), std::vector<std::string>{"http://127.0.0.1:8090/"});
  EXPECT_EQ(addressesToOpen("::1", 8090), std::vector<std::string>{"http://[::1]:8090/"});
}

TEST(AddressTest, EveryInterfaceGivesTheMachinesAddressesLoopbackLast) {
  const auto addresses = addressesToOpen("0.0.0.0", 8090);
  ASSERT_FALSE(addresses.empty());
  EXPECT_EQ(addresses.back(), "http://127.0.0.1:8090/");
  for (const auto& address : addresses) {
    EXPECT_EQ(address.find('['), std::string::npos) << "IPv4 only for 0.0.0.0: " << address;
  }
}

}  // namespace
}  // namespace tombala::web
