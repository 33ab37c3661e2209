#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "service/app.h"
#include "service/options.h"

namespace vantix::service::testing {

// A new empty folder under the system's temporary folder.
std::filesystem::path fresh_folder(const std::string& prefix = "vantix-service-test-");

// A real service on a loopback port over a fresh data folder seeded with the
// demo catalogue, shared by the tests of one suite.
class RunningService final {
 public:
  explicit RunningService(Options options = {}, Clock clock = system_now);
  ~RunningService();

  int port() const { return app_->port(); }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  App& app() { return *app_; }
  httplib::Client client() const;
  // Stops the service, hands its data folder to `while_stopped`, and starts a
  // new service on the same folder, as a restart of the process would.
  void restart(const std::function<void(const std::filesystem::path&)>& while_stopped);

 private:
  void start();

  std::filesystem::path data_dir_;
  Options options_;
  Clock clock_;
  std::unique_ptr<App> app_;
  std::thread thread_;
};

struct Answer {
  int status = 0;
  nlohmann::json body;  // null when the body is not JSON
  httplib::Headers headers;
  std::string raw;
};

class ServiceTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  static Answer get(const std::string& path, const std::string& token = {});
  static Answer send(const std::string& method, const std::string& path, const std::string& body,
                     const std::string& token = {}, const std::string& content_type = "application/json");
  // Access token of a demo account ("user", "artist", ...).
  static std::string sign_in(const std::string& role);
  // A fresh account made through sign-up; its access token.
  static std::string new_user_token(const std::string& name);
  // The path and query of an absolute address handed out by the service.
  static std::string local_path(const std::string& address);
  static nlohmann::json first_sample(const std::string& query = "/api/v1/samples?limit=1");

  static std::unique_ptr<RunningService> service_;
};

}  // namespace vantix::service::testing
