/*
 * Exercises the admin statistics series, the top search queries and the Telegram daily statistics
 * settings through HTTP requests made with an admin token. The token is fetched before each test;
 * one helper reads a series and another reduces it to a total, so tests can compare totals without
 * knowing single rows. The recording test measures today's totals before and after its own
 * actions, as there may already be events today. The settings test is one sequence, from nothing
 * stored through refused and accepted writes to test messages, and its later steps rely on what
 * earlier ones left stored.
 */
#include <ctime>
#include <numeric>

#include "service/time_text.h"
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class AdminStats : public ServiceTest {
 protected:
  void SetUp() override { admin_ = sign_in("admin"); }

  // A status other than 200 marks the test as failed but the body is still returned, so the caller
  // goes on; ASSERT would not compile in a function that returns a value. Refused queries
  // therefore go through get directly.
  nlohmann::json stats(const std::string& what, const std::string& query = "") {
    const auto answer = get("/api/v1/admin/stats/" + what + "?" + query, admin_);
    EXPECT_EQ(answer.status, 200) << what << "?" << query << ": " << answer.raw;
    return answer.body;
  }

  // An empty series gives 0. The series must hold "items", since looking up a missing key in a
  // const JSON object is undefined.
  static std::int64_t sum(const nlohmann::json& series) {
    std::int64_t total = 0;
    for (const auto& item : series["items"]) total += item["count"].get<std::int64_t>();
    return total;
  }

  // The first ten characters of the ISO text are the date, as in 2026-05-01 from
  // 2026-05-01T18:30:00Z.
  static std::string today() { return iso8601(std::time(nullptr)).substr(0, 10); }

  std::string admin_;
};

TEST_F(AdminStats, TheDemoHasThirtyDaysOfEveryKind) {
  for (const char* kind : {"favorites", "downloads", "search"}) {
    const auto series = stats(kind);
    // A period without events has no item at all, as the 2001 range further down shows, so there
    // can be fewer items than days in the window.
    EXPECT_GE(series["items"].size(), 28u) << kind;
    EXPECT_GT(sum(series), 100) << kind;
    // Each period once, oldest first, at the start of a UTC day.
    for (std::size_t i = 1; i < series["items"].size(); ++i) {
      // The values are compared as text, which agrees with time order because the ISO form has a
      // fixed width.
      EXPECT_LT(series["items"][i - 1]["period_start"], series["items"][i]["period_start"]) << kind;
    }
    EXPECT_TRUE(series["items"][0]["period_start"].get<std::string>().ends_with("T00:00:00Z")) << kind;
  }
  const auto top = stats("search/top-queries", "limit=5")["items"];
  ASSERT_EQ(top.size(), 5u);
  // Equal counts may stand next to each other, unlike the period starts above.
  for (std::size_t i = 1; i < top.size(); ++i) EXPECT_GE(top[i - 1]["count"], top[i]["count"]);
}

TEST_F(AdminStats, UseOfTheServiceIsRecorded) {
  const auto user = new_user_token("listener");
  // Both ends name the same day, so the closing date has to count as a whole day. If it meant
  // midnight, the events made below would fall outside and the sums would not move.
  const auto period = "from_ts=" + today() + "&to_ts=" + today();
  const auto before_favorites = sum(stats("favorites", period));
  const auto before_downloads = sum(stats("downloads", period));
  const auto before_searches = stats("search", period);

  const auto sample = first_sample()["id"].get<std::string>();
  ASSERT_EQ(send("POST", "/api/v1/samples/" + sample + "/favorite", "", user).status, 204);
  ASSERT_EQ(send("POST", "/api/v1/samples/" + sample + "/favorite", "", user).status, 204);  // already a favourite
  ASSERT_EQ(get("/api/v1/samples/" + sample + "/download", user).status, 200);
  ASSERT_EQ(get("/api/v1/samples/" + sample + "/download").status, 200);
  for (const char* q : {"Zylophone", "zylophone", "ZYLOPHONE", "quux"}) {
    ASSERT_EQ(get(std::string("/api/v1/samples?q=") + q).status, 200);
  }
  ASSERT_EQ(get("/api/v1/samples?q=quux&page=2").status, 200);  // further pages are not new searches
  ASSERT_EQ(get("/api/v1/samples?limit=5").status, 200);        // nor is browsing without text

  // Two favourite requests make one event, because the second found the favourite already there.
  EXPECT_EQ(sum(stats("favorites", period)), before_favorites + 1);
  // The signed-in download and the anonymous one both count.
  EXPECT_EQ(sum(stats("downloads", period)), before_downloads + 2);
  const auto searches = stats("search", period);
  // Four searches with text count, whatever their spelling; the page 2 request and the plain
  // listing add nothing.
  EXPECT_EQ(sum(searches), sum(before_searches) + 4);
  ASSERT_EQ(searches["items"].size(), 1u);
  // The three spellings of zylophone are one query and quux is the other, hence 2 more. A day
  // without searches has no item to read, so its earlier number is taken as 0.
  EXPECT_EQ(searches["items"][0]["distinct_queries"],
            (before_searches["items"].empty() ? 0 : before_searches["items"][0]["distinct_queries"].get<int>()) + 2);
  const auto top = stats("search/top-queries", period + "&limit=100")["items"];
  // Which spelling stands for the group is left open. The count of 3 below proves the merging, as
  // separate rows would hold 1 each.
  const auto zylophone = std::find_if(top.begin(), top.end(), [](const nlohmann::json& row) {
    return row["query"] == "Zylophone" || row["query"] == "zylophone" || row["query"] == "ZYLOPHONE";
  });
  ASSERT_NE(zylophone, top.end());
  EXPECT_EQ((*zylophone)["count"], 3);
}

