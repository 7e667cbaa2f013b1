#pragma once
// What every fuzz target shares: a quiet log and one engine run per input.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace camp::fuzz {

/// Silences the log (the fuzzer's own output stays readable) once per process.
void Quiet();
/// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace camp::fuzz
