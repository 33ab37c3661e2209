/*
 * Parses and checks request bodies and query parameters, and builds the envelope of paged answers.
 * Failures are returned as text and not thrown, so a handler can pass them on as the detail of its
 * error answer. The optional readers keep three outcomes apart: a value, an empty optional for
 * absent input, and an error naming the field or parameter. Callers therefore test the expected
 * first and the optional inside it second.
 */
#include "service/http/request_reader.h"

#include <charconv>

namespace vantix::service::http {
namespace {

// With a limit read from the request, the largest offset is (100000 - 1) * 100 = 9,999,900, far
// from overflowing.
constexpr std::int64_t kMaxPage = 100000;
constexpr std::int64_t kMaxLimit = 100;

std::string invalid(const char* name) { return std::string("Invalid ") + name; }

std::optional<std::int64_t> parse_int(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters such as "12a". from_chars() itself fails on empty
  // text, leading spaces, a plus sign and values beyond 64 bits.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  // For "  ab " the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2. The
  // last index exists because the search above found a character to keep.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::expected<nlohmann::json, std::string> json_object_body(const httplib::Request& req) {
  // The false argument turns off exceptions: malformed JSON comes back as a discarded value,
  // tested below.
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return std::unexpected("Request body must be a JSON object");
  return body;
}

std::expected<std::optional<std::string>, std::string> string_field(const nlohmann::json& body, const char* field,
                                                                    std::size_t max_length) {
  const auto it = body.find(field);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) return std::unexpected(invalid(field));
  const auto& value = it->get_ref<const std::string&>();
  // size() counts bytes, so a character outside ASCII uses up more than one of max_length. The
  // text is not trimmed.
  if (value.size() > max_length) return std::unexpected(invalid(field));
  return value;
}

std::expected<std::string, std::string> required_string_field(const nlohmann::json& body, const char* field,
                                                              std::size_t max_length) {
  auto value = string_field(body, field, max_length);
  if (!value) return std::unexpected(value.error());
  // Only a missing or null field is refused here; an empty string is a value and passes.
  if (!*value) return std::unexpected(std::string("Missing ") + field);
  return **value;
}

std::expected<std::optional<bool>, std::string> bool_field(const nlohmann::json& body, const char* field) {
  const auto it = body.find(field);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_boolean()) return std::unexpected(invalid(field));
  return it->get<bool>();
}

std::expected<std::optional<double>, std::string> number_field(const nlohmann::json& body, const char* field,
                                                               double min, double max) {
  const auto it = body.find(field);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) return std::unexpected(invalid(field));
  const auto value = it->get<double>();
  if (!(value >= min && value <= max)) return std::unexpected(invalid(field));
  return value;
}

std::expected<std::optional<double>, std::string> number_param(const httplib::Request& req, const char* name,
                                                               double min, double max) {
  if (!req.has_param(name)) return std::nullopt;
  const auto text = req.get_param_value(name);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars() accepts "nan", and comparisons with NaN are false. The negated range test
  // therefore refuses it, where value < min || value > max would let it through.
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= min && value <= max)) {
    return std::unexpected(invalid(name));
  }
  return value;
}

std::expected<std::optional<std::int64_t>, std::string> int_param(const httplib::Request& req, const char* name,
                                                                  std::int64_t min, std::int64_t max) {
  if (!req.has_param(name)) return std::nullopt;
  const auto value = parse_int(req.get_param_value(name));
  if (!value || *value < min || *value > max) return std::unexpected(invalid(name));
  return *value;
}

std::expected<std::vector<std::int64_t>, std::string> int_list_param(const httplib::Request& req, const char* name,
                                                                     std::size_t max_count) {
  std::vector<std::int64_t> values;
  const auto count = req.get_param_value_count(name);
  // The count is checked before any value is parsed. A missing parameter has count 0 and gives an
  // empty list, not an error; duplicates are kept and values have no range check.
  if (count > max_count) return std::unexpected(invalid(name));
  for (std::size_t i = 0; i < count; ++i) {
    const auto value = parse_int(req.get_param_value(name, i));
    if (!value) return std::unexpected(invalid(name));
    values.push_back(*value);
  }
  return values;
}

std::expected<std::optional<std::string>, std::string> text_param(const httplib::Request& req, const char* name,
                                                                  std::size_t max_length) {
  if (!req.has_param(name)) return std::nullopt;
  std::string value = trim(req.get_param_value(name));
  // The limit applies after trimming, so surrounding white space does not count towards it.
  if (value.size() > max_length) return std::unexpected(invalid(name));
  if (value.empty()) return std::nullopt;
  return value;
}

// Out-of-range values are refused, not clamped: limit=101 is an error. default_limit is not
// checked against these bounds, so the calling code must pass a sensible one.
std::expected<PageRequest, std::string> page_params(const httplib::Request& req, std::int64_t default_limit) {
  PageRequest page{.page = 1, .limit = default_limit};
  const auto number = int_param(req, "page", 1, kMaxPage);
  if (!number) return std::unexpected(number.error());
  const auto limit = int_param(req, "limit", 1, kMaxLimit);
  if (!limit) return std::unexpected(limit.error());
  if (*number) page.page = **number;
  if (*limit) page.limit = **limit;
  return page;
}

// total_pages is a division rounded up: 41 items at 20 a page give (41 + 19) / 20 = 3, and 0 items
// give 0 pages. The limit must not be 0, which page_params() ensures for a limit taken from the
// request.
nlohmann::json page_envelope(const PageRequest& page, std::int64_t total, nlohmann::json items) {
  return {{"items", std::move(items)},
          {"page", page.page},
          {"limit", page.limit},
          {"total", total},
          {"total_pages", (total + page.limit - 1) / page.limit}};
}

}  // namespace vantix::service::http
