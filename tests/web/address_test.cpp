// The value of --serve, the address a host name stands for, the addresses that the host is
// told to open, and the value of --public-url.
#include "address.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "server.h"

namespace tombala::web {
namespace {

TEST(AddressTest, ServeTakesAPortWithAnOptionalAddressOrHostName) {
  const struct {
    std::string text;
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
      {"localhost:8090", ServeAddress{"localhost", 8090}},
      {"Tombala-PC.local:80", ServeAddress{"Tombala-PC.local", 80}},
      {"a1:8090", ServeAddress{"a1", 8090}},
      {"localhost", std::nullopt},
      {"-host:8090", std::nullopt},
      {"host-:8090", std::nullopt},
      {"a..b:8090", std::nullopt},
      {".host:8090", std::nullopt},
      {"host.:8090", std::nullopt},
      {"ho_st:8090", std::nullopt},
      {"1.2:8090", std::nullopt},
      {"999.1.1.1:8090", std::nullopt},
      {std::string(250, 'a') + ".bcd:80", std::nullopt},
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

TEST(AddressTest, TheLogsFormReadsBackToTheSameAddress) {
  const struct {
    ServeAddress address;
    const char* text;
  } cases[] = {
      {{"127.0.0.1", 8090}, "127.0.0.1:8090"},
      {{"0.0.0.0", 1}, "0.0.0.0:1"},
      {{"::", 8090}, "[::]:8090"},
      {{"Tombala-PC", 65535}, "Tombala-PC:65535"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(formatServeAddress(test.address), test.text);
    EXPECT_EQ(parseServeAddress(test.text), test.address);
  }
}

TEST(AddressTest, APublicUrlIsASchemeAHostAndAPortAlone) {
  const struct {
    std::string text;
    std::optional<std::string> url;
  } cases[] = {
      {"https://tombala.example.org", "https://tombala.example.org"},
      {"https://tombala.example.org/", "https://tombala.example.org"},
      {"http://203.0.113.5:8080", "http://203.0.113.5:8080"},
      {"https://localhost:8443/", "https://localhost:8443"},
      {"https://[2001:db8::5]", "https://[2001:db8::5]"},
      {"https://[2001:db8::5]:443/", "https://[2001:db8::5]:443"},
      {"HTTPS://Tombala.Example.org", "https://Tombala.Example.org"},
      {"ftp://tombala.example.org", std::nullopt},
      {"tombala.example.org", std::nullopt},
      {"https:/tombala.example.org", std::nullopt},
      {"https://", std::nullopt},
      {"https:///", std::nullopt},
      {"https://tombala.example.org/room", std::nullopt},
      {"https://tombala.example.org//", std::nullopt},
      {"https://tombala.example.org/?a=1", std::nullopt},
      {"https://tombala.example.org?a=1", std::nullopt},
      {"https://tombala.example.org#board", std::nullopt},
      {"https://host@tombala.example.org", std::nullopt},
      {"https://user:secret@tombala.example.org", std::nullopt},
      {"https://tombala.example.org:", std::nullopt},
      {"https://tombala.example.org:0", std::nullopt},
      {"https://tombala.example.org:65536", std::nullopt},
      {"https://tombala.example.org:08443", std::nullopt},
      {"https://tombala.example.org:443:80", std::nullopt},
      {"https://[2001:db8::5", std::nullopt},
      {"https://[2001:db8::5]x", std::nullopt},
      {"https://2001:db8::5", std::nullopt},
      {"https://tomb ala.example.org", std::nullopt},
      {"https://tombala.example.org ", std::nullopt},
      {" https://tombala.example.org", std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(parsePublicUrl(test.text), test.url);
  }
}

TEST(AddressTest, AHostNameStandsForTheAddressItHasNow) {
  // Numeric addresses are their own; localhost is loopback on every machine (RFC 6761).
  EXPECT_EQ(resolveServeAddress({"0.0.0.0", 8090}), "0.0.0.0");
  EXPECT_EQ(resolveServeAddress({"::1", 8090}), "::1");
  const std::string local = resolveServeAddress({"localhost", 8090});
  EXPECT_TRUE(isLoopbackAddress(local)) << local;
  // A label longer than the 63 bytes that DNS allows fails in the resolver itself, before any
  // query leaves the machine (the tests send nothing beyond loopback).
  const std::string unknown = std::string(64, 'x') + ".invalid";
  try {
    resolveServeAddress({unknown, 8090});
    ADD_FAILURE() << unknown << " resolved";
  } catch (const ServeError& failure) {
    EXPECT_EQ(
        std::string(failure.what()).rfind("cannot find the address of '" + unknown + "': ", 0), 0U)
        << failure.what();
  }
}

TEST(AddressTest, LoopbackIsThisMachineAlone) {
  const struct {
    const char* address;
    bool loopback;
  } cases[] = {
      {"127.0.0.1", true}, {"127.0.1.1", true},        {"127.255.255.254", true},
      {"::1", true},       {"::ffff:127.0.0.1", true}, {"0.0.0.0", false},
      {"::", false},       {"192.168.1.5", false},     {"128.0.0.1", false},
      {"::2", false},      {"::ffff:10.0.0.1", false}, {"fe80::1", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.address);
    EXPECT_EQ(isLoopbackAddress(test.address), test.loopback);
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
