// Load on the reference service over loopback: CLIENTS concurrent clients
// (default 200) for SECONDS (default 30), each looping over a mix of searches,
// sample pages, favourites and sign-ins. Prints requests per second, median and
// p95 latency of the requests served, errors (must be 0, else each kind is
// listed with what was asked and what came back), refusals and the service's
// peak memory, beside a reference measured in the same run: one
// client alone asking for one tag. A refusal is a 503 or 429 that says when to
// come back (Retry-After): the client waits that long and asks again, as a
// person would try to sign in again; it is counted apart from errors.
//
//   bench_service_load [CLIENTS SECONDS]
//
// The service runs as its own process (the vantix-service next to this
// program) so that its memory is its own.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Clients share accounts by index % 20: with 200 clients each account serves ten, and client 37
// uses account 17.
constexpr int kAccounts = 20;
constexpr char kPassword[] = "load-bench-password";

// Shared by all client threads. Each one takes the mutex once, when it has finished, to add its
// own counts; main reads the figures after joining the threads.
struct Totals {
  std::mutex mutex;
  std::vector<double> latencies_ms;
  long errors = 0;
  long refusals = 0;
  std::map<std::string, long> error_kinds;  // what was asked and what came back, by count
};

std::filesystem::path service_binary() {
  // Follows the link to the running program, so the service is found from any working directory.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vantix-service";
}

// A port free now: bound to port 0 and closed again.
int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, which makes bind choose one. getsockname then writes
  // the chosen port back into the same struct, in network byte order.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Reads the process's highest resident memory from a line such as "VmHWM:   20480 kB"; stol skips
// the blanks and stops at the unit. The process must still be running, since the line goes away
// with its memory. Without the line the result is 0.
long peak_memory_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return 0;
}

// Sorts the caller's vector in place. For 200 values and p = 0.95 it reads entry 190; the cap
// keeps p = 1 inside the list, and an empty list gives 0 so that the report can still be printed.
double percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(values.size() * p))];
}

std::string email_of(int account) { return "load" + std::to_string(account) + "@example.test"; }

