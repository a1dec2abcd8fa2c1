/*
 * Builds the attribute lists and the ordered attempts for finding a multisampled pixel format. An
 * attempt is either a coverage one, whose value is a row of csaaModes, or a plain one, whose value
 * is a sample count. Lists come in a fixed form and in a sized form, which withSizes derives from
 * the fixed one. Everything is returned by value and no state is kept.
 */
#include "wgl/MultisampleLogic.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace velmora {

namespace {

MultisampleSearch coverageRows(std::initializer_list<std::int32_t> rows) {
  MultisampleSearch search;
  for (std::int32_t row : rows) {
    // The order of the rows becomes the order of the attempts, so callers list the preferred row
    // first.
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

namespace {

// Copies the pairs of `list` up to its end, then the sized pairs and the end.
template <std::size_t N, std::size_t M>
std::array<std::int32_t, M> withSizes(const std::array<std::int32_t, N>& list, bool replace,
                                      const FramebufferSizes& sizes) {
  // The zero fill supplies the ending 0, 0 pair, so nothing below writes it.
  std::array<std::int32_t, M> out = {};
  std::size_t i = 0;
  // Only names are tested, so a value of 0 does not end the copy; the list must hold a 0 name.
  for (; list[i] != 0; i += 2) {
    out[i] = list[i];
    out[i + 1] = list[i + 1];
    if (replace && list[i] == depthBitsAttrib) {
      out[i + 1] = sizes.depthBits;
    } else if (replace && list[i] == stencilBitsAttrib) {
      out[i + 1] = sizes.stencilBits;
    }
  }
  // A list without depth and stencil pairs gets them appended here; one that has them had their
  // values replaced in the loop, so neither is named twice.
  if (!replace) {
    out[i++] = depthBitsAttrib;
    out[i++] = sizes.depthBits;
    out[i++] = stencilBitsAttrib;
    out[i++] = sizes.stencilBits;
  }
  if (sizes.srgb) {
    out[i++] = framebufferSRGBCapableAttrib;
    out[i++] = 1;
  }
  return out;
}

}  // namespace

SizedCSAAAttribList csaaAttribList(const CSAAMode& mode, const FramebufferSizes& sizes) {
  // Four pairs take 8 values, depth and stencil 4, sRGB 2 and the end 2, which makes 16.
  return withSizes<10, 16>(csaaAttribList(mode), false, sizes);
}

SizedMSAAAttribList msaaAttribList(std::int32_t samples, const FramebufferSizes& sizes) {
  // Nine pairs take 18 values, sRGB 2 and the end 2, which makes 22; depth and stencil reuse their
  // slots.
  return withSizes<20, 22>(msaaAttribList(samples), true, sizes);
}

MultisampleSearch bestCSAASearch() { return coverageRows({3, 2, 1, 0}); }

MultisampleSearch bestMSAASearch() {
  MultisampleSearch search;
  // Halving gives 16, 8, 4, 2 and 1, then 0 ends the loop, so attempts needs room for five.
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
  // Set only here; the other searches keep the default of onFailure.
  search.onFailure = DescriptionOnFailure::clearAlways;
  return search;
}

void describeAttempt(const MultisampleAttempt& attempt, char* description, std::size_t size) {
  if (attempt.coverage) {
    // The value is used as an index unchecked, so a coverage attempt must name an existing row.
    std::snprintf(description, size, "%s", csaaModes[attempt.value].name);
  } else {
    std::snprintf(description, size, "%dx MSAA", static_cast<int>(attempt.value));
  }
}

bool textContains(const char* text, const char* name) {
  // A plain substring search: a null text contains nothing, but name must not be null.
  return text != nullptr && std::strstr(text, name) != nullptr;
}

}  // namespace velmora
