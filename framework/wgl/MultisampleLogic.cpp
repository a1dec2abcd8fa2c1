#include "wgl/MultisampleLogic.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace velmora {

namespace {

MultisampleSearch coverageRows(std::initializer_list<std::int32_t> rows) {
  MultisampleSearch search;
  for (std::int32_t row : rows) {
    search.attempts[search.attemptCount++] = MultisampleAttempt{true, row};
  }
  return search;
}

}  // namespace

// One name/value pair a line.
// clang-format off
CSAAAttribList csaaAttribList(const CSAAMode& mode) {
  return {sampleBuffersAttrib,   1,
          colorSamplesAttrib,    mode.colorSamples,
          coverageSamplesAttrib, mode.coverageSamples,
          doubleBufferAttrib,    1,
          0,                     0};
}

MSAAAttribList msaaAttribList(std::int32_t samples) {
  return {drawToWindowAttrib,  1,
          accelerationAttrib,  fullAcceleration,
          colorBitsAttrib,     24,
          alphaBitsAttrib,     8,
          depthBitsAttrib,     24,
          stencilBitsAttrib,   8,
          doubleBufferAttrib,  1,
          sampleBuffersAttrib, 1,
          samplesAttrib,       samples,
          0,                   0};
}
// clang-format on

MultisampleSearch bestCSAASearch() { return coverageRows({3, 2, 1, 0}); }

MultisampleSearch bestMSAASearch() {
  MultisampleSearch search;
  for (std::int32_t samples = 16; samples > 0; samples /= 2) {
    search.attempts[search.attemptCount++] = MultisampleAttempt{false, samples};
  }
  return search;
}

MultisampleSearch csaaSearch(std::int32_t samples) {
  return samples < 8 ? coverageRows({1, 0}) : coverageRows({3, 2});
}

MultisampleSearch msaaSearch(std::int32_t samples) {
  MultisampleSearch search;
  search.attempts[search.attemptCount++] = MultisampleAttempt{false, samples};
  search.onFailure = DescriptionOnFailure::clearAlways;
  return search;
}

void describeAttempt(const MultisampleAttempt& attempt, char* description, std::size_t size) {
  if (attempt.coverage) {
    std::snprintf(description, size, "%s", csaaModes[attempt.value].name);
  } else {
    std::snprintf(description, size, "%dx MSAA", static_cast<int>(attempt.value));
  }
}

bool textContains(const char* text, const char* name) {
  return text != nullptr && std::strstr(text, name) != nullptr;
}

}  // namespace velmora
