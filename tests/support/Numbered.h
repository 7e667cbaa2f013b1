#pragma once
// Names of numbered test objects ("C3"), built by appending: GCC 12 warns falsely (-Wrestrict)
// on a string literal plus a std::string temporary in optimised builds.
#include <string>

namespace camp::test {

inline std::string Numbered(const char* prefix, long long n) {
  std::string name(prefix);
  name += std::to_string(n);
  return name;
}

}  // namespace camp::test