TEST_F(AdminStats, GranularityAndPeriodShapeTheSeries) {
  const auto days = stats("downloads", "granularity=day");
  // The daily total is the reference: other groupings of the same default window may move events
  // between items but not lose or double them.
  const auto total = sum(days);
  for (const char* granularity : {"hour", "week", "month"}) {
    const auto series = stats("downloads", std::string("granularity=") + granularity);
    EXPECT_EQ(sum(series), total) << granularity;  // the same events, grouped otherwise
    EXPECT_EQ(series["granularity"], granularity);
  }
  const auto weeks = stats("downloads", "granularity=week");
  for (const auto& week : weeks["items"]) {
    const auto start = parse_utc(week["period_start"].get<std::string>());
    ASSERT_TRUE(start);
    // Day 0, 1970-01-01, was a Thursday, so adding 4 makes Sunday 0 and Monday 1. For example,
    // 1970-01-05 is day 4, and (4 + 4) % 7 = 1.
    EXPECT_EQ((*start / 86400 + 4) % 7, 1) << week;  // a Monday
  }
  EXPECT_LE(stats("downloads", "granularity=month")["items"].size(), 2u);
  // A day with events has at least one hour with events; strictly more hours than days needs some
  // day with events in two different hours.
  EXPECT_GT(stats("downloads", "granularity=hour")["items"].size(), days["items"].size());

  const auto one_day = stats("downloads", "from_ts=" + today() + "&to_ts=" + today());
  EXPECT_EQ(one_day["from_ts"], today() + "T00:00:00Z");
  EXPECT_LE(one_day["items"].size(), 1u);
  EXPECT_EQ(stats("downloads", "from_ts=2001-01-01&to_ts=2001-01-31")["items"].size(), 0u);
  const auto defaults = stats("downloads");
  // Without a period in the query the service picks the window itself and reports both ends,
  // 2592000 seconds apart.
  EXPECT_EQ(*parse_utc(defaults["to_ts"]) - *parse_utc(defaults["from_ts"]), 30 * 86400);

  struct Case {
    std::string path;
    std::string detail;
  };
  // A date of the right shape is still refused if the calendar lacks it, such as 30 February or
  // month 13.
  const std::vector<Case> cases = {
      {"downloads?granularity=year", "Invalid granularity"},
      {"downloads?from_ts=yesterday", "Invalid from_ts"},
      {"favorites?to_ts=2026-02-30", "Invalid to_ts"},
      {"search?from_ts=2026-05-02&to_ts=2026-05-01", "from_ts must be before to_ts"},
      {"search/top-queries?limit=0", "Invalid limit"},
      {"search/top-queries?from_ts=2026-13-01", "Invalid from_ts"},
  };
  for (const auto& c : cases) {
    const auto answer = get("/api/v1/admin/stats/" + c.path, admin_);
    EXPECT_EQ(answer.status, 422) << c.path;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.path;
  }
}

