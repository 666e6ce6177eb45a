// The classroom's options: --serve and the settings that go with it.
#include <gtest/gtest.h>

#include "app/command_line.hpp"

namespace zf {
namespace {

TEST(ServeOptions, TheAddressAndTheSettingsAreRead) {
  std::string error;
  auto cl = parse_command_line({"--serve", "8081"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->serve);
  EXPECT_EQ(cl->serve_host, "127.0.0.1");
  EXPECT_EQ(cl->serve_port, 8081);
  EXPECT_EQ(cl->max_sessions, 64);
  EXPECT_EQ(cl->idle_minutes, 30);
  // A value may follow its option as the next word or after an equals sign, and both forms are
  // mixed here. --tls takes two words, the certificate and then the key. Port 0 is accepted.
  cl = parse_command_line({"--serve=0.0.0.0:0", "--web-files", "class", "--max-sessions", "3",
                           "--idle-minutes=5", "--tls", "c.pem", "k.pem", "--seed", "7"},
                          error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->serve_host, "0.0.0.0");
  EXPECT_EQ(cl->serve_port, 0);
  EXPECT_EQ(cl->web_files, "class");
  EXPECT_EQ(cl->max_sessions, 3);
  EXPECT_EQ(cl->idle_minutes, 5);
  EXPECT_EQ(cl->tls_cert, "c.pem");
  EXPECT_EQ(cl->tls_key, "k.pem");
  EXPECT_EQ(cl->seed, 7u);
}

TEST(ServeOptions, WrongUsesAreRefused) {
  // 65536 is one past the highest TCP port. An address with a colon needs both a host and a port,
  // so "host:" and ":80" both fail. --web-files and --idle-minutes are refused without --serve,
  // and --tls with only one word.
  const std::vector<std::vector<std::string>> wrong = {{"--serve", "65536"},
                                                       {"--serve", "host:"},
                                                       {"--serve", ":80"},
                                                       {"--serve", "x"},
                                                       {"--web-files", "d"},
                                                       {"--serve", "0", "--max-sessions", "0"},
                                                       {"--serve", "0", "--tls", "c"},
                                                       {"--serve", "0", "--headless"},
                                                       {"--serve", "0", "--printer", "cups"},
                                                       {"--serve", "0", "--sound", "wav:x.wav"},
                                                       {"--idle-minutes", "3"},
                                                       {"--web-session", "3"}};
  for (const auto& args : wrong) {
    // The string is new for each case, so a message left by an earlier one cannot satisfy the
    // check below.
    std::string error;
    EXPECT_FALSE(parse_command_line(args, error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace zf