// One client: its own connection, its own account, a fixed mix of requests.
void run_client(int index, int port, const std::vector<std::string>& sample_ids,
                const std::vector<std::string>& access_tokens, Clock::time_point until, Totals& totals) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(60);
  client.set_keep_alive(true);
  // Seeding with the index gives clients different sequences, and gives each client the same one
  // in the next run.
  std::mt19937 rng(static_cast<unsigned>(index));
  const auto& token = access_tokens[static_cast<std::size_t>(index % kAccounts)];
  const httplib::Headers bearer = {{"Authorization", "Bearer " + token}};
  const char* searches[] = {"/api/v1/samples",
                            "/api/v1/samples?q=kick",
                            "/api/v1/samples?q=dark%20pad",
                            "/api/v1/samples?bpm_min=120&bpm_max=130",
                            "/api/v1/samples?key=Am",
                            "/api/v1/samples?sample_type=one_shot&page=2"};
  // Counts are kept locally and merged at the end, so that clients do not wait for one another's
  // lock while being timed.
  std::vector<double> mine;
  long errors = 0;
  long refusals = 0;
  std::map<std::string, long> error_kinds;
  while (Clock::now() < until) {
    const auto& id = sample_ids[rng() % sample_ids.size()];
    // One draw from 0 to 99 sets the kind of request: 45 searches, 30 sample pages, 10 similar
    // lists, 7 favourite changes, 5 favourite lists and 3 sign-ins in a hundred.
    const int pick = static_cast<int>(rng() % 100);
    std::string asked;  // the request's method and path, sample ids left out
    // A retry calls this again with the same id and kind of request, but the choice of search, or
    // of adding or removing a favourite, is drawn anew.
    const auto send = [&]() -> httplib::Result {
      if (pick < 45) {
        const char* search = searches[rng() % std::size(searches)];
        asked = std::string("GET ") + search;
        return client.Get(search);
      }
      if (pick < 75) {
        asked = "GET /api/v1/samples/{id}";
        return client.Get("/api/v1/samples/" + id, bearer);
      }
      if (pick < 85) {
        asked = "GET /api/v1/samples/{id}/similar";
        return client.Get("/api/v1/samples/" + id + "/similar?limit=8");
      }
      if (pick < 92) {
        if (rng() % 2) {
          asked = "POST /api/v1/samples/{id}/favorite";
          return client.Post("/api/v1/samples/" + id + "/favorite", bearer, "", "application/json");
        }
        asked = "DELETE /api/v1/samples/{id}/favorite";
        return client.Delete("/api/v1/samples/" + id + "/favorite", bearer);
      }
      if (pick < 97) {
        asked = "GET /api/v1/users/me/favorites";
        return client.Get("/api/v1/users/me/favorites?limit=20", bearer);
      }
      asked = "POST /api/v1/auth/signin";
      const nlohmann::json body = {{"email", email_of(index % kAccounts)}, {"password", kPassword}};
      return client.Post("/api/v1/auth/signin", body.dump(), "application/json");
    };
    for (;;) {
      const auto start = Clock::now();
      const auto result = send();
      // A missing header reads as 0, so a 503 or 429 without a number of seconds falls through and
      // counts as an error.
      const auto retry_after = result && (result->status == 503 || result->status == 429)
                                   ? std::atoi(result->get_header_value("Retry-After").c_str())
                                   : 0;
      if (retry_after > 0) {
        ++refusals;
        const auto back = Clock::now() + std::chrono::seconds(retry_after);
        // If the wait would outlast the run, the client gives up on this request: it counts as a
        // refusal, with no latency and no error. The outer loop then goes on until time is up.
        if (back >= until) break;
        std::this_thread::sleep_until(back);
        continue;
      }
      // The start is taken afresh for each attempt, so time spent waiting after a refusal is not
      // part of the latency.
      const double took_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      mine.push_back(took_ms);
      // Any status from 200 to 299 is a success, so the integer division accepts 204 as well; a
      // redirect counts as an error.
      if (!result || result->status / 100 != 2) {
        ++errors;
        // How long it took tells a timeout from a closed connection.
        ++error_kinds[asked + ": " +
                      (result ? std::to_string(result->status) + " " + result->body
                              : "no answer (" + httplib::to_string(result.error()) + ") after " +
                                    std::to_string(static_cast<long>(took_ms)) + " ms")];
      }
      break;
    }
  }
  std::lock_guard lock(totals.mutex);
  totals.latencies_ms.insert(totals.latencies_ms.end(), mine.begin(), mine.end());
  totals.errors += errors;
  totals.refusals += refusals;
  // Adds up by text, so the same failure seen by several clients becomes one line with the total
  // count.
  for (const auto& [kind, count] : error_kinds) totals.error_kinds[kind] += count;
}

}  // namespace

