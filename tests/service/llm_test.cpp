/*
 * Tests the chat completion endpoint as a signed-in artist, with one table of good requests and
 * one of malformed ones. A good request gets back the first sentence of the user's text, and a
 * malformed one gets 422 with a detail that names the problem.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class LanguageModel : public ServiceTest {};

TEST_F(LanguageModel, StandInAnswersTheFirstSentence) {
  const auto artist = sign_in("artist");
  const auto ask = [&](const std::string& text) {
    const nlohmann::json body = {
        {"model", "openai/gpt-4o-mini"},
        {"messages", {{{"role", "system"}, {"content", "Shorten."}}, {{"role", "user"}, {"content", text}}}},
        {"temperature", 0.3},
        {"max_tokens", 300}};
    return send("POST", "/api/v1/me/llm/openrouter/v1/chat/completions", body.dump(), artist);
  };
  // Text before a blank line is dropped as an instruction and leading spaces are trimmed; with no
  // blank line, the text counts from its start. The dot in 1.5 does not end a sentence, so that
  // text comes back whole.
  const std::vector<std::pair<std::string, std::string>> answers = {
      {"Translate this.\n\nDark trap drums. Heavy 808s!", "Dark trap drums."},
      {"Translate this.\n\n  Тёплые пэды… и бас", "Тёплые пэды…"},
      {"No instruction here? Second.", "No instruction here?"},
      {"Version 1.5 of the pack", "Version 1.5 of the pack"},
  };
  for (const auto& [text, expected] : answers) {
    const auto answer = ask(text);
    ASSERT_EQ(answer.status, 200) << answer.raw;
    EXPECT_EQ(answer.body["object"], "chat.completion");
    EXPECT_EQ(answer.body["model"], "openai/gpt-4o-mini");
    EXPECT_EQ(answer.body["choices"][0]["message"]["role"], "assistant");
    EXPECT_EQ(answer.body["choices"][0]["message"]["content"], expected) << text;
  }
  // Equal text must give equal choices; other members of the answer are not compared.
  EXPECT_EQ(ask("Same text.").body["choices"], ask("Same text.").body["choices"]);

  // Each body has a single fault, so its detail can be tied to it. An absent messages member is
  // Missing, while an empty array is Invalid.
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"not json", "Request body must be a JSON object"},
      {R"({"messages": [{"role": "user", "content": "x"}]})", "Missing model"},
      {R"({"model": "m"})", "Missing messages"},
      {R"({"model": "m", "messages": []})", "Invalid messages"},
      {R"({"model": "m", "messages": [{"role": "robot", "content": "x"}]})", "Invalid messages"},
      {R"({"model": "m", "messages": [{"role": "user"}]})", "Invalid messages"},
      {R"({"model": "m", "messages": [{"role": "user", "content": "x"}], "temperature": 9})", "Invalid temperature"},
      {R"({"model": "m", "messages": [{"role": "user", "content": "x"}], "max_tokens": 1.5})", "Invalid max_tokens"},
  };
  for (const auto& [body, detail] : refusals) {
    const auto answer = send("POST", "/api/v1/me/llm/openrouter/v1/chat/completions", body, artist);
    // Text that is not JSON also gives 422 here, whereas the moderation endpoints answer 400 with
    // the same detail.
    EXPECT_EQ(answer.status, 422) << body;
    EXPECT_EQ(answer.body["detail"], detail) << body;
  }
}

}  // namespace
}  // namespace vantix::service::testing
