#include "engine/core/Json.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {

// Builds the document event by event, so duplicate keys and deep nesting are refused while
// reading (the library's own reader takes the last duplicate and recurses without a limit).
class StrictBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  Json root;
  std::string refusal;       // our own reason (duplicate key, nesting), with its JSON path
  std::string syntax;        // the library's reason, without its prefix
  std::size_t position = 0;  // byte offset of the error

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(number_integer_t v) { return Put(v); }
  bool number_unsigned(number_unsigned_t v) { return Put(v); }
  bool number_float(number_float_t v, const string_t&) { return Put(v); }
  bool string(string_t& v) { return Put(std::move(v)); }
  bool binary(binary_t& v) { return Put(Json::binary(std::move(v))); }

  bool start_object(std::size_t) { return Open(Json::object()); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_array() { return Close(); }

  bool key(string_t& k) {
    Frame& top = _stack.back();
    if (!top.keys.insert(k).second) return Refuse(Join(PathHere(), k), "duplicate key '" + k + "'");
    top.key = std::move(k);
    return true;
  }

  bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
    // A number too large: where it starts; anything else: the character that broke the syntax.
    position = e.id == 406 ? (at >= token.size() ? at - token.size() : 0) : (at > 0 ? at - 1 : 0);
    syntax = Reason(e);
    return false;
  }

 private:
  struct Frame {
    Json* value;
    std::string step;                      // how its parent reaches it ("[3]" or a key)
    std::string key;                       // of the member being read (objects)
    std::unordered_set<std::string> keys;  // seen so far (objects)
  };

  // The library's message without "[json.exception...] " and without its position and the bytes
  // it last read (we give line and column ourselves, and never echo the file).
  static std::string Reason(const nlohmann::detail::exception& e) {
    std::string what = e.what();
    if (const std::size_t close = what.find("] "); what.starts_with("[json.exception") && close != std::string::npos)
      what.erase(0, close + 2);
    if (what.starts_with("parse error")) {
      if (const std::size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    }
    if (const std::size_t last = what.find("; last read: '"); last != std::string::npos) {
      const std::size_t expected = what.find("'; expected ", last);
      what.erase(last, expected == std::string::npos ? std::string::npos : expected + 1 - last);
    }
    if (e.id == 406) what = "number too large (numbers must fit a double)";
    return what;
  }

  Json* Slot(Json value) {
    if (_stack.empty()) {
      root = std::move(value);
      return &root;
    }
    Frame& top = _stack.back();
    if (top.value->is_array()) {
      top.value->get_ref<Json::array_t&>().push_back(std::move(value));
      return &top.value->get_ref<Json::array_t&>().back();
    }
    // Keys are known to be new: append without the ordered map's linear search.
    auto& members =
        static_cast<std::vector<std::pair<const std::string, Json>>&>(top.value->get_ref<Json::object_t&>());
    members.emplace_back(std::move(top.key), std::move(value));
    return &members.back().second;
  }

  bool Put(Json value) {
    Slot(std::move(value));
    return true;
  }

  bool Open(Json container) {
    const std::string step = NextStep();
    if (_stack.size() >= static_cast<std::size_t>(kMaxJsonDepth))
      return Refuse(Join(PathHere(), step), "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    Json* slot = Slot(std::move(container));
    _stack.push_back(Frame{slot, step, {}, {}});
    return true;
  }

  bool Close() {
    _stack.pop_back();
    return true;
  }

  // The step of the value about to be added to the innermost container.
  std::string NextStep() const {
    if (_stack.empty()) return {};
    const Frame& top = _stack.back();
    return top.value->is_array() ? "[" + std::to_string(top.value->size()) + "]" : top.key;
  }

  // The JSON path of the innermost container; built only for a message.
  std::string PathHere() const {
    std::string out;
    for (const Frame& f : _stack) out = Join(out, f.step);
    return out;
  }

  static std::string Join(const std::string& path, const std::string& step) {
    if (path.empty() || step.empty() || step.front() == '[') return path + step;
    return path + "." + step;
  }

  bool Refuse(const std::string& path, const std::string& why) {
    refusal = (path.empty() ? "(top)" : path) + ": " + why;
    return false;
  }

  std::vector<Frame> _stack;
};

// Line and column (both from 1) of the byte at offset `at` of `text`.
std::string LineAndColumn(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < at; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

}  // namespace

LoadError::LoadError(const std::string& what) : std::runtime_error(Printable(what)) {}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      out.push_back(c);
      continue;
    }
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
    out += buffer;
  }
  return out;
}

Json ParseJson(std::string_view text, std::string_view file) {
  StrictBuilder builder;
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, true);
  if (ok) return std::move(builder.root);
  if (!builder.refusal.empty()) throw LoadError(std::string(file) + ": " + builder.refusal);
  throw LoadError(std::string(file) + ": not valid JSON at " + LineAndColumn(text, builder.position) + ": " +
                  builder.syntax);
}

Json ReadJsonFile(const std::string& path, std::string_view displayName) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(std::string(displayName) + ": cannot open file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return ParseJson(buffer.str(), displayName);
}

Json FloatToJson(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  double d = 0;
  std::from_chars(buffer, result.ptr, d);
  return d;
}

std::string ShortDump(const Json& value) {
  constexpr std::size_t kShown = 80;
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

}  // namespace engine
