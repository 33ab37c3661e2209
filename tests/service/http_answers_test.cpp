/*
 * Checks behaviour shared across the API: the JSON 404 for unknown paths and the CORS headers that
 * tell a browser which origins may read an answer. The CORS tests use the HTTP client directly,
 * because they set an Origin header and inspect response headers.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class HttpAnswers : public ServiceTest {};

TEST_F(HttpAnswers, UnknownApiPathsAnswerJson) {
  const auto answer = get("/api/v1/nothing-here");
  EXPECT_EQ(answer.status, 404);
  EXPECT_EQ(answer.body["detail"], "Not found");
}

TEST_F(HttpAnswers, EveryAnswerVariesByOrigin) {
  auto client = service_->client();
  // Vary must be present with no origin, a foreign one and an allowed one alike; otherwise a
  // shared cache could reuse an answer made for one origin for another.
  for (const auto& headers : {httplib::Headers{}, httplib::Headers{{"Origin", "https://evil.example"}},
                              httplib::Headers{{"Origin", "vantix://localhost"}}}) {
    const auto answer = client.Get("/api/v1/tags", headers);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get_header_value("Vary"), "Origin");
  }
}

TEST_F(HttpAnswers, PreflightAllowsOnlyTheConfiguredOrigins) {
  auto client = service_->client();
  const auto allowed = client.Options("/api/v1/users/me", {{"Origin", "vantix://localhost"},
                                                           {"Access-Control-Request-Method", "PATCH"},
                                                           {"Access-Control-Request-Headers", "authorization"}});
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->status, 204);
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "vantix://localhost");
  EXPECT_NE(allowed->get_header_value("Access-Control-Allow-Methods").find("PATCH"), std::string::npos);
  EXPECT_NE(allowed->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
  // A plain GET needs no preflight, so its own answer must name the allowed origin.
  const auto simple = client.Get("/api/v1/tags", {{"Origin", "http://localhost:5173"}});
  EXPECT_EQ(simple->get_header_value("Access-Control-Allow-Origin"), "http://localhost:5173");
  const auto foreign = client.Get("/api/v1/tags", {{"Origin", "https://evil.example"}});
  // The refusal shows as a missing header, which is what makes a browser withhold the answer from
  // the page.
  EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));
}

}  // namespace
}  // namespace vantix::service::testing
