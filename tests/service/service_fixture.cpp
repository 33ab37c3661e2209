/*
 * Runs real instances of the service for the tests and wraps the HTTP calls made to them. A seeded
 * template folder is copied for each RunningService, whose App then listens on a thread of its own
 * until it is stopped, joined and destroyed, in that order. ServiceTest keeps one such service in
 * a static pointer for the length of a suite. Its request helpers use that pointer, so they work
 * only between SetUpTestSuite and TearDownTestSuite.
 */
#include "service_fixture.h"

#include <atomic>
#include <chrono>
#include <random>

namespace vantix::service::testing {
namespace {

// Seeding takes seconds and CTest runs every test in its own process, so the
// seeded data folder is made once per build of this binary and copied.
std::filesystem::path seeded_template() {
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  const auto stamp = std::filesystem::last_write_time(exe).time_since_epoch().count();
  // The hash of the binary's path keeps separate build folders apart, and the write time in the
  // full name makes a rebuilt binary seed again.
  const auto prefix = "vantix-service-test-template-" + std::to_string(std::hash<std::string>{}(exe.string())) + "-";
  const auto name = std::filesystem::temp_directory_path() / (prefix + std::to_string(stamp));
  if (std::filesystem::exists(name)) return name;
  // Seeding happens under another name and the folder is renamed when done, so a folder with the
  // final name is complete.
  const auto building = fresh_folder("vantix-service-test-seeding-");
  {
    // The inner scope destroys the App before its folder is renamed.
    Options options;
    options.port = 0;
    options.data_dir = building.string();
    auto app = App::create(options);
    if (!app) throw std::runtime_error(app.error());
  }
  std::error_code ec;
  std::filesystem::rename(building, name, ec);
  if (ec) std::filesystem::remove_all(building, ec);  // another process made it first
  // Removes templates left by earlier builds of this same binary: they share the prefix but carry
  // another write time.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
    const auto other = entry.path().filename().string();
    if (other.starts_with(prefix) && entry.path() != name) std::filesystem::remove_all(entry.path(), ec);
  }
  return name;
}

}  // namespace

std::filesystem::path fresh_folder(const std::string& prefix) {
  std::random_device random;
  auto path = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
  std::filesystem::create_directories(path);
  return path;
}

std::unique_ptr<RunningService> ServiceTest::service_;

RunningService::RunningService(Options options, Clock clock)
    : data_dir_(fresh_folder()), options_(std::move(options)), clock_(std::move(clock)) {
  std::filesystem::copy(seeded_template(), data_dir_, std::filesystem::copy_options::recursive);
  // Port and folder replace whatever the caller set. Port 0 lets the system pick a free port, so
  // test processes running side by side do not collide.
  options_.port = 0;
  options_.data_dir = data_dir_.string();
  start();
}

