/*
 * Gathers assertion reports in one program-wide list, with null strings stored as empty text.
 * Making or destroying a recorder clears that list, so reports must be read while the recorder
 * lives and no second recorder may overlap it.
 */
#include "support/AssertionRecorder.h"

namespace velmora {

namespace {

std::vector<AssertionReport>& recorded() {
  static std::vector<AssertionReport> reports;
  return reports;
}

void recordAssertion(const wchar_t* expression, const wchar_t* file, unsigned line) {
  recorded().push_back(
      {expression != nullptr ? expression : L"", file != nullptr ? file : L"", line});
}

}  // namespace

ScopedAssertionRecorder::ScopedAssertionRecorder() : override_(sys()._wassert, &recordAssertion) {
  recorded().clear();
}

ScopedAssertionRecorder::~ScopedAssertionRecorder() { recorded().clear(); }

const std::vector<AssertionReport>& ScopedAssertionRecorder::reports() const { return recorded(); }

}  // namespace velmora
