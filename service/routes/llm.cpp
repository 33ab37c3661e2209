/*
 * Checks a chat-completions request and builds the reply out of the request itself. Both routes
 * run the same code behind different role checks. Validation has to come first, because the later
 * steps read roles and contents without testing their types.
 */
#include <string_view>

#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/routes/handlers.h"

// A local stand-in for the language model behind the chat-completions path: it
// answers in the same shape, deterministically, and never calls outside.
namespace vantix::service::routes {
namespace {

constexpr std::size_t kMaxModelLength = 200;
constexpr std::size_t kMaxMessages = 50;
constexpr std::size_t kMaxContentLength = 20000;
constexpr std::int64_t kMaxTokens = 100000;
constexpr char kEllipsis[] = "\xE2\x80\xA6";

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The text up to the end of its first sentence.
std::string first_sentence(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t end = 0;
    if (text[i] == '.' || text[i] == '!' || text[i] == '?') end = i + 1;
    // The mark takes several bytes, so it is compared as a sequence and not as one char. sizeof
    // also counts the closing zero: 4 - 1 gives the 3 bytes to step over.
    if (std::string_view(text).substr(i).starts_with(kEllipsis)) end = i + sizeof kEllipsis - 1;
    // A mark ends the sentence only before white space or at the end of the text, so "Use v1.2
    // now. Then stop." gives "Use v1.2 now." and "Wait... what?" gives "Wait...".
    if (end && (end == text.size() || is_space(text[end]))) return text.substr(0, end);
  }
  return text;
}

// The user's last message shortened to its first sentence. A request put as an
// instruction, a blank line and the text keeps only the text.
std::string stand_in_answer(const nlohmann::json& messages) {
  std::string text;
  for (const auto& message : messages) {
    // Each user message overwrites the one before, so the last one wins. With no user message the
    // text stays empty, and so does the answer.
    if (message["role"] == "user") text = message["content"].get<std::string>();
  }
  // Cuts at the first blank line only: "Shorten:\n\nOne. Two." leaves "One. Two.", and the answer
  // is "One.".
  if (const auto gap = text.find("\n\n"); gap != std::string::npos) text = text.substr(gap + 2);
  return first_sentence(http::trim(text));
}

std::expected<void, std::string> check_request(const nlohmann::json& body) {
  if (const auto model = http::required_string_field(body, "model", kMaxModelLength); !model) {
    return std::unexpected(model.error());
  }
  const auto messages = body.find("messages");
  if (messages == body.end()) return std::unexpected("Missing messages");
  if (!messages->is_array() || messages->empty() || messages->size() > kMaxMessages) {
    return std::unexpected("Invalid messages");
  }
  // One bad message refuses the whole request. This loop is what guarantees the string contents
  // that stand_in_answer and the byte count rely on.
  for (const auto& message : *messages) {
    if (!message.is_object()) return std::unexpected("Invalid messages");
    const auto role = http::required_string_field(message, "role", 16);
    const auto content = http::required_string_field(message, "content", kMaxContentLength);
    if (!role || (*role != "system" && *role != "user" && *role != "assistant") || !content) {
      return std::unexpected("Invalid messages");
    }
  }
  if (const auto temperature = http::number_field(body, "temperature", 0, 2); !temperature) {
    return std::unexpected(temperature.error());
  }
  // The range test alone would let 1.5 through, hence the integer test. It looks the field up only
  // when it is present, because operator[] on a const object requires the key to exist.
  if (const auto max_tokens = http::number_field(body, "max_tokens", 1, kMaxTokens);
      !max_tokens || (*max_tokens && !body["max_tokens"].is_number_integer())) {
    return std::unexpected("Invalid max_tokens");
  }
  return {};
}

// One token for every four bytes, rounded up: 0 bytes give 0, 1 gives 1, and 9 give 3.
std::int64_t rough_tokens(std::size_t bytes) { return static_cast<std::int64_t>((bytes + 3) / 4); }

void answer(http::Context& ctx, const Request& req, Response& res) {
  const auto body = http::json_object_body(req);
  // An unreadable body gets 422 here, where the account handlers answer 400.
  if (!body) return http::reply_error(res, 422, body.error());
  if (auto ok = check_request(*body); !ok) return http::reply_error(res, 422, ok.error());
  const auto content = stand_in_answer((*body)["messages"]);
  // Messages of every role count towards the prompt, not just the one that is answered.
  std::size_t prompt_bytes = 0;
  for (const auto& message : (*body)["messages"])
    prompt_bytes += message["content"].get_ref<const std::string&>().size();
  const auto prompt_tokens = rough_tokens(prompt_bytes);
  const auto completion_tokens = rough_tokens(content.size());
  // The extra braces around the single choice make "choices" an array of one object; without them
  // it would become a plain object.
  http::reply_json(
      res, 200,
      {{"id", "chatcmpl-local"},
       {"object", "chat.completion"},
       {"created", ctx.now()},
       {"model", (*body)["model"]},
       {"choices",
        {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", content}}}, {"finish_reason", "stop"}}}},
       {"usage",
        {{"prompt_tokens", prompt_tokens},
         {"completion_tokens", completion_tokens},
         {"total_tokens", prompt_tokens + completion_tokens}}}});
}

}  // namespace

void my_chat_completion(http::Context& ctx, const Request& req, Response& res) {
  // A failed role check has already written its reply, so there is nothing left to do.
  if (http::require_artist(ctx, req, res)) answer(ctx, req, res);
}

void admin_chat_completion(http::Context& ctx, const Request& req, Response& res) {
  if (http::require_admin(ctx, req, res)) answer(ctx, req, res);
}

}  // namespace vantix::service::routes