void RunningService::start() {
  auto app = App::create(options_, clock_);
  if (!app) throw std::runtime_error(app.error());
  app_ = std::move(*app);
  // listen() holds its thread until stop() is called, so it cannot run on the test's own thread.
  thread_ = std::thread([this] { app_->listen(); });
  // Waits until the service answers, whatever the status, for up to 200 tries with 10 ms between
  // them, about two seconds of sleeping. After that it carries on without an error, and the test's
  // first request shows the failure.
  for (int i = 0; i < 200; ++i) {
    if (client().Get("/api/v1/tags?limit=1")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void RunningService::restart(const std::function<void(const std::filesystem::path&)>& while_stopped) {
  // stop() lets listen() return, join() waits for that, and only then may the App go, since the
  // thread still uses it. The thread must also be joined before start() assigns a new one, or the
  // program terminates. The port may differ afterwards, so clients made earlier should be
  // replaced.
  app_->stop();
  thread_.join();
  app_.reset();
  while_stopped(data_dir_);
  start();
}

RunningService::~RunningService() {
  app_->stop();
  thread_.join();
  app_.reset();
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(data_dir_, ec);
}

httplib::Client RunningService::client() const {
  httplib::Client client("127.0.0.1", port());
  client.set_connection_timeout(5);
  client.set_read_timeout(30);
  return client;
}

void ServiceTest::SetUpTestSuite() {
  Options options;
  options.telegram_simulation = true;  // as the end-to-end tests run it
  // Every suite derived from ServiceTest shares this one pointer; clearing it at the end of a
  // suite gives the next suite a freshly copied catalogue.
  if (!service_) service_ = std::make_unique<RunningService>(options);
}

void ServiceTest::TearDownTestSuite() { service_.reset(); }

namespace {

Answer answer_of(const httplib::Result& result) {
  // No response at all leaves the status at 0, which no expected HTTP status equals.
  if (!result) return {};
  // Parsing without exceptions marks bad input as discarded, and the next line turns that into
  // null. The empty body of a 204 ends up this way too.
  Answer answer{result->status, nlohmann::json::parse(result->body, nullptr, false), result->headers, result->body};
  if (answer.body.is_discarded()) answer.body = nullptr;
  return answer;
}

httplib::Headers auth(const std::string& token) {
  if (token.empty()) return {};
  return {{"Authorization", "Bearer " + token}};
}

}  // namespace

Answer ServiceTest::get(const std::string& path, const std::string& token) {
  return answer_of(service_->client().Get(path.c_str(), auth(token)));
}

Answer ServiceTest::send(const std::string& method, const std::string& path, const std::string& body,
                         const std::string& token, const std::string& content_type) {
  auto client = service_->client();
  const auto headers = auth(token);
  if (method == "POST") return answer_of(client.Post(path.c_str(), headers, body, content_type.c_str()));
  if (method == "PUT") return answer_of(client.Put(path.c_str(), headers, body, content_type.c_str()));
  if (method == "PATCH") return answer_of(client.Patch(path.c_str(), headers, body, content_type.c_str()));
  if (method == "DELETE") return answer_of(client.Delete(path.c_str(), headers, body, content_type.c_str()));
  // Any other method name is sent as GET, and the body and content type are dropped.
  return answer_of(client.Get(path.c_str(), headers));
}

std::string ServiceTest::sign_in(const std::string& role) {
  const auto answer = send("POST", "/api/v1/auth/signin",
                           nlohmann::json{{"email", role + "@vantix.local"}, {"password", "vantix-demo"}}.dump());
  EXPECT_EQ(answer.status, 200) << answer.raw;
  // An object without the field gives an empty token, which auth() turns into no header at all.
  return answer.body.value("access_token", "");
}

std::string ServiceTest::new_user_token(const std::string& name) {
  // The counter keeps addresses unique within the process, so asking twice for "searcher" signs up
  // searcher1 and then searcher2 on the shared service.
  static std::atomic<int> counter = 0;
  const auto email = name + std::to_string(++counter) + "@example.test";
  const auto made = send("POST", "/api/v1/auth/signup",
                         nlohmann::json{{"email", email}, {"password", "long-enough"}, {"username", name}}.dump());
  EXPECT_EQ(made.status, 201) << made.raw;
  const auto answer =
      send("POST", "/api/v1/auth/signin", nlohmann::json{{"email", email}, {"password", "long-enough"}}.dump());
  EXPECT_EQ(answer.status, 200) << answer.raw;
  return answer.body.value("access_token", "");
}

std::string ServiceTest::local_path(const std::string& address) {
  const auto origin = "http://127.0.0.1:" + std::to_string(service_->port());
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(address.rfind(origin, 0), 0u) << address;
  return address.substr(origin.size());
}

nlohmann::json ServiceTest::first_sample(const std::string& query) {
  const auto answer = get(query);
  EXPECT_EQ(answer.status, 200) << answer.raw;
  // at() throws on an empty list, where indexing a const array would be undefined.
  return answer.body["items"].at(0);
}

}  // namespace vantix::service::testing