TEST_F(AdminStats, DailyStatisticsSettingsAreStoredCheckedAndTested) {
  // Both 404 checks must come before the first accepted PUT, after which a configuration exists.
  const auto missing = get("/api/v1/admin/telegram-daily-stats/config", admin_);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(send("POST", "/api/v1/admin/telegram-daily-stats/test", "", admin_).status, 404);

  struct Refusal {
    std::string body;
    std::string detail;
  };
  // A chat_id of blanks counts as missing, a number sent as text is not converted, and send_time
  // needs two-digit hours below 24.
  const std::vector<Refusal> refusals = {
      {R"({"chat_id": "  "})", "Missing chat_id"},
      {R"({"enabled": true})", "Missing chat_id"},
      {R"({"chat_id": "not a chat"})", "Invalid chat_id"},
      {R"({"chat_id": "@vantix_stats", "topic_id": -1})", "Invalid topic_id"},
      {R"({"chat_id": "@vantix_stats", "topic_id": "7"})", "Invalid topic_id"},
      {R"({"chat_id": "@vantix_stats", "enabled": "yes"})", "Invalid enabled"},
      {R"({"chat_id": "@vantix_stats", "send_time": "24:00"})", "Invalid send_time"},
      {R"({"chat_id": "@vantix_stats", "send_time": "9:00"})", "Invalid send_time"},
  };
  for (const auto& r : refusals) {
    const auto answer = send("PUT", "/api/v1/admin/telegram-daily-stats/config", r.body, admin_);
    EXPECT_EQ(answer.status, 422) << r.body;
    EXPECT_EQ(answer.body["detail"], r.detail) << r.body;
  }
  // Still 404, so none of the refused bodies was stored, not even its valid fields.
  EXPECT_EQ(get("/api/v1/admin/telegram-daily-stats/config", admin_).status, 404);

  // Blanks around chat_id are trimmed, and topic_id 0 is accepted although -1 is not.
  const auto stored =
      send("PUT", "/api/v1/admin/telegram-daily-stats/config",
           R"({"chat_id": " @vantix_stats ", "topic_id": 0, "enabled": false, "send_time": "18:30"})", admin_);
  ASSERT_EQ(stored.status, 200) << stored.raw;
  const nlohmann::json expected = {
      {"chat_id", "@vantix_stats"}, {"topic_id", 0}, {"enabled", false}, {"send_time", "18:30"}};
  EXPECT_EQ(stored.body, expected);
  EXPECT_EQ(get("/api/v1/admin/telegram-daily-stats/config", admin_).body, expected);
  // A PUT replaces the whole configuration. Fields left out fall back to defaults instead of
  // keeping the topic 0, false and 18:30 stored just before.
  const auto defaults =
      send("PUT", "/api/v1/admin/telegram-daily-stats/config", R"({"chat_id": "-1001234567890"})", admin_);
  EXPECT_EQ(defaults.body,
            (nlohmann::json{
                {"chat_id", "-1001234567890"}, {"topic_id", nullptr}, {"enabled", true}, {"send_time", "09:00"}}));

  struct Check {
    std::string chat;
    bool ok;
    std::string error;
  };
  // A chat that cannot be used is still a 200 answer, with ok false and a reason. The %20 put
  // before each chat checks that blanks are trimmed here too.
  for (const auto& c : std::vector<Check>{{"@vantix_stats", true, ""},
                                          {"@vantix_closed", false, "The bot is not an administrator of this chat"},
                                          {"@nobody_here", false, "Chat not found"},
                                          {"-1001234567890", false, "Chat not found"}}) {
    const auto answer =
        send("POST", "/api/v1/admin/telegram-daily-stats/check-channel?chat_id=%20" + c.chat, "", admin_);
    ASSERT_EQ(answer.status, 200) << c.chat;
    EXPECT_EQ(answer.body["ok"], c.ok) << c.chat;
    EXPECT_EQ(answer.body.value("error", ""), c.error) << c.chat;
  }
  EXPECT_EQ(send("POST", "/api/v1/admin/telegram-daily-stats/check-channel", "", admin_).body["detail"],
            "Missing chat_id");
  // A blank inside the chat_id is refused, while a leading one is only trimmed.
  EXPECT_EQ(send("POST", "/api/v1/admin/telegram-daily-stats/check-channel?chat_id=a%20b", "", admin_).status, 422);

  // The test goes to the stored chat, not to what an unsaved form holds.
  const auto unreachable = send("POST", "/api/v1/admin/telegram-daily-stats/test", "", admin_);
  // The stored chat is now -1001234567890, left by the PUT that checked the defaults.
  EXPECT_EQ(unreachable.body, (nlohmann::json{{"ok", false}, {"error", "Chat not found"}}));
  send("PUT", "/api/v1/admin/telegram-daily-stats/config", R"({"chat_id": "@vantix_stats"})", admin_);
  const auto plain = send("POST", "/api/v1/admin/telegram-daily-stats/test?with_stats=false", "", admin_);
  EXPECT_EQ(plain.body["ok"], true);
  EXPECT_EQ(plain.body["text"], "Тестовое сообщение VANTIX.");
  get("/api/v1/samples?q=trap");
  // The search for trap just above makes sure that today's statistics have that query to report.
  const auto with_stats = send("POST", "/api/v1/admin/telegram-daily-stats/test?with_stats=true", "", admin_);
  EXPECT_EQ(with_stats.body["ok"], true);
  const auto text = with_stats.body["text"].get<std::string>();
  EXPECT_NE(text.find("Статистика за " + today() + " (UTC)"), std::string::npos) << text;
  EXPECT_NE(text.find("\ntrap — "), std::string::npos) << text;
  EXPECT_EQ(send("POST", "/api/v1/admin/telegram-daily-stats/test?with_stats=maybe", "", admin_).status, 422);
}

}  // namespace
}  // namespace vantix::service::testing