int main(int argc, char** argv) {
  const int clients = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
  const auto data = std::filesystem::temp_directory_path() / ("vantix-load-bench-" + std::to_string(getpid()));
  const int port = free_port();
  // The strings are built before the fork, so the child finds them ready and the pointers passed
  // to execl stay valid.
  const std::string port_text = std::to_string(port);
  const std::string data_text = data.string();
  const std::string binary = service_binary().string();

  const pid_t service = fork();
  if (service == 0) {
    // Keeps the service's standard output out of the figures; its standard error still shows.
    std::freopen("/dev/null", "w", stdout);
    execl(binary.c_str(), binary.c_str(), "--host", "127.0.0.1", "--port", port_text.c_str(), "--data",
          data_text.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _Exit ends the child without running the exit handlers or
    // flushing the buffers it copied from the parent.
    std::_Exit(127);
  }
  httplib::Client setup("127.0.0.1", port);
  setup.set_read_timeout(120);
  while (!setup.Get("/api/v1/tags?limit=1")) std::this_thread::sleep_for(std::chrono::milliseconds(50));

  std::vector<std::string> tokens;
  // Tokens are added in account order, so tokens[n] belongs to email_of(n). run_client relies on
  // this when it uses index % kAccounts for both.
  for (int account = 0; account < kAccounts; ++account) {
    const nlohmann::json made = {{"email", email_of(account)}, {"password", kPassword}, {"username", "load"}};
    setup.Post("/api/v1/auth/signup", made.dump(), "application/json");
    const nlohmann::json credentials = {{"email", email_of(account)}, {"password", kPassword}};
    const auto pair = setup.Post("/api/v1/auth/signin", credentials.dump(), "application/json");
    tokens.push_back(nlohmann::json::parse(pair->body).value("access_token", ""));
  }
  std::vector<std::string> sample_ids;
  const auto listed = setup.Get("/api/v1/samples?limit=100");
  if (listed) {
    const auto page = nlohmann::json::parse(listed->body);
    for (const auto& sample : page["items"]) sample_ids.push_back(sample["id"]);
  }
  // run_client picks ids by remainder, so the list must not be empty. The service is told to stop
  // here, as it would otherwise go on running after this program.
  if (sample_ids.empty()) {
    std::fprintf(stderr, "the service lists no samples: %s\n", listed ? listed->body.c_str() : "no answer");
    kill(service, SIGTERM);
    return 1;
  }

  Totals reference;
  // Runs the full mix for two seconds with one client. Its latencies are then cleared, so the
  // reference figures cover only the single-tag requests below.
  run_client(0, port, sample_ids, tokens, Clock::now() + std::chrono::seconds(2), reference);  // warm-up
  reference.latencies_ms.clear();
  {
    httplib::Client alone("127.0.0.1", port);
    // The reference takes five seconds at most, and less when the run itself is shorter.
    const auto until = Clock::now() + std::chrono::seconds(std::min(seconds, 5));
    while (Clock::now() < until) {
      const auto start = Clock::now();
      if (!alone.Get("/api/v1/tags/batch?ids=1")) ++reference.errors;
      reference.latencies_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }

  Totals totals;
  const auto started = Clock::now();
  // One deadline for all, so a thread that starts late still stops with the others. Requests under
  // way at that moment are finished, which is why the rate is divided by the measured time and not
  // by `seconds`.
  const auto until = started + std::chrono::seconds(seconds);
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    // std::thread copies its arguments, and Totals cannot be copied because of its mutex, hence
    // the reference wrappers. The objects stay alive until the joins below.
    threads.emplace_back(run_client, i, port, std::cref(sample_ids), std::cref(tokens), until, std::ref(totals));
  }
  for (auto& thread : threads) thread.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  // Has to be read before the service is stopped.
  const long peak = peak_memory_kib(service);

  std::printf(
      "Load: %d clients for %d s on loopback (45%% searches, 40%% sample pages, 12%% favourites, 3%% sign-ins)\n",
      clients, seconds);
  std::printf(
      "  %10.0f requests/s served  median %7.2f ms  p95 %7.2f ms  errors %ld  refusals with Retry-After %ld  "
      "service peak memory %ld MiB\n",
      static_cast<double>(totals.latencies_ms.size()) / elapsed, percentile(totals.latencies_ms, 0.5),
      percentile(totals.latencies_ms, 0.95), totals.errors, totals.refusals, peak / 1024);
  for (const auto& [kind, count] : totals.error_kinds) std::printf("  error x%ld: %s\n", count, kind.c_str());
  std::printf("  reference, one client asking for one tag: median %5.2f ms  p95 %5.2f ms\n",
              percentile(reference.latencies_ms, 0.5), percentile(reference.latencies_ms, 0.95));

  kill(service, SIGTERM);
  // Waiting for the service to exit comes before its data folder is removed, so it is no longer
  // writing there.
  waitpid(service, nullptr, 0);
  std::filesystem::remove_all(data);
  // Errors make the exit status 1; refusals alone do not.
  return totals.errors == 0 ? 0 : 1;
}
